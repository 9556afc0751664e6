#include "BookFixture.h"

#include "books/BookListModel.h"

#include <QTest>

using namespace BookFixture;

class TestBookListModel final : public QObject {
    Q_OBJECT

    static QStringList texts(const BookListModel &model)
    {
        QStringList list;
        for (int row = 0; row < model.count(); ++row)
            list.append(model.data(model.index(row), Qt::DisplayRole).toString());
        return list;
    }

private Q_SLOTS:
    void fillSortsTitlesAndKeepsTags()
    {
        BaseState base;
        addBook(base, QStringLiteral("Chata"));   // 0
        addBook(base, QStringLiteral("hrad  "));  // 1: trailing blanks are not shown
        addBook(base, QStringLiteral("Čas"));     // 2
        addBook(base, QStringLiteral("Cesta"));   // 3
        addBook(base, QStringLiteral("Hrad"));    // 4: equal under the order, record order kept
        BookListModel model;
        model.fill(base, {0, 1, 2, 3, 4});
        QCOMPARE(texts(model), (QStringList{QStringLiteral("Cesta"), QStringLiteral("Čas"), QStringLiteral("hrad"),
                                            QStringLiteral("Hrad"), QStringLiteral("Chata")}));
        QCOMPARE(model.records(), (QVector<int>{3, 2, 1, 4, 0}));
        QCOMPARE(model.data(model.index(0), BookListModel::RecordRole).toInt(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Titul"));
        QCOMPARE(model.rowOfRecord(0), 4);
        QCOMPARE(model.rowOfRecord(7), -1);
    }

    void editsAndInsertions()
    {
        BaseState base;
        addBook(base, QStringLiteral("Alfa"));
        addBook(base, QStringLiteral("Omega"));
        addBook(base, QStringLiteral("Zeta"));
        BookListModel model;
        model.fill(base, {0, 1, 2});

        // An edited title stays where it stands until the next fill.
        model.setText(0, QStringLiteral("Žluťoučký kůň"));
        QCOMPARE(model.recordAt(0), 0);
        QCOMPARE(model.textAt(0), QStringLiteral("Žluťoučký kůň"));

        QCOMPARE(model.insertSorted(3, QStringLiteral("Nový záznam")), 1);
        QCOMPARE(model.records(), (QVector<int>{0, 3, 1, 2}));

        model.keepRecords([](int record) { return record != 1; });
        QCOMPARE(model.records(), (QVector<int>{0, 3, 2}));
        QVERIFY(model.removeRows(0, 1));
        QVERIFY(!model.removeRows(2, 1));
        QCOMPARE(model.records(), (QVector<int>{3, 2}));
    }
};

QTEST_GUILESS_MAIN(TestBookListModel)
#include "test_booklistmodel.moc"

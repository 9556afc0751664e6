/*
 * Tests BookListModel over a BaseState built in memory. setRecords sorts records by title and
 * shows each title without trailing blanks, while later inserts and edits change rows in place.
 * keepRecords narrows the list without a model reset, so a view's selection survives. The texts
 * helper reads each row's DisplayRole text.
 */
#include "BookFixture.h"

#include "core/books/BookListModel.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace BookFixture;

namespace {

QStringList texts(const BookListModel &model)
{
    QStringList list;
    for (int row = 0; row < model.count(); ++row)
        list.append(model.data(model.index(row), Qt::DisplayRole).toString());
    return list;
}

} // namespace

class TestBookListModel final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fillSortsTitlesAndKeepsTags()
    {
        BaseState base;
        addBook(base, QStringLiteral("Chata"));   // 0
        addBook(base, QStringLiteral("hrad  "));  // 1: trailing blanks are not shown
        addBook(base, QStringLiteral("Čas"));     // 2
        addBook(base, QStringLiteral("Cesta"));   // 3
        addBook(base, QStringLiteral("Hrad"));    // 4: equal in the order, record order kept
        addBook(base, QStringLiteral("Ce-sta"));  // 5: a sign sorts before the letters
        BookListModel model(base);
        model.setRecords({0, 1, 2, 3, 4, 5});
        QCOMPARE(texts(model), (QStringList{QStringLiteral("Ce-sta"), QStringLiteral("Cesta"), QStringLiteral("Čas"),
                                            QStringLiteral("hrad"), QStringLiteral("Hrad"), QStringLiteral("Chata")}));
        // Records in row order: Ce-sta (5) first, the two Hrad titles in record order 1 then 4,
        // and Chata (0) last, after H as Czech sorts Ch.
        QCOMPARE(model.records(), (QVector<int>{5, 3, 2, 1, 4, 0}));
        QCOMPARE(model.data(model.index(0), BookListModel::RecordRole).toInt(), 5);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Titul"));
        // rowOfRecord maps a record to its row: record 0 is at row 5, and a record that is not
        // listed gives -1.
        QCOMPARE(model.rowOfRecord(0), 5);
        QCOMPARE(model.rowOfRecord(7), -1);
    }

    void editsAndInsertions()
    {
        BaseState base;
        addBook(base, QStringLiteral("Alfa"));
        addBook(base, QStringLiteral("Omega"));
        addBook(base, QStringLiteral("Zeta"));
        BookListModel model(base);
        model.setRecords({0, 1, 2});

        // Nový záznam sorts between Alfa and Omega, so insertRecord puts record 3 at row 1 and
        // returns that row while the other rows keep their order.
        QCOMPARE(model.insertRecord(addBook(base, QStringLiteral("Nový záznam"))), 1);
        QCOMPARE(model.records(), (QVector<int>{0, 3, 1, 2}));

        // An edited title stays where it stands until the next fill.
        model.setText(0, QStringLiteral("Žluťoučký kůň"));
        QCOMPARE(model.recordAt(0), 0);
        QCOMPARE(model.textAt(0), QStringLiteral("Žluťoučký kůň"));

        model.keepRecords([](int record) { return record != 1; });
        QCOMPARE(model.records(), (QVector<int>{0, 3, 2}));
        model.removeRecordRow(0);
        // Removing a row past the end fails and changes nothing, and recordAt gives -1 for a row
        // that does not exist.
        QVERIFY(!model.removeRows(2, 1));
        QCOMPARE(model.records(), (QVector<int>{3, 2}));
        QCOMPARE(model.recordAt(2), -1);
    }

    void keepingRowsKeepsTheSelection_data()
    {
        QTest::addColumn<int>("step"); // every step-th row stays
        // The two steps produce either a few long stretches of removed rows (step 50 keeps 6 rows)
        // or many short ones (step 2 keeps 150), which are the two cases the row names tell apart.
        QTest::newRow("few runs removed one by one") << 50;
        QTest::newRow("many runs as one layout change") << 2;
    }

    // A narrowed list removes rows where they stand: the selected row that
    // stays is still selected and current, and no reset tells views to
    // forget it.
    void keepingRowsKeepsTheSelection()
    {
        QFETCH(int, step);
        BaseState base;
        QVector<int> records;
        for (int i = 0; i < 300; ++i)
            records.append(addBook(base, QStringLiteral("Kniha %1").arg(i, 3, 10, QChar(u'0'))));
        BookListModel model(base);
        model.setRecords(records);
        QItemSelectionModel selection(&model);
        const int chosen = 150; // a multiple of both steps
        selection.setCurrentIndex(model.index(chosen), QItemSelectionModel::ClearAndSelect);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.keepRecords([step](int record) { return record % step == 0; });
        // A modelReset would make the selection model drop its selection, so none may be sent.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.count(), 300 / step);
        QCOMPARE(selection.selectedRows().size(), 1);
        QCOMPARE(model.recordAt(selection.selectedRows().first().row()), chosen);
        QCOMPARE(model.recordAt(selection.currentIndex().row()), chosen);
        // A selected row that goes leaves nothing selected.
        model.keepRecords([chosen](int record) { return record != chosen; });
        QVERIFY(selection.selectedRows().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBookListModel)
#include "test_booklistmodel.moc"

#include "BookFixture.h"

#include "books/BookListModel.h"
#include "books/TitleOrder.h"
#include "storage/Cp1250.h"
#include "storage/CzechCollator.h"

#include <QItemSelectionModel>
#include <QRandomGenerator>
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

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The cp1250 bytes the title order knows, and a few it must leave alone.
QByteArray knownBytes()
{
    QByteArray bytes;
    for (int b = 1; b < 256; ++b) {
        if (TitleOrder::weightOf(static_cast<unsigned char>(b)) != 0)
            bytes.append(char(b));
    }
    return bytes;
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
        addBook(base, QStringLiteral("Ce-sta"));  // 5: punctuation is left to the collator
        BookListModel model(base);
        model.setRecords({0, 1, 2, 3, 4, 5});
        QCOMPARE(texts(model), (QStringList{QStringLiteral("Ce-sta"), QStringLiteral("Cesta"), QStringLiteral("Čas"),
                                            QStringLiteral("hrad"), QStringLiteral("Hrad"), QStringLiteral("Chata")}));
        QCOMPARE(model.records(), (QVector<int>{5, 3, 2, 1, 4, 0}));
        QCOMPARE(model.data(model.index(0), BookListModel::RecordRole).toInt(), 5);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Titul"));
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

        QCOMPARE(model.insertRecord(addBook(base, QStringLiteral("Nový záznam"))), 1);
        QCOMPARE(model.records(), (QVector<int>{0, 3, 1, 2}));

        // An edited title stays where it stands until the next fill.
        model.setText(0, QStringLiteral("Žluťoučký kůň"));
        QCOMPARE(model.recordAt(0), 0);
        QCOMPARE(model.textAt(0), QStringLiteral("Žluťoučký kůň"));

        model.keepRecords([](int record) { return record != 1; });
        QCOMPARE(model.records(), (QVector<int>{0, 3, 2}));
        model.removeRecordRow(0);
        QVERIFY(!model.removeRows(2, 1));
        QCOMPARE(model.records(), (QVector<int>{3, 2}));
        QCOMPARE(model.recordAt(2), -1);
    }

    void keepingRowsKeepsTheSelection_data()
    {
        QTest::addColumn<int>("step"); // every step-th row stays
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
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.count(), 300 / step);
        QCOMPARE(selection.selectedRows().size(), 1);
        QCOMPARE(model.recordAt(selection.selectedRows().first().row()), chosen);
        QCOMPARE(model.recordAt(selection.currentIndex().row()), chosen);
        // A selected row that goes leaves nothing selected.
        model.keepRecords([chosen](int record) { return record != chosen; });
        QVERIFY(selection.selectedRows().isEmpty());
    }

    // The weights decide only where the collator decides the same way.
    void weightsAgreeWithCollatorForEveryPairOfLetters()
    {
        const QCollator &collator = czechCollator();
        const QByteArray known = knownBytes();
        for (char x : known) {
            for (char y : known) {
                // The second letter differs on purpose: when x and y weigh the
                // same, the collator must be decided by it, not by x and y.
                for (const QByteArray &tail : {QByteArray("a"), QByteArray("z")}) {
                    const QByteArray a = QByteArray(1, x) + tail;
                    const QByteArray b = QByteArray(1, y) + (tail == "a" ? QByteArray("z") : QByteArray("a"));
                    bool decided = false;
                    const int mine = TitleOrder::compare(TitleOrder::weigh(a), TitleOrder::weigh(b), &decided);
                    QVERIFY(decided);
                    const int theirs = collator.compare(Cp1250::decode(a), Cp1250::decode(b));
                    if (sign(mine) != sign(theirs))
                        QFAIL(qPrintable(Cp1250::decode(a) + QStringLiteral(" / ") + Cp1250::decode(b)));
                }
            }
        }
    }

    void weightsAgreeWithCollatorOnRandomTitles()
    {
        const QCollator &collator = czechCollator();
        const QByteArray alphabet = knownBytes() + QByteArray("chChcH  -,.'!?\x96\xad\t");
        QRandomGenerator random(7);
        const auto title = [&] {
            QByteArray t;
            const int length = random.bounded(8);
            for (int i = 0; i < length; ++i)
                t.append(alphabet[random.bounded(int(alphabet.size()))]);
            return t;
        };
        int decidedCount = 0;
        for (int i = 0; i < 200000; ++i) {
            const QByteArray a = title();
            QByteArray b = random.bounded(2) ? title() : a.left(random.bounded(int(a.size()) + 1)) + title();
            bool decided = false;
            const int mine = TitleOrder::compare(TitleOrder::weigh(a), TitleOrder::weigh(b), &decided);
            if (!decided)
                continue;
            ++decidedCount;
            const QString ta = CleanFixed(a);
            const QString tb = CleanFixed(b);
            if (sign(mine) != sign(collator.compare(ta, tb)))
                QFAIL(qPrintable(QStringLiteral("'%1' / '%2'").arg(ta, tb)));
        }
        QVERIFY(decidedCount > 100000);
    }
};

QTEST_GUILESS_MAIN(TestBookListModel)
#include "test_booklistmodel.moc"

/*
 * Checks that the .xls exporter writes a sheet whose cells, read back through a python3 with xlrd,
 * match an expected map of (row, column) to text. It also checks that the exporter refuses tables
 * that are too long or too wide, and that it reports a file it cannot create. initTestCase finds
 * the interpreter once and fails the whole run without it. init gives every run a new temporary
 * folder and a base of three books, so a check that the folder stays empty sees only that run's
 * output. The read-back puts the title at row 1, the header at row 3 and books from row 4.
 */
#include "BookFixture.h"
#include "XlsReadBack.h"
#include "core/export/XlsExporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace BookFixture;
using namespace Qt::StringLiterals;
using XlsReadBack::Cells;

class TestXlsExporter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void writesTheCells_data();
    void writesTheCells();
    void refusesAnOverlongTable();
    void reportsAnUncreatableFile();

private:
    // Builds the shared export settings: the given item numbers as columns, a file in the run's
    // temporary folder, and the title that the read-back finds at cell (1, 1).
    ExportOptions options(const QVector<int> &items) const
    {
        ExportOptions o;
        o.items = items;
        o.resultFile = m_dir->filePath(u"knihy.xls"_s);
        o.title = u"Moje knihy"_s;
        return o;
    }

    QString m_python;
    BaseState m_base;
    // Recreated by init, so each test function and each data row writes into its own empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestXlsExporter::initTestCase()
{
    m_python = XlsReadBack::python();
    if (m_python.isEmpty())
        QFAIL("No python3 with xlrd found (scripts/install-deps installs python3-xlrd)");
}

void TestXlsExporter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Each book is a list of item number and text, and the base keeps them in this order, so row
    // indices 0, 1 and 2 name these three books. Babička has item 6, a two-line note and part "2 3
    // ". Máj has items 14 and 25 but no author. R.U.R. has an author and item 5.
    fill(m_base, {book({{0, u"Babička"_s}, {1, u"Božena Němcová"_s}, {6, u"7"_s}, {12, u"řádek 1\r\nřádek 2"_s},
                        {8, u"2 3 "_s}}),
                  book({{0, u"Máj"_s}, {14, u"80"_s}, {25, u"2 ks"_s}}),
                  book({{0, u"R.U.R."_s}, {1, u"Karel Čapek"_s}, {5, u"1920"_s}})});
}

using Cell = QPair<int, int>;

void TestXlsExporter::writesTheCells_data()
{
    QTest::addColumn<QVector<int>>("items");
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<Cells>("cells");

    Cells twoItems{{Cell(1, 1), u"Moje knihy"_s}, {Cell(3, 1), u"Jméno knihy"_s}, {Cell(3, 2), u"Jméno autora"_s},
                   {Cell(4, 1), u"R.U.R."_s}, {Cell(4, 2), u"Karel Čapek"_s},
                   {Cell(5, 1), u"Babička"_s}, {Cell(5, 2), u"Božena Němcová"_s},
                   {Cell(6, 1), u"Máj"_s}, {Cell(6, 2), u"N/A"_s}};
    // Rows {2, 0, 1} pick books by index, so R.U.R. lands on sheet row 4, Babička on 5 and Máj on
    // 6. Máj has no item 1, so its author cell holds the missing text.
    QTest::newRow("two items, three rows") << QVector<int>{0, 1} << QVector<int>{2, 0, 1} << u"N/A"_s << twoItems;
    // With no items selected, only the title is written: no header and no book rows, even though
    // three rows are asked for.
    QTest::newRow("no item") << QVector<int>{} << QVector<int>{0, 1, 2} << u"N/A"_s
                             << Cells{{Cell(1, 1), u"Moje knihy"_s}};
    // With no rows, the title and the header row are still written.
    QTest::newRow("empty table") << QVector<int>{0, 6} << QVector<int>{} << u"N/A"_s
                                 << Cells{{Cell(1, 1), u"Moje knihy"_s}, {Cell(3, 1), u"Jméno knihy"_s},
                                          {Cell(3, 2), u"Hodnocení"_s}};
    // Traced for Babička: item 6 gives "7", absent item 14 becomes "0", part "2 3 " becomes "2 z
    // 3", the note keeps its CRLF, and absent item 25 gets the missing text. For Máj the absent
    // rating and part become "0" and "0 z 0", while the absent note takes the missing text. Item
    // 13 gets a header but no value in either row, so column 6 has no cells.
    Cells values{{Cell(1, 1), u"Moje knihy"_s}, {Cell(3, 1), u"Hodnocení"_s}, {Cell(3, 2), u"Počet stran"_s},
                 {Cell(3, 3), u"Číslo dílu"_s}, {Cell(3, 4), u"Poznámka"_s}, {Cell(3, 5), u"Počet výtisků"_s},
                 {Cell(3, 6), u"Obal knihy"_s}, {Cell(3, 7), u"Jméno knihy"_s},
                 {Cell(4, 1), u"7"_s}, {Cell(4, 2), u"0"_s}, {Cell(4, 3), u"2 z 3"_s},
                 {Cell(4, 4), u"řádek 1\r\nřádek 2"_s}, {Cell(4, 5), u">> chybí <<"_s}, {Cell(4, 7), u"Babička"_s},
                 {Cell(5, 1), u"0"_s}, {Cell(5, 2), u"80"_s}, {Cell(5, 3), u"0 z 0"_s},
                 {Cell(5, 4), u">> chybí <<"_s}, {Cell(5, 5), u"2 ks"_s}, {Cell(5, 7), u"Máj"_s}};
    QTest::newRow("values") << QVector<int>{6, 14, 8, 12, 25, 13, 0} << QVector<int>{0, 1} << u">> chybí <<"_s
                            << values;
    // A row kept from another base or of a deleted book has no values.
    QTest::newRow("no live book") << QVector<int>{0, 6} << QVector<int>{-1, 9} << u"?"_s
                                  << Cells{{Cell(1, 1), u"Moje knihy"_s}, {Cell(3, 1), u"Jméno knihy"_s},
                                           {Cell(3, 2), u"Hodnocení"_s}, {Cell(4, 1), u"?"_s}, {Cell(4, 2), u"?"_s},
                                           {Cell(5, 1), u"?"_s}, {Cell(5, 2), u"?"_s}};
}

// The written cells are compared as a whole map, so any extra, missing or misplaced cell fails the
// row, not just a wrong value.
void TestXlsExporter::writesTheCells()
{
    QFETCH(QVector<int>, items);
    QFETCH(QVector<int>, rows);
    QFETCH(QString, missing);
    QFETCH(Cells, cells);
    ExportOptions o = options(items);
    o.missingText = missing;
    const ExportResult result = XlsExporter(m_base, o).ExportDoXls(rows);
    QVERIFY(result.ok);
    QCOMPARE(result.message, u"Výpis byl uložen do sešitu aplikace Excel..."_s);
    Cells read;
    QVERIFY(XlsReadBack::read(m_python, o.resultFile, &read));
    QCOMPARE(read, cells);
}

void TestXlsExporter::refusesAnOverlongTable()
{
    const ExportOptions o = options({0});
    // MaxTableRows + 1 rows must be refused before anything is written. The message names both the
    // row count 65533 and the limit 65532, and the folder must stay empty.
    const ExportResult refused = XlsExporter(m_base, o).ExportDoXls(QVector<int>(XlsExporter::MaxTableRows + 1, 0));
    QVERIFY(!refused.ok);
    QCOMPARE(refused.title, u"Chyba"_s);
    QVERIFY(refused.message.contains(u"65533"_s));
    QVERIFY(refused.message.contains(u"65532"_s));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // 256 items is one more than MaxItems allows, so the message carries 256 and 255 and again no
    // file appears.
    ExportOptions wide = options(QVector<int>(XlsExporter::MaxItems + 1, 0));
    const ExportResult tooWide = XlsExporter(m_base, wide).ExportDoXls({0});
    QVERIFY(!tooWide.ok);
    QCOMPARE(tooWide.message, u"Vybráno je 256 položek, ale list sešitu aplikace Excel pojme nejvýše 255 sloupců. "
                              "Vyberte prosím méně položek."_s);
    // Counts agree with their words whatever the numbers.
    QCOMPARE(ExportTexts::tooManyColumns(2, 1), u"Vybrány jsou 2 položky, ale list sešitu aplikace Excel pojme "
                                                "nejvýše 1 sloupec. Vyberte prosím méně položek."_s);
    // With a count of 1 the singular wording is chosen, even with a limit of 0.
    QCOMPARE(ExportTexts::tooManyColumns(1, 0).left(28), u"Vybrána je 1 položka, ale li"_s);
    QVERIFY(ExportTexts::tooManyRows(3, 2).startsWith(u"Tabulka má 3 řádky, ale"_s));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // The longest table that fits reaches the sheet's last row.
    QVERIFY(XlsExporter(m_base, o).ExportDoXls(QVector<int>(XlsExporter::MaxTableRows, 1)).ok);
    Cells read;
    QVERIFY(XlsReadBack::read(m_python, o.resultFile, &read));
    // The expected size is the title cell, one header cell and 65532 book cells. Rows start at 4,
    // so the last book lands on row 65535 and holds book 1, Máj.
    QCOMPARE(read.size(), 2 + XlsExporter::MaxTableRows);
    QCOMPARE(read.value(Cell(65535, 1)), u"Máj"_s);
}

void TestXlsExporter::reportsAnUncreatableFile()
{
    ExportOptions o = options({0});
    // The subfolder does not exist, so the file cannot be created. The detail must start with the
    // path, which tells the user which file failed.
    o.resultFile = m_dir->filePath(u"chybí/knihy.xls"_s);
    const ExportResult result = XlsExporter(m_base, o).ExportDoXls({0});
    QVERIFY(!result.ok);
    QCOMPARE(result.message, u"Soubor nelze vytvořit..."_s);
    QCOMPARE(result.title, u"Chyba"_s);
    QVERIFY(result.detail.startsWith(o.resultFile));
}

QTEST_GUILESS_MAIN(TestXlsExporter)
#include "test_xlsexporter.moc"

/*
 * Checks the .xlsx exporter by reading the written workbook back through a python3 with openpyxl.
 * The read-back yields a JSON object holding the sheet names, title, frozen pane, auto filter,
 * sizes, bold flags, typed cells and column widths. init builds a base of three books, one whose
 * title is stored through BookTexts rather than as item 0. The base name contains characters a
 * sheet name must not hold. The other functions check the sheet-name rules on their own, the
 * refusals for no items or too many rows, and that a failed save leaves the target folder as it
 * was.
 */
#include "BookFixture.h"
#include "XlsxReadBack.h"
#include "core/export/XlsxExporter.h"
#include "core/storage/BookTexts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace BookFixture;
using namespace Qt::StringLiterals;

class TestXlsxExporter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void writesTheSheet();
    void sheetName_data();
    void sheetName();
    void refusals();
    void failureLeavesNothingHalfWritten();

private:
    // The title ends up in the workbook's title property rather than in a cell, since the sheet
    // starts with the header in row 1.
    ExportOptions options(const QVector<int> &items) const
    {
        ExportOptions o;
        o.items = items;
        o.resultFile = m_dir->filePath(u"knihy.xlsx"_s);
        o.title = u"Moje knihy"_s;
        return o;
    }

    QString m_python;
    BaseState m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestXlsxExporter::initTestCase()
{
    m_python = XlsxReadBack::python();
    if (m_python.isEmpty())
        QFAIL("No python3 with openpyxl found (scripts/install-deps installs python3-openpyxl)");
}

void TestXlsxExporter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // This book has no item 0; its title is stored separately and must still appear in both title
    // columns.
    BookRecord master = book({{1, u"Bulgakov Michail"_s}, {5, u"1967"_s}, {7, u"0451526538"_s}, {11, u"2."_s}});
    BookTexts::store(master, Item::Title, u"Мастер и Маргарита"_s);
    fill(m_base, {book({{0, u"Babička"_s}, {1, u"Němcová Božena"_s}, {5, u"1855"_s}, {6, u"7"_s}, {14, u"320"_s},
                        {8, u"2 3 "_s}, {11, u"3"_s}, {25, u"12"_s}, {12, QString(200, u'x')}}),
                  master,
                  book({{0, u"Řídicí\u0001znak"_s}, {5, u"0999"_s}, {25, u"2 ks"_s}})});
    // The name is stored as raw CP1250 bytes. Its colon, slash and brackets are dropped, giving
    // the sheet name "Knihy domácípůda 2".
    setRaw(m_base.header.name, Cp1250::encode(u"Knihy: domácí/půda [2]"_s));
}

void TestXlsxExporter::writesTheSheet()
{
    // Columns by position: 1 title, 2 author, 3 item 5, 4 item 6, 5 item 14, 6 part (item 8), 7
    // ISBN (item 7), 8 item 11, 9 item 25, 10 note (item 12), 11 title again.
    const QVector<int> items{0, 1, 5, 6, 14, 8, 7, 11, 25, 12, 0};
    QList<double> steps;
    const ExportResult result =
        XlsxExporter(m_base, options(items)).ExportDoXlsx({2, 0, 1}, [&](double percent) { steps << percent; });
    QVERIFY2(result.ok, qPrintable(result.message + result.detail));
    QCOMPARE(result.message, ExportTexts::XlsxSaved);
    // The progress callback runs once per exported row, three times here.
    QCOMPARE(steps.size(), 3);

    const QJsonObject book = XlsxReadBack::read(m_python, options(items).resultFile);
    QVERIFY(!book.isEmpty());
    QCOMPARE(book.value(u"sheets"_s).toArray(), QJsonArray{u"Knihy domácípůda 2"_s});
    QCOMPARE(book.value(u"title"_s).toString(), u"Moje knihy"_s);
    // The header sits in row 1 with the pane frozen below it. The filter spans 11 columns (A to K)
    // and 4 rows: the header and three books.
    QCOMPARE(book.value(u"freeze"_s).toString(), u"A2"_s);
    QCOMPARE(book.value(u"autofilter"_s).toString(), u"A1:K4"_s);
    QCOMPARE(book.value(u"rows"_s).toInt(), 4);
    QCOMPARE(book.value(u"columns"_s).toInt(), items.size());
    // Every bold flag the read-back reports must be true.
    for (const QJsonValue bold : book.value(u"bold"_s).toArray())
        QVERIFY(bold.toBool());

    // Each entry holds row, column, openpyxl's type letter and value; "s" marks text and "n" a
    // number.
    QMap<QPair<int, int>, QPair<QString, QVariant>> cells;
    for (const QJsonValue &entry : book.value(u"cells"_s).toArray()) {
        const QJsonArray cell = entry.toArray();
        cells.insert({cell.at(0).toInt(), cell.at(1).toInt()}, {cell.at(2).toString(), cell.at(3).toVariant()});
    }
    const auto text = [](const QString &value) { return QPair<QString, QVariant>(u"s"_s, value); };
    const auto number = [](double value) { return QPair<QString, QVariant>(u"n"_s, value); };
    QCOMPARE(cells.value({1, 1}), text(u"Jméno knihy"_s));
    QCOMPARE(cells.value({1, 11}), text(u"Jméno knihy"_s));
    QCOMPARE(cells.value({1, 9}), text(u"Počet výtisků"_s));
    // The row with the control character and a year that only looks like a number.
    // A control character goes in Excel's escape, which Excel reads back as
    // the character and openpyxl shows as it stands.
    QCOMPARE(cells.value({2, 1}), text(u"Řídicí_x0001_znak"_s));
    QCOMPARE(cells.value({2, 3}), text(u"0999"_s));
    QCOMPARE(cells.value({2, 9}), text(u"2 ks"_s));
    // Empty items leave the cell out entirely rather than writing zero or a placeholder.
    QVERIFY(!cells.contains({2, 2}));
    QVERIFY(!cells.contains({2, 4}));
    QVERIFY(!cells.contains({2, 5}));
    // Numbers as numbers, the part and the ISBN as texts.
    QCOMPARE(cells.value({3, 3}), number(1855));
    QCOMPARE(cells.value({3, 4}), number(7));
    QCOMPARE(cells.value({3, 5}), number(320));
    // Part "2 3 " is written as the text "2 z 3", not as a number.
    QCOMPARE(cells.value({3, 6}), text(u"2 z 3"_s));
    QCOMPARE(cells.value({3, 8}), number(3));
    QCOMPARE(cells.value({3, 9}), number(12));
    QCOMPARE(cells.value({3, 10}), text(QString(200, u'x')));
    QCOMPARE(cells.value({4, 1}), text(u"Мастер и Маргарита"_s));
    QCOMPARE(cells.value({4, 7}), text(u"0451526538"_s));
    // "2." is kept as text instead of becoming the number 2.
    QCOMPARE(cells.value({4, 8}), text(u"2."_s));
    QCOMPARE(cells.value({4, 11}), text(u"Мастер и Маргарита"_s));

    // Widths follow the longest text of a column, header included, up to the cap.
    const QJsonArray widths = book.value(u"widths"_s).toArray();
    // Column 10 holds 200 characters, so its width must sit at the cap, within one unit either
    // way.
    QVERIFY(widths.at(9).toDouble() <= XlsxExporter::MaxColumnWidth + 1);
    QVERIFY(widths.at(9).toDouble() >= XlsxExporter::MaxColumnWidth - 1);
    // The title column comes out wider than the rating column, and the rating column is at least
    // as wide as its 9-character header "Hodnocení".
    QVERIFY(widths.at(0).toDouble() > widths.at(3).toDouble());
    QVERIFY(widths.at(3).toDouble() >= u"Hodnocení"_s.size());
}

void TestXlsxExporter::sheetName_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("plain") << u"Moje knihovna"_s << u"Moje knihovna"_s;
    QTest::newRow("forbidden characters") << u"a[b]c:d*e?f/g\\h"_s << u"abcdefgh"_s;
    // The result keeps exactly the first 31 characters.
    QTest::newRow("cut to 31") << u"Knihovna Boženy Němcové na Starém Bělidle"_s << u"Knihovna Boženy Němcové na Star"_s;
    // The cut at 31 characters ends in five blanks, which are trimmed, leaving 26 characters.
    QTest::newRow("cut before a blank") << u"Knihovna Boženy Němcové na     x"_s << u"Knihovna Boženy Němcové na"_s;
    QTest::newRow("apostrophes at the ends") << u"'Knihy'"_s << u"Knihy"_s;
    // An empty name, a name emptied by removal, and the reserved "history" all fall back to
    // "Knihy".
    QTest::newRow("empty") << QString() << u"Knihy"_s;
    QTest::newRow("nothing left") << u"[]*?"_s << u"Knihy"_s;
    QTest::newRow("reserved") << u"history"_s << u"Knihy"_s;
    // Thirty letters plus the emoji make 31 characters but 32 UTF-16 units. The limit counts
    // characters, so the emoji stays whole and only "b" is cut.
    QTest::newRow("letter outside the plane") << (QString(30, u'a') + u"📖b"_s) << (QString(30, u'a') + u"📖"_s);
}

void TestXlsxExporter::sheetName()
{
    QFETCH(QString, base);
    QFETCH(QString, sheet);
    QCOMPARE(XlsxExporter::sheetName(base), sheet);
}

void TestXlsxExporter::refusals()
{
    // Exporting with no items selected is refused with NoItems.
    const ExportResult noItems = XlsxExporter(m_base, options({})).ExportDoXlsx({0});
    QVERIFY(!noItems.ok);
    QCOMPARE(noItems.message, ExportTexts::NoItems);

    const QVector<int> rows(XlsxExporter::MaxTableRows + 1, 0);
    const ExportResult tooLong = XlsxExporter(m_base, options({0})).ExportDoXlsx(rows);
    QVERIFY(!tooLong.ok);
    QCOMPARE(tooLong.message, ExportTexts::tooManyRows(int(rows.size()), XlsxExporter::MaxTableRows));
    // Hidden entries are counted too, so not even a temporary file may be left by the refused
    // export.
    QVERIFY(QDir(m_dir->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestXlsxExporter::failureLeavesNothingHalfWritten()
{
    // A folder that does not exist, and a folder standing under the name.
    ExportOptions missing = options({0, 1});
    missing.resultFile = m_dir->filePath(u"chybí/knihy.xlsx"_s);
    ExportResult result = XlsxExporter(m_base, missing).ExportDoXlsx({0, 1});
    QVERIFY(!result.ok);
    QCOMPARE(result.title, ExportTexts::FailureTitle);
    QCOMPARE(result.message, ExportTexts::CannotCreate);
    QVERIFY(result.detail.startsWith(missing.resultFile));

    ExportOptions folder = options({0, 1});
    // Next, a folder occupies the file's name.
    QVERIFY(QDir(m_dir->path()).mkdir(u"knihy.xlsx"_s));
    result = XlsxExporter(m_base, folder).ExportDoXlsx({0, 1});
    QVERIFY(!result.ok);
    QCOMPARE(result.message, ExportTexts::CannotCreate);
    // The folder must remain the only entry and still be a folder: the failed save neither
    // replaced it nor left a temporary file beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"knihy.xlsx"_s});
    QVERIFY(QFileInfo(folder.resultFile).isDir());
}

QTEST_GUILESS_MAIN(TestXlsxExporter)
#include "test_xlsxexporter.moc"

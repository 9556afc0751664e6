/*
 * Builds PrintedTable values in memory, writes them with PdfTableWriter and reads the PDF back
 * with poppler's tools. The tests check paging, page headers, wrapping of long texts, orientation,
 * the lead and closing lines, and the error reported for an unwritable path. table() fills the
 * rows with numbered texts, so every cell is distinct and row order can be traced; words() builds
 * long space-separated texts. write() wraps the writer and compares the page count it returns with
 * the PDF's own. The last test skips the PDF entirely and walks TableLayout's pages, checking that
 * every line of every row is placed exactly once and that no page is overfilled.
 */
#include "PdfText.h"

#include "core/print/PdfTableWriter.h"
#include "core/print/TableLayout.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed date makes the date printed in each page header known, so the pages test can look for it
// as text.
const QDate PrintDate(2026, 12, 14);

PrintedTable table(int rows, int columns = 3)
{
    PrintedTable t;
    t.baseName = u"Moje knihovna"_s;
    // The row count goes into the subject, which every page repeats; for example 150 rows give a
    // subject ending "150 knih".
    t.subject = u"Filtrovací centrum: %1 knih"_s.arg(rows);
    t.date = PrintDate;
    for (int c = 0; c < columns; ++c)
        t.columns << (c == 0 ? u"Název knihy"_s : u"Sloupec č. %1"_s.arg(c));
    for (int r = 0; r < rows; ++r) {
        // The first cell carries a three-digit, zero-padded number; row 7 gives "…007". Without
        // the padding, row 1's title would be a prefix of row 10's, and indexOf could find the
        // wrong row.
        QStringList row{u"Žluťoučký kůň %1"_s.arg(r + 1, 3, 10, QChar(u'0'))};
        for (int c = 1; c < columns; ++c)
            row << u"Ďábelské ódy %1/%2"_s.arg(r + 1).arg(c);
        t.rows << row;
    }
    return t;
}

QString words(const QString &stem, int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << stem + QString::number(i);
    // Each word ends in its number; for example words("díl", 3) gives "díl1 díl2 díl3".
    return list.join(u' ');
}

} // namespace

// The printed pages of a table, written as a PDF and read back with
// poppler's tools; the layout checked on its own where the PDF cannot show
// a fault (a page that overflows, a line placed twice).
class TestPrintedTable final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(PdfText::toolsPresent(), "pdftotext and pdfinfo (poppler-utils) are needed");
        QVERIFY(m_dir.isValid());
    }

    void pagesHoldTheTableWithHeadersAndNumbers();
    void orientationFollowsTheColumns_data();
    void orientationFollowsTheColumns();
    void longTextsWrapAndAreNotCut();
    void aRowTallerThanAPageGoesOnOverleaf();
    void leadAndClosingLines();
    void emptyTableIsOnePage();
    void unwritableFileIsReported();
    void layoutPlacesEveryLineOnceWithinThePage_data();
    void layoutPlacesEveryLineOnceWithinThePage();

private:
    QString write(const PrintedTable &t, const QString &name)
    {
        const QString path = m_dir.filePath(name);
        const PdfResult result = PdfTableWriter::write(t, path);
        // QVERIFY and QCOMPARE return from a void function on failure, so the lambda lets them run
        // inside a helper that returns a path. A failure here is recorded, write() still returns
        // the path, and the test then goes on.
        [&] {
            QVERIFY2(result.ok, qPrintable(result.message + u' ' + result.detail));
            QCOMPARE(PdfText::pages(path), result.pages);
        }();
        return path;
    }

    QTemporaryDir m_dir;
};

void TestPrintedTable::pagesHoldTheTableWithHeadersAndNumbers()
{
    const PrintedTable t = table(150);
    const QString pdf = write(t, u"list.pdf"_s);
    const int pages = PdfText::pages(pdf);
    // At the writer's font and page size, 150 rows must need at least three pages, so the per-page
    // checks below cover more than one page break.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));

    // Every page: the base name, what is listed, the date, the column
    // headers and its number.
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfText::flowing(pdf, page);
        // Each page is read on its own, so the header texts, two column headers and "strana N z M"
        // must repeat on every page, not just the first.
        for (const QString &expected : {t.baseName, t.subject, u"14. 12. 2026"_s, t.columns[0], t.columns[2],
                                        u"strana %1 z %2"_s.arg(page).arg(pages)})
            QVERIFY2(text.contains(expected), qPrintable(u"page %1 lacks %2"_s.arg(page).arg(expected)));
    }
    // Every cell, diacritics whole, and the rows in their order.
    const QString all = PdfText::flowing(pdf);
    qsizetype previous = -1;
    for (const QStringList &row : t.rows) {
        for (const QString &cell : row)
            QVERIFY2(all.contains(cell), qPrintable(cell));
        // Only the first cell's position is used to order the rows; the other cells are only
        // checked for presence, because wrapping may interleave them.
        const qsizetype at = all.indexOf(row[0]);
        QVERIFY2(at > previous, qPrintable(row[0]));
        previous = at;
    }
}

void TestPrintedTable::orientationFollowsTheColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("three columns fit upright") << 3 << false;
    // Eleven columns are expected to turn the page to landscape, while three columns keep it
    // upright.
    QTest::newRow("eleven columns turn the page") << 11 << true;
}

void TestPrintedTable::orientationFollowsTheColumns()
{
    QFETCH(int, columns);
    QFETCH(bool, landscape);
    const PrintedTable t = table(5, columns);
    const QString pdf = write(t, u"turn%1.pdf"_s.arg(columns));
    QCOMPARE(PdfText::landscape(pdf), landscape);
    // Turned or not, every column is there (narrow columns wrap their texts).
    const QString all = PdfText::flowing(pdf);
    // " 5/<columns-1>" is the last cell of the fifth row, so this check fails if the last column
    // was dropped to fit the width.
    QVERIFY2(all.contains(u" 5/%1"_s.arg(columns - 1)), qPrintable(all));
    QVERIFY(all.contains(t.columns.last()));
}

void TestPrintedTable::longTextsWrapAndAreNotCut()
{
    PrintedTable t = table(2, 4);
    const QString longText = words(u"slovo"_s, 90);
    // A single 300-letter word has no space to break at, so the writer must split it inside the
    // word.
    const QString longWord(300, u'ř');
    t.rows[0][1] = longText;
    t.rows[1][2] = longWord;
    const QString pdf = write(t, u"wrap.pdf"_s);
    QCOMPARE(PdfText::pages(pdf), 1);
    const QString all = PdfText::flowing(pdf);
    QVERIFY(all.contains(longText));
    // The long word broken inside, every letter of it printed (the text of
    // the column beside it may be read between its lines).
    QCOMPARE(all.count(u'ř'), longWord.size());
    // Wrapped, so the text has breaks the table did not have.
    QVERIFY(PdfText::text(pdf).count(u'\n') > 20);
}

void TestPrintedTable::aRowTallerThanAPageGoesOnOverleaf()
{
    PrintedTable t = table(3, 2);
    // 4000 words in one cell make the row taller than a page, so the layout must split the row
    // across pages.
    const QString huge = words(u"díl"_s, 4000);
    t.rows[1][1] = huge;
    const QString pdf = write(t, u"tall.pdf"_s);
    QVERIFY(PdfText::pages(pdf) > 1);
    const QString all = PdfText::flowing(pdf);
    // Every word once and in order, the rows around it too.
    QString fromPages;
    for (int page = 1; page <= PdfText::pages(pdf); ++page)
        fromPages += PdfText::flowing(pdf, page) + u' ';
    // The trailing space keeps "díl1 " from matching "díl1999" or "díl4000".
    for (int i : {1, 2, 1999, 4000})
        QVERIFY(fromPages.contains(u"díl%1 "_s.arg(i)));
    // The last word must occur exactly once, so a split row may not repeat its lines on the
    // following page.
    QCOMPARE(fromPages.count(u"díl4000 "_s), 1);
    QVERIFY(all.indexOf(u"díl1 "_s) < all.indexOf(u"díl4000"_s));
    // The row after the tall one must still be printed.
    QVERIFY(all.contains(t.rows[2][0]));
}

void TestPrintedTable::leadAndClosingLines()
{
    PrintedTable t = table(4);
    t.lead = {u"Čtenář: Jiří Šťastný"_s};
    t.closing = {u"Vraťte prosím knihy nejpozději 1. 2. 2027."_s};
    const QString all = PdfText::flowing(write(t, u"slip.pdf"_s));
    QVERIFY(all.contains(t.lead[0]));
    QVERIFY(all.contains(t.closing[0]));
    // The lead must come before the first row and the closing after the last row.
    QVERIFY(all.indexOf(t.lead[0]) < all.indexOf(t.rows[0][0]));
    QVERIFY(all.indexOf(t.closing[0]) > all.indexOf(t.rows[3][0]));
}

void TestPrintedTable::emptyTableIsOnePage()
{
    const QString pdf = write(table(0), u"empty.pdf"_s);
    QCOMPARE(PdfText::pages(pdf), 1);
    // Even with no rows the writer makes one page, complete with its page number.
    QVERIFY(PdfText::flowing(pdf).contains(u"strana 1 z 1"_s));
}

void TestPrintedTable::unwritableFileIsReported()
{
    // The "chybí" folder does not exist, so opening the file for writing fails.
    const QString path = m_dir.filePath(u"chybí/seznam.pdf"_s);
    const PdfResult result = PdfTableWriter::write(table(3), path);
    QVERIFY(!result.ok);
    QCOMPARE(result.message, PdfTableWriter::CannotWrite);
    QVERIFY(result.detail.contains(path));
    // A failed write leaves no partial file.
    QVERIFY(!QFile::exists(path));
}

void TestPrintedTable::layoutPlacesEveryLineOnceWithinThePage_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("hugeWords"); // a cell of row 1 this many words long
    QTest::addColumn<int>("pageHeight");
    // Page heights are in device units of the 96 dpi image below. At 220 only a few lines fit
    // between the header and the footer, which forces many page breaks.
    QTest::newRow("many short rows") << 400 << 0 << 1000;
    QTest::newRow("one row over several pages") << 5 << 3000 << 1000;
    QTest::newRow("a page of a few lines") << 30 << 200 << 220;
}

void TestPrintedTable::layoutPlacesEveryLineOnceWithinThePage()
{
    QFETCH(int, rows);
    QFETCH(int, hugeWords);
    QFETCH(int, pageHeight);
    PrintedTable t = table(rows);
    if (hugeWords > 0)
        t.rows[1][1] = words(u"w"_s, hugeWords);
    t.closing = {u"Konec"_s};
    // An image serves as the paint device so that the font metrics do not depend on a screen or
    // printer; 3780 dots per metre is 96 dpi (96 / 0.0254 ≈ 3779.5).
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780); // 96 dpi
    device.setDotsPerMeterY(3780);
    const QSizeF area(700, pageHeight);
    const TableLayout layout(t, device, area);

    qreal widths = 0;
    for (qreal w : layout.columnWidths())
        widths += w;
    // The 0.01 allowances here and at the height check absorb floating-point rounding in the
    // summed sizes.
    QVERIFY(widths <= area.width() + 0.01);

    int row = 0;
    int line = 0;
    for (int p = 0; p < layout.pages().size(); ++p) {
        const TableLayout::Page &page = layout.pages()[p];
        // Each page's total starts from its fixed parts: the page header and footer on every page,
        // plus the table header, the lead and the closing only where the page's flags say they are
        // shown.
        qreal used = layout.pageHeaderHeight() + layout.footerHeight()
            + (page.tableHeader ? layout.tableHeaderHeight() : 0) + (page.lead ? layout.leadHeight() : 0)
            + (page.closing ? layout.closingHeight() : 0);
        for (const TableLayout::Slice &slice : page.slices) {
            // Continues exactly where the previous slice ended.
            if (slice.row != row) {
                QCOMPARE(line, layout.lineCount(row));
                QCOMPARE(slice.row, row + 1);
                row = slice.row;
                line = 0;
            }
            QCOMPARE(slice.firstLine, line);
            QVERIFY(slice.lineCount >= 1);
            line += slice.lineCount;
            // Each slice costs its lines plus the padding above and below, which is the space the
            // layout must have reserved for it.
            used += slice.lineCount * layout.lineHeight() + 2 * layout.style().padding;
        }
        QVERIFY2(used <= area.height() + 0.01, qPrintable(u"page %1 overflows: %2"_s.arg(p + 1).arg(used)));
    }
    // Once all pages are walked, the last line of the last row must have been reached, so nothing
    // was dropped at the end.
    QCOMPARE(row, rows - 1);
    QCOMPARE(line, layout.lineCount(rows - 1));
    // The lead belongs on the first page and the closing on the last.
    QVERIFY(layout.pages().first().lead);
    QVERIFY(layout.pages().last().closing);
}

QTEST_MAIN(TestPrintedTable)
#include "test_printedtable.moc"

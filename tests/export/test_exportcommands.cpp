/*
 * Drives the command-line export commands end to end through CliRunner::run, against four books
 * built once in a temporary base folder whose name has a non-ASCII letter. HTML pages are decoded
 * as cp1250 and their cells pulled out line by line. CSV is compared byte for byte, and .xls and
 * .xlsx files are read back through the python helpers. Bad arguments must exit with code 2, and
 * failures after the arguments are accepted must exit with code 1.
 */
#include "BookFixture.h"
#include "CliRun.h"
#include "TestSupport.h"
#include "XlsReadBack.h"
#include "XlsxReadBack.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace BookFixture;
using namespace Qt::StringLiterals;

namespace {

using CliRunner::Run;
using CliRunner::run;

// This returns empty when the page cannot be opened, so a missing file shows up as failed cell
// comparisons.
QString readPage(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? Cp1250::decode(file.readAll()) : QString();
}

// The texts of one kind of cell line ("TH" or "TD"), in page order.
QStringList cells(const QString &page, const QString &tag)
{
    QStringList texts;
    // MultilineOption makes ^ and $ match at each line. The page ends lines with CRLF, so \r must
    // come right before the line end, and the two leading spaces pick out cell lines only.
    const QRegularExpression line(u"^  <%1>(.*)</%1>\r$"_s.arg(tag), QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(page); match.hasNext();)
        texts << match.next().captured(1);
    return texts;
}

} // namespace

class TestExportCommands final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void htmlExport_data();
    void htmlExport();
    void htmlNoteOptions();
    void xlsExport();
    void csvExport();
    void xlsxExport();
    void usage_data();
    void usage();
    void refusals_data();
    void refusals();

private:
    QTemporaryDir m_dir;
    QString m_base;
    QString m_python;
};

void TestExportCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // This is empty when no python3 can import xlrd; xlsExport then fails instead of skipping.
    m_python = XlsReadBack::python();
    m_base = m_dir.filePath(u"báze"_s);
    QVERIFY(QDir().mkpath(m_base));
    BaseState base;
    base.folder = withTrailingSeparator(m_base);
    // The last list matches the visible items written below, so exports without --items show
    // title, author and year, but never item 13, the cover. The expected outputs show Krakatit's
    // upper-case author with trailing spaces matched as Karel Čapek and written trimmed.
    fill(base, {book({{0, u"Válka s mloky"_s}, {1, u"Karel Čapek"_s}, {5, u"1936"_s}, {12, u"o mlocích"_s}}),
                book({{0, u"Babička"_s}, {1, u"Božena Němcová"_s}, {5, u"1855"_s}}),
                book({{0, u"Krakatit"_s}, {1, u"KAREL ČAPEK  "_s}, {5, u"1924"_s}, {13, u"k.jpg"_s}}),
                book({{0, u"Apokryfy"_s}, {1, u"Karel Čapek"_s}, {5, u"1932"_s}})},
         {0, 13, 1, 5});
    QVERIFY(!writeFileAtomically(base.folder + BaseFiles::HeaderFile, headerBytes(newHeader(u"Knihy"_s, u"Já"_s))).failed());
    QVERIFY(!writeFileAtomically(base.folder + BaseFiles::ItemsFile, visibleItemsBytes({0, 13, 1, 5})).failed());
    QVERIFY(!BaseLoader::saveRecordFiles(base).failed());
}

void TestExportCommands::htmlExport_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("values");

    const QStringList visible{u"Jméno knihy"_s, u"Jméno autora"_s, u"Rok vydání"_s};
    // With the defaults, the rows come in title order: Apokryfy, Babička, Krakatit, Válka s mloky.
    QTest::newRow("defaults") << QStringList{} << visible
        << QStringList{u"Apokryfy"_s, u"Karel Čapek"_s, u"1932"_s, u"Babička"_s, u"Božena Němcová"_s, u"1855"_s,
                       u"Krakatit"_s, u"KAREL ČAPEK"_s, u"1924"_s, u"Válka s mloky"_s, u"Karel Čapek"_s, u"1936"_s};
    // "karel čapek " matches all three Čapek books despite its case and trailing space; sorting by
    // year descending then gives 1936, 1932, 1924.
    QTest::newRow("author, sorted by year down")
        << QStringList{u"--author"_s, u"karel čapek "_s, u"--sort"_s, u"5:desc"_s, u"--items"_s, u"0"_s}
        << QStringList{u"Jméno knihy"_s} << QStringList{u"Válka s mloky"_s, u"Apokryfy"_s, u"Krakatit"_s};
    // "19" is looked for in titles and years only, so Babička from 1855 drops out, and the columns
    // follow the --items order: 5, then 0.
    QTest::newRow("search in titles and years")
        << QStringList{u"--search"_s, u"19"_s, u"--in"_s, u"0,5"_s, u"--items"_s, u"5,0"_s, u"--sort"_s, u"5"_s}
        << QStringList{u"Rok vydání"_s, u"Jméno knihy"_s}
        << QStringList{u"1924"_s, u"Krakatit"_s, u"1932"_s, u"Apokryfy"_s, u"1936"_s, u"Válka s mloky"_s};
    QTest::newRow("author and search")
        << QStringList{u"--author"_s, u"Karel Čapek"_s, u"--search"_s, u"KRA"_s, u"--in"_s, u"0"_s, u"--items"_s, u"0"_s}
        << QStringList{u"Jméno knihy"_s} << QStringList{u"Krakatit"_s};
    // Babička has no ISBN, so it shows the --missing text, while the rating shows 0 instead of
    // that text.
    QTest::newRow("repeated items, missing text")
        << QStringList{u"--items"_s, u"0,0,7,6"_s, u"--missing"_s, u"-"_s, u"--author"_s, u"Božena Němcová"_s}
        << QStringList{u"Jméno knihy"_s, u"Jméno knihy"_s, u"ISBN"_s, u"Hodnocení"_s}
        << QStringList{u"Babička"_s, u"Babička"_s, u"-"_s, u"0"_s};
    // An empty --items still succeeds for HTML and gives no cells at all; the same for xlsx is
    // refused below with code 1.
    QTest::newRow("no item") << QStringList{u"--items"_s, QString()} << QStringList{} << QStringList{};
}

void TestExportCommands::htmlExport()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, values);
    const QString out = m_dir.filePath(u"seznam.htm"_s);
    const Run result = run(QStringList{u"export-html"_s, m_base, out} + options);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, u"Výpis byl uložen do HTML souboru...\n"_s);
    const QString page = readPage(out);
    QCOMPARE(cells(page, u"TH"_s), headers);
    QCOMPARE(cells(page, u"TD"_s), values);
    QVERIFY(page.contains(u"\r\n<TABLE BORDER=1>\r\n"_s));
}

void TestExportCommands::htmlNoteOptions()
{
    const QString out = m_dir.filePath(u"poznámky/seznam.htm"_s);
    QVERIFY(QDir().mkpath(QFileInfo(out).path()));
    const Run result = run({u"export-html"_s, m_base, out, u"--items"_s, u"12"_s, u"--title"_s, u"A & B"_s,
                            u"--border"_s, u"abc"_s, u"--note-pages"_s, u"--new-window"_s, u"--back-link"_s});
    QCOMPARE(result.code, 0);
    const QString page = readPage(out);
    // The title is HTML-escaped, and a --border that is not a number gives 0.
    QVERIFY(page.contains(u"\r\n<h1>A &amp; B</h1>\r\n"_s));
    QVERIFY(page.contains(u"\r\n<TABLE BORDER=0>\r\n"_s));
    // Only Válka s mloky has a note, so its row, last in title order, links to a memo page that
    // opens in a new window; the link uses a backslash path and has two trailing spaces. The other
    // rows show N/A.
    QCOMPARE(cells(page, u"TD"_s), (QStringList{u"N/A"_s, u"N/A"_s, u"N/A"_s,
                                               u"<a href=\"memo\\memo0.htm\" target=\"_blank\">Poznámka</a>  "_s}));
    const QString memo = readPage(QFileInfo(out).path() + u"/memo/memo0.htm"_s);
    // The memo page sits in a memo folder next to the list. It heads the note with author and
    // title and, because of --back-link, links back to the list.
    QVERIFY(memo.contains(u"\r\n<h1>Karel Čapek, Válka s mloky</h1>\r\n<p>\r\no mlocích\r\n</p>\r\n<p>\r\n<a href=\"..\\seznam.htm\">Zpět</a>\r\n"_s));
}

void TestExportCommands::xlsExport()
{
    if (m_python.isEmpty())
        QFAIL("No python3 with xlrd found (scripts/install-deps installs python3-xlrd)");
    const QString out = m_dir.filePath(u"knihy.xls"_s);
    const Run result = run({u"export-xls"_s, m_base, out, u"--items"_s, u"1,0"_s, u"--sort"_s, u"1"_s,
                            u"--title"_s, u"Sešit"_s});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, u"Výpis byl uložen do sešitu aplikace Excel...\n"_s);
    XlsReadBack::Cells read;
    QVERIFY(XlsReadBack::read(m_python, out, &read));
    using Cell = QPair<int, int>;
    // Authors that differ only in case keep the book list's order.
    const XlsReadBack::Cells expected{
        {Cell(1, 1), u"Sešit"_s}, {Cell(3, 1), u"Jméno autora"_s}, {Cell(3, 2), u"Jméno knihy"_s},
        {Cell(4, 1), u"Božena Němcová"_s}, {Cell(4, 2), u"Babička"_s},
        {Cell(5, 1), u"Karel Čapek"_s}, {Cell(5, 2), u"Válka s mloky"_s},
        {Cell(6, 1), u"KAREL ČAPEK"_s}, {Cell(6, 2), u"Krakatit"_s},
        {Cell(7, 1), u"Karel Čapek"_s}, {Cell(7, 2), u"Apokryfy"_s}};
    // The sheet title sits in row 1, the headers in row 3 and the books from row 4, all starting
    // at column 1; read() has already refused any cell that is not text.
    QCOMPARE(read, expected);
}

void TestExportCommands::csvExport()
{
    const QString out = m_dir.filePath(u"knihy.csv"_s);
    // Searching "Čapek" in the author item finds all three Čapek books, KAREL ČAPEK included, and
    // item 0 repeats as the last column.
    const Run result = run({u"export-csv"_s, m_base, out, u"--items"_s, u"0,1,5,12,0"_s, u"--search"_s, u"Čapek"_s,
                            u"--in"_s, u"1"_s, u"--sort"_s, u"5:desc"_s});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, u"Výpis byl uložen do souboru CSV...\n"_s);
    // After the byte order mark, the header line is spelled out as UTF-8 bytes; no title line
    // follows, and empty notes stay empty.
    QCOMPARE(TestSupport::readAll(out),
             QByteArray("\xEF\xBB\xBFJm\xC3\xA9no knihy,Jm\xC3\xA9no autora,Rok vyd\xC3\xA1n\xC3\xAD,"
                        "Pozn\xC3\xA1mka,Jm\xC3\xA9no knihy\r\n")
                 + u"Válka s mloky,Karel Čapek,1936,o mlocích,Válka s mloky\r\n"
                    "Apokryfy,Karel Čapek,1932,,Apokryfy\r\n"
                    "Krakatit,KAREL ČAPEK,1924,,Krakatit\r\n"_s.toUtf8());
}

void TestExportCommands::xlsxExport()
{
    const QString python = XlsxReadBack::python();
    QVERIFY2(!python.isEmpty(), "No python3 with openpyxl found (scripts/install-deps installs python3-openpyxl)");
    const QString out = m_dir.filePath(u"knihy.xlsx"_s);
    const Run result = run({u"export-xlsx"_s, m_base, out, u"--title"_s, u"Sešit"_s, u"--sort"_s, u"5"_s});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, u"Výpis byl uložen do sešitu aplikace Excel 2007+...\n"_s);
    const QJsonObject workbook = XlsxReadBack::read(python, out);
    // The sheet takes its name from the base header, Knihy, while --title sets the workbook title
    // rather than a cell.
    QCOMPARE(workbook.value(u"sheets"_s).toArray(), QJsonArray{u"Knihy"_s});
    QCOMPARE(workbook.value(u"title"_s).toString(), u"Sešit"_s);
    // Three default columns, plus a header and four books, give A1:C5.
    QCOMPARE(workbook.value(u"autofilter"_s).toString(), u"A1:C5"_s);
    const QJsonArray cells = workbook.value(u"cells"_s).toArray();
    // Cells come row by row from 1, so index = (row - 1) * 3 + (column - 1): row 2 column 1 is
    // index 3, row 2 column 3 is 5, and row 5 column 3 is 14. Year order puts Babička first and
    // 1936 last, and years are stored as numbers.
    QCOMPARE(cells.size(), 15);
    QCOMPARE(cells.at(3).toArray(), (QJsonArray{2, 1, u"s"_s, u"Babička"_s}));
    QCOMPARE(cells.at(5).toArray(), (QJsonArray{2, 3, u"n"_s, 1855}));
    QCOMPARE(cells.at(14).toArray(), (QJsonArray{5, 3, u"n"_s, 1936}));
}

void TestExportCommands::usage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("usage");
    QTest::newRow("csv") << u"export-csv"_s
                         << u"export-csv DIR OUT [--items N,N,…] [--author JMÉNO] [--search TEXT --in N,N,…] "
                            "[--sort N[:desc]]"_s;
    QTest::newRow("xlsx") << u"export-xlsx"_s
                          << u"export-xlsx DIR OUT [--items N,N,…] [--title T] [--author JMÉNO] "
                             "[--search TEXT --in N,N,…] [--sort N[:desc]]"_s;
}

void TestExportCommands::usage()
{
    QFETCH(QString, command);
    QFETCH(QString, usage);
    const Run help = run({u"--help"_s});
    QCOMPARE(help.code, 0);
    // Each usage line appears in --help after the program name, and a call with only the base
    // folder exits with code 2 and prints the same line on standard error.
    QVERIFY2(help.out.contains(u"svazkovna-cli "_s + usage), qPrintable(help.out));
    const Run wrong = run({command, m_base});
    QCOMPARE(wrong.code, 2);
    QVERIFY2(wrong.err.contains(usage), qPrintable(wrong.err));
}

void TestExportCommands::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // refusals() replaces these placeholders with the base, the output path and the temporary
    // folder.
    const QString base = u"<base>"_s, out = u"<out>"_s;
    // Code 2 cases: a cover or out-of-range item, search without --in or in the rating, sorting by
    // cover or an unknown order, and options the chosen format does not take.
    QTest::newRow("no output")      << QStringList{u"export-html"_s, base} << 2 << u"Použití:"_s;
    QTest::newRow("cover item")     << QStringList{u"export-html"_s, base, out, u"--items"_s, u"0,13"_s} << 2 << u"13"_s;
    QTest::newRow("item 26")        << QStringList{u"export-xls"_s, base, out, u"--items"_s, u"26"_s} << 2 << u"Použití:"_s;
    QTest::newRow("search alone")   << QStringList{u"export-html"_s, base, out, u"--search"_s, u"x"_s} << 2 << u"--in"_s;
    QTest::newRow("rating area")    << QStringList{u"export-html"_s, base, out, u"--search"_s, u"x"_s, u"--in"_s, u"0,6"_s} << 2 << u"Hledat"_s;
    QTest::newRow("sort by cover")  << QStringList{u"export-html"_s, base, out, u"--sort"_s, u"13"_s} << 2 << u"Třídit"_s;
    QTest::newRow("sort order")     << QStringList{u"export-xls"_s, base, out, u"--sort"_s, u"0:up"_s} << 2 << u"Třídit"_s;
    QTest::newRow("xls border")     << QStringList{u"export-xls"_s, base, out, u"--border"_s, u"2"_s} << 2 << u"--border"_s;
    QTest::newRow("xls note pages") << QStringList{u"export-xls"_s, base, out, u"--note-pages"_s} << 2 << u"--note-pages"_s;
    // Code 1 cases: a folder that is no base, no book matching, an output folder that does not
    // exist, and an xlsx export with no items.
    QTest::newRow("not a base")     << QStringList{u"export-html"_s, u"<dir>"_s, out} << 1 << u"báze"_s;
    QTest::newRow("nothing found")  << QStringList{u"export-xls"_s, base, out, u"--author"_s, u"Nikdo"_s} << 1 << u"Není co exportovat..."_s;
    QTest::newRow("no result file") << QStringList{u"export-html"_s, base, u"<dir>/chybí/a.htm"_s} << 1 << u"Soubor nelze vytvořit..."_s;
    QTest::newRow("no xls file")    << QStringList{u"export-xls"_s, base, u"<dir>/chybí/a.xls"_s} << 1 << u"Soubor nelze vytvořit..."_s;
    QTest::newRow("no csv file")    << QStringList{u"export-csv"_s, base, u"<dir>/chybí/a.csv"_s} << 1 << u"Soubor nelze vytvořit..."_s;
    QTest::newRow("no xlsx file")   << QStringList{u"export-xlsx"_s, base, u"<dir>/chybí/a.xlsx"_s} << 1 << u"Soubor nelze vytvořit..."_s;
    QTest::newRow("csv missing")    << QStringList{u"export-csv"_s, base, out, u"--missing"_s, u"-"_s} << 2 << u"--missing"_s;
    QTest::newRow("csv title")      << QStringList{u"export-csv"_s, base, out, u"--title"_s, u"T"_s} << 2 << u"--title"_s;
    QTest::newRow("xlsx no item")   << QStringList{u"export-xlsx"_s, base, out, u"--items"_s, QString()} << 1 << u"alespoň jednu"_s;
}

void TestExportCommands::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString out = m_dir.filePath(u"odmítnuto.htm"_s);
    for (QString &arg : args) {
        arg.replace(u"<base>"_s, m_base).replace(u"<out>"_s, out).replace(u"<dir>"_s, m_dir.path());
    }
    const Run result = run(args);
    QCOMPARE(result.code, code);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // A refusal prints nothing to standard output and leaves no file at the default output path.
    QCOMPARE(result.out, QString());
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_GUILESS_MAIN(TestExportCommands)
#include "test_exportcommands.moc"

/*
 * Runs the command-line PDF export against a small base that initTestCase writes once, then checks
 * the exit code, the page count the program reports and the text read back from the PDF.
 * chosenRowsAndColumns runs one export per data row into its own file and checks two things: the
 * expected strings appear in the listed order, and the excluded strings do not appear at all.
 * refusals swaps placeholder words in its arguments for real paths, then expects the given exit
 * code, an error message and no output file. programRunsWithoutADisplay starts the built
 * executable itself with the display variables removed.
 */
#include "BookFixture.h"
#include "CliRun.h"
#include "PdfText.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace BookFixture;
using namespace Qt::StringLiterals;

// "svazkovna-cli export-pdf": the base's books as the filter centre prints
// them, with the options of the other exports.
class TestPrintCli final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void chosenRowsAndColumns_data();
    void chosenRowsAndColumns();
    void refusals_data();
    void refusals();
    void programRunsWithoutADisplay();

private:
    QTemporaryDir m_dir;
    QString m_base;
};

void TestPrintCli::initTestCase()
{
    // Every check below reads the PDF back through these external tools, so the whole class stops
    // here when they are missing.
    QVERIFY2(PdfText::toolsPresent(), "pdftotext and pdfinfo (poppler-utils) are needed");
    QVERIFY(m_dir.isValid());
    m_base = m_dir.filePath(u"báze"_s);
    QVERIFY(QDir().mkpath(m_base));
    BaseState base;
    // The folder gets a trailing separator because the BaseFiles names are appended to it directly
    // below.
    base.folder = withTrailingSeparator(m_base);
    // Four books. Only the first has a value in item 12, and 12 is not in the visible list {0, 13,
    // 1, 5}, so the default export must leave that text out.
    fill(base, {book({{0, u"Válka s mloky"_s}, {1, u"Karel Čapek"_s}, {5, u"1936"_s}, {12, u"o mlocích"_s}}),
                book({{0, u"Babička"_s}, {1, u"Božena Němcová"_s}, {5, u"1855"_s}}),
                book({{0, u"Krakatit"_s}, {1, u"Karel Čapek"_s}, {5, u"1924"_s}}),
                book({{0, u"Apokryfy"_s}, {1, u"Karel Čapek"_s}, {5, u"1932"_s}})},
         {0, 13, 1, 5});
    QVERIFY(!writeFileAtomically(base.folder + BaseFiles::HeaderFile, headerBytes(newHeader(u"Knihy"_s, u"Já"_s))).failed());
    // This visible item list decides the default columns, and the first data row's absent text
    // rests on it.
    QVERIFY(!writeFileAtomically(base.folder + BaseFiles::ItemsFile, visibleItemsBytes({0, 13, 1, 5})).failed());
    QVERIFY(!BaseLoader::saveRecordFiles(base).failed());
}

void TestPrintCli::chosenRowsAndColumns_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("shown");  // in this order
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("visible items, by title")
        << QStringList{} << QStringList{u"Apokryfy"_s, u"Babička"_s, u"1855"_s, u"Krakatit"_s, u"Válka s mloky"_s}
        << QStringList{u"o mlocích"_s};
    QTest::newRow("by year, newest first")
        << QStringList{u"--sort"_s, u"5:desc"_s} << QStringList{u"1936"_s, u"1932"_s, u"1924"_s, u"1855"_s}
        << QStringList{};
    // The search word is lowercase, yet it must match the capitalised author in item 1, so the
    // match ignores case. Because only items 0 and 12 are chosen, the author column itself is not
    // printed, which the absent list checks.
    QTest::newRow("searched, with the note")
        << QStringList{u"--search"_s, u"čapek"_s, u"--in"_s, u"1"_s, u"--items"_s, u"0,12"_s}
        << QStringList{u"Apokryfy"_s, u"Krakatit"_s, u"Válka s mloky"_s, u"o mlocích"_s}
        << QStringList{u"Babička"_s, u"Karel Čapek"_s};
}

void TestPrintCli::chosenRowsAndColumns()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    // The data tag, with spaces turned into underscores, names the output, so each row writes its
    // own file; for example "by year, newest first" gives "by_year,_newest_first.pdf".
    const QString pdf = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + u".pdf"_s);
    const CliRunner::Run result = CliRunner::run(QStringList{u"export-pdf"_s, m_base, pdf} + options);
    QVERIFY2(result.code == 0, qPrintable(result.err));
    // The program reports its page count on standard output, and the next line checks that count
    // against the PDF's own.
    QVERIFY(result.out.contains(u"Stran: 1"_s));
    QCOMPARE(PdfText::pages(pdf), 1);
    const QString text = PdfText::flowing(pdf);
    // The base name from the header written in initTestCase heads the printed page.
    QVERIFY(text.contains(u"Knihy"_s));
    // Column headers break between words only.
    if (options.isEmpty())
        QVERIFY2(text.contains(u"Rok vydání"_s), qPrintable(text));
    // Each search starts one character past the previous hit, so the strings must occur in the
    // listed order; for the sort row the four years must appear newest first.
    qsizetype previous = -1;
    for (const QString &expected : shown) {
        const qsizetype at = text.indexOf(expected, previous + 1);
        QVERIFY2(at > previous, qPrintable(expected + u" in "_s + text));
        previous = at;
    }
    for (const QString &unexpected : absent)
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected));
}

void TestPrintCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // Argument errors (a missing output, item 13 asked for, an unknown sort direction) expect code
    // 2; a search with no hits and an unwritable path expect code 1.
    QTest::newRow("no output") << QStringList{u"export-pdf"_s, u"BASE"_s} << 2;
    QTest::newRow("cover picture") << QStringList{u"export-pdf"_s, u"BASE"_s, u"OUT"_s, u"--items"_s, u"0,13"_s} << 2;
    QTest::newRow("bad sort") << QStringList{u"export-pdf"_s, u"BASE"_s, u"OUT"_s, u"--sort"_s, u"0:up"_s} << 2;
    QTest::newRow("nothing found")
        << QStringList{u"export-pdf"_s, u"BASE"_s, u"OUT"_s, u"--search"_s, u"xyz"_s, u"--in"_s, u"0"_s} << 1;
    QTest::newRow("unwritable output") << QStringList{u"export-pdf"_s, u"BASE"_s, u"NOFOLDER/x.pdf"_s} << 1;
}

void TestPrintCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    // Placeholders keep temporary paths out of the data table. NOFOLDER becomes a folder under the
    // temporary directory that is never created, so writing into it fails.
    args.replaceInStrings(u"BASE"_s, m_base);
    args.replaceInStrings(u"NOFOLDER"_s, m_dir.filePath(u"chybí"_s));
    args.replaceInStrings(u"OUT"_s, m_dir.filePath(u"refused.pdf"_s));
    const CliRunner::Run result = CliRunner::run(args);
    QCOMPARE(result.code, code);
    QVERIFY(!result.err.isEmpty());
    // Every refusal, including the ones that fail only after the arguments are accepted, must
    // leave no output file behind.
    QVERIFY(!QFile::exists(m_dir.filePath(u"refused.pdf"_s)));
}

void TestPrintCli::programRunsWithoutADisplay()
{
    // The program itself, with no display and no platform chosen: it draws
    // offscreen for the PDF.
    QProcess program;
    // Starting from the full environment and removing only these three variables keeps PATH and
    // everything else, so only the display choice differs from a normal run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    program.setProcessEnvironment(environment);
    const QString pdf = m_dir.filePath(u"program.pdf"_s);
    // The executable is started directly rather than through CliRunner, so the environment
    // prepared above applies to it.
    program.start(QStringLiteral(SVAZKOVNA_CLI), {u"export-pdf"_s, m_base, pdf});
    // waitForFinished returns false when the two-minute limit passes, which fails the test instead
    // of hanging it.
    QVERIFY(program.waitForFinished(120000));
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
    QVERIFY(PdfText::flowing(pdf).contains(u"Božena Němcová"_s));
}

QTEST_MAIN(TestPrintCli)
#include "test_printcli.moc"

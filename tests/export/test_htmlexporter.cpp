/*
 * Tests an HTML exporter that writes a book list as one cp1250 page with CR LF line ends and, when
 * asked, one note page per written note in a memo folder beside it. init gives every test a fresh
 * temporary folder and two default books in the shared BaseState. Each test then builds options
 * through options(), exports through run() or its own HtmlExporter, and compares the bytes read
 * back with pages assembled by page() and head(). Two AtomicFile subclasses stand in for the real
 * file: FullDiskFile refuses writes past a byte budget, and MemoryFile collects each file's bytes
 * in a hash so block-size sweeps run without the disk.
 */
#include "BookFixture.h"
#include "core/export/HtmlExporter.h"
#include "core/storage/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

using namespace BookFixture;
using namespace Qt::StringLiterals;

namespace {

// Fails every write once `capacity` bytes went through, as a full disk does.
class FullDiskFile final : public AtomicFile {
public:
    FullDiskFile(const QString &path, qint64 capacity) : AtomicFile(path), m_capacity(capacity) {}
    // The budget is checked before any byte is passed on, so a write that would cross it is
    // refused whole: with capacity 100000, 99990 bytes written and a 20-byte write, the sum 100010
    // fails and none of the 20 bytes reach the file.
    bool write(const char *data, qint64 size) override
    {
        if (m_written + size > m_capacity) {
            // The failure is recorded on the file before returning false, and this message is what
            // aFailedWriteKeepsTheOldPage looks for in the result's detail.
            fail(WriteFailure::Kind::Other, 28, u"Na disku není místo."_s);
            return false;
        }
        m_written += size;
        return AtomicFile::write(data, size);
    }

private:
    qint64 m_capacity;
    // Counts only writes that were let through, so a refused write does not use up the budget.
    qint64 m_written = 0;
};

// Keeps what is written in memory, keyed by path: many exports in a row
// without waiting for the disk.
class MemoryFile final : public AtomicFile {
public:
    MemoryFile(const QString &path, QHash<QString, QByteArray> &files) : AtomicFile(path), m_files(files) {}
    // Reports success without touching the disk, so the target path and its folders need not
    // exist.
    bool open() override { return true; }
    bool write(const char *data, qint64 size) override
    {
        // Bytes stay with this file object and reach the shared hash only on commit.
        m_bytes.append(data, size);
        return true;
    }
    bool commit() override
    {
        // insert replaces any earlier bytes under the same path, so after a repeated export the
        // hash holds only the latest output.
        m_files.insert(path(), m_bytes);
        return true;
    }
    // The shared hash is not touched, so a cancelled file leaves no entry behind.
    void cancel() override {}

private:
    // Refers to the caller's hash, which must outlive every MemoryFile the factory creates.
    QHash<QString, QByteArray> &m_files;
    QByteArray m_bytes;
};

// The exporter writes this header with exactly this mixed case, and head() and the note page
// expectations insert it byte for byte through fromLatin1.
const QByteArray Meta = "<meta HTTP-Equiv=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">";

// Lines given as UTF-8 literals, joined as the page holds them: cp1250, CR LF.
QByteArray page(const QStringList &lines)
{
    QByteArray bytes;
    // Every line, the last included, ends in CR LF, so a page built here ends in "\r\n" just as an
    // exported file does.
    for (const QString &line : lines)
        bytes += Cp1250::encode(line) + "\r\n";
    return bytes;
}

// Opening lines of a list page, from the html tag up to the table tag; the default border of 1
// matches a page written with the options from options() left unchanged.
QStringList head(const QString &title, int border = 1)
{
    return {u"<html>"_s, u"<HEAD>"_s, QString::fromLatin1(Meta), u"  <TITLE>"_s, title, u"  </TITLE>"_s,
            u"</HEAD>"_s, u"<BODY>"_s, u"<p>"_s, u"<h1>"_s + title + u"</h1>"_s, u"</p>"_s,
            u"<TABLE BORDER=%1>"_s.arg(border)};
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An absent file reads as "<missing>" rather than as empty, so it can never equal an expected
    // empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestHtmlExporter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void writesTheExamplePage();
    void noChosenItemAndEmptyTitle();
    void borderIsTheLeadingNumber_data();
    void borderIsTheLeadingNumber();
    void valuesAndMissingText();
    void notePagesNumberOnlyWrittenNotes();
    void noteWithoutLinksKeepsLineBreaks();
    void linkLineAndBackLink();
    void exportingTwiceReplaces();
    void escapesText();
    void rowsWithoutLiveBook();
    void refusesAnUncreatableFile();
    void aFailedWriteKeepsTheOldPage();
    void unwritableNotePagesAreNamed_data();
    void unwritableNotePagesAreNamed();
    void notePageFilesAreThePagesWritten_data();
    void notePageFilesAreThePagesWritten();
    void shortRowsFitEveryBlockSize_data();
    void shortRowsFitEveryBlockSize();

private:
    // A new HtmlExporter is built for every call, so nothing carries over between two exports in
    // one test; an empty factory is passed when the test gives none.
    ExportResult run(const ExportOptions &options, const QVector<int> &rows, const AtomicFileFactory &factory = {})
    {
        return HtmlExporter(m_base, options, factory).ExportDoHtml(rows);
    }
    // Sets only the items, the result file (seznam.htm in the temporary folder) and a title. Tests
    // that expect "N/A" cells and BORDER=1 rely on the other options keeping their defaults.
    ExportOptions options(const QVector<int> &items) const
    {
        ExportOptions o;
        o.items = items;
        o.resultFile = m_dir->filePath(u"seznam.htm"_s);
        o.title = u"Moje seznamy"_s;
        return o;
    }

    BaseState m_base;
    // Held by pointer so init can replace it before each test, which removes the previous test's
    // folder and files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestHtmlExporter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // As the expected pages show, keys 0, 1 and 12 hold title, author and note. Only the first
    // book has a note, so only it can get a note page.
    fill(m_base, {book({{0, u"Alfa"_s}, {1, u"Novák"_s}, {12, u"Přečteno v létě"_s}}),
                  book({{0, u"Beta"_s}})});
}

void TestHtmlExporter::writesTheExamplePage()
{
    ExportOptions o = options({Item::Title, Item::Note});
    o.notePages = true;
    const ExportResult result = run(o, {0, 1});
    QVERIFY(result.ok);
    QCOMPARE(result.message, u"Výpis byl uložen do HTML souboru..."_s);
    QCOMPARE(result.title, u"Svazkovna"_s);

    // Alfa's note cell links to memo\memo0.htm with a backslash, while Beta has no note and shows
    // the default missing text.
    const QByteArray expected = page(head(u"Moje seznamy"_s) + QStringList{
        u"   <TR>"_s, u"  <TH>Jméno knihy</TH>"_s, u"  <TH>Poznámka</TH>"_s, u"   </TR>"_s,
        u"   <TR>"_s, u"  <TD>Alfa</TD>"_s, u"  <TD><a href=\"memo\\memo0.htm\" >Poznámka</a>  </TD>"_s, u"   </TR>"_s,
        u"   <TR>"_s, u"  <TD>Beta</TD>"_s, u"  <TD>N/A</TD>"_s, u"   </TR>"_s,
        u"</BODY>"_s, u"</HTML>"_s});
    QCOMPARE(readFile(o.resultFile), expected);

    const QByteArray memo = page({u"<html>"_s, u"<HEAD>"_s, QString::fromLatin1(Meta), u"  <TITLE>"_s,
                                  u"Novák, Alfa"_s, u"  </TITLE>"_s, u"</HEAD>"_s, u"<BODY>"_s,
                                  u"<h1>Novák, Alfa</h1>"_s, u"<p>"_s, u"Přečteno v létě"_s, u"</p>"_s,
                                  u"</BODY>"_s, u"</HTML>"_s});
    // On disk the note page sits in the memo folder under the page's own folder.
    QCOMPARE(readFile(m_dir->filePath(u"memo/memo0.htm"_s)), memo);
    QCOMPARE(QDir(m_dir->filePath(u"memo"_s)).entryList(QDir::Files), QStringList{u"memo0.htm"_s});
    // Nothing but the page and its note folder is left behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{u"memo"_s, u"seznam.htm"_s}));
}

void TestHtmlExporter::noChosenItemAndEmptyTitle()
{
    // With no items the header row has no cells and each book gets an empty row, giving three TR
    // pairs in all.
    ExportOptions o = options({});
    o.title.clear();
    QVERIFY(run(o, {0, 1}).ok);
    const QByteArray expected = page(head(QString()) + QStringList{u"   <TR>"_s, u"   </TR>"_s, u"   <TR>"_s,
        u"   </TR>"_s, u"   <TR>"_s, u"   </TR>"_s, u"</BODY>"_s, u"</HTML>"_s});
    QCOMPARE(readFile(o.resultFile), expected);
    // An empty title still takes its own line between the TITLE tags.
    QVERIFY(readFile(o.resultFile).contains("\r\n  <TITLE>\r\n\r\n  </TITLE>\r\n"));
    QVERIFY(readFile(o.resultFile).contains("\r\n<h1></h1>\r\n"));
}

void TestHtmlExporter::borderIsTheLeadingNumber_data()
{
    // The border is the number the text starts with once blanks are dropped: " 1 2" gives 12,
    // "3px" gives 3, a minus sign is kept, and text with no leading digit, or no text at all,
    // gives 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("default") << u"1"_s << QByteArray("<TABLE BORDER=1>");
    QTest::newRow("abc")     << u"abc"_s << QByteArray("<TABLE BORDER=0>");
    QTest::newRow("3px")     << u"3px"_s << QByteArray("<TABLE BORDER=3>");
    QTest::newRow("empty")   << QString() << QByteArray("<TABLE BORDER=0>");
    QTest::newRow("blanks")  << u" 1 2"_s << QByteArray("<TABLE BORDER=12>");
    QTest::newRow("minus")   << u"-2"_s << QByteArray("<TABLE BORDER=-2>");
}

void TestHtmlExporter::borderIsTheLeadingNumber()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, line);
    ExportOptions o = options({0});
    o.borderText = text;
    QVERIFY(run(o, {0}).ok);
    // The table line must be followed directly by the first row.
    QVERIFY(readFile(o.resultFile).contains("\r\n" + line + "\r\n   <TR>\r\n"));
}

void TestHtmlExporter::valuesAndMissingText()
{
    // The part value "2 3 " is written as "2 z 3", and a rating of "0" is written as a value, not
    // as missing text.
    fill(m_base, {book({{0, u"Alfa"_s}, {1, u"Novák"_s}, {8, u"2 3 "_s}, {6, u"0"_s}, {14, u"250"_s},
                        {25, u"2 ks"_s}, {24, u"vázaná"_s}})});
    // Title is asked for twice and so gets two cells. Isbn and Note have no value here and fall
    // back to the missing text, which is itself escaped.
    ExportOptions o = options({Item::Isbn, Item::Part, Item::Rating, Item::Pages, Item::Copies, Item::Binding,
                               Item::Title, Item::Title, Item::CoverImage, Item::Note});
    o.missingText = u">> chybí <<"_s;
    QVERIFY(run(o, {0}).ok);
    const QByteArray html = readFile(o.resultFile);
    const QByteArray rows = page({u"   <TR>"_s, u"  <TD>&gt;&gt; chybí &lt;&lt;</TD>"_s, u"  <TD>2 z 3</TD>"_s,
        u"  <TD>0</TD>"_s, u"  <TD>250</TD>"_s, u"  <TD>2 ks</TD>"_s, u"  <TD>vázaná</TD>"_s,
        u"  <TD>Alfa</TD>"_s, u"  <TD>Alfa</TD>"_s, u"  <TD>&gt;&gt; chybí &lt;&lt;</TD>"_s, u"   </TR>"_s,
        u"</BODY>"_s});
    // On failure the whole page is printed.
    QVERIFY2(html.contains(rows), html.constData());
    // The cover has a header but writes no cell.
    QVERIFY(html.contains(Cp1250::encode(u"  <TH>Obal knihy</TH>\r\n  <TH>Poznámka</TH>\r\n")));
}

void TestHtmlExporter::notePagesNumberOnlyWrittenNotes()
{
    fill(m_base, {book({{0, u"Prvá"_s}, {1, u"Autor A"_s}, {12, u"první"_s}}), book({{0, u"Druhá"_s}}),
                  book({{0, u"Třetí"_s}, {12, u"třetí"_s}})});
    ExportOptions o = options({Item::Note, Item::Title});
    o.notePages = true;
    o.missingText = u"nic"_s;
    QVERIFY(run(o, {0, 1, 2}).ok);
    const QByteArray html = readFile(o.resultFile);
    QVERIFY(html.contains("<a href=\"memo\\memo0.htm\" >"));
    QVERIFY(html.contains("<a href=\"memo\\memo1.htm\" >"));
    // Note pages are numbered over written notes only, so the third book gets memo1 and no memo2
    // exists.
    QVERIFY(!html.contains("memo2"));
    // The second book has no note, so its note cell shows the missing text instead of a link.
    QVERIFY(html.contains(Cp1250::encode(u"  <TD>nic</TD>\r\n  <TD>Druhá</TD>\r\n")));
    // A note page is headed "author, title".
    QVERIFY(readFile(m_dir->filePath(u"memo/memo0.htm"_s)).contains(Cp1250::encode(u"\r\nAutor A, Prvá\r\n")));
    // A book without author still gets ", title".
    const QByteArray third = readFile(m_dir->filePath(u"memo/memo1.htm"_s));
    QVERIFY(third.contains(Cp1250::encode(u"  <TITLE>\r\n, Třetí\r\n  </TITLE>\r\n")));
    QVERIFY(third.contains(Cp1250::encode(u"\r\n<h1>, Třetí</h1>\r\n<p>\r\ntřetí\r\n</p>\r\n</BODY>")));
}

void TestHtmlExporter::noteWithoutLinksKeepsLineBreaks()
{
    // The note's CR LF breaks, the empty line among them, go into the cell unchanged when no note
    // pages are made.
    fill(m_base, {book({{0, u"Alfa"_s}, {12, u"řádek 1\r\nřádek 2\r\n\r\nkonec"_s}})});
    const ExportOptions o = options({Item::Note});
    QVERIFY(run(o, {0}).ok);
    QVERIFY(readFile(o.resultFile).contains(Cp1250::encode(u"\r\n  <TD>řádek 1\r\nřádek 2\r\n\r\nkonec</TD>\r\n   </TR>\r\n")));
    // Without note pages no memo folder is created.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"memo"_s)));
}

void TestHtmlExporter::linkLineAndBackLink()
{
    // The page goes into a subfolder, and its memo folder must be made beside the page, not in the
    // temporary folder's root.
    QVERIFY(QDir(m_dir->path()).mkpath(u"knihy"_s));
    ExportOptions o = options({Item::Note});
    o.resultFile = m_dir->filePath(u"knihy/seznam.htm"_s);
    o.notePages = true;
    o.newWindow = true;
    o.backLink = true;
    QVERIFY(run(o, {0}).ok);
    QVERIFY(readFile(o.resultFile).contains(
        Cp1250::encode(u"\r\n  <TD><a href=\"memo\\memo0.htm\" target=\"_blank\">Poznámka</a>  </TD>\r\n")));
    // The back link climbs one folder with a backslash and is wrapped in its own paragraph before
    // the page ends.
    QVERIFY(readFile(m_dir->filePath(u"knihy/memo/memo0.htm"_s)).endsWith(
        Cp1250::encode(u"\r\n</p>\r\n<p>\r\n<a href=\"..\\seznam.htm\">Zpět</a>\r\n</p>\r\n</BODY>\r\n</HTML>\r\n")));
}

void TestHtmlExporter::exportingTwiceReplaces()
{
    ExportOptions o = options({Item::Note});
    o.notePages = true;
    QVERIFY(run(o, {0}).ok);
    // A file in the memo folder that the exporter did not write must survive the next export.
    QVERIFY(QFile::copy(m_dir->filePath(u"memo/memo0.htm"_s), m_dir->filePath(u"memo/vlastní.htm"_s)));
    // The replaced book carries a different note, so the second export's memo0 must show the new
    // text.
    m_base.books[0] = book({{0, u"Alfa"_s}, {12, u"jiná poznámka"_s}});
    o.title = u"Podruhé"_s;
    QVERIFY(run(o, {0}).ok);
    // Only the ASCII start of the new title is matched, before its first cp1250 letter.
    QVERIFY(readFile(o.resultFile).contains("\r\nPodruh"));
    QVERIFY(readFile(m_dir->filePath(u"memo/memo0.htm"_s)).contains(Cp1250::encode(u"\r\njiná poznámka\r\n")));
    QVERIFY(readFile(m_dir->filePath(u"memo/vlastní.htm"_s)).contains(Cp1250::encode(u"Přečteno v létě")));
}

void TestHtmlExporter::escapesText()
{
    fill(m_base, {book({{0, u"Tom & Jerry <1>"_s}, {1, u"A>B"_s}, {12, u"x < y & z"_s}})});
    ExportOptions o = options({Item::Title, Item::Note});
    o.title = u"<b>Knihy & 日本 😀</b>"_s;
    o.missingText = u"&"_s;
    o.notePages = true;
    QVERIFY(run(o, {0}).ok);
    const QByteArray html = readFile(o.resultFile);
    // Characters cp1250 cannot hold become numeric references to their code points; the emoji is a
    // single reference, not one per UTF-16 half.
    const QByteArray title = "&lt;b&gt;Knihy &amp; &#26085;&#26412; &#128512;&lt;/b&gt;";
    QVERIFY(html.contains("\r\n  <TITLE>\r\n" + title + "\r\n"));
    QVERIFY(html.contains("\r\n<h1>" + title + "</h1>\r\n"));
    QVERIFY(html.contains("\r\n  <TD>Tom &amp; Jerry &lt;1&gt;</TD>\r\n"));
    const QByteArray memo = readFile(m_dir->filePath(u"memo/memo0.htm"_s));
    // The author, the title and the note text are escaped on the note page as well.
    QVERIFY(memo.contains("\r\n<h1>A&gt;B, Tom &amp; Jerry &lt;1&gt;</h1>\r\n<p>\r\nx &lt; y &amp; z\r\n"));

    fill(m_base, {book({{0, u"Alfa"_s}})});
    o.items = {Item::Isbn};
    QVERIFY(run(o, {0}).ok);
    // The missing text is escaped too: "&" becomes "&amp;".
    QVERIFY(readFile(o.resultFile).contains("\r\n  <TD>&amp;</TD>\r\n"));
}

void TestHtmlExporter::rowsWithoutLiveBook()
{
    // Row 1 now points at a deleted book, row 7 lies past the two books and row -1 is negative;
    // each still gets a full row of missing text.
    markDeleted(m_base.books[1]);
    ExportOptions o = options({Item::Title, Item::Rating, Item::Part, Item::Note});
    o.notePages = true;
    QVERIFY(run(o, {1, 7, -1}).ok);
    const QByteArray rows = page({u"   <TR>"_s, u"  <TD>N/A</TD>"_s, u"  <TD>N/A</TD>"_s, u"  <TD>N/A</TD>"_s,
                                  u"  <TD>N/A</TD>"_s, u"   </TR>"_s});
    QVERIFY(readFile(o.resultFile).contains(rows + rows + rows + "</BODY>"));
    // None of these rows makes a note page.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"memo/memo0.htm"_s)));
}

void TestHtmlExporter::refusesAnUncreatableFile()
{
    ExportOptions o = options({Item::Title});
    // The parent folder does not exist and is not created.
    o.resultFile = m_dir->filePath(u"chybí/seznam.htm"_s);
    o.notePages = true;
    const ExportResult result = run(o, {0});
    QVERIFY(!result.ok);
    QCOMPARE(result.message, u"Soubor nelze vytvořit..."_s);
    QCOMPARE(result.title, u"Chyba"_s);
    // The detail begins with the path that could not be written.
    QVERIFY(result.detail.startsWith(o.resultFile));
    // Nothing at all is left behind, not even a memo folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestHtmlExporter::aFailedWriteKeepsTheOldPage()
{
    ExportOptions o = options({Item::Title});
    QVERIFY(run(o, {0}).ok);
    const QByteArray old = readFile(o.resultFile);
    // 20000 copies of row 0 make the page far larger than the 100000-byte budget, so the write
    // fails partway through.
    QVector<int> many(20000, 0);
    const ExportResult result = run(o, many, [](const QString &path) {
        return std::make_unique<FullDiskFile>(path, 100000);
    });
    QVERIFY(!result.ok);
    QCOMPARE(result.message, u"Soubor nelze vytvořit..."_s);
    QVERIFY(result.detail.contains(u"Na disku není místo."_s));
    // The page from the first export is still there byte for byte, and no temporary file remains
    // beside it.
    QCOMPARE(readFile(o.resultFile), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"seznam.htm"_s});
}

// A note folder or a note page that cannot be written costs only those note
// pages: the page is written whole and the message names the ones missing.
void TestHtmlExporter::unwritableNotePagesAreNamed_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("named");
    // A plain file named memo blocks the whole folder, costing both note pages; a folder standing
    // where memo1.htm belongs costs only that page.
    QTest::newRow("note folder is a file") << u"memo"_s << false << u"memo0.htm, memo1.htm"_s;
    QTest::newRow("note page is a folder") << u"memo/memo1.htm"_s << true << u"memo1.htm"_s;
}

void TestHtmlExporter::unwritableNotePagesAreNamed()
{
    QFETCH(QString, blocker);
    QFETCH(bool, folder);
    QFETCH(QString, named);
    fill(m_base, {book({{0, u"Alfa"_s}, {12, u"první"_s}}), book({{0, u"Beta"_s}, {12, u"druhá"_s}})});
    if (folder) {
        QVERIFY(QDir().mkpath(m_dir->filePath(blocker)));
    } else {
        // Opening for writing creates the empty file, which closes when it goes out of scope.
        QFile file(m_dir->filePath(blocker));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ExportOptions o = options({Item::Title, Item::Note});
    o.notePages = true;
    const ExportResult result = run(o, {0, 1});
    QVERIFY(result.ok);
    QVERIFY2(result.message.startsWith(u"Výpis byl uložen do HTML souboru..."_s), qPrintable(result.message));
    QVERIFY2(result.message.contains(named + u'.'), qPrintable(result.message));
    const QByteArray html = readFile(o.resultFile);
    // The link to memo1 is still written even when that page could not be.
    QVERIFY(html.contains("<a href=\"memo\\memo1.htm\" >"));
    QVERIFY(html.endsWith("</HTML>\r\n"));
    // A folder blocking memo1.htm leaves memo0.htm written.
    if (folder)
        QVERIFY(readFile(m_dir->filePath(u"memo/memo0.htm"_s)).contains(Cp1250::encode(u"první")));
}

void TestHtmlExporter::notePageFilesAreThePagesWritten_data()
{
    QTest::addColumn<QVector<int>>("items");
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<bool>("notePages");
    QTest::addColumn<int>("pages");

    const QVector<int> all{0, 1, 2, 3};
    // Two of the four books have a note, since B's is only blanks: one note column gives 2 pages
    // and two note columns give 4, one per column.
    QTest::newRow("one note column")  << QVector<int>{Item::Title, Item::Note} << all << true << 2;
    QTest::newRow("two note columns") << QVector<int>{Item::Note, Item::Title, Item::Note} << all << true << 4;
    // A repeated row gets a page of its own each time, so rows 2, 0, 2 give 3.
    QTest::newRow("rows repeated")    << QVector<int>{Item::Note} << QVector<int>{2, 0, 2} << true << 3;
    // Row 1's note is blank, row 9 lies past the books and row -1 is negative, so no page is
    // announced.
    QTest::newRow("dead rows")        << QVector<int>{Item::Note} << QVector<int>{1, 9, -1} << true << 0;
    QTest::newRow("no note column")   << QVector<int>{Item::Title} << all << true << 0;
    QTest::newRow("links off")        << QVector<int>{Item::Note} << all << false << 0;
}

// The wizard asks about the pages it is told of: they must be the ones written.
void TestHtmlExporter::notePageFilesAreThePagesWritten()
{
    QFETCH(QVector<int>, items);
    QFETCH(QVector<int>, rows);
    QFETCH(bool, notePages);
    QFETCH(int, pages);
    // A note of blanks only counts as none.
    fill(m_base, {book({{0, u"A"_s}, {12, u"a"_s}}), book({{0, u"B"_s}, {12, u"   "_s}}),
                  book({{0, u"C"_s}, {12, u"c"_s}}), book({{0, u"D"_s}})});
    ExportOptions o = options(items);
    o.notePages = notePages;
    // The list is asked for before the export and without a factory.
    const QStringList announced = HtmlExporter(m_base, o).notePageFiles(rows);
    QCOMPARE(announced.size(), pages);
    QVERIFY(run(o, rows).ok);
    QStringList written;
    // Both lists are made absolute and sorted, so paths spelled differently but naming the same
    // file compare equal.
    for (const QString &name : QDir(m_dir->filePath(u"memo"_s)).entryList(QDir::Files, QDir::Name))
        written.append(QFileInfo(m_dir->filePath(u"memo/"_s + name)).absoluteFilePath());
    QStringList expected;
    for (const QString &file : announced)
        expected.append(QFileInfo(file).absoluteFilePath());
    expected.sort();
    QCOMPARE(written, expected);
}

void TestHtmlExporter::shortRowsFitEveryBlockSize_data()
{
    QTest::addColumn<QVector<int>>("items");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("notePages");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<QString>("missingText");

    QTest::newRow("no item") << QVector<int>{} << QString() << false << false << u"N/A"_s;
    QTest::newRow("empty value, empty missing text") << QVector<int>{Item::Isbn} << QString() << false << false
                                                     << QString();
    QTest::newRow("numbers") << QVector<int>{Item::Rating, Item::Pages} << QString() << false << false << QString();
    QTest::newRow("one-character note, linked in a new window")
        << QVector<int>{Item::Note} << u"x"_s << true << true << QString();
    QTest::newRow("one-character note, linked in the same window")
        << QVector<int>{Item::Note} << u"x"_s << true << false << QString();
    QTest::newRow("one-character note as text") << QVector<int>{Item::Note} << u"&"_s << false << false << QString();
}

// A row is written only after room for all of it was made in the block; a
// row that takes more than its room runs past the block's end wherever a
// block boundary falls inside it. Block sizes from one byte up put a
// boundary at every place of the shortest rows; the page must come out the
// same as from one big block.
void TestHtmlExporter::shortRowsFitEveryBlockSize()
{
    QFETCH(QVector<int>, items);
    QFETCH(QString, note);
    QFETCH(bool, notePages);
    QFETCH(bool, newWindow);
    QFETCH(QString, missingText);

    QList<BookRecord> books;
    QVector<int> rows;
    for (int i = 0; i < 12; ++i) {
        // An empty note gives a book with no fields at all.
        books.append(note.isEmpty() ? book({}) : book({{Item::Note, note}}));
        rows.append(i);
    }
    fill(m_base, books);
    rows.append(-1); // a row without a live book
    ExportOptions o = options(items);
    o.notePages = notePages;
    o.newWindow = newWindow;
    o.missingText = missingText;
    // An empty title keeps the head lines at their shortest.
    o.title.clear();

    QHash<QString, QByteArray> files;
    const AtomicFileFactory inMemory = [&files](const QString &path) {
        return std::make_unique<MemoryFile>(path, files);
    };
    QVERIFY(run(o, rows, inMemory).ok);
    // The page written with the default block size is the reference for every block size below.
    const QByteArray whole = files.value(o.resultFile);
    QVERIFY(whole.endsWith("</HTML>\r\n"));
    // The page plus one note page for each of the 12 books gives 13 files.
    QCOMPARE(files.size(), notePages ? 13 : 1);
    for (qsizetype blockSize = 1; blockSize <= 120; ++blockSize) {
        // The hash is cleared and a new exporter is built for each size, so only this run's output
        // is compared.
        files.clear();
        HtmlExporter exporter(m_base, o, inMemory);
        // Set before the export so that the whole page is written in blocks of this size.
        exporter.setBlockSize(blockSize);
        QVERIFY(exporter.ExportDoHtml(rows).ok);
        QCOMPARE(files.value(o.resultFile), whole);
    }
}

// No GUI application object is needed for these tests.
QTEST_GUILESS_MAIN(TestHtmlExporter)
#include "test_htmlexporter.moc"

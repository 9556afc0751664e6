/*
 * Checks MarcFileReader::read against MARC 21 records in ISO 2709 and MARCXML, taken from fixture
 * files or from byte strings built in the tests. Each test goes through readMarc, which gathers
 * the return value, the error text and the ImportedFile into one Read. bookLines and problemLines
 * then flatten the result so that a data row can compare books and problems as short strings. The
 * tests pin three levels of failure. A damaged record becomes a problem carrying its record number
 * while the rest still load. A file with no MARC in it is refused with an error. XML that declares
 * its own entities is refused as well.
 */
#include "core/import/MarcFileReader.h"
#include "core/items/ItemNames.h"

#include "TestSupport.h"

#include <QtTest>

// The fixtures in tests/import/data: two-records.xml is a MARCXML collection
// written by hand in the form the Czech National Library exports; the same
// two records in ISO 2709 were made from it with
//   yaz-marcdump -i marcxml -o marc two-records.xml > two-records.mrc

namespace {

// Reads a fixture from the test data folder; TestSupport supplies both the folder and the read.
QByteArray fixture(const char *name)
{
    return TestSupport::readAll(TestSupport::dataFolder() + u'/' + QLatin1StringView(name));
}

// Bundles what one read call produces, so a test can check the flag, the message and the partial
// result together.
struct Read {
    bool ok = false;
    QString error;
    ImportedFile file;
};

Read readMarc(const QByteArray &bytes)
{
    // The reader fills result.file and result.error through the pointers; ok is its return value,
    // which is false when the whole file is refused.
    Read result;
    result.ok = MarcFileReader::read(bytes, &result.file, &result.error);
    return result;
}

// The ISO 2709 fixture with its first record's leader length replaced.
QByteArray withFirstLength(const QByteArray &file, const QByteArray &length)
{
    // Bytes 0 to 4 of an ISO 2709 leader hold the record length as five ASCII digits, so replacing
    // them changes only what the first record claims. `length` must be five bytes long to keep
    // every later offset in place.
    QByteArray changed = file;
    changed.replace(0, 5, length);
    return changed;
}

// Joins the record numbers of all problems with commas, for example "601" for the single damaged
// record in manyRecordsKeepTheirNumbers.
QString problemLines(const ImportedFile &file)
{
    QStringList lines;
    for (const ImportProblem &problem : file.problems)
        lines.append(QString::number(problem.line));
    return lines.join(u',');
}

// Renders each book as number:title and joins them with "|", so one string checks the order, the
// numbering and the title the reader built.
QString bookLines(const ImportedFile &file)
{
    QStringList lines;
    for (const ImportedBook &book : file.books)
        lines.append(QString::number(book.line) + u':' + book.book.item(Item::Title));
    return lines.join(u'|');
}

} // namespace

class TestMarcFileReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bothFormsGiveTheSameBooks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ISO 2709") << fixture("two-records.mrc");
        QTest::newRow("MARCXML collection") << fixture("two-records.xml");
        QByteArray separated = fixture("two-records.mrc");
        // 0x1d ends each ISO 2709 record, so putting CR LF after every terminator gives the same
        // records one per text line, and the reader has to skip the line breaks between records.
        separated.replace("\x1d", "\x1d\r\n");
        QTest::newRow("ISO 2709, a record per line") << separated;
    }
    void bothFormsGiveTheSameBooks()
    {
        QFETCH(QByteArray, bytes);
        const Read read = readMarc(bytes);
        QVERIFY2(read.ok, qPrintable(read.error));
        QVERIFY(read.file.problems.isEmpty());
        QCOMPARE(read.file.books.size(), 2);

        const ImportedBook &first = read.file.books.at(0);
        // For MARC input `line` is the record's position in the file, counted from 1, not a text
        // line.
        QCOMPARE(first.line, 1);
        QCOMPARE(first.book.source, QStringLiteral("MARC 21"));
        QVERIFY(first.cover.isEmpty());
        // The author appears surname first, and the language is given as a Czech word rather than
        // a code.
        const std::pair<int, const char *> babicka[] = {
            {Item::Isbn, "80-200-1339-3"},
            {Item::Title, "Babička: obrazy venkovského života"},
            {Item::Author, "Němcová Božena"},
            {Item::Illustrator, "Kašpar Adolf"},
            {Item::PlaceOfPublication, "Praha"},
            {Item::Publisher, "Academia"},
            {Item::Year, "2005"},
            {Item::Pages, "265"},
            {Item::Language, "česky"},
            {Item::SeriesName, "Česká knihovna, sv. 3"},
        };
        for (const auto &[item, text] : babicka)
            QCOMPARE(first.book.item(item), QString::fromUtf8(text));

        const ImportedBook &second = read.file.books.at(1);
        QCOMPARE(second.line, 2);
        // Genre and Translator are listed with empty text to check that fields absent from this
        // record stay empty rather than carrying values over from the first record.
        const std::pair<int, const char *> sawyer[] = {
            {Item::Isbn, "0451526538"},
            {Item::Title, "The adventures of Tom Sawyer"},
            {Item::Author, "Twain Mark"},
            {Item::PlaceOfPublication, "New York"},
            {Item::Publisher, "Signet Classic"},
            {Item::Year, "1998"},
            {Item::Pages, "216"},
            {Item::Language, "anglicky"},
            {Item::Genre, ""},
            {Item::Translator, ""},
        };
        for (const auto &[item, text] : sawyer)
            QCOMPARE(second.book.item(item), QString::fromUtf8(text));
    }

    void marcXmlWithPrefixOrAsOneRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("prefixed collection")
            << QByteArray("<?xml version=\"1.0\"?>\n"
                          "<marc:collection xmlns:marc=\"http://www.loc.gov/MARC21/slim\"><marc:record>"
                          "<marc:leader>00000nam a2200000 a 4500</marc:leader>"
                          "<marc:datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><marc:subfield code=\"a\">R.U.R. :</marc:subfield>"
                          "</marc:datafield></marc:record></marc:collection>");
        // Uses the marc: prefix without declaring it and without a leader; the reader still has to
        // find the record.
        QTest::newRow("prefix never declared")
            << QByteArray("<marc:record><marc:datafield tag=\"245\" ind1=\"0\" ind2=\"0\">"
                          "<marc:subfield code=\"a\">R.U.R. :</marc:subfield></marc:datafield></marc:record>");
        // Starts with the UTF-8 byte order mark and has a bare record as its root instead of a
        // collection.
        QTest::newRow("a single record")
            << QByteArray("\xEF\xBB\xBF<record xmlns=\"http://www.loc.gov/MARC21/slim\"><datafield tag=\"245\" ind1=\"0\" "
                          "ind2=\"0\"><subfield code=\"a\">R.U.R. :</subfield></datafield></record>");
    }
    void marcXmlWithPrefixOrAsOneRecord()
    {
        QFETCH(QByteArray, bytes);
        const Read read = readMarc(bytes);
        QVERIFY2(read.ok, qPrintable(read.error));
        // "R.U.R. :" comes back as "R.U.R.", so the trailing space and colon are trimmed from the
        // title.
        QCOMPARE(bookLines(read.file), QStringLiteral("1:R.U.R."));
        QVERIFY(read.file.problems.isEmpty());
    }

    // A damaged record costs itself only: the records after it are read,
    // and the problem names the record and why.
    void damagedRecordsBecomeProblems_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("books");
        QTest::addColumn<QString>("problems");
        QTest::addColumn<QString>("reason");

        const QByteArray both = fixture("two-records.mrc");
        // The first record's declared length, which is also the offset of the second record's
        // leader. The reasons below put the file at 834 bytes and the second record at 356, so
        // this is 478.
        const qsizetype firstLength = both.left(5).toInt();
        // Cutting 40 bytes leaves record 2 with 316 of its 356 bytes, the two numbers the reason
        // quotes.
        QTest::newRow("last record cut short")
            << both.left(both.size() - 40) << "1:Babička: obrazy venkovského života" << "2"
            << "Záznam je zkrácený: návěští udává 356 bajtů, soubor jich obsahuje jen 316.";
        // 600 lies past the first record's end at 478 but inside the file, so the length disagrees
        // with where the record ends; the second record is still found and read.
        QTest::newRow("length longer than the record")
            << withFirstLength(both, "00600") << "2:The adventures of Tom Sawyer" << "1"
            << "Délka záznamu v návěští (600 bajtů) nesouhlasí s koncem záznamu.";
        QTest::newRow("length shorter than the record")
            << withFirstLength(both, "00100") << "2:The adventures of Tom Sawyer" << "1"
            << "Délka záznamu v návěští (100 bajtů) nesouhlasí s koncem záznamu.";
        // 99999 runs past all 834 bytes, which is reported as a truncated record rather than as a
        // length mismatch.
        QTest::newRow("length beyond the file")
            << withFirstLength(both, "99999") << "2:The adventures of Tom Sawyer" << "1"
            << "Záznam je zkrácený: návěští udává 99999 bajtů, soubor jich obsahuje jen 834.";
        // A length of 3 cannot even hold a leader, yet it is reported as the same mismatch as the
        // other wrong lengths.
        QTest::newRow("length too small for a leader")
            << withFirstLength(both, "00003") << "2:The adventures of Tom Sawyer" << "1"
            << "Délka záznamu v návěští (3 bajtů) nesouhlasí s koncem záznamu.";
        QByteArray noDigits = both;
        // Offset firstLength is the second record's first byte; the leading x makes its length
        // field non-numeric.
        noDigits.replace(firstLength, 5, "x0356");
        QTest::newRow("second leader without its length")
            << noDigits << "1:Babička: obrazy venkovského života" << "2"
            << "Záznam nezačíná platným návěštím (chybí délka záznamu).";
        // The four trailing bytes form a third record far shorter than a 24-byte leader, so record
        // 3 becomes a problem while records 1 and 2 stay intact.
        QTest::newRow("stray bytes after the last record")
            << both + "0012" << "1:Babička: obrazy venkovského života|2:The adventures of Tom Sawyer" << "3"
            << "Záznam je zkrácený: chybí mu část návěští.";
        QByteArray badDirectory = both;
        // Bytes 12 to 16 of the leader hold the base address of the data. A value of 470 in a
        // 478-byte record moves every field past the record's end, leaving nothing usable in
        // record 1.
        badDirectory.replace(12, 5, "00470");
        QTest::newRow("fields beyond the record's end")
            << badDirectory << "2:The adventures of Tom Sawyer" << "1" << "Záznam neobsahuje žádný údaj o knize.";

        const QByteArray xml = fixture("two-records.xml");
        // Cuts the XML just before the second record's author and closes a record that never
        // properly ended. The first record is kept, and the parse error, with its line and column,
        // becomes record 2's problem.
        QTest::newRow("XML broken in the second record")
            << xml.left(xml.indexOf("Twain")) + "</record>" << "1:Babička: obrazy venkovského života" << "2"
            << "Soubor není platné XML (řádek 49, sloupec 34).";
        // A record holding only control field 001 yields no book data. It still counts as record
        // 1, so the Krakatit record is number 2.
        QTest::newRow("record without any book item")
            << QByteArray("<collection><record><controlfield tag=\"001\">x</controlfield></record>"
                          "<record><datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><subfield code=\"a\">Krakatit</subfield>"
                          "</datafield></record></collection>")
            << "2:Krakatit" << "1" << "Záznam neobsahuje žádný údaj o knize.";
    }
    void damagedRecordsBecomeProblems()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, books);
        QFETCH(QString, problems);
        QFETCH(QString, reason);
        const Read read = readMarc(bytes);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(bookLines(read.file), books);
        QCOMPARE(problemLines(read.file), problems);
        // Only the first problem's reason is compared, since every row expects exactly one
        // problem.
        QCOMPARE(read.file.problems.first().reason, reason);
    }

    void filesWithoutRecordsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "Soubor není ve formátu MARC 21 (ISO 2709 ani MARCXML).";
        QTest::newRow("a text") << QByteArray("Název;Autor\n") << "Soubor není ve formátu MARC 21 (ISO 2709 ani MARCXML).";
        QTest::newRow("XML of another kind") << QByteArray("<html><body>kniha</body></html>")
                                             << "Soubor neobsahuje žádný záznam MARC.";
        // XML broken before any record is finished refuses the whole file, at position 1:19. By
        // contrast, the broken second record above left read.ok true.
        QTest::newRow("broken XML") << QByteArray("<collection><record") << "Soubor není platné XML (řádek 1, sloupec 19).";
        // Billion laughs: entities that would expand into gigabytes.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE collection [<!ENTITY l0 \"ha\">";
        // Each level repeats the one below ten times, so &l9; stands for 10^9 copies of "ha", two
        // billion characters.
        for (int level = 1; level < 10; ++level) {
            laughs += "<!ENTITY l" + QByteArray::number(level) + " \"";
            for (int i = 0; i < 10; ++i)
                laughs += "&l" + QByteArray::number(level - 1) + ';';
            laughs += "\">";
        }
        laughs += "]><collection><record><datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><subfield code=\"a\">&l9;"
                  "</subfield></datafield></record></collection>";
        // The refusal comes from the declaration itself, so no expansion has to happen for the row
        // to pass.
        QTest::newRow("entity bomb") << laughs
                                     << "Soubor deklaruje vlastní entity XML; takový soubor program z bezpečnostních důvodů nečte.";
        // An external entity naming a local file gets the same refusal, so its contents never
        // reach a book.
        QTest::newRow("entity of a local file")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE record [<!ENTITY f SYSTEM \"file:///etc/passwd\">]>"
                          "<record><datafield tag=\"245\" ind1=\"0\" ind2=\"0\"><subfield code=\"a\">&f;</subfield>"
                          "</datafield></record>")
            << "Soubor deklaruje vlastní entity XML; takový soubor program z bezpečnostních důvodů nečte.";
    }
    void filesWithoutRecordsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Read read = readMarc(bytes);
        QVERIFY(!read.ok);
        QCOMPARE(read.error, error);
        // A refused file leaves no books behind.
        QVERIFY(read.file.books.isEmpty());
    }

    // A catalogue export of many records is read in one pass: each record
    // keeps its number, and a damaged one among them does not stop the rest.
    void manyRecordsKeepTheirNumbers()
    {
        const QByteArray both = fixture("two-records.mrc");
        QByteArray many;
        for (int i = 0; i < 500; ++i)
            many += both;
        // Each fixture copy holds two records, so 500 copies hold 1000. Offset both.size() * 300
        // is the start of copy 300 counted from 0, which is record 601, and its length becomes 1.
        many.replace(both.size() * 300, 5, "00001");
        const Read read = readMarc(many);
        QVERIFY(read.ok);
        // 999 books means every record except 601.
        QCOMPARE(read.file.books.size(), 999);
        QCOMPARE(problemLines(read.file), QStringLiteral("601"));
        // Books 0 to 599 are records 1 to 600, so index 600 is record 602: the damaged record is
        // skipped without renumbering the rest.
        QCOMPARE(read.file.books.at(600).line, 602);
        QCOMPARE(read.file.books.last().line, 1000);
    }
};

// Runs the slots without a GUI application; the .moc include supplies the meta-object code for the
// Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TestMarcFileReader)
#include "test_marcfilereader.moc"

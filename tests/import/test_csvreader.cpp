/*
 * Checks CsvReader and CsvColumns. CsvReader decodes raw bytes into a CsvTable holding the
 * encoding, separator, header, rows tagged with their starting physical line, and a list of
 * problems. CsvColumns maps header names to item targets and turns table rows into books. Readable
 * tables are compared through rowTexts. Rows that cannot be read become problems carrying their
 * line while the read still succeeds, and input that is no table fails with an error. The
 * remaining tests cover header matching, conversion of an export with star ratings into a book,
 * the star scale and an explicit mapping text.
 */
#include "core/import/CsvColumns.h"
#include "core/import/CsvReader.h"
#include "core/items/ItemNames.h"
#include "core/storage/Cp1250.h"

#include <QStringEncoder>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Produces UTF-16 input in the chosen byte order, led by that order's byte-order mark; the two
// UTF-16 rows expect this to be reported as UTF-16LE or UTF-16BE.
QByteArray utf16(const QString &text, bool little)
{
    QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return (little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + QByteArray(encoder.encode(text));
}

// Rows as "cell|cell" for a compact comparison.
QStringList rowTexts(const CsvTable &table)
{
    QStringList rows;
    for (const CsvTable::Row &row : table.rows)
        rows << QString::number(row.line) + u':' + row.cells.join(u'|');
    return rows;
}

} // namespace

class TestCsvReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTables_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("rows");

        // UTF-8 without a mark is reported as "UTF-8", with a comma as the separator.
        QTest::newRow("plain utf-8 comma")
            << QByteArray("Title,Author\nBabi\xC4\x8Dka,N\xC4\x9Bmcov\xC3\xA1\n") << "UTF-8" << ","
            << QStringList{u"Title"_s, u"Author"_s} << QStringList{u"2:Babička|Němcová"_s};
        QTest::newRow("utf-8 with bom, crlf")
            << QByteArray("\xEF\xBB\xBFTitle;Author\r\nM\xC3\xA1j;M\xC3\xA1\x63ha\r\n") << "UTF-8" << ";"
            << QStringList{u"Title"_s, u"Author"_s} << QStringList{u"2:Máj|Mácha"_s};
        // Cp1250 input is reported as "windows-1250", and the separator must come out as ";" even
        // though a data cell contains a comma.
        QTest::newRow("cp1250 semicolons, comma inside a title")
            << Cp1250::encode(u"Jméno knihy;Jméno autora\nVálka s mloky, román;Čapek\n") << "windows-1250" << ";"
            << QStringList{u"Jméno knihy"_s, u"Jméno autora"_s} << QStringList{u"2:Válka s mloky, román|Čapek"_s};
        QTest::newRow("utf-16 le") << utf16(u"Title\tAuthor\nŽert\tKundera\n"_s, true) << "UTF-16LE" << "\t"
                                   << QStringList{u"Title"_s, u"Author"_s} << QStringList{u"2:Žert|Kundera"_s};
        QTest::newRow("utf-16 be") << utf16(u"Title,Year\nKrakatit,1924\n"_s, false) << "UTF-16BE" << ","
                                   << QStringList{u"Title"_s, u"Year"_s} << QStringList{u"2:Krakatit|1924"_s};
        QTest::newRow("quotes, doubled quotes and line breaks; lines counted physically")
            << QByteArray("Title,Note\n\"A \"\"quoted\"\" one\",\"first\r\nsecond\"\nNext,x\n") << "UTF-8" << ","
            << QStringList{u"Title"_s, u"Note"_s} << QStringList{u"2:A \"quoted\" one|first\nsecond"_s, u"4:Next|x"_s};
        // Both the quoted and the bare formula-style text forms lose their wrapper and keep the
        // digits as text.
        QTest::newRow("spreadsheet text form, quoted and bare")
            << QByteArray("ISBN,ISBN13\n\"=\"\"0451526538\"\"\",=\"9780451526533\"\n") << "UTF-8" << ","
            << QStringList{u"ISBN"_s, u"ISBN13"_s} << QStringList{u"2:0451526538|9780451526533"_s};
        QTest::newRow("blank lines and a trailing separator")
            << QByteArray("Title;Author;\n\nR.U.R.;Čapek;\n") << "UTF-8" << ";"
            << QStringList{u"Title"_s, u"Author"_s, u""_s} << QStringList{u"3:R.U.R.|Čapek|"_s};
        // The last line is read even without a final line break.
        QTest::newRow("single column, no final line break") << QByteArray("Title\nBabička") << "UTF-8" << ","
                                                            << QStringList{u"Title"_s} << QStringList{u"2:Babička"_s};
    }
    void readsTables()
    {
        QFETCH(QByteArray, bytes);
        CsvTable table;
        QString error;
        QVERIFY2(CsvReader::read(bytes, &table, &error), qPrintable(error));
        QTEST(table.encoding, "encoding");
        QTEST(QString(table.separator), "separator");
        QTEST(table.header, "header");
        QTEST(rowTexts(table), "rows");
        // None of these tables may produce problems.
        QVERIFY(table.problems.isEmpty());
    }

    void unreadableRowsAreProblemsWithTheirLine()
    {
        const QByteArray bytes = "Title,Author\n"
                                 "Good,One\n"
                                 "Too,many,cells\n"
                                 "Lonely\n"
                                 "\"Long " + QByteArray(CsvReader::MaxCellLength + 10, 'x') + "\",A\n"
                                 "Fine,Two\n"
                                 "\"never closed,B\nmore\n";
        CsvTable table;
        QString error;
        // Problems do not fail the read: it returns true, keeps the good rows 2 and 6, and lists
        // the four bad lines in order.
        QVERIFY(CsvReader::read(bytes, &table, &error));
        QCOMPARE(rowTexts(table), (QStringList{u"2:Good|One"_s, u"6:Fine|Two"_s}));
        QCOMPARE(table.problems.size(), 4);
        QCOMPARE(table.problems.at(0).line, 3);
        QCOMPARE(table.problems.at(1).line, 4);
        QCOMPARE(table.problems.at(2).line, 5);
        QVERIFY(table.problems.at(2).reason.contains(u"delší"));
        QCOMPARE(table.problems.at(3).line, 7);
        QVERIFY(table.problems.at(3).reason.contains(u"Uvozovky"));
    }

    void refusesWhatIsNoTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank") << QByteArray(" \r\n\n");
        // The explicit length of 16 keeps the bytes after the embedded zero bytes, which a plain
        // C-string constructor would drop.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    }
    void refusesWhatIsNoTable()
    {
        QFETCH(QByteArray, bytes);
        CsvTable table;
        QString error;
        // Empty input, input of only blanks and line breaks, and binary bytes must all make read
        // return false with a non-empty error.
        QVERIFY(!CsvReader::read(bytes, &table, &error));
        QVERIFY(!error.isEmpty());
    }

    void headersMapToItems_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("use");
        QTest::addColumn<int>("item");
        const int asItem = int(CsvColumns::Use::Item);
        const int note = int(CsvColumns::Use::NoteLine);
        // Headers match item names ignoring case, diacritics and a trailing colon; English names
        // and names from other exports map as well.
        QTest::newRow("own name") << u"Jméno knihy"_s << asItem << int(Item::Title);
        QTest::newRow("own name, no diacritics, other case") << "ROK VYDANI" << asItem << int(Item::Year);
        QTest::newRow("own name with colon") << u"Počet stran:"_s << asItem << int(Item::Pages);
        QTest::newRow("English") << "Number of Pages" << asItem << int(Item::Pages);
        QTest::newRow("Goodreads author l-f") << "Author l-f" << asItem << int(Item::Author);
        QTest::newRow("Goodreads ISBN13") << "ISBN13" << asItem << int(Item::Isbn);
        // Star ratings get their own use so the value is rescaled. Notes and additional authors
        // both target Item::Note, where each becomes a separate note line.
        QTest::newRow("Goodreads rating") << "My Rating" << int(CsvColumns::Use::RatingOutOfFive)
                                          << int(Item::Rating);
        QTest::newRow("Goodreads notes") << "Private Notes" << note << int(Item::Note);
        QTest::newRow("Goodreads more authors") << "Additional Authors" << int(CsvColumns::Use::AdditionalAuthors)
                                                << int(Item::Note);
        QTest::newRow("LibraryThing author") << "Primary Author" << asItem << int(Item::Author);
        QTest::newRow("LibraryThing pages") << "Page Count" << asItem << int(Item::Pages);
        // An unknown header is ignored and carries item -1.
        QTest::newRow("unknown") << "Bookshelves" << int(CsvColumns::Use::Ignore) << -1;
    }
    void headersMapToItems()
    {
        QFETCH(QString, header);
        const CsvColumns::Target target = CsvColumns::forHeader(header);
        QTEST(int(target.use), "use");
        QTEST(target.item, "item");
    }

    void goodreadsRowBecomesABook()
    {
        // Row 2 has "Austen, Jane" in the l-f column, an empty text-form ISBN and a filled ISBN13,
        // 4 stars, and a quoted two-line private note. Row 3 has 0 stars and otherwise mostly
        // empty cells, one per header column.
        const QByteArray bytes =
            "Book Id,Title,Author,Author l-f,Additional Authors,ISBN,ISBN13,My Rating,Publisher,Binding,"
            "Number of Pages,Year Published,Original Publication Year,Private Notes,Bookshelves\n"
            "1,Pride and Prejudice,Jane Austen,\"Austen, Jane\",Tony Tanner,\"=\"\"\"\"\",\"=\"\"9780141439518\"\"\","
            "4,Penguin,Paperback,480,2003,1813,\"Mine\nsigned\",to-read\n"
            "2,Unrated,Someone,,,,,0,,,,,,,\n";
        CsvTable table;
        QString error;
        QVERIFY(CsvReader::read(bytes, &table, &error));
        const ImportedFile file = CsvColumns::books(table, CsvColumns::targets(table.header));
        QCOMPARE(file.books.size(), 2);
        const FoundBook &book = file.books.first().book;
        QCOMPARE(file.books.first().line, 2);
        QCOMPARE(book.item(Item::Title), u"Pride and Prejudice"_s);
        // The book takes the l-f form with its comma dropped, giving "Austen Jane".
        QCOMPARE(book.item(Item::Author), u"Austen Jane"_s);
        // The empty ISBN does not win; Item::Isbn holds the 13-digit ISBN13 value.
        QCOMPARE(book.item(Item::Isbn), u"9780141439518"_s);
        // 4 stars become 7 on the book's rating scale.
        QCOMPARE(book.item(Item::Rating), u"7"_s);
        QCOMPARE(book.item(Item::Publisher), u"Penguin"_s);
        QCOMPARE(book.item(Item::Binding), u"Paperback"_s);
        QCOMPARE(book.item(Item::Pages), u"480"_s);
        QCOMPARE(book.item(Item::Year), u"2003"_s);
        // The note lines come in a fixed order: additional authors, first publication year, then
        // the private note with its own line break.
        QCOMPARE(book.item(Item::Note), u"Další autoři: Tony Tanner\nPoprvé vydáno: 1813\nMine\nsigned"_s);
        // 0 stars means unrated, so the book gets no rating.
        QCOMPARE(file.books.at(1).book.item(Item::Rating), QString());
    }

    void ratingsOutOfFive_data()
    {
        QTest::addColumn<QString>("stars");
        QTest::addColumn<QString>("rating");
        // The pairs fit twice the stars minus one: 1 gives 1, 3 gives 5, 5 gives 9, and 2,5 gives
        // 4. Values above five are capped at 9, while 0 or a non-number gives no rating.
        QTest::newRow("one") << "1" << "1";
        QTest::newRow("three") << "3" << "5";
        QTest::newRow("five") << "5" << "9";
        QTest::newRow("half, decimal comma") << "2,5" << "4";
        QTest::newRow("none") << "0" << "";
        QTest::newRow("above the scale") << "7" << "9";
        QTest::newRow("not a number") << "good" << "";
    }
    void ratingsOutOfFive()
    {
        QFETCH(QString, stars);
        CsvTable table;
        // The header "Rating" has to map to the star scale for these values to be converted.
        table.header = {QStringLiteral("Title"), QStringLiteral("Rating")};
        table.rows.append({2, {QStringLiteral("T"), stars}});
        const ImportedFile file = CsvColumns::books(table, CsvColumns::targets(table.header));
        QTEST(file.books.first().book.item(Item::Rating), "rating");
    }

    void explicitMappingOverridesHeaders()
    {
        QHash<QString, int> mapping;
        QString error;
        // Each mapping entry names a header and gives an item by its name or its number, or "-" to
        // ignore that column.
        QVERIFY(CsvColumns::parseMapping(u"Kniha=Jméno knihy,Spisovatel=1,Title=-"_s, &mapping, &error));
        // Headers are matched against the mapping regardless of case, and the mapping overrides
        // the built-in meaning of "Title".
        const QList<CsvColumns::Target> targets =
            CsvColumns::targets({QStringLiteral("KNIHA"), QStringLiteral("spisovatel"), QStringLiteral("Title")},
                                mapping);
        QCOMPARE(targets.at(0).item, int(Item::Title));
        QCOMPARE(targets.at(1).item, int(Item::Author));
        QCOMPARE(targets.at(2).use, CsvColumns::Use::Ignore);

        // An unknown item name fails with an error that names it, and an entry without "=" fails
        // as well.
        QVERIFY(!CsvColumns::parseMapping(u"Kniha=Nic takového"_s, &mapping, &error));
        QVERIFY(error.contains(u"Nic takového"));
        QVERIFY(!CsvColumns::parseMapping(u"bez rovnítka"_s, &mapping, &error));
    }
};

QTEST_GUILESS_MAIN(TestCsvReader)
#include "test_csvreader.moc"

/*
 * Tests book import end to end, through the command line and directly through BookImport. Most
 * tests write a file into a QTemporaryDir, run the program's "import" command with CliRunner, then
 * open the resulting base folder with BaseLoader to compare item texts, counts or whole files byte
 * for byte. Exit codes and the printed summary lines are checked as well. The last tests build an
 * ImportedFile in memory and call prepare and then apply on a BaseState. They cover text that does
 * not fit its field, cancellation through the progress callback and cover pictures.
 */
#include "CliRun.h"
#include "TestSupport.h"
#include "core/import/BookImport.h"
#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"
#include "core/storage/FixedText.h"
#include "core/storage/PictureFolder.h"
#include "core/storage/Records.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A base folder's books as the program reads them back (exact texts included).
BaseState readBack(const QString &folder)
{
    BaseState base;
    base.folder = folder;
    const BaseLoader::OpenResult opened = BaseLoader::openBase(base);
    // A failure to open is only logged, which leaves the test's own comparisons to fail.
    if (opened.outcome != BaseLoader::OpenOutcome::Opened)
        qWarning() << "cannot open" << folder << opened.detail;
    return base;
}

QString text(const BaseState &base, int book, int item)
{
    return itemText(base.books[book], item);
}

QByteArray utf16le(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
}

// Real-shaped exports, as their programs write them.
const QByteArray GoodreadsExport =
    "Book Id,Title,Author,Author l-f,Additional Authors,ISBN,ISBN13,My Rating,Average Rating,Publisher,Binding,"
    "Number of Pages,Year Published,Original Publication Year,Date Read,Date Added,Bookshelves,"
    "Bookshelves with positions,Exclusive Shelf,My Review,Spoiler,Private Notes,Read Count,Owned Copies\r\n"
    "1885,\"Pride and Prejudice\",Jane Austen,\"Austen, Jane\",\"Tony Tanner\",\"=\"\"0141439513\"\"\","
    "\"=\"\"9780141439518\"\"\",5,4.28,Penguin Books,Paperback,480,2003,1813,2020/01/05,2019/12/01,,,read,,,"
    "\"Signed, second shelf\",1,0\r\n"
    "7624,\"Lord of the Flies\",William Golding,\"Golding, William\",,\"=\"\"\"\"\",\"=\"\"\"\"\",0,3.69,"
    "Penguin,Paperback,182,2003,1954,,2019/12/02,to-read,to-read (#1),to-read,,,,0,0\r\n";

} // namespace

class TestImportCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode keeps QStandardPaths away from the user's real configuration and data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each file into a new base; what the base holds afterwards, read back.
    void importsIntoNewBase_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("values"); // the item of each book

        QTest::newRow("goodreads: authors surname first") << GoodreadsExport << 2 << int(Item::Author)
                                                          << QStringList{u"Austen Jane"_s, u"Golding William"_s};
        // The ISBN column's ="..." text form is unwrapped, and the second book's ="" form gives an
        // empty ISBN.
        QTest::newRow("goodreads: the text-form ISBN") << GoodreadsExport << 2 << int(Item::Isbn)
                                                       << QStringList{u"0141439513"_s, QString()};
        // My Rating 5 is expected as 9, and 0 stays 0.
        QTest::newRow("goodreads: five stars on the base's scale") << GoodreadsExport << 2 << int(Item::Rating)
                                                                   << QStringList{u"9"_s, u"0"_s};
        // Additional Authors, Original Publication Year and Private Notes are joined into the note
        // with CRLF. The first two carry a Czech label and the private note does not, and the
        // second book has only a year.
        QTest::newRow("goodreads: notes gathered")
            << GoodreadsExport << 2 << int(Item::Note)
            << QStringList{u"Další autoři: Tony Tanner\r\nPoprvé vydáno: 1813\r\nSigned, second shelf"_s,
                           u"Poprvé vydáno: 1954"_s};
        // Czech headers that name the program's own items are mapped without --map, and the second
        // book's comma-form author is reordered.
        QTest::newRow("cp1250 semicolons with the program's item names")
            << Cp1250::encode(u"Jméno knihy;Jméno autora;Rok vydání;Počet stran;Vydavatelství\r\n"
                              u"Babička;Božena Němcová;1855;250;Odeon\r\n"
                              u"Válka s mloky, román;Čapek, Karel;1936;300;Melantrich\r\n")
            << 2 << int(Item::Author) << QStringList{u"Němcová Božena"_s, u"Čapek Karel"_s};
        QTest::newRow("cp1250: pages") << Cp1250::encode(u"Jméno knihy;Počet stran\r\nMáj;64\r\nŽert;380\r\n") << 2
                                       << int(Item::Pages) << QStringList{u"64"_s, u"380"_s};
        // A UTF-16LE file with tabs as separators and Cyrillic text.
        QTest::newRow("utf-16 tab-separated")
            << utf16le(u"Title\tAuthor\tYear Published\r\nСказки\tАлександр Пушкин\t1831\r\n"_s) << 1
            << int(Item::Title) << QStringList{u"Сказки"_s};
        // Doubled quotes inside a quoted cell are one quote, and a bare LF inside a cell comes
        // back as CRLF in the note.
        QTest::newRow("quotes with line breaks inside")
            << QByteArray("Title,Private Notes\n\"The \"\"Best\"\" Book\",\"line one\nline two\"\n") << 1
            << int(Item::Note) << QStringList{u"line one\r\nline two"_s};
    }
    void importsIntoNewBase()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, books);
        QFETCH(int, item);
        QFETCH(QStringList, values);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"export.csv"_s);
        TestSupport::writeAll(path, file);
        // The folder does not exist yet, so the import has to create the base.
        const QString folder = dir.filePath(u"nova"_s) + u'/';
        const CliRunner::Run run = CliRunner::run({u"import"_s, path, folder, u"--keep"_s, u"0"_s});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(u"Přidáno knih: %1"_s.arg(books)));

        const BaseState base = readBack(folder);
        QCOMPARE(base.books.count(), books);
        for (int i = 0; i < books; ++i)
            QCOMPARE(text(base, i, item), values.at(i));
        // A new base shows every item.
        QCOMPARE(base.VisibleItems.count(), Item::Count);
    }

    void secondImportAddsNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"goodreads.csv"_s);
        TestSupport::writeAll(path, GoodreadsExport);
        const QString folder = dir.path() + u'/';
        QCOMPARE(CliRunner::run({u"import"_s, path, folder, u"--keep"_s, u"0"_s}).code, 0);
        // The base file's bytes are kept to show that the second run leaves it untouched.
        const QByteArray first = TestSupport::readAll(folder + u"base.svd"_s);

        const CliRunner::Run again = CliRunner::run({u"import"_s, path, folder, u"--keep"_s, u"0"_s});
        QCOMPARE(again.code, 0);
        QVERIFY(again.out.contains(u"Přidáno knih: 0"_s));
        // Both books match what the first run stored, so none is added, and the report names the
        // first duplicate by its file line, 2, the line after the header.
        QVERIFY(again.out.contains(u"Přeskočeno jako duplicity: 2"_s));
        QVERIFY(again.out.contains(u"řádek 2: Pride and Prejudice"_s));
        QCOMPARE(TestSupport::readAll(folder + u"base.svd"_s), first);

        // Asked to, it adds them anyway.
        QCOMPARE(CliRunner::run({u"import"_s, path, folder, u"--duplicates"_s, u"add"_s, u"--keep"_s, u"0"_s}).code, 0);
        // With --duplicates add the two books are stored again: 2 + 2 = 4.
        QCOMPARE(readBack(folder).books.count(), 4);
    }

    void duplicatesWithinTheFileAreSkipped()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"twice.csv"_s);
        TestSupport::writeAll(path, "Title,Author,ISBN\nKrakatit,Karel Capek,80-7203-123-X\n"
                                    "KRAKATIT!,\"Čapek, Karel\",\n"
                                    "Other,Someone,9780141439518\nSame number,Else,0141439513\n");
        // dir.path() has no trailing slash here, and readBack below adds one.
        const CliRunner::Run run = CliRunner::run({u"import"_s, path, dir.path(), u"--keep"_s, u"0"_s});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.contains(u"Přeskočeno jako duplicity: 2"_s));
        QCOMPARE(readBack(dir.path() + u'/').books.count(), 2);
    }

    void explicitMappingChoosesItems()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"own.csv"_s);
        TestSupport::writeAll(path, "Kniha,Kdo,Police\nEmil a detektivové,Erich Kästner,A-12\n");
        // Header names in the mapping match regardless of case ("kniha", "KDO"), and a target may
        // be an item name or an item number; "1" is expected to end up as the author.
        const CliRunner::Run run = CliRunner::run(
            {u"import"_s, path, dir.path(), u"--map"_s, u"kniha=Jméno knihy,KDO=1,Police=Signatura"_s, u"--keep"_s,
             u"0"_s});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const BaseState base = readBack(dir.path() + u'/');
        QCOMPARE(text(base, 0, Item::Title), u"Emil a detektivové"_s);
        QCOMPARE(text(base, 0, Item::Author), u"Kästner Erich"_s);
        QCOMPARE(text(base, 0, Item::ShelfMark), u"A-12"_s);

        const CliRunner::Run wrong = CliRunner::run({u"import"_s, path, dir.path(), u"--map"_s, u"Kniha=Obsah"_s});
        // An unknown item name in --map gives exit code 2 and a message that names the item.
        QCOMPARE(wrong.code, 2);
        QVERIFY(wrong.err.contains(u"Položka „Obsah“ neexistuje."_s));
    }

    void dryRunWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"goodreads.csv"_s);
        TestSupport::writeAll(path, GoodreadsExport);
        const QString fresh = dir.filePath(u"nic"_s);
        // fresh has no trailing slash and does not exist; the dry run reports two books yet must
        // not create it.
        const CliRunner::Run intoNothing = CliRunner::run({u"import"_s, path, fresh, u"--dry-run"_s});
        QCOMPARE(intoNothing.code, 0);
        QVERIFY(intoNothing.out.contains(u"Přidáno knih: 2"_s));
        QVERIFY(!QFileInfo::exists(fresh));

        const QString folder = dir.filePath(u"baze"_s) + u'/';
        QCOMPARE(CliRunner::run({u"import"_s, path, folder, u"--keep"_s, u"0"_s}).code, 0);
        TestSupport::writeAll(path, "Title\nNew one\n");
        // Hidden entries are listed too, so even a hidden file left behind by the dry run would
        // change the listing.
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QByteArray books = TestSupport::readAll(folder + u"base.svd"_s);
        const CliRunner::Run dry = CliRunner::run({u"import"_s, path, folder, u"--dry-run"_s});
        QCOMPARE(dry.code, 0);
        QVERIFY(dry.out.contains(u"Přidáno knih: 1"_s));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(TestSupport::readAll(folder + u"base.svd"_s), books);
    }

    void hostileFilesGiveAMessage_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // The literal is split after \x7F so the following E is not read as part of the hex
        // escape, and the explicit length keeps the bytes after the NUL characters.
        QTest::newRow("binary") << QByteArray("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16) << 1
                                << u"binární"_s;
        QTest::newRow("empty") << QByteArray() << 1 << u"prázdný"_s;
        // A cell of 1 << 20 = 1048576 bytes is reported, yet the run still ends with code 0.
        QTest::newRow("huge cell") << QByteArray("Title,Author\n\"" + QByteArray(1 << 20, 'A') + "\",X\nOk,Y\n")
                                   << 0 << u"Buňka je delší"_s;
        // An unclosed quote at the end is reported but does not fail the run.
        QTest::newRow("quote never closed") << QByteArray("Title\nFine\n\"open\n") << 0 << u"Uvozovky"_s;
    }
    void hostileFilesGiveAMessage()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"zly.csv"_s);
        TestSupport::writeAll(path, file);
        const QString folder = dir.filePath(u"baze"_s);
        const CliRunner::Run run = CliRunner::run({u"import"_s, path, folder, u"--keep"_s, u"0"_s});
        QCOMPARE(run.code, code);
        QVERIFY2((run.out + run.err).contains(message), qPrintable(run.out + run.err));
        // A file that cannot be read leaves no base behind.
        QCOMPARE(QFileInfo::exists(folder), code == 0);
    }

    void missingFileIsRefused()
    {
        QTemporaryDir dir;
        const CliRunner::Run run = CliRunner::run({u"import"_s, dir.filePath(u"není.csv"_s), dir.path()});
        // A missing input file gives exit code 1 and an error on stderr.
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains(u"nelze otevřít"_s));
    }

    // What the fields cannot hold: the exact text beside them, or a report.
    // A CSV the program writes comes back as the same books, item by item:
    // the sample base plus books with quotes, separators, line breaks, parts,
    // ratings and letters its code page cannot hold.
    void exportedCsvImportsBackEqual()
    {
        QTemporaryDir dir;
        const QString original = dir.filePath(u"puvodni"_s) + u'/';
        QDir().mkpath(original);
        // The sample base's files are copied, so the import writes only into the copy.
        const QString sample = QStringLiteral(SVAZKOVNA_SAMPLE_BASE "/");
        for (const QString &name : QDir(sample).entryList(QDir::Files))
            QVERIFY(QFile::copy(sample + name, original + name));
        const QString awkward = dir.filePath(u"awkward.csv"_s);
        // These rows add cells with doubled quotes, a separator and an LF inside quotes, a part
        // text, a rating, a copies unit, and Cyrillic text that the code page cannot hold.
        TestSupport::writeAll(awkward,
                              u"Jméno knihy;Jméno autora;Číslo dílu;Hodnocení;Poznámka;Počet stran;Počet výtisků\r\n"
                              "\"Říkal \"\"ne\"\", ale\";Čapek Karel;2 z 3;7;\"První řádek\nDruhý; řádek\";321;2 ks\r\n"
                              "Преступление и наказание;Достоевский Фёдор;;;;;\r\n"_s.toUtf8());
        QCOMPARE(CliRunner::run({u"import"_s, awkward, original, u"--keep"_s, u"0"_s}).code, 0);

        QStringList items;
        // Only items with a text form are exported, passed to --items as a comma-separated list of
        // item numbers.
        for (int item = 0; item < Item::Count; ++item) {
            if (itemHasText(item))
                items.append(QString::number(item));
        }
        const QString csv = dir.filePath(u"knihy.csv"_s);
        const CliRunner::Run exported = CliRunner::run({u"export-csv"_s, original, csv, u"--items"_s, items.join(u',')});
        QVERIFY2(exported.code == 0, qPrintable(exported.err));
        const QString copy = dir.filePath(u"kopie"_s) + u'/';
        const CliRunner::Run imported =
            CliRunner::run({u"import"_s, csv, copy, u"--duplicates"_s, u"add"_s, u"--keep"_s, u"0"_s});
        QVERIFY2(imported.code == 0, qPrintable(imported.err));

        // Every book as its item texts; the export's order is the title's.
        const auto rows = [](const BaseState &base) {
            QList<QStringList> all;
            for (int book = 0; book < base.books.count(); ++book) {
                // Deleted books are left out of the comparison.
                if (isDeleted(base.books[book]))
                    continue;
                QStringList row;
                for (int item = 0; item < Item::Count; ++item) {
                    if (itemHasText(item))
                        row.append(itemName(item) + u'=' + itemText(base.books[book], item));
                }
                all.append(row);
            }
            // Sorting puts both sides in the same order before the item-by-item comparison.
            std::sort(all.begin(), all.end());
            return all;
        };
        const QList<QStringList> before = rows(readBack(original));
        const QList<QStringList> after = rows(readBack(copy));
        // More than the two imported books shows that the sample base took part.
        QVERIFY(before.size() > 2);
        QCOMPARE(after.size(), before.size());
        // Comparing row by row names the first differing book when the test fails.
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(after.at(i), before.at(i));
    }

    void textsBeyondTheirFields()
    {
        ImportedFile file;
        ImportedBook russian;
        // line is the file line that the report cites.
        russian.line = 2;
        russian.book.setItem(Item::Title, u"Преступление и наказание"_s);
        // The title needs characters outside the fixed field's code page, the ISBN is longer than
        // its field, and 40000 pages is beyond the qint16 maximum of 32767.
        russian.book.setItem(Item::Isbn, u"978-80-7203-123-4-extra"_s);
        russian.book.setItem(Item::Pages, u"40000"_s);
        file.books.append(russian);
        BaseState base;
        BookImport import(base, BookImport::Duplicates::Skip);
        QVERIFY(import.prepare(file));
        QCOMPARE(import.summary().cut.size(), 1);
        // Only ISBN and page count are listed as cut, and the title is kept whole as exact text
        // beside its field.
        QCOMPARE(import.summary().cut.first().detail, u"ISBN, Počet stran"_s);
        import.apply(base);
        QCOMPARE(BookTexts::text(base.books[0], Item::Title), u"Преступление и наказание"_s);
        QVERIFY(BookTexts::hasExactText(base.books[0], Item::Title));
        // The page count that does not fit is stored as 0.
        QCOMPARE(base.books[0].pages, qint16(0));
        QVERIFY(import.summary().text().contains(u"Texty zkrácené na šířku položky: 1"_s));
    }

    void cancelLeavesTheBaseAsItWas()
    {
        ImportedFile file;
        for (int i = 0; i < 2000; ++i) {
            ImportedBook book;
            book.line = i + 2;
            book.book.setItem(Item::Title, u"Kniha %1"_s.arg(i));
            file.books.append(book);
        }
        BaseState base;
        BookImport import(base, BookImport::Duplicates::Skip);
        int calls = 0;
        // The callback returns false once done reaches 1000, which cancels prepare and makes it
        // return false.
        QVERIFY(!import.prepare(file, [&calls](int done, int total) {
            Q_UNUSED(total);
            ++calls;
            return done < 1000;
        }));
        // More than one call shows that progress is reported during the run, not only at its end.
        QVERIFY(calls > 1);
        QVERIFY(import.summary().cancelled);
        // A cancelled preparation keeps no books, so apply adds nothing and the base stays empty.
        QCOMPARE(import.bookCount(), 0);
        QVERIFY(import.apply(base).isEmpty());
        QCOMPARE(base.books.count(), 0);
    }

    // A cover goes into the picture folder under a name of our own; an
    // existing picture is never replaced.
    void coversGetSafeNames()
    {
        QTemporaryDir dir;
        BaseState base;
        base.folder = dir.path() + u'/';
        const PictureFolder covers = PictureFolder::covers(base.folder);
        QVERIFY(QDir().mkpath(covers.folder()));
        // import-000001.jpg is taken by an existing picture.
        TestSupport::writeAll(covers.folder() + u"import-000001.jpg"_s, "mine");

        ImportedFile file;
        ImportedBook book;
        book.line = 1;
        book.book.setItem(Item::Title, u"S obálkou"_s);
        // The given cover name is a relative path that climbs out of the folder, and the test
        // expects a generated name to be used instead.
        book.book.setItem(Item::CoverImage, u"../../etc/passwd"_s);
        book.cover = "\xFF\xD8\xFF\xE0 cover";
        // The upper-case suffix is expected to appear in lower case in the stored name.
        book.coverSuffix = u"JPG"_s;
        file.books.append(book);
        ImportedBook odd = book;
        odd.book.setItem(Item::Title, u"Divná"_s);
        // A suffix that contains path separators gives the second book no cover at all.
        odd.coverSuffix = u"jpg/../x"_s;
        file.books.append(odd);

        BookImport import(base, BookImport::Duplicates::Skip);
        QVERIFY(import.prepare(file));
        QCOMPARE(import.apply(base).size(), 2);
        // The first free number is 000002 because 000001 exists; that file gets the imported
        // bytes, and the existing file keeps "mine".
        QCOMPARE(CleanFixed(base.books[0].coverImage), u"import-000002.jpg"_s);
        QCOMPARE(TestSupport::readAll(covers.folder() + u"import-000002.jpg"_s), book.cover);
        QCOMPARE(TestSupport::readAll(covers.folder() + u"import-000001.jpg"_s), QByteArray("mine"));
        QCOMPARE(CleanFixed(base.books[1].coverImage), QString());
        // One cover is written, so the folder holds two files.
        QCOMPARE(import.summary().covers.size(), 1);
        QCOMPARE(QDir(covers.folder()).entryList(QDir::Files).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestImportCommand)
#include "test_importcommand.moc"

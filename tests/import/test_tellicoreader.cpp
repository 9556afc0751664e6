/*
 * Checks TellicoReader on book collections given either as a zip archive holding tellico.xml and
 * an images folder, or as one XML file with base64 images. collectionXml builds a three-entry
 * collection whose first cover name and image block a test can vary. zipOf packs entries with
 * libzip, and withClaimedSize then falsifies an entry's recorded size. Most tests go through
 * readTellico, which calls readBytes with optional ZipReader limits. bookCollections, unsafeNames
 * and missingFile instead write to a temporary folder and call read with a path, which lets
 * unsafeNames check that nothing was unpacked beside the file. Per-book problems keep the read
 * going, while refusals leave no books and no problems.
 */
#include "core/import/TellicoReader.h"
#include "core/items/ItemNames.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace {

// A 1×1 PNG and a 1×1 GIF: the covers the collections below carry.
const QByteArray png = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
// Decoded once at start-up; the tests compare covers against these exact bytes.
const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");

// A book collection as Tellico 3 saves it; `images` goes where Tellico puts
// the pictures a plain XML export carries.
QByteArray collectionXml(const QByteArray &images = {}, const QByteArray &firstCover = "f3a1c0d2e5b4.png")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
           "'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n"
           "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
           " <collection title=\"Moje knihy\" type=\"2\">\n"
           "  <fields>\n"
           "   <field name=\"_default\"/>\n"
           "  </fields>\n"
           "  <entry id=\"1\">\n"
           "   <title>Válka s mloky</title>\n"
           "   <authors>\n"
           "    <author>Karel Čapek</author>\n"
           "   </authors>\n"
           "   <binding i18n=\"true\">Hardback</binding>\n"
           "   <publisher>Československý spisovatel</publisher>\n"
           "   <pub_year>1981</pub_year>\n"
           "   <isbn>80-7203-123-6</isbn>\n"
           "   <pages>236</pages>\n"
           "   <languages><language i18n=\"true\">Czech</language></languages>\n"
           "   <genres><genre i18n=\"true\">Science Fiction</genre><genre>Satira</genre></genres>\n"
           "   <series>Spisy Karla Čapka</series>\n"
           "   <series_num>9</series_num>\n"
           "   <rating>4</rating>\n"
           "   <cover>" + firstCover + "</cover>\n"
           "   <plot>Satirický román o mlocích.</plot>\n"
           "   <comments>Věnování od babičky.</comments>\n"
           "  </entry>\n"
           "  <entry id=\"2\">\n"
           "   <title>Good Omens</title>\n"
           "   <subtitle>The Nice and Accurate Prophecies of Agnes Nutter, Witch</subtitle>\n"
           "   <authors><author>Pratchett, Terry</author><author>Neil Gaiman</author></authors>\n"
           "   <translators><translator>Jan Kantůrek</translator></translators>\n"
           "   <editors><editor>Jana Nováková</editor><editor>Petr Dvořák</editor></editors>\n"
           "   <binding i18n=\"true\">Paperback</binding>\n"
           "   <publisher>Talpress</publisher>\n"
           "   <pub_year>2004</pub_year>\n"
           "   <isbn>978-80-7197-226-1</isbn>\n"
           "   <pages>320</pages>\n"
           "   <languages><language i18n=\"true\">English</language></languages>\n"
           "   <genres><genre>Fantasy</genre></genres>\n"
           "   <rating>5</rating>\n"
           "   <cover>8b7c6d5e4f30.gif</cover>\n"
           "   <plot>&lt;p&gt;Konec světa&lt;br/&gt;se blíží &amp;amp; nikdo to neví.&lt;/p&gt;</plot>\n"
           "  </entry>\n"
           "  <entry id=\"3\"><read>true</read></entry>\n"
           " </collection>\n"
           + images + "</tellico>\n";
}

// One archive member: its path inside the zip and its uncompressed content.
struct ZipEntry {
    QByteArray name;
    QByteArray bytes;
};

// Writes a zip archive with libzip, as Tellico writes its .tc files.
QByteArray zipOf(const QList<ZipEntry> &entries)
{
    // libzip writes archives to a path, so the archive is built in a temporary folder and read
    // back before the folder is removed at the end of the function.
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("sbirka.tc")));
    int failure = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the file already exists.
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &failure);
    if (!archive)
        qFatal("zip_open failed");
    for (const ZipEntry &entry : entries) {
        // With freep 0, libzip neither copies nor frees the buffer and reads it only at zip_close.
        // That works because `entries` and its byte arrays outlive the call.
        zip_source_t *source = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        // qFatal aborts the whole test run, since a test cannot go on without its archive.
        if (!source || zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8) < 0)
            qFatal("zip_file_add failed");
    }
    if (zip_close(archive) != 0)
        qFatal("zip_close failed");
    return TestSupport::readAll(folder.filePath(QStringLiteral("sbirka.tc")));
}

QByteArray tcWithCovers()
{
    return zipOf({{"tellico.xml", collectionXml()}, {"images/f3a1c0d2e5b4.png", png}, {"images/8b7c6d5e4f30.gif", gif}});
}

// The same entry in an archive that claims, in both its headers, that the
// entry unpacks to `claimed` bytes.
QByteArray withClaimedSize(QByteArray zip, const QByteArray &name, quint32 claimed)
{
    // Writes `claimed` as four little-endian bytes, the byte order zip headers use.
    const auto patch = [&zip, claimed](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((claimed >> (8 * i)) & 0xFF);
    };
    // Local file headers start with PK\3\4; the name begins 30 bytes in, and the uncompressed size
    // sits at offset 22. Searching again from at + 4 moves past the signature just found.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
        if (zip.mid(at + 30, name.size()) == name)
            patch(at + 22);
    }
    // Central directory entries start with PK\1\2, with the name at offset 46 and the uncompressed
    // size at 24. Both copies are patched so that neither header tells the truth, while the
    // compressed data stays unchanged.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        if (zip.mid(at + 46, name.size()) == name)
            patch(at + 24);
    }
    return zip;
}

struct Read {
    bool ok = false;
    QString error;
    ImportedFile file;
};

// An empty braced argument means ZipReader::Limits with its default values; zipBombs passes
// smaller ones.
Read readTellico(const QByteArray &bytes, const ZipReader::Limits &limits = {})
{
    Read result;
    result.ok = TellicoReader::readBytes(bytes, &result.file, &result.error, limits);
    return result;
}

} // namespace

class TestTellicoReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bookCollections_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow(".tc archive with its images") << tcWithCovers();
        // The same collection as one XML file. The PNG's base64 sits on one line and the GIF's is
        // wrapped in newlines, so both layouts must decode.
        QTest::newRow("plain XML with embedded images")
            << collectionXml(" <images>\n  <image format=\"PNG\" id=\"f3a1c0d2e5b4.png\" width=\"1\" height=\"1\">"
                             + png.toBase64() + "</image>\n  <image format=\"GIF\" id=\"8b7c6d5e4f30.gif\">\n"
                             + gif.toBase64() + "\n</image>\n </images>\n");
    }
    void bookCollections()
    {
        QFETCH(QByteArray, bytes);
        // read takes a path, so the bytes go to a temporary file first. Both rows use the .tc name
        // and both must pass, so the reader tells zip from plain XML by content, not by the name.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("moje.tc"));
        TestSupport::writeAll(path, bytes);
        ImportedFile file;
        QString error;
        QVERIFY2(TellicoReader::read(path, &file, &error), qPrintable(error));
        QCOMPARE(file.books.size(), 2);
        // Exactly one problem, for entry 3, numbered by its position in the collection.
        QCOMPARE(file.problems.size(), 1);
        QCOMPARE(file.problems.first().line, 3);
        QCOMPARE(file.problems.first().reason, QStringLiteral("Položka sbírky neobsahuje žádný údaj o knize."));

        const ImportedBook &mloci = file.books.at(0);
        QCOMPARE(mloci.line, 1);
        QCOMPARE(mloci.book.source, QStringLiteral("Tellico"));
        // The author's name is turned to surname first. The Czech language and the Science Fiction
        // genre map to Czech labels, and Satira does not appear. Series and number are joined with
        // a comma, and Hardback becomes "vázaná". Four stars become 7. Plot and comments are
        // joined by a newline into the note.
        const std::pair<int, const char *> first[] = {
            {Item::Title, "Válka s mloky"},
            {Item::Author, "Čapek Karel"},
            {Item::Publisher, "Československý spisovatel"},
            {Item::Year, "1981"},
            {Item::Isbn, "80-7203-123-6"},
            {Item::Pages, "236"},
            {Item::Language, "česky"},
            {Item::Genre, "Sci-fi  -  Vědecko-fantastická"},
            {Item::SeriesName, "Spisy Karla Čapka, 9"},
            {Item::Binding, "vázaná"},
            {Item::Rating, "7"},
            {Item::Translator, ""},
            {Item::Note, "Satirický román o mlocích.\nVěnování od babičky."},
        };
        for (const auto &[item, text] : first)
            QCOMPARE(mloci.book.item(item), QString::fromUtf8(text));
        // The cover bytes must match exactly what the archive member or the base64 block held.
        QCOMPARE(mloci.cover, png);
        QCOMPARE(mloci.coverSuffix, QStringLiteral("png"));

        const ImportedBook &omens = file.books.at(1);
        QCOMPARE(omens.line, 2);
        // Title and subtitle are joined with ": ". Only the first author stays an author; Neil
        // Gaiman moves into the note, turned around like the others. The ISBN-13 loses its hyphens
        // while entry 1's ISBN-10 keeps them. The plot decodes to "<p>Konec světa<br/>se blíží
        // &amp; nikdo to neví.</p>", and the note shows the tags stripped, <br/> turned into a
        // line break and &amp; into &. Five stars become 9.
        const std::pair<int, const char *> second[] = {
            {Item::Title, "Good Omens: The Nice and Accurate Prophecies of Agnes Nutter, Witch"},
            {Item::Author, "Pratchett Terry"},
            {Item::Translator, "Kantůrek Jan"},
            {Item::Editor, "Nováková Jana, Dvořák Petr"},
            {Item::Isbn, "9788071972261"},
            {Item::Language, "anglicky"},
            {Item::Genre, "Fantasy"},
            {Item::Binding, "brožovaná"},
            {Item::Rating, "9"},
            {Item::Note, "Další autoři: Gaiman Neil\nKonec světa\nse blíží & nikdo to neví."},
        };
        for (const auto &[item, text] : second)
            QCOMPARE(omens.book.item(item), QString::fromUtf8(text));
        QCOMPARE(omens.cover, gif);
        QCOMPARE(omens.coverSuffix, QStringLiteral("gif"));
    }

    // A collection whose pictures Tellico keeps elsewhere, or a picture that
    // is no picture: the books come without covers.
    void coversThatAreNotThere()
    {
        // The archive names the covers but holds no images folder; the books still load, just
        // without covers.
        const Read missing = readTellico(zipOf({{"tellico.xml", collectionXml()}}));
        QVERIFY2(missing.ok, qPrintable(missing.error));
        QCOMPARE(missing.file.books.size(), 2);
        QVERIFY(missing.file.books.at(0).cover.isEmpty());
        QVERIFY(missing.file.books.at(0).coverSuffix.isEmpty());

        // A .png name over non-image bytes also yields no cover and no suffix, so the content is
        // checked, not only the name.
        const Read text = readTellico(zipOf({{"tellico.xml", collectionXml()}, {"images/f3a1c0d2e5b4.png", "<html>"}}));
        QVERIFY(text.ok);
        QVERIFY(text.file.books.at(0).cover.isEmpty());
        QVERIFY(text.file.books.at(0).coverSuffix.isEmpty());
    }

    // A rating field of another range than Tellico's 1 to 5 stars.
    void ratingOnItsOwnRange()
    {
        QByteArray xml = collectionXml();
        // Declares a rating field with range 0 to 10 in place of the default one. The stored 4
        // then stays 4 instead of becoming 7, as it does on the 1 to 5 range.
        xml.replace("<field name=\"_default\"/>",
                    "<field name=\"_default\"/><field name=\"rating\" title=\"Hodnocení\" type=\"14\">"
                    "<prop name=\"maximum\">10</prop><prop name=\"minimum\">0</prop></field>");
        const Read read = readTellico(xml);
        QVERIFY(read.ok);
        QCOMPARE(read.file.books.at(0).book.item(Item::Rating), QStringLiteral("4"));
    }

    // Names from the file never reach outside the archive: an entry that
    // would unpack elsewhere refuses the archive; a cover named by a path
    // costs that book its cover only.
    void unsafeNames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        const QList<ZipEntry> good = {{"tellico.xml", collectionXml()}, {"images/f3a1c0d2e5b4.png", png}};
        // Each name would leave the archive's folder: a parent step, a parent step after a
        // subfolder, an absolute path, a drive letter, or a backslash separator. Every one of them
        // refuses the whole archive.
        for (const char *name : {"../x", "images/../../x", "/etc/x", "C:/x", "images\\x"}) {
            QList<ZipEntry> entries = good;
            entries.append(ZipEntry{name, "x"});
            QTest::newRow(name) << zipOf(entries) << false
                                << QStringLiteral("Archiv obsahuje soubor s nebezpečným názvem „%1“ (mimo archiv); "
                                                  "import byl odmítnut.")
                                       .arg(QString::fromUtf8(name));
        }
        // These cover names are paths or a file URL pointing outside the collection. The book is
        // still read; only its cover is dropped, with a problem on entry 1.
        for (const char *cover : {"/etc/passwd", "../../f3a1c0d2e5b4.png", "file:///home/x/obalka.png", "C:\\obalka.png"}) {
            QTest::newRow(cover) << zipOf({{"tellico.xml", collectionXml({}, cover)}, {"images/f3a1c0d2e5b4.png", png}})
                                 << true
                                 << QStringLiteral("Obálka „%1“ odkazuje mimo soubor sbírky; kniha je načtena bez obálky.")
                                        .arg(QString::fromUtf8(cover));
        }
    }
    void unsafeNames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QTemporaryDir root;
        // The file sits in root/sub, so an entry such as "../x" unpacked relative to the file
        // would land in root, where the checks at the end would see it.
        QDir(root.path()).mkdir(QStringLiteral("sub"));
        const QString path = root.filePath(QStringLiteral("sub/moje.tc"));
        TestSupport::writeAll(path, bytes);
        ImportedFile file;
        QString error;
        // read's return value must match the row; a dropped cover does not make the read fail.
        QCOMPARE(TellicoReader::read(path, &file, &error), ok);
        if (ok) {
            QCOMPARE(file.books.size(), 2);
            QVERIFY(file.books.at(0).cover.isEmpty());
            QCOMPARE(file.problems.first().line, 1);
            QCOMPARE(file.problems.first().reason, message);
        } else {
            QCOMPARE(error, message);
            QVERIFY(file.books.isEmpty());
        }
        // Nothing was unpacked anywhere.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("sub")});
        // sub must hold only the collection file, so no image or other entry was written next to
        // it either.
        QCOMPARE(QDir(root.filePath(QStringLiteral("sub"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("moje.tc")});
    }

    // Archives that unpack beyond the limits are refused, whether their
    // headers admit it or claim a small size.
    void zipBombs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Three leading bytes followed by 3 MiB of zeros (3 << 20 = 3,145,728 bytes), which
        // compresses to a small fraction of that size.
        const QByteArray zeros = "\xFF\xD8\xFF" + QByteArray(3 << 20, '\0');
        const QByteArray bomb = zipOf({{"tellico.xml", collectionXml()}, {"images/f3a1c0d2e5b4.png", zeros}});
        QTest::newRow("one picture beyond the entry limit") << bomb;
        // The headers claim 100 bytes while the data still inflates to 3 MiB, so the reader must
        // count what it actually unpacks.
        QTest::newRow("headers that claim 100 bytes") << withClaimedSize(bomb, "images/f3a1c0d2e5b4.png", 100);
        QByteArray bigXml = collectionXml();
        // Pads tellico.xml itself to over 3 MiB with spaces, so the collection file, not a
        // picture, breaks the per-entry limit.
        bigXml.replace("Satirický román", QByteArray(3 << 20, ' '));
        QTest::newRow("tellico.xml beyond the entry limit") << zipOf({{"tellico.xml", bigXml}});
        // 700 << 10 is 716,800 bytes, under the 1 MiB entry limit, but two such pictures make
        // 1,433,600 bytes, over the 1 MiB total.
        const QByteArray half = "\xFF\xD8\xFF" + QByteArray(700 << 10, '\0');
        QTest::newRow("pictures beyond the total limit")
            << zipOf({{"tellico.xml", collectionXml()}, {"images/f3a1c0d2e5b4.png", half}, {"images/8b7c6d5e4f30.gif", half}});
    }
    void zipBombs()
    {
        QFETCH(QByteArray, bytes);
        // The packed archive stays under 1 MiB, so the refusal must come from the unpacked size,
        // not the file size.
        QVERIFY(bytes.size() < (1 << 20)); // it is the unpacking that is large
        // Both limits are 1 MiB, so the order of the two Limits fields does not matter here; the
        // expected message names 1 MB for each.
        const Read read = readTellico(bytes, {qint64(1) << 20, qint64(1) << 20});
        QVERIFY(!read.ok);
        QCOMPARE(read.error, QStringLiteral("Archiv se rozbaluje do nepřiměřené velikosti (soubor nad 1 MB nebo celkem nad "
                                            "1 MB); import byl odmítnut."));
        QVERIFY(read.file.books.isEmpty());
        // A refused archive leaves no problems either, not only no books.
        QVERIFY(read.file.problems.isEmpty());
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QByteArray videos = collectionXml();
        // type 2 is the book collection the fixture uses; type 3 is reported by name as a film
        // collection.
        videos.replace("type=\"2\"", "type=\"3\"");
        QTest::newRow("a video collection")
            << zipOf({{"tellico.xml", videos}})
            << "Soubor je sbírkou programu Tellico jiného druhu (sbírka filmů); importovat lze jen sbírky knih.";
        // The same ten-level entity chain as in the MARC tests, now inside an archive, must be
        // refused for its declarations.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE tellico [<!ENTITY l0 \"ha\">";
        for (int level = 1; level < 10; ++level) {
            laughs += "<!ENTITY l" + QByteArray::number(level) + " \"";
            for (int i = 0; i < 10; ++i)
                laughs += "&l" + QByteArray::number(level - 1) + ';';
            laughs += "\">";
        }
        laughs += "]><tellico><collection type=\"2\"><entry><title>&l9;</title></entry></collection></tellico>";
        QTest::newRow("entity bomb") << zipOf({{"tellico.xml", laughs}})
                                     << "Soubor deklaruje vlastní entity XML; takový soubor program z bezpečnostních "
                                        "důvodů nečte.";
        // A well-formed collection stored under another member name is not accepted.
        QTest::newRow("archive without tellico.xml")
            << zipOf({{"books.xml", collectionXml()}})
            << "Archiv neobsahuje soubor tellico.xml; není to sbírka programu Tellico.";
        // Keeping only the first 200 bytes cuts off the central directory at the archive's end, so
        // the archive cannot be opened.
        QTest::newRow("damaged archive") << tcWithCovers().left(200)
                                         << "Archiv ZIP je poškozený nebo to archiv ZIP není.";
        // Plain XML with a collection element but without the tellico root.
        QTest::newRow("other XML") << QByteArray("<collection type=\"2\"/>") << "Soubor není sbírkou programu Tellico.";
        QTest::newRow("no collection") << QByteArray("<tellico/>") << "Soubor programu Tellico neobsahuje žádnou sbírku.";
        // Cut at 700 bytes, inside entry 1. The error names tellico.xml even though this input is
        // plain XML rather than an archive.
        QTest::newRow("broken XML") << collectionXml().left(700)
                                    << "Soubor tellico.xml není platné XML (řádek 19, sloupec 26).";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Read read = readTellico(bytes);
        QVERIFY(!read.ok);
        QCOMPARE(read.error, error);
        QVERIFY(read.file.books.isEmpty());
    }

    void missingFile()
    {
        ImportedFile file;
        QString error;
        // A path that cannot be opened fails the read, and the error quotes that path.
        QVERIFY(!TellicoReader::read(QStringLiteral("/nonexistent/moje.tc"), &file, &error));
        QCOMPARE(error, QStringLiteral("Soubor „/nonexistent/moje.tc“ nelze otevřít."));
    }
};

// Runs the slots without a GUI application; the .moc include supplies the meta-object code for the
// Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(TestTellicoReader)
#include "test_tellicoreader.moc"

/*
 * Checks TmdImporter, which turns the older program's base file into the book file of a new base.
 * Old files are built in memory from a signature, filler and fixed-width records made by
 * oldRecord. They are either converted through QBuffers by convertBytes or written to disk and
 * imported into a folder, which BaseLoader then opens. The tests cover recognising the signature,
 * moving each field byte for byte, reading ratings, mending texts and capping the notes, a cut-off
 * last record, and progress reporting. Read and write failures are made with FailingDevice, and
 * FailingAtomicFile carries a failure through the atomic file of importFile.
 */
#include "core/schema/BaseCreator.h"
#include "core/schema/TmdImporter.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/Cp1250.h"
#include "core/storage/PartNumber.h"
#include "core/storage/RecordCodec.h"

#include "FailingDevice.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>

using Outcome = TmdImporter::Outcome;

namespace {

// Files of the older program laid out by hand: "TM", three version digits,
// 100 unused bytes, then 1217-byte records.
QByteArray tmdHeader(const QByteArray &signature)
{
    // With a five-byte signature the header is 105 bytes, so a file made of this alone holds no
    // records.
    return signature + QByteArray(100, '\xA5');
}

// The fields are listed in the order they are laid out in an old record.
struct OldBook {
    QByteArray title, author, language, rating, year, note, genre, isbn, publisher;
};

QByteArray oldRecord(const OldBook &b)
{
    // leftJustified with truncation pads short text with spaces and cuts long text to the width,
    // so each field is exactly width bytes.
    const auto field = [](const QByteArray &text, int width) { return text.leftJustified(width, ' ', true); };
    // The widths add up to 1217: title 0–49, author 50–79, language 80–92, rating 93–94, year
    // 95–98, note 99–1122, genre 1123–1172, ISBN 1173–1186, publisher 1187–1216. Tests below
    // replace bytes by these offsets.
    const QByteArray record = field(b.title, 50) + field(b.author, 30) + field(b.language, 13) + field(b.rating, 2)
        + field(b.year, 4) + field(b.note, 1024) + field(b.genre, 50) + field(b.isbn, 14) + field(b.publisher, 30);
    Q_ASSERT(record.size() == TmdImporter::RecordSize);
    return record;
}

QByteArray titled(const QString &title)
{
    // The rating text " 5" reads as 5. Czech texts are stored in the old file's single-byte Cp1250
    // encoding.
    return oldRecord({Cp1250::encode(title), "Autor", Cp1250::encode(u"čeština"), " 5", "1999", "Pozn.",
                      Cp1250::encode(u"román"), "80-00", "Vydavatel"});
}

// An atomic file whose content goes to a device that fails part-way.
class FailingAtomicFile final : public AtomicFile {
public:
    using AtomicFile::AtomicFile;
    // The failing device is opened before the base open so that device() hands the importer a
    // writable device.
    bool open() override
    {
        m_device.open(QIODevice::WriteOnly);
        return AtomicFile::open();
    }
    QIODevice &device() override { return m_device; }

private:
    // Sets the size at which the device fails; 3 * 1024 * 1024 is 3 MiB.
    FailingDevice m_device{3 * 1024 * 1024};
};

TmdImporter::Result convertBytes(const QByteArray &tmd, QByteArray *bookFile, const ProgressFn &progress = {})
{
    // QBuffer needs a non-const array, hence the copy.
    QByteArray in = tmd;
    QBuffer input(&in);
    input.open(QIODevice::ReadOnly);
    QBuffer output(bookFile);
    output.open(QIODevice::WriteOnly);
    return TmdImporter::convert(input, output, progress);
}

// Asserts that the book file reads back whole, without a truncated last record, before any test
// looks at the books.
RecordArray<BookRecord> readBooks(const QByteArray &bookFile)
{
    QByteArray bytes = bookFile;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    RecordArray<BookRecord> books;
    const RecordReadResult read = readBookFile(buffer, books);
    Q_ASSERT(read.ok && !read.truncatedLastRecord);
    return books;
}

} // namespace

// The import of the older program's base file into a new base's book file.
class TestImport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signatures_data();
    void signatures();
    void recordConvertedByteForByte();
    void ratings_data();
    void ratings();
    void deletionMarkTitleKeepsItsBook();
    void garbledTextsAreMendedAndReported();
    void notesAreCapped();
    void shortLastRecord_data();
    void shortLastRecord();
    void importedBaseOpensWithEveryRecord();
    void stoppedImportKeepsBookFile_data();
    void stoppedImportKeepsBookFile();
    void failuresAreReported();
    void progressRunsToTheEnd();

private:
    // One temporary folder is shared by every test of the object and removed when the object goes.
    QTemporaryDir m_dir;
};

void TestImport::signatures_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("records");

    const QByteArray two = titled(QStringLiteral("A")) + titled(QStringLiteral("B"));
    // TM112 and TM200 are imported while TM111 is too old, so the rows put the version boundary
    // between 111 and 112.
    QTest::newRow("TM112") << tmdHeader("TM112") + two << Outcome::Imported << 2;
    QTest::newRow("TM111 too old") << tmdHeader("TM111") + two << Outcome::TooOld << 0;
    QTest::newRow("TM200") << tmdHeader("TM200") + two << Outcome::Imported << 2;
    // "TM" followed by non-digits counts as too old, not as a file of another kind.
    QTest::newRow("TM no digits") << tmdHeader("TMabc") + two << Outcome::TooOld << 0;
    QTest::newRow("exactly 105 bytes") << tmdHeader("TM112") << Outcome::Imported << 0;
    // The signature alone, without filler, is still imported, with no records.
    QTest::newRow("signature only") << QByteArray("TM112") << Outcome::Imported << 0;
    QTest::newRow("text file") << QByteArray("Toto je obyčejný textový soubor, žádná databáze.\r\n").repeated(40)
                               << Outcome::NotOlderBase << 0;
    // The signature check tells upper from lower case.
    QTest::newRow("lower-case tm") << tmdHeader("tm112") + two << Outcome::NotOlderBase << 0;
    QTest::newRow("one byte") << QByteArray("T") << Outcome::NotOlderBase << 0;
    QTest::newRow("empty") << QByteArray() << Outcome::NotOlderBase << 0;
}

void TestImport::signatures()
{
    QFETCH(QByteArray, file);
    QFETCH(Outcome, outcome);
    QFETCH(int, records);
    QByteArray bookFile;
    const TmdImporter::Result result = convertBytes(file, &bookFile);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.records, records);
    // Each imported record takes BookFixedSize bytes; a refused file leaves the output empty.
    QCOMPARE(bookFile.size(), qsizetype(records) * RecordCodec::BookFixedSize);
    if (outcome == Outcome::TooOld)
        QVERIFY(result.version < TmdImporter::MinimumVersion);
}

void TestImport::recordConvertedByteForByte()
{
    // Every byte of the record differs from its neighbours, so a field taken
    // one byte off shows; every byte a text can hold and trailing spaces
    // must survive as they are.
    QByteArray record(TmdImporter::RecordSize, '\0');
    for (int i = 0; i < record.size(); ++i) {
        // The values run from 0x20 to 0xFF. Because 37 and 0xE0 share no factor, neighbouring
        // bytes never repeat: i = 0, 1, 2 give 0x20, 0x45, 0x6A.
        const int byte = 0x20 + (i * 37) % 0xE0;
        const bool noText = byte == 0x7F || byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
        record[i] = char(noText ? byte + 1 : byte);
    }
    // Bytes 45–49, the end of the 50-byte title, become spaces, so trailing spaces inside a field
    // must be kept.
    record.replace(45, 5, "     ");
    // The rating field at 93–94 gets " 7", a readable rating, so no note is raised for it.
    record.replace(93, 2, " 7");
    QByteArray bookFile;
    QCOMPARE(convertBytes(tmdHeader("TM112") + record, &bookFile).outcome, Outcome::Imported);

    BookRecord expected;
    // Fills the whole field width with spaces, then copies the old field's bytes over its start.
    // This is how a field wider than its old counterpart is expected to be padded.
    const auto take = [&record](auto &field, int offset, int length) {
        std::memset(field.bytes.data(), ' ', field.width);
        std::memcpy(field.bytes.data(), record.constData() + offset, std::size_t(length));
    };
    take(expected.title, 0, 50);
    take(expected.author, 50, 30);
    take(expected.language, 80, 13);
    take(expected.year, 95, 4);
    take(expected.note, 99, 1024);
    take(expected.genre, 1123, 50);
    take(expected.isbn, 1173, 14);
    take(expected.publisher, 1187, 30);
    // The rating is stored as a number, not copied as text.
    expected.rating = 7;
    // A part of "0101" decodes to volume 1 of 1, as checked at the end.
    std::memcpy(expected.part.bytes.data(), "0101", 4);

    const RecordArray<BookRecord> books = readBooks(bookFile);
    QCOMPARE(books.count(), 1);
    QVERIFY(books[0] == expected);
    // The new language field is wider than 13 bytes, and its extra bytes are spaces; the ISBN
    // field likewise has a space at index 14.
    QCOMPARE(QByteArray(books[0].language.bytes.data() + 13, 2), QByteArray("  "));
    QCOMPARE(books[0].isbn.bytes[14], ' ');
    // Fields the old record lacks stay empty: the collection is all NULs, the page count is 0 and
    // there are no copies.
    QCOMPARE(books[0].collection.view(), QByteArrayView(QByteArray(30, '\0')));
    QCOMPARE(books[0].pages, qint16(0));
    QVERIFY(books[0].copies.isEmpty());
    const PartNumber part = DecodePart(books[0].part);
    QCOMPARE(part.volume, 1);
    QCOMPARE(part.count, 1);
}

void TestImport::ratings_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rating");
    QTest::addColumn<bool>("reported"); // the text was not kept as it stood

    // "reported" marks texts that were not a plain rating. "3x" still yields 3 and ".6" rounds to
    // 1, but both are reported; two spaces or two NULs give 0 silently.
    QTest::newRow("space 4") << QByteArray(" 4") << 4 << false;
    QTest::newRow("two spaces") << QByteArray("  ") << 0 << false;
    QTest::newRow("9 space") << QByteArray("9 ") << 9 << false;
    QTest::newRow("12") << QByteArray("12") << 12 << true;
    QTest::newRow("letters") << QByteArray("ab") << 0 << true;
    QTest::newRow("x3") << QByteArray("x3") << 0 << true;
    QTest::newRow("3x") << QByteArray("3x") << 3 << true;
    QTest::newRow("negative") << QByteArray("-1") << -1 << true;
    QTest::newRow("fraction rounds") << QByteArray(".6") << 1 << true;
    QTest::newRow("NULs") << QByteArray(2, '\0') << 0 << false;
}

void TestImport::ratings()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rating);
    QByteArray record = titled(QStringLiteral("Kniha"));
    QFETCH(bool, reported);
    // The rating occupies bytes 93–94 of the record.
    record.replace(93, 2, text);
    QCOMPARE(TmdImporter::convertRecord(record).rating, qint16(rating));
    QStringList notes;
    // The same conversion is run again with a notes list to collect what it reports.
    TmdImporter::convertRecord(record, &notes);
    QCOMPARE(notes.size(), reported ? 1 : 0);
    if (reported)
        QVERIFY2(notes.first().startsWith(QStringLiteral("Kniha „Kniha“: hodnocení „")), qPrintable(notes.first()));
}

void TestImport::deletionMarkTitleKeepsItsBook()
{
    // The older file's title is the very text that marks a deleted book in
    // the new files: imported as it stood, the book would vanish at the
    // first save.
    const QString folder = m_dir.filePath(QStringLiteral("se-značkou/"));
    QVERIFY(QDir().mkpath(folder));
    const QString tmd = m_dir.filePath(QStringLiteral("značka.tmd"));
    TestSupport::writeAll(tmd, tmdHeader("TM112") + titled(QStringLiteral("Babička")) + titled(QStringLiteral("##deleted##"))
                                   + titled(QStringLiteral("Máj")));
    // The header file is written first, and the items file after the import, so the folder ends up
    // as a complete base.
    QVERIFY(!BaseCreator::writeHeaderFile(folder, QStringLiteral("Import"), QStringLiteral("Já")).failed());
    const TmdImporter::Result result = TmdImporter::importFile(tmd, folder);
    QCOMPARE(result.outcome, Outcome::Imported);
    // Only the second record is reported, and its title is kept in parentheses as "(##deleted##)".
    QCOMPARE(result.noteCount, 1);
    QVERIFY2(result.notes.first().startsWith(QStringLiteral("Záznam 2: Název knihy „##deleted##“")),
             qPrintable(result.notes.first()));
    QVERIFY(TmdImporter::notesText(result).contains(QStringLiteral("„(##deleted##)“")));
    QVERIFY(!BaseCreator::writeItemsFile(folder, BaseCreator::basicItems()).failed());

    // Opened, saved and opened again: all three books are there.
    BaseState base;
    base.folder = folder;
    QCOMPARE(BaseLoader::openBase(base).outcome, BaseLoader::OpenOutcome::Opened);
    // The books are saved and the base opened again, so the title must also survive the first
    // save.
    QVERIFY(!BaseLoader::saveRecordFiles(base).failed());
    BaseState again;
    again.folder = folder;
    QCOMPARE(BaseLoader::openBase(again).outcome, BaseLoader::OpenOutcome::Opened);
    QCOMPARE(again.books.count(), 3);
    QCOMPARE(CleanFixed(again.books[1].title), QStringLiteral("(##deleted##)"));
    QCOMPARE(CleanFixed(again.books[1].author), QStringLiteral("Autor"));
}

void TestImport::garbledTextsAreMendedAndReported()
{
    // Control bytes and a NUL inside a text, in two records one after the
    // other: copied as they stood, the new base would read as damaged from
    // the first of them on.
    QByteArray garbled = titled(QStringLiteral("Kniha"));
    // A NUL goes into the title at offset 2, and control bytes at offsets 100–101 fall into the
    // note, which starts at 99.
    garbled[2] = '\0';
    garbled[100] = '\x05';
    garbled[101] = '\x0b';
    QByteArray bookFile;
    const TmdImporter::Result result =
        convertBytes(tmdHeader("TM112") + garbled + garbled + titled(QStringLiteral("Máj")), &bookFile);
    QCOMPARE(result.outcome, Outcome::Imported);
    QCOMPARE(result.records, 3);
    // Each garbled record gives one note, which names both mended fields.
    QCOMPARE(result.noteCount, 2);
    QVERIFY2(result.notes.first().contains(QStringLiteral("Jméno knihy, Poznámka")), qPrintable(result.notes.first()));

    QByteArray bytes = bookFile;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    RecordArray<BookRecord> books;
    const RecordReadResult read = readBookFile(buffer, books);
    QVERIFY(!read.damage);
    QCOMPARE(books.count(), 3);
    QCOMPARE(CleanFixed(books[0].title), QStringLiteral("Kn ha"));
    QVERIFY(CleanFixed(books[1].note).startsWith(QStringLiteral("P??")));
}

void TestImport::notesAreCapped()
{
    QByteArray bad = titled(QStringLiteral("Kniha"));
    // "ab" is not a rating, so every record raises one note.
    bad.replace(93, 2, "ab");
    QByteArray bookFile;
    const TmdImporter::Result result =
        convertBytes(tmdHeader("TM112") + bad.repeated(TmdImporter::MaxNotes + 10), &bookFile);
    QCOMPARE(result.records, TmdImporter::MaxNotes + 10);
    QCOMPARE(result.noteCount, TmdImporter::MaxNotes + 10);
    // noteCount counts every note, but the list keeps only the first MaxNotes; notesText ends with
    // a line about the 10 left out.
    QCOMPARE(result.notes.size(), TmdImporter::MaxNotes);
    QVERIFY(TmdImporter::notesText(result).endsWith(QStringLiteral("… a dalších 10 takových záznamů.")));
}

void TestImport::shortLastRecord_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("1 byte") << 1;
    // Cutting at 60 bytes ends the record inside the author field.
    QTest::newRow("into the author") << 60;
    QTest::newRow("one byte short") << TmdImporter::RecordSize - 1;
}

void TestImport::shortLastRecord()
{
    QFETCH(int, length);
    // The last record is cut to length bytes and follows one whole record.
    const QByteArray last = titled(QStringLiteral("Poslední kniha, jejíž záznam je useknutý")).left(length);
    QByteArray bookFile;
    const TmdImporter::Result result = convertBytes(tmdHeader("TM112") + titled(QStringLiteral("První")) + last, &bookFile);
    QCOMPARE(result.outcome, Outcome::Imported);
    QCOMPARE(result.records, 2);
    QVERIFY(result.shortLastRecord);
    const RecordArray<BookRecord> books = readBooks(bookFile);
    QCOMPARE(books.count(), 2);
    // The missing bytes are spaces, as if the record had been padded.
    const QByteArray padded = last + QByteArray(TmdImporter::RecordSize - length, ' ');
    QVERIFY(books[1] == TmdImporter::convertRecord(padded));
    QCOMPARE(books[1].title.view(), QByteArrayView(padded.left(50)));
    QCOMPARE(books[1].part.view(), QByteArrayView("0101"));
    // The rows cut at 80 bytes or fewer (1 and 60) end before the publisher field, so the
    // publisher comes wholly from the padding.
    if (length <= 80)
        QCOMPARE(books[1].publisher.view(), QByteArrayView(QByteArray(30, ' ')));
}

void TestImport::importedBaseOpensWithEveryRecord()
{
    const QString folder = m_dir.filePath(QStringLiteral("importovaná/"));
    QVERIFY(QDir().mkpath(folder));
    const QString tmd = m_dir.filePath(QStringLiteral("stará.tmd"));
    // An empty record becomes a book too.
    TestSupport::writeAll(tmd, tmdHeader("TM112") + titled(QStringLiteral("Babička")) + QByteArray(TmdImporter::RecordSize, ' ')
                                   + titled(QStringLiteral("Máj")));

    QVERIFY(!BaseCreator::writeHeaderFile(folder, QStringLiteral("Import"), QStringLiteral("Já")).failed());
    const TmdImporter::Result result = TmdImporter::importFile(tmd, folder);
    QCOMPARE(result.outcome, Outcome::Imported);
    QCOMPARE(result.records, 3);
    QVERIFY(!result.shortLastRecord);
    QVERIFY(!BaseCreator::writeItemsFile(folder, BaseCreator::basicItems()).failed());

    BaseState base;
    base.folder = folder;
    QCOMPARE(BaseLoader::openBase(base).outcome, BaseLoader::OpenOutcome::Opened);
    QCOMPARE(base.books.count(), 3);
    QCOMPARE(CleanFixed(base.books[0].title), QStringLiteral("Babička"));
    QCOMPARE(CleanFixed(base.books[1].title), QString());
    QCOMPARE(CleanFixed(base.books[2].title), QStringLiteral("Máj"));
    QCOMPARE(CleanFixed(base.books[2].language), QStringLiteral("čeština"));
    QCOMPARE(base.books[2].rating, qint16(5));
    // The imported base opens with no writers.
    QCOMPARE(base.writers.count(), 0);
    // The folder holds exactly these four files, so the import leaves nothing else behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("base.svd"), QStringLiteral("items.svd"), QStringLiteral("main.svd"),
                          QStringLiteral("writers.svd")}));
}

void TestImport::stoppedImportKeepsBookFile_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no such file
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("no such file") << QByteArray() << Outcome::CannotOpen;
    QTest::newRow("not an older base") << QByteArray("Nějaký text\r\n") << Outcome::NotOlderBase;
    QTest::newRow("too old") << tmdHeader("TM100") + titled(QStringLiteral("A")) << Outcome::TooOld;
}

void TestImport::stoppedImportKeepsBookFile()
{
    QFETCH(QByteArray, file);
    QFETCH(Outcome, outcome);
    // Each row gets its own folder named after its data tag, so the rows do not see each other's
    // files.
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())) + u'/';
    QVERIFY(QDir().mkpath(folder));
    TestSupport::writeAll(folder + BaseFiles::BookFile, "knihy, které tu byly");
    const QString tmd = m_dir.filePath(QStringLiteral("vstup.tmd"));
    // The input is removed first, so the "no such file" row finds nothing and the other rows start
    // from a fresh file.
    QFile::remove(tmd);
    if (!file.isEmpty())
        TestSupport::writeAll(tmd, file);
    QCOMPARE(TmdImporter::importFile(tmd, folder).outcome, outcome);
    QCOMPARE(TestSupport::readAll(folder + BaseFiles::BookFile), QByteArray("knihy, které tu byly"));
    // No other file, hidden ones included, appears beside the book file that was already there.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{BaseFiles::BookFile});
}

void TestImport::failuresAreReported()
{
    // 2000 records make an input of about 2.4 MB.
    const QByteArray tmd = tmdHeader("TM112") + titled(QStringLiteral("A")).repeated(2000);

    // A full disk in the middle of the book file.
    QByteArray in = tmd;
    QBuffer input(&in);
    input.open(QIODevice::ReadOnly);
    FailingDevice full(1000);
    QVERIFY(full.open(QIODevice::WriteOnly));
    TmdImporter::Result result = TmdImporter::convert(input, full);
    QCOMPARE(result.outcome, Outcome::WriteFailed);
    // The importer passes on the device's own error text.
    QCOMPARE(result.errorString, FailingDevice::DiskFullText);

    // A read error part-way through the older file.
    FailingDevice broken(100'000, tmd);
    QVERIFY(broken.open(QIODevice::ReadOnly));
    QByteArray bookFile;
    QBuffer output(&bookFile);
    output.open(QIODevice::WriteOnly);
    QCOMPARE(TmdImporter::convert(broken, output).outcome, Outcome::ReadFailed);

    // Through the atomic file: the failed import leaves no book file behind.
    const QString folder = m_dir.filePath(QStringLiteral("plný disk/"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = m_dir.filePath(QStringLiteral("velká.tmd"));
    TestSupport::writeAll(path, tmd);
    // The factory hands importFile an atomic file whose content goes to a failing device, so the
    // failure happens through the same path as a real import.
    result = TmdImporter::importFile(path, folder, {}, [](const QString &target) {
        return std::make_unique<FailingAtomicFile>(target);
    });
    QCOMPARE(result.outcome, Outcome::WriteFailed);
    // The failed atomic write leaves the folder empty, with no temporary or hidden files.
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestImport::progressRunsToTheEnd()
{
    QVector<double> seen;
    QByteArray bookFile;
    // Ten whole records and a 600-byte tail make 11 records, the last one short.
    const QByteArray tmd = tmdHeader("TM112") + titled(QStringLiteral("A")).repeated(10) + titled(QStringLiteral("B")).left(600);
    QCOMPARE(convertBytes(tmd, &bookFile, [&seen](double percent) { seen << percent; }).records, 11);
    // Progress is reported once per record, the short one included; the values never fall, start
    // above 0 and end at exactly 100.
    QCOMPARE(seen.size(), 11);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(seen.first() > 0);
    QCOMPARE(seen.last(), 100.0);
}

// No widgets are used, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestImport)
#include "test_import.moc"

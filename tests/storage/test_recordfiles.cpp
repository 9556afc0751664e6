/*
 * Checks the byte-exact book and writer file codecs and the base loader built on them. Records are
 * built in memory, encoded into a QBuffer by writeBookFile or writeWriterFile, and read back with
 * readBookFile or readWriterFile; fullBook fills every field with values that vary by index. The
 * tests pin file sizes and offsets, the skipping of deleted records, loading a cut last record,
 * and progress reporting. The loader tests write files into a temporary folder and open, load and
 * save them through BaseLoader.
 */
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/Cp1250.h"
#include "core/storage/RecordCodec.h"
#include "core/storage/RecordFiles.h"

#include "FailingDevice.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A book whose every field is used, with NULs and spaces both present.
BookRecord fullBook(int n)
{
    BookRecord b;
    SetFixed(b.title, QStringLiteral("Válka s mloky %1").arg(n));
    SetFixed(b.author, QStringLiteral("Čapek Karel"));
    SetFixed(b.publisher, QStringLiteral("Odeon"));
    b.genre.bytes[0] = 'R'; // the rest stays NUL: never assigned
    SetFixed(b.language, QStringLiteral("čeština"));
    SetFixed(b.year, QStringLiteral("1936"));
    // Ratings run from -2 up to 9, so negative 16-bit values are round-tripped too.
    b.rating = qint16(-2 + n % 12);
    SetFixed(b.isbn, QStringLiteral("80-207-0001-1"));
    // Stored form of volume 3 of 5: two characters per number, padded with a space.
    SetFixed(b.part, QStringLiteral("3 5 "));
    SetFixed(b.note, QStringLiteral("Řádek\r\ndruhý"));
    b.pages = qint16(32767 - n);
    SetFixed(b.binding, QStringLiteral("vázaná"));
    // Copies length cycles from 0 to 6, so some records end with only the two length bytes.
    b.copies = QByteArray(n % 7, 'k');
    return b;
}

// The writer's success flag is not checked here; tests that need it call writeBookFile themselves.
QByteArray encoded(const RecordArray<BookRecord> &books)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeBookFile(buffer, books);
    return buffer.data();
}

// The first record's size as the codec counts it, 1865 fixed bytes plus its copies, which is where
// the second record starts.
qsizetype bookFileSizeOfFirst(const RecordArray<BookRecord> &books)
{
    return RecordCodec::bookSize(books[0]);
}

} // namespace

// Byte-exact book and writer files, and loading a base folder.
class TestRecordFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bookLayoutOffsets();
    void booksRoundTripByteExact();
    void copiesLengthIsUnsigned();
    void thousandBooksWithVaryingCopies();
    void deletedRecordsLeftOutOnSave();
    void deletionMarkReadFromAFileKeepsItsBook();
    void truncatedBookFile_data();
    void truncatedBookFile();
    void writerFile();
    void shortWriteFails();
    void freshBaseCreatesEmptyFiles();
    void progressWithOneBookDoesNotDivideByZero();
};

void TestRecordFiles::bookLayoutOffsets()
{
    BookRecord b;
    SetFixed(b.title, QStringLiteral("T"));
    b.rating = 7;
    SetFixed(b.note, QStringLiteral("N"));
    b.pages = 0x1234;
    SetFixed(b.binding, QStringLiteral("B"));
    b.copies = "ab";
    RecordArray<BookRecord> books;
    books.append(b);
    const QByteArray bytes = encoded(books);
    // 1863 fixed bytes, the 2-byte copies length and 2 copies bytes: 1863 + 2 + 2 = 1867.
    QCOMPARE(bytes.size(), 1867);
    QCOMPARE(bytes.at(0), 'T');
    // Integers are little-endian: rating 7 is stored as 07 00 at offset 179.
    QCOMPARE(bytes.mid(179, 2), QByteArray("\x07\x00", 2));
    QCOMPARE(bytes.at(310), 'N');
    QCOMPARE(bytes.mid(1590, 2), QByteArray("\x34\x12", 2));
    QCOMPARE(bytes.at(1848), 'B');
    // The length sits right after binding (1848 + 15 = 1863) and the copies follow with no
    // terminator.
    QCOMPARE(bytes.mid(1863, 4), QByteArray("\x02\x00" "ab", 4));
    QCOMPARE(bytes.at(50), '\0'); // author never assigned
}

void TestRecordFiles::booksRoundTripByteExact()
{
    RecordArray<BookRecord> books;
    for (int i = 0; i < 20; ++i)
        books.append(fullBook(i));
    QByteArray bytes = encoded(books);
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    RecordArray<BookRecord> loaded;
    const RecordReadResult result = readBookFile(in, loaded);
    QVERIFY(result.ok);
    QVERIFY(!result.truncatedLastRecord);
    // Index 20 is the spare element past the last record, and it must still be a default record
    // after loading.
    QCOMPARE(loaded.upperBound(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(loaded[i], books[i]);
    QCOMPARE(loaded[20], BookRecord());
    // Re-encoding what was read must give the same bytes, so nothing is normalised on the way in.
    QCOMPARE(encoded(loaded), bytes);
}

void TestRecordFiles::copiesLengthIsUnsigned()
{
    RecordArray<BookRecord> books;
    BookRecord b = fullBook(1);
    // 40000 is above qint16's 32767, so the length must be written and read as unsigned 16-bit.
    b.copies = QByteArray(40000, 'x');
    books.append(b);
    books.append(fullBook(2));
    QByteArray bytes = encoded(books);
    // Each record is 1865 bytes plus its copies: 40000 for the first, and 2 % 7 = 2 for
    // fullBook(2).
    QCOMPARE(bytes.size(), 1865 + 40000 + 1865 + 2);
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    RecordArray<BookRecord> loaded;
    QVERIFY(readBookFile(in, loaded).ok);
    QCOMPARE(loaded.upperBound(), 2);
    QCOMPARE(loaded[0].copies.size(), 40000);
    QCOMPARE(loaded[1], books[1]);
}

void TestRecordFiles::thousandBooksWithVaryingCopies()
{
    RecordArray<BookRecord> books;
    for (int i = 0; i < 1000; ++i)
        books.append(fullBook(i));
    QByteArray bytes = encoded(books);
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    RecordArray<BookRecord> loaded;
    QVERIFY(readBookFile(in, loaded).ok);
    QCOMPARE(loaded.upperBound(), 1000);
    // fullBook(999) has 999 % 7 = 5 copies bytes; a reader that drifted by one byte anywhere would
    // fail here.
    QCOMPARE(loaded[999], books[999]);
    QCOMPARE(loaded[500].copies, books[500].copies);
}

void TestRecordFiles::deletedRecordsLeftOutOnSave()
{
    RecordArray<BookRecord> books;
    for (int i = 0; i < 4; ++i)
        books.append(fullBook(i));
    // The marked record is skipped by writeBookFile, so record 3 loads at index 2.
    markDeleted(books[2]);
    QByteArray bytes = encoded(books);
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    RecordArray<BookRecord> loaded;
    QVERIFY(readBookFile(in, loaded).ok);
    QCOMPARE(loaded.upperBound(), 3);
    QCOMPARE(loaded[2], books[3]);
    QCOMPARE(books.upperBound(), 4); // memory keeps the deleted record until reopened
}

void TestRecordFiles::deletionMarkReadFromAFileKeepsItsBook()
{
    // Another program wrote a book titled with the mark itself; read as it
    // stands, the next save would leave it out.
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    TestSupport::writeAll(folder + BaseFiles::HeaderFile, headerBytes(newHeader(QStringLiteral("Cizí"), QString())));
    TestSupport::writeAll(folder + BaseFiles::ItemsFile, visibleItemsBytes({0, 1}));
    BookRecord marked = fullBook(1);
    SetFixed(marked.title, DeletedMark);
    QByteArray file;
    // The codec builds the file directly, so no save path gets a chance to drop the marked record.
    RecordCodec::appendBook(fullBook(0), file);
    RecordCodec::appendBook(marked, file);
    TestSupport::writeAll(folder + BaseFiles::BookFile, file);

    BaseState base;
    base.folder = folder;
    QCOMPARE(BaseLoader::openHeaderAndItems(base).outcome, BaseLoader::OpenOutcome::Opened);
    const BaseLoader::LoadResult loaded = BaseLoader::loadRecordFiles(base);
    QVERIFY(loaded.ok);
    // The loader counts titles equal to the mark and renames them, so the book no longer counts as
    // deleted.
    QCOMPARE(loaded.markedTitles, 1);
    QCOMPARE(CleanFixed(base.books[1].title), QStringLiteral("(##deleted##)"));
    // With the raw mark this save would have skipped the second book; after the rename both are
    // written.
    QVERIFY(!BaseLoader::saveRecordFiles(base).failed());
    BaseState again;
    again.folder = folder;
    QCOMPARE(BaseLoader::openBase(again).outcome, BaseLoader::OpenOutcome::Opened);
    QCOMPARE(again.books.count(), 2);
    QCOMPARE(CleanFixed(again.books[1].title), QStringLiteral("(##deleted##)"));
    QCOMPARE(again.books[1].author, marked.author);
}

void TestRecordFiles::truncatedBookFile_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<QByteArray>("copies");
    QTest::addColumn<bool>("titleKept");
    // The second record has copies "12345" and is cut at various places.
    QTest::newRow("inside copies") << 1865 + 3 << QByteArray("123") << true;
    // At 1864 only one of the two length bytes is present, so no copies are read but the title is
    // whole.
    QTest::newRow("inside the length") << 1864 << QByteArray() << true;
    // After 10 bytes the title "Válka s mloky 2" is incomplete and no longer matches.
    QTest::newRow("inside the title") << 10 << QByteArray() << false;
}

void TestRecordFiles::truncatedBookFile()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, copies);
    QFETCH(bool, titleKept);
    RecordArray<BookRecord> books;
    books.append(fullBook(1));
    BookRecord second = fullBook(2);
    second.copies = "12345";
    books.append(second);
    QByteArray bytes = encoded(books);
    bytes.truncate(bookFileSizeOfFirst(books) + cut);
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    RecordArray<BookRecord> loaded;
    const RecordReadResult result = readBookFile(in, loaded);
    QVERIFY(result.ok);
    // A cut last record is no error: ok stays true and the partial record is still loaded.
    QVERIFY(result.truncatedLastRecord);
    QCOMPARE(loaded.upperBound(), 2);
    QCOMPARE(loaded[0], books[0]);
    QCOMPARE(loaded[1].copies, copies);
    QCOMPARE(CleanFixed(loaded[1].title) == CleanFixed(second.title), titleKept);
    // Binding starts at offset 1848, so any earlier cut leaves it unread.
    if (cut < 1848)
        QCOMPARE(loaded[1].binding, FixedText<15>()); // missing bytes are NULs
}

void TestRecordFiles::writerFile()
{
    RecordArray<WriterRecord> writers;
    for (int i = 0; i < 3; ++i) {
        WriterRecord w;
        SetFixed(w.name, QStringLiteral("Němcová Božena %1").arg(i));
        SetFixed(w.books[100], QStringLiteral("Babička"));
        SetFixed(w.photo, QStringLiteral("nemcova.jpg"));
        writers.append(w);
    }
    markDeleted(writers[1]);
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    QVERIFY(writeWriterFile(out, writers));
    QByteArray bytes = out.data();
    // Writer records have no variable part: 30 + 30 + 1024 + 101 × 50 + 256 = 6390 bytes, and the
    // two kept writers make 12780.
    QCOMPARE(bytes.size(), 12780);
    // Book titles start at 1084, 50 bytes each, so index 100 is at 6084, stored in code page 1250
    // where č is one byte.
    QCOMPARE(bytes.mid(1084 + 50 * 100, 7), QByteArray("Babi\xe8ka"));
    QBuffer in(&bytes);
    QVERIFY(in.open(QIODevice::ReadOnly));
    RecordArray<WriterRecord> loaded;
    QVERIFY(readWriterFile(in, loaded).ok);
    QCOMPARE(loaded.upperBound(), 2);
    QCOMPARE(loaded[1], writers[2]);
}

void TestRecordFiles::shortWriteFails()
{
    RecordArray<BookRecord> books;
    for (int i = 0; i < 800; ++i)
        books.append(fullBook(i));
    // 800 records need at least 800 × 1865 = 1,492,000 bytes, above the 1,000,000 given to the
    // device; writeBookFile must then return false.
    FailingDevice full(1'000'000);
    QVERIFY(full.open(QIODevice::WriteOnly));
    QVERIFY(!writeBookFile(full, books));
}

void TestRecordFiles::freshBaseCreatesEmptyFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    TestSupport::writeAll(folder + BaseFiles::HeaderFile, headerBytes(newHeader(QStringLiteral("Nová"), QString())));
    TestSupport::writeAll(folder + BaseFiles::ItemsFile, visibleItemsBytes({0, 1, 5}));
    BaseState base;
    base.folder = folder;
    // Missing book and writer files must open as an empty base, not fail.
    QCOMPARE(BaseLoader::openBase(base).outcome, BaseLoader::OpenOutcome::Opened);
    QVERIFY(base.isOpen);
    QCOMPARE(base.books.upperBound(), 0);
    QCOMPARE(base.writers.upperBound(), 0);
    QCOMPARE(base.VisibleItems.upperBound(), 3);
    QCOMPARE(base.VisibleItems[2], 5);
    // Opening creates the missing record files, the book file with no bytes.
    QCOMPARE(QFileInfo(folder + BaseFiles::BookFile).size(), 0);
    QVERIFY(QFileInfo::exists(folder + BaseFiles::WriterFile));
}

void TestRecordFiles::progressWithOneBookDoesNotDivideByZero()
{
    RecordArray<BookRecord> books;
    books.append(fullBook(0));
    QList<double> reported;
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    // One book reports no progress, so the writer never divides by the count minus one.
    QVERIFY(writeBookFile(out, books, [&reported](double p) { reported << p; }));
    QVERIFY(reported.isEmpty());
    books.append(fullBook(1));
    books.append(fullBook(2));
    // Empties and rewinds the buffer so the second write starts at offset zero.
    out.buffer().clear();
    out.seek(0);
    QVERIFY(writeBookFile(out, books, [&reported](double p) { reported << p; }));
    // Three books give one value per record, from 0 for the first to 100 for the last.
    QCOMPARE(reported, (QList<double>{0.0, 50.0, 100.0}));
}

QTEST_GUILESS_MAIN(TestRecordFiles)
#include "test_recordfiles.moc"

#include "core/items/ItemNames.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/BaseRepair.h"
#include "core/storage/RecordCodec.h"
#include "core/storage/RecordFiles.h"

#include "BookFixture.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Where each item lies in a book record, and how many bytes it takes; item 25
// is the copies length together with the copies text behind it.
struct ItemBytes {
    int offset;
    int size;
};
const ItemBytes Layout[Item::Count] = {
    {0, 50},   {50, 30},  {80, 30},   {110, 50},  {160, 15},  {175, 4},   {179, 2},   {181, 15},  {196, 4},
    {200, 30}, {230, 50}, {280, 30},  {310, 1024}, {1334, 256}, {1590, 2}, {1592, 50}, {1642, 30}, {1672, 30},
    {1702, 30}, {1732, 30}, {1762, 30}, {1792, 35}, {1827, 15}, {1842, 6}, {1848, 15}, {1863, 2 + 4},
};

BookRecord sampleBook(int n)
{
    return BookFixture::book({{Item::Title, QStringLiteral("Krakatit %1").arg(n)},
                              {Item::Author, QStringLiteral("Čapek Karel")},
                              {Item::Year, QStringLiteral("1924")},
                              {Item::Rating, QStringLiteral("5")},
                              {Item::Note, QStringLiteral("Přečteno v létě")},
                              {Item::CoverImage, QStringLiteral("krakatit.jpg")},
                              {Item::Pages, QStringLiteral("240")},
                              {Item::Copies, QStringLiteral("2 ks")}});
}

QByteArray bookFile(int count)
{
    RecordArray<BookRecord> books;
    for (int i = 0; i < count; ++i)
        books.append(sampleBook(i));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeBookFile(buffer, books);
    return buffer.data();
}

RecordReadResult readBooks(QByteArray bytes, RecordArray<BookRecord> &books)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readBookFile(buffer, books);
}

QString baseWith(const QTemporaryDir &dir, const QByteArray &books)
{
    const QString folder = dir.path() + u'/';
    TestSupport::writeAll(folder + BaseFiles::HeaderFile, "139" + QByteArray(60, ' '));
    TestSupport::writeAll(folder + BaseFiles::ItemsFile, " 0 \r\n 1 \r\n");
    TestSupport::writeAll(folder + BaseFiles::BookFile, books);
    TestSupport::writeAll(folder + BaseFiles::WriterFile, {});
    return folder;
}

} // namespace

// Damaged book files are told apart from short ones and never saved over.
class TestDamagedFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flippedItemNeverShiftsTheOtherRecords_data();
    void flippedItemNeverShiftsTheOtherRecords();
    void shortFileIsNotDamaged_data();
    void shortFileIsNotDamaged();
    void damagedBaseIsReadOnlyAndNeverSavedOver();
    void repairReadsOnBehindTheDamage();
    void repairSkipsDamagedWriters();
};

// Every byte of one item of the middle record of three is inverted: the
// other two records are either read exactly or the middle one is reported as
// damaged; never are the items of one record read into another.
void TestDamagedFiles::flippedItemNeverShiftsTheOtherRecords_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("mustBeFound");
    for (int item = 0; item < Item::Count; ++item) {
        // A copies length that runs over other records is always found; odd
        // bytes inside a record whose bounds hold shift nothing and are read.
        const bool found = item == Item::Copies;
        QTest::addRow("%d %s", item, qPrintable(ItemNames().at(item))) << item << found;
    }
}

void TestDamagedFiles::flippedItemNeverShiftsTheOtherRecords()
{
    QFETCH(int, item);
    QFETCH(bool, mustBeFound);
    const QByteArray whole = bookFile(3);
    const int recordSize = int(whole.size() / 3);
    QByteArray bytes = whole;
    for (int i = 0; i < Layout[item].size; ++i)
        bytes[recordSize + Layout[item].offset + i] = char(~bytes[recordSize + Layout[item].offset + i]);

    RecordArray<BookRecord> books;
    const RecordReadResult read = readBooks(bytes, books);
    QVERIFY(read.ok);
    QVERIFY(!read.truncatedLastRecord);
    if (read.damage) {
        QCOMPARE(read.damage->record, 1);
        QCOMPARE(read.damage->offset, qint64(recordSize));
        QVERIFY(!read.damage->reason.isEmpty());
        QCOMPARE(books.count(), 1);
    } else {
        QVERIFY2(!mustBeFound, "the damage went unnoticed");
        QCOMPARE(books.count(), 3);
        QCOMPARE(books[2], sampleBook(2));
    }
    QCOMPARE(books[0], sampleBook(0));
}

// A file that only ends too soon keeps its last record and is not damaged;
// one whose last copies length runs past the end over other bytes is.
void TestDamagedFiles::shortFileIsNotDamaged_data()
{
    QTest::addColumn<int>("cut");
    QTest::newRow("inside the copies") << 2;
    QTest::newRow("inside the fixed part") << 1000;
}

void TestDamagedFiles::shortFileIsNotDamaged()
{
    QFETCH(int, cut);
    QByteArray bytes = bookFile(3);
    bytes.chop(cut);
    RecordArray<BookRecord> books;
    const RecordReadResult read = readBooks(bytes, books);
    QVERIFY(!read.damage);
    QVERIFY(read.truncatedLastRecord);
    QCOMPARE(books.count(), 3);
}

// A damaged file in small: a copies length changed in the middle of the
// file makes the rest unreadable. The base opens read-only, no save touches
// the file, and check names the record and its byte.
void TestDamagedFiles::damagedBaseIsReadOnlyAndNeverSavedOver()
{
    QTemporaryDir dir;
    QByteArray bytes = bookFile(50);
    const int recordSize = int(bytes.size() / 50);
    const qint64 bad = qint64(recordSize) * 41;
    // Record 41 claims a longer copies text, which swallows record 42 and more.
    bytes[bad + RecordCodec::CopiesLengthOffset + 1] = char(0x30);
    const QString folder = baseWith(dir, bytes);

    BaseState base;
    base.folder = folder;
    const BaseLoader::OpenResult opened = BaseLoader::openBase(base);
    QCOMPARE(opened.outcome, BaseLoader::OpenOutcome::Opened);
    QVERIFY(opened.damage);
    QCOMPARE(opened.damage->file, BaseFiles::BookFile);
    QCOMPARE(opened.damage->damage.record, 41);
    QCOMPARE(opened.damage->damage.offset, bad);
    QCOMPARE(base.books.count(), 41);
    QCOMPARE(base.access, BaseAccess::Damaged);
    QVERIFY(base.isReadOnly());

    const WriteFailure refused = BaseLoader::saveRecordFiles(base, {}, {}, {}, BackupKeeping::newest(10));
    QVERIFY(refused.failed());
    QCOMPARE(refused.description, BaseLoader::readOnlyRefusal());
    QCOMPARE(TestSupport::readAll(folder + BaseFiles::BookFile), bytes);
    QVERIFY(!QDir(folder + QStringLiteral("Zálohy")).exists());

    const QString described = BaseLoader::describeDamage(*opened.damage);
    QVERIFY2(described.contains(QStringLiteral("záznamu 42 (bajt %1)").arg(bad)), qPrintable(described));
    QVERIFY(described.contains(QStringLiteral("41 knih")));
}

// A repair reads every record behind the damage, keeps the original file
// beside the base and names what it could not read.
void TestDamagedFiles::repairReadsOnBehindTheDamage()
{
    QTemporaryDir dir;
    QByteArray bytes = bookFile(50);
    const int recordSize = int(bytes.size() / 50);
    // 200 bytes inverted across the end of record 30 and its copies length.
    const qint64 from = qint64(recordSize) * 30 + 1800;
    for (qint64 i = from; i < from + 200; ++i)
        bytes[i] = char(~bytes[i]);
    const QString folder = baseWith(dir, bytes);

    const QDateTime now(QDate(2026, 12, 13), QTime(23, 59, 58));
    const BaseRepair::Result repaired = BaseRepair::repair(folder, now);
    QVERIFY2(repaired.ok, qPrintable(repaired.error));
    QCOMPARE(repaired.files.size(), 1);
    const QString copy = QStringLiteral("base.svd.poškozený-2026-12-13_235958");
    QCOMPARE(repaired.files[0].damagedCopy, copy);
    QCOMPARE(TestSupport::readAll(folder + copy), bytes);
    QVERIFY(!repaired.files[0].skipped.isEmpty());
    QVERIFY(repaired.summary().contains(QStringLiteral("„Krakatit 29“")));

    BaseState base;
    base.folder = folder;
    const BaseLoader::OpenResult opened = BaseLoader::openBase(base);
    QVERIFY(!opened.damage);
    QCOMPARE(base.access, BaseAccess::Writable);
    // Record 30 (its end was inverted) is lost, at most one more with it;
    // everything else is whole and in order.
    QVERIFY2(base.books.count() >= 48, qPrintable(QString::number(base.books.count())));
    for (int i = 0; i < 30; ++i)
        QCOMPARE(base.books[i], sampleBook(i));
    QCOMPARE(base.books[base.books.count() - 1], sampleBook(49));
    QCOMPARE(base.books[base.books.count() - 18], sampleBook(32));

    // A second repair finds nothing to mend and leaves the files alone.
    const BaseRepair::Result again = BaseRepair::repair(folder, now);
    QVERIFY(again.ok);
    QVERIFY(again.files.isEmpty());
}

void TestDamagedFiles::repairSkipsDamagedWriters()
{
    QTemporaryDir dir;
    const QString folder = baseWith(dir, bookFile(2));
    RecordArray<WriterRecord> writers;
    for (const QString &name : {QStringLiteral("Čapek"), QStringLiteral("Neruda"), QStringLiteral("Hašek")}) {
        WriterRecord writer;
        SetFixed(writer.name, name);
        writers.append(writer);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeWriterFile(buffer, writers);
    QByteArray bytes = buffer.data();
    bytes[RecordCodec::WriterSize + 40] = '\x01'; // a control character in the second writer's life dates
    TestSupport::writeAll(folder + BaseFiles::WriterFile, bytes);

    BaseState base;
    base.folder = folder;
    const BaseLoader::OpenResult opened = BaseLoader::openBase(base);
    QVERIFY(opened.damage);
    QCOMPARE(opened.damage->file, BaseFiles::WriterFile);
    QCOMPARE(base.writers.count(), 1);

    const BaseRepair::Result repaired = BaseRepair::repair(folder);
    QVERIFY(repaired.ok);
    BaseState reopened;
    reopened.folder = folder;
    QVERIFY(!BaseLoader::openBase(reopened).damage);
    QCOMPARE(reopened.writers.count(), 2);
    QCOMPARE(CleanFixed(reopened.writers[1].name), QStringLiteral("Hašek"));
    QCOMPARE(reopened.books.count(), 2);
}

QTEST_GUILESS_MAIN(TestDamagedFiles)
#include "test_damagedfiles.moc"

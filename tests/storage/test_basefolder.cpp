/*
 * Qt Test cases for the base folder storage routines: reading and re-serializing the 63-byte
 * header, the version acceptance check, parsing and writing the visible-items text, and probing
 * whether a folder is writable or holds a base. Each data-driven case pairs a `_data` method that
 * builds rows with a slot that fetches them by column name and compares them with the library's
 * result. Header and item cases read in-memory bytes through QBuffer. The two folder cases work in
 * a QTemporaryDir that is removed when it goes out of scope.
 */
#include "core/storage/BaseFolder.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The header, the items file and the write test of a base folder.
class TestBaseFolder final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void header_data();
    void header();
    void versions_data();
    void versions();
    void items_data();
    void items();
    void itemsWrittenForm();
    void writableFolder();
    void missingFolderIsNotWritable();
};

void TestBaseFolder::header_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("ownerBytes");
    // Three version bytes plus two 30-byte space-padded fields give 63 bytes, the full header
    // length.
    QByteArray whole = "139" + QByteArray("Moje knihy").leftJustified(30, ' ') + QByteArray("Jan").leftJustified(30, ' ');
    QTest::newRow("whole") << whole << QStringLiteral("Moje knihy") << QByteArray("Jan").leftJustified(30, ' ');
    // Only five bytes are present, so the name is "Ab" and every owner byte that could not be read
    // stays NUL.
    QTest::newRow("short file reads as NULs") << QByteArray("139Ab") << QStringLiteral("Ab") << QByteArray(30, '\0');
    QTest::newRow("longer file reads 63 bytes") << whole + "xyz" << QStringLiteral("Moje knihy")
                                                 << QByteArray("Jan").leftJustified(30, ' ');
}

void TestBaseFolder::header()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QByteArray, ownerBytes);
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const BaseHeader header = readHeader(buffer);
    QCOMPARE(CleanFixed(header.name), name);
    QCOMPARE(header.owner.view().toByteArray(), ownerBytes);
    // Round trip: left(63) drops the "xyz" tail, and leftJustified pads the short row, e.g.
    // "139Ab" plus 58 NULs.
    QCOMPARE(headerBytes(header), file.left(63).leftJustified(63, '\0'));
}

void TestBaseFolder::versions_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("accepted");
    // Three-digit versions from 139 upward are accepted; 138, non-digit text and NULs are
    // rejected.
    QTest::newRow("139") << QByteArray("139") << true;
    QTest::newRow("140") << QByteArray("140") << true;
    QTest::newRow("999") << QByteArray("999") << true;
    QTest::newRow("138") << QByteArray("138") << false;
    QTest::newRow("1.3") << QByteArray("1.3") << false;
    QTest::newRow("three NULs") << QByteArray(3, '\0') << false;
    QTest::newRow("letters") << QByteArray("abc") << false;
}

void TestBaseFolder::versions()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, accepted);
    BaseHeader header;
    // Exactly three bytes are copied, and every row supplies at least three.
    std::memcpy(header.version.bytes.data(), version.constData(), 3);
    QCOMPARE(isVersionAccepted(header), accepted);
}

void TestBaseFolder::items_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QVector<qint32>>("items");
    QTest::newRow("written form") << QByteArray(" 0 \r\n 1 \r\n 5 \r\n") << QVector<qint32>{0, 1, 5};
    QTest::newRow("empty file") << QByteArray() << QVector<qint32>{};
    // An empty line after the last line ending counts as item 0, though an empty file yields no
    // items.
    QTest::newRow("final empty line is item 0") << QByteArray(" 3 \r\n\r\n") << QVector<qint32>{3, 0};
    QTest::newRow("no blanks, no last ending") << QByteArray("12\r\n7") << QVector<qint32>{12, 7};
    // Only values 0 to 25 are kept, and lines that overflow or fail to parse are skipped rather
    // than failing the read.
    QTest::newRow("outside 0-25 skipped") << QByteArray(" 26 \r\n-1\r\n 25 \r\n") << QVector<qint32>{25};
    QTest::newRow("huge numbers skipped") << QByteArray("444444444444444\r\n1e400\r\n 4 \r\n") << QVector<qint32>{4};
    QTest::newRow("bare line feeds") << QByteArray("2\n4\n") << QVector<qint32>{2, 4};
}

void TestBaseFolder::items()
{
    QFETCH(QByteArray, file);
    QFETCH(QVector<qint32>, items);
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(readVisibleItems(buffer), items);
}

void TestBaseFolder::itemsWrittenForm()
{
    // Each number is written with one space on each side and a CRLF.
    QCOMPARE(visibleItemsBytes({0, 1, 25}), QByteArray(" 0 \r\n 1 \r\n 25 \r\n"));
}

void TestBaseFolder::writableFolder()
{
    QTemporaryDir dir;
    QVERIFY(TestFolderWritable(dir.path()));
    // A path with a trailing slash is accepted as well.
    QVERIFY(TestFolderWritable(dir.path() + u'/'));
    // The check must leave nothing behind: no sv.$$$ file here and no entries at all on the next
    // line.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("sv.$$$"))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestBaseFolder::missingFolderIsNotWritable()
{
    QTemporaryDir dir;
    // A folder that does not exist is not writable.
    QVERIFY(!TestFolderWritable(dir.filePath(QStringLiteral("chybí"))));
    QVERIFY(!holdsBase(dir.path()));
    // A main.svd file holding just "139" is enough for holdsBase to succeed.
    TestSupport::writeAll(dir.filePath(QStringLiteral("main.svd")), "139");
    QVERIFY(holdsBase(dir.path()));
}

QTEST_GUILESS_MAIN(TestBaseFolder)
#include "test_basefolder.moc"

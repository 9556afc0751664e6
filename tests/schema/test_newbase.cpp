/*
 * Checks BaseCreator's folder check and its writing of the header and items files, then that a
 * base written from a saved template opens through BaseLoader. Header bytes, item lines and
 * neighbouring files are compared exactly, so any change in padding, truncation or line endings
 * shows up here. All tests share one temporary directory, and each works in its own subfolder.
 */
#include "core/schema/BaseCreator.h"
#include "core/schema/TemplateStore.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using Items = QVector<qint32>;

// The files of a new base as the wizard writes them, and that the result
// opens as a base.
class TestNewBase final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folderCheck_data();
    void folderCheck();
    void headerAndItemsFiles_data();
    void headerAndItemsFiles();
    void newBaseHoldsTwoFilesAndOpens();
    void replacesHeaderAndItemsOnly();

private:
    // Lives as long as the test object, so files from one test stay visible to later tests unless
    // a test uses its own subfolder.
    QTemporaryDir m_dir;
};

void TestNewBase::folderCheck_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<BaseCreator::FolderCheck>("check");

    QTest::newRow("empty") << QString() << BaseCreator::FolderCheck::Empty;
    // A folder that does not exist is NotWritable, not Empty; Empty is kept for an empty path
    // string. An existing folder is Ready with or without a trailing slash.
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("není")) << BaseCreator::FolderCheck::NotWritable;
    QTest::newRow("without separator") << m_dir.path() << BaseCreator::FolderCheck::Ready;
    QTest::newRow("with separator") << m_dir.path() + u'/' << BaseCreator::FolderCheck::Ready;
}

void TestNewBase::folderCheck()
{
    QFETCH(QString, folder);
    QFETCH(BaseCreator::FolderCheck, check);
    QCOMPARE(BaseCreator::checkFolder(folder), check);
    // Checking a folder must leave no sv.$$$ file behind in it.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("sv.$$$"))));
}

void TestNewBase::headerAndItemsFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<Items>("items");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("itemLines");

    // Pads a byte string with spaces to 30 bytes, the width of each header field; for example,
    // "Knihy" (5 bytes) gets 25 spaces.
    const auto padded = [](const QByteArray &text) { return text + QByteArray(30 - text.size(), ' '); };
    // The expected header is "139", then the name field, then the owner field: 3 + 30 + 30 = 63
    // bytes. Each item is written as a space, its index, a space and CRLF.
    QTest::newRow("template items") << QStringLiteral("Knihy") << QStringLiteral("Jana") << Items{0, 1, 12}
                                    << "139" + padded("Knihy") + padded("Jana")
                                    << QByteArray(" 0 \r\n 1 \r\n 12 \r\n");
    // The name is longer than 30 characters, so only its first 30, ending at "1990", are kept and
    // no padding follows.
    QTest::newRow("Czech, cut to 30") << QStringLiteral("Moje přečtené knihy z let 1990 až 2020")
                                      << QStringLiteral("Já :)") << Items{0, 1}
                                      << "139" + QByteArray("Moje p\xF8\x65\xE8ten\xE9 knihy z let 1990")
                                             + padded("J\xE1 :)")
                                      << QByteArray(" 0 \r\n 1 \r\n");
    // Empty strings become 60 spaces, and no items give an empty items file rather than a missing
    // one.
    QTest::newRow("empty name and owner, no items") << QString() << QString() << Items{}
                                                    << "139" + QByteArray(60, ' ') << QByteArray();
}

void TestNewBase::headerAndItemsFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, owner);
    QFETCH(Items, items);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, itemLines);
    // The data tag names the folder, so rows never overwrite each other's files.
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!BaseCreator::writeHeaderFile(folder, name, owner).failed());
    QVERIFY(!BaseCreator::writeItemsFile(folder, items).failed());
    QCOMPARE(TestSupport::readAll(folder + QStringLiteral("/main.svd")), header);
    QCOMPARE(TestSupport::readAll(folder + QStringLiteral("/items.svd")), itemLines);
}

void TestNewBase::newBaseHoldsTwoFilesAndOpens()
{
    // A template holding only "100" makes a base with an empty items file.
    const QString folder = m_dir.filePath(QStringLiteral("nová")) + u'/';
    QVERIFY(QDir().mkpath(folder));
    const TemplateStore store(m_dir.filePath(QStringLiteral("templates")));
    store.load();
    // Runs twice, with three items and with none. Each save under the same name "t" replaces the
    // template, so load().first() reads back the one just saved.
    for (const Items &items : {Items{0, 1, 5}, Items{}}) {
        QCOMPARE(store.save(QStringLiteral("t"), items), TemplateStore::SaveResult::Saved);
        const Items chosen = store.load().first().items;
        // On the second pass, main.svd and items.svd from the first pass are still there, yet the
        // folder still counts as Ready and is overwritten.
        QCOMPARE(BaseCreator::checkFolder(folder), BaseCreator::FolderCheck::Ready);
        QVERIFY(!BaseCreator::writeHeaderFile(folder, QStringLiteral("Nová"), QStringLiteral("Já")).failed());
        QVERIFY(!BaseCreator::writeItemsFile(folder, chosen).failed());
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("items.svd"), QStringLiteral("main.svd")}));

        BaseState base;
        base.folder = folder;
        // Opening creates the book and writer files, which the end of the loop removes so the next
        // pass again starts with only two files.
        QCOMPARE(BaseLoader::openBase(base).outcome, BaseLoader::OpenOutcome::Opened);
        QCOMPARE(Items(base.VisibleItems.begin(), base.VisibleItems.end()), items);
        QCOMPARE(base.books.count(), 0);
        QCOMPARE(CleanFixed(base.header.name), QStringLiteral("Nová"));
        QVERIFY(QFile::remove(folder + BaseFiles::BookFile));
        QVERIFY(QFile::remove(folder + BaseFiles::WriterFile));
    }
}

void TestNewBase::replacesHeaderAndItemsOnly()
{
    const QString folder = m_dir.filePath(QStringLiteral("stará/"));
    QVERIFY(QDir().mkpath(folder));
    // An old 63-byte header and a four-line items file are already there; the new two-line items
    // file must replace the old one entirely, leaving no old lines after it.
    TestSupport::writeAll(folder + BaseFiles::HeaderFile, QByteArray(63, 'x'));
    TestSupport::writeAll(folder + BaseFiles::ItemsFile, " 0 \r\n 1 \r\n 2 \r\n 3 \r\n");
    TestSupport::writeAll(folder + BaseFiles::BookFile, "knihy");
    TestSupport::writeAll(folder + BaseFiles::WriterFile, "autoři");
    QVERIFY(!BaseCreator::writeHeaderFile(folder, QStringLiteral("B"), QStringLiteral("C")).failed());
    QVERIFY(!BaseCreator::writeItemsFile(folder, {0, 1}).failed());
    QCOMPARE(TestSupport::readAll(folder + BaseFiles::HeaderFile).left(4), QByteArray("139B"));
    QCOMPARE(TestSupport::readAll(folder + BaseFiles::ItemsFile), QByteArray(" 0 \r\n 1 \r\n"));
    QCOMPARE(TestSupport::readAll(folder + BaseFiles::BookFile), QByteArray("knihy"));
    QCOMPARE(TestSupport::readAll(folder + BaseFiles::WriterFile), QByteArray("autoři"));
}

QTEST_GUILESS_MAIN(TestNewBase)
#include "test_newbase.moc"

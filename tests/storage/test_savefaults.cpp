/*
 * Checks that a failed save of the record files leaves the book and writer files byte for byte as
 * they were and adds no file to the folder. init runs before every test: it generates and opens a
 * fresh base, snapshots both files, then changes memory so a save that went through would show.
 * Faults come from an injected FaultyFile, a real file size limit or real permission bits, and
 * expectUntouched checks the result.
 */
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseGenerator.h"
#include "core/storage/BaseLoader.h"

#include "FaultyFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

} // namespace

// A failed save never destroys the previous files.
class TestSaveFaults final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void failedSaveKeepsBothFiles_data();
    void failedSaveKeepsBothFiles();
    void retryAfterTheCauseIsGone();
    void fileSizeLimitFailsTheSave();
    void writeProtectedTargetFile();

private:
    void expectUntouched();

    // Held by pointer so init can replace the directory, and with it the whole base, before each
    // test.
    std::unique_ptr<QTemporaryDir> m_dir;
    BaseState m_base;
    QByteArray m_books;
    QByteArray m_writers;
};

void TestSaveFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The base holds 300 books and 20 writers, as the counts 299 and 19 after one deletion each
    // show.
    BaseGenerator generator({300, 20, 5});
    QString error;
    QVERIFY2(generator.writeBase(m_dir->path(), &error), qPrintable(error));
    m_base = BaseState();
    m_base.folder = m_dir->path();
    QCOMPARE(BaseLoader::openBase(m_base).outcome, BaseLoader::OpenOutcome::Opened);
    m_books = TestSupport::readAll(m_base.folder + BaseFiles::BookFile);
    m_writers = TestSupport::readAll(m_base.folder + BaseFiles::WriterFile);
    // Change memory so that a save that went through would show.
    markDeleted(m_base.books[0]);
    markDeleted(m_base.writers[0]);
}

void TestSaveFaults::expectUntouched()
{
    QCOMPARE(TestSupport::readAll(m_base.folder + BaseFiles::BookFile), m_books);
    QCOMPARE(TestSupport::readAll(m_base.folder + BaseFiles::WriterFile), m_writers);
    // Exactly these four files may remain, so a failed save must leave no temporary or partial
    // file behind.
    QStringList files = QDir(m_base.folder).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, (QStringList{QStringLiteral("base.svd"), QStringLiteral("items.svd"), QStringLiteral("main.svd"),
                                 QStringLiteral("writers.svd")}));
}

void TestSaveFaults::failedSaveKeepsBothFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("kind");
    const auto row = [](const char *name, const QString &file, FaultyFile::Fault fault, WriteFailure::Kind kind) {
        QTest::newRow(name) << file << int(fault) << int(kind);
    };
    row("book file write-protected", BaseFiles::BookFile, FaultyFile::Fault::WriteProtected, WriteFailure::Kind::WriteProtected);
    row("writer file write-protected", BaseFiles::WriterFile, FaultyFile::Fault::WriteProtected, WriteFailure::Kind::WriteProtected);
    row("disk full in the book file", BaseFiles::BookFile, FaultyFile::Fault::DiskFull, WriteFailure::Kind::Other);
    row("disk full in the writer file", BaseFiles::WriterFile, FaultyFile::Fault::DiskFull, WriteFailure::Kind::Other);
}

void TestSaveFaults::failedSaveKeepsBothFiles()
{
    QFETCH(QString, file);
    QFETCH(int, fault);
    QFETCH(int, kind);
    // Whichever file the fault hits, the save reports it and neither file changes.
    const WriteFailure failure = BaseLoader::saveRecordFiles(m_base, {}, {}, faultOn(file, FaultyFile::Fault(fault)));
    // Write protection maps to Kind::WriteProtected; a full disk falls under Kind::Other.
    QCOMPARE(int(failure.kind), kind);
    QVERIFY(!failure.description.isEmpty());
    expectUntouched();
}

void TestSaveFaults::retryAfterTheCauseIsGone()
{
    QVERIFY(BaseLoader::saveRecordFiles(m_base, {}, {}, faultOn(BaseFiles::BookFile, FaultyFile::Fault::DiskFull)).failed());
    QVERIFY(!BaseLoader::saveRecordFiles(m_base).failed());
    BaseState reopened;
    reopened.folder = m_base.folder;
    QCOMPARE(BaseLoader::openBase(reopened).outcome, BaseLoader::OpenOutcome::Opened);
    QCOMPARE(reopened.books.upperBound(), 299);
    QCOMPARE(reopened.writers.upperBound(), 19);
    // Book 0 was marked deleted in init, so after the save the old book 1 comes first.
    QCOMPARE(reopened.books[0], m_base.books[1]);
}

void TestSaveFaults::fileSizeLimitFailsTheSave()
{
    // A real short write: the system refuses bytes past the size limit.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // 100,000 bytes is far below 300 books of at least 1865 bytes each, 559,500 bytes.
    limited.rlim_cur = 100'000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const WriteFailure failure = BaseLoader::saveRecordFiles(m_base);
    // Restored before any check, since a failing QCOMPARE returns early and would leave the limit
    // in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QCOMPARE(failure.kind, WriteFailure::Kind::Other);
    expectUntouched();
}

void TestSaveFaults::writeProtectedTargetFile()
{
    // Root ignores permission bits, so the read-only file would still be writable.
    if (geteuid() == 0)
        QSKIP("Permission bits do not protect files from root; the injected fault covers this path.");
    QFile::setPermissions(m_base.folder + BaseFiles::WriterFile, QFileDevice::ReadOwner);
    const WriteFailure failure = BaseLoader::saveRecordFiles(m_base);
    // Restored before the checks so the folder can still be cleaned up if a comparison fails.
    QFile::setPermissions(m_base.folder + BaseFiles::WriterFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(failure.kind, WriteFailure::Kind::WriteProtected);
    expectUntouched();
}

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "test_savefaults.moc"

#include "cli/Commands.h"
#include "storage/BackupGenerations.h"
#include "storage/BackupRestore.h"
#include "storage/BaseFolder.h"
#include "storage/BaseGenerator.h"
#include "storage/BaseLoader.h"
#include "storage/BaseLock.h"

#include "CliRun.h"
#include "FaultyFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

using Files = QMap<QString, QByteArray>;

// The kept base files of a folder with their bytes; a missing one is absent.
Files keptFilesIn(const QString &folder)
{
    Files files;
    for (const QString &name : BackupGenerations::keptFiles()) {
        if (QFileInfo(folder + name).isFile())
            files.insert(name, TestSupport::readAll(folder + name));
    }
    return files;
}

// Every generation's name with its files, newest first.
QList<QPair<QString, Files>> generationsOf(const QString &baseFolder)
{
    QList<QPair<QString, Files>> all;
    for (const BackupGeneration &generation : BackupGenerations(baseFolder).list())
        all.append({generation.name, keptFilesIn(generation.folder)});
    return all;
}

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// An atomic file that calls `check` before each of its steps: a crash could
// come at any of them, so what is on disk then is what the user would find.
class WatchedFile final : public AtomicFile {
public:
    WatchedFile(const QString &path, std::function<void()> check) : AtomicFile(path), m_check(std::move(check)) {}
    bool open() override { return m_check(), AtomicFile::open(); }
    bool write(const char *data, qint64 size) override { return m_check(), AtomicFile::write(data, size); }
    bool commit() override { return m_check(), AtomicFile::commit(); }

private:
    std::function<void()> m_check;
};

} // namespace

// Backup generations kept by saves and put back by a restore.
class TestBackups final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void savesKeepTheNewestGenerations_data();
    void savesKeepTheNewestGenerations();
    void turnedOffKeepsWhatExists();
    void replacedFilesAreLinkedNotCopied();
    void failedSaveLeavesTheGenerations_data();
    void failedSaveLeavesTheGenerations();
    void writerFailureAfterTheBookFileKeepsItsGeneration();
    void crashAtAnyStepLeavesAWholeNewestGeneration();
    void restoreGivesBackEveryByte();
    void failedRestoreChangesNothing_data();
    void failedRestoreChangesNothing();
    void restoreRefusesWhatItCannotPutBack();
    void olderProgramsFilesStayByteExact();
    void commandLineListsAndRestores();

private:
    // Deletes one more book, so every save leaves different files.
    WriteFailure saveChanged(int keep, const AtomicFileFactory &factory = {});

    std::unique_ptr<QTemporaryDir> m_dir;
    BaseState m_base;
    int m_deleted = 0;
};

void TestBackups::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    BaseGenerator generator({60, 8, 3});
    QString error;
    QVERIFY2(generator.writeBase(m_dir->path(), &error), qPrintable(error));
    TestSupport::writeAll(m_dir->filePath(BaseFiles::MemoFile), "poznámky\r\n");
    m_base = BaseState();
    m_base.folder = withTrailingSeparator(m_dir->path());
    QCOMPARE(BaseLoader::openBase(m_base).outcome, BaseLoader::OpenOutcome::Opened);
    m_deleted = 0;
}

WriteFailure TestBackups::saveChanged(int keep, const AtomicFileFactory &factory)
{
    markDeleted(m_base.books[m_deleted++]);
    return BaseLoader::saveRecordFiles(m_base, {}, {}, factory, keep);
}

void TestBackups::savesKeepTheNewestGenerations_data()
{
    QTest::addColumn<int>("keep");
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("the default") << BackupGenerations::DefaultKeep;
}

void TestBackups::savesKeepTheNewestGenerations()
{
    QFETCH(int, keep);
    // What each save replaced: the base as it was just before it.
    QList<Files> before;
    for (int save = 0; save < keep + 2; ++save) {
        before.prepend(keptFilesIn(m_base.folder));
        QVERIFY(!saveChanged(keep).failed());
        QCOMPARE(generationsOf(m_base.folder).first().second, before.first());
    }
    const auto generations = generationsOf(m_base.folder);
    QCOMPARE(generations.size(), keep);
    for (int i = 0; i < keep; ++i)
        QCOMPARE(generations[i].second, before[i]);
    // Only the generations are in the backup folder: nothing half-made is left.
    QCOMPARE(QDir(m_base.folder + BackupGenerations::FolderName)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             keep);
}

void TestBackups::turnedOffKeepsWhatExists()
{
    QVERIFY(!saveChanged(0).failed());
    QVERIFY(!QFileInfo::exists(m_base.folder + BackupGenerations::FolderName));

    QVERIFY(!saveChanged(5).failed());
    QVERIFY(!saveChanged(5).failed());
    const auto kept = generationsOf(m_base.folder);
    QVERIFY(!saveChanged(0).failed());
    QCOMPARE(generationsOf(m_base.folder), kept);
}

void TestBackups::replacedFilesAreLinkedNotCopied()
{
    const ino_t books = inodeOf(m_base.folder + BaseFiles::BookFile);
    const ino_t header = inodeOf(m_base.folder + BaseFiles::HeaderFile);
    // The loans beside the records go into the generation with them.
    QFile loans(m_base.folder + BaseFiles::LoansFile);
    QVERIFY(loans.open(QIODevice::WriteOnly));
    loans.write("svazkovna-loans 1\n");
    loans.close();
    const ino_t loansNode = inodeOf(loans.fileName());
    // So do the whole texts.
    QFile texts(m_base.folder + BaseFiles::TextsFile);
    QVERIFY(texts.open(QIODevice::WriteOnly));
    texts.write("svazkovna-texts 1\n");
    texts.close();
    QVERIFY(books != 0);
    QVERIFY(!saveChanged(3).failed());
    const BackupGeneration newest = BackupGenerations(m_base.folder).list().first();
    QCOMPARE(inodeOf(newest.folder + BaseFiles::BookFile), books);
    QCOMPARE(inodeOf(newest.folder + BaseFiles::HeaderFile), header);
    QCOMPARE(inodeOf(newest.folder + BaseFiles::LoansFile), loansNode);
    QVERIFY(inodeOf(m_base.folder + BaseFiles::BookFile) != books);
    QCOMPARE(newest.files, BackupGenerations::keptFiles());
}

void TestBackups::failedSaveLeavesTheGenerations_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fault");
    QTest::newRow("book file write-protected") << BaseFiles::BookFile << int(FaultyFile::Fault::WriteProtected);
    QTest::newRow("disk full in the writer file") << BaseFiles::WriterFile << int(FaultyFile::Fault::DiskFull);
    QTest::newRow("book file not renamed") << BaseFiles::BookFile << int(FaultyFile::Fault::Rename);
    QTest::newRow("backup folder cannot be made") << QString() << 0;
}

void TestBackups::failedSaveLeavesTheGenerations()
{
    QFETCH(QString, file);
    QFETCH(int, fault);
    QVERIFY(!saveChanged(2).failed());
    QVERIFY(!saveChanged(2).failed());
    const auto generations = generationsOf(m_base.folder);
    const Files base = keptFilesIn(m_base.folder);
    QCOMPARE(generations.size(), 2);

    AtomicFileFactory factory;
    if (file.isEmpty()) {
        // A plain file stands where the backup folder should be.
        QVERIFY(QDir(m_base.folder).rename(BackupGenerations::FolderName, QStringLiteral("odloženo")));
        TestSupport::writeAll(m_base.folder + BackupGenerations::FolderName, "x");
        const WriteFailure failure = saveChanged(2);
        QVERIFY(failure.failed());
        QVERIFY2(failure.description.contains(BackupGenerations::FolderName), qPrintable(failure.description));
        QCOMPARE(keptFilesIn(m_base.folder), base);
        QVERIFY(QFile::remove(m_base.folder + BackupGenerations::FolderName));
        QVERIFY(QDir(m_base.folder).rename(QStringLiteral("odloženo"), BackupGenerations::FolderName));
        QCOMPARE(generationsOf(m_base.folder), generations);
        return;
    }
    const WriteFailure failure = saveChanged(2, faultOn(file, FaultyFile::Fault(fault), 512));
    QVERIFY(failure.failed());
    QCOMPARE(keptFilesIn(m_base.folder), base);
    QCOMPARE(generationsOf(m_base.folder), generations);
    QCOMPARE(QDir(m_base.folder + BackupGenerations::FolderName)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             2);
}

void TestBackups::writerFailureAfterTheBookFileKeepsItsGeneration()
{
    QVERIFY(!saveChanged(1).failed());
    const Files before = keptFilesIn(m_base.folder);
    QVERIFY(saveChanged(1, faultOn(BaseFiles::WriterFile, FaultyFile::Fault::Rename)).failed());
    // The book file was replaced; its previous bytes exist only in the new generation.
    QVERIFY(TestSupport::readAll(m_base.folder + BaseFiles::BookFile) != before[BaseFiles::BookFile]);
    const auto generations = generationsOf(m_base.folder);
    QCOMPARE(generations.size(), 2); // not pruned: the save did not go through
    QCOMPARE(generations.first().second, before);
}

void TestBackups::crashAtAnyStepLeavesAWholeNewestGeneration()
{
    QVERIFY(!saveChanged(2).failed());
    QVERIFY(!saveChanged(2).failed());
    const auto previous = generationsOf(m_base.folder);
    const Files before = keptFilesIn(m_base.folder);
    int checks = 0;
    const auto check = [&] {
        ++checks;
        const auto now = generationsOf(m_base.folder);
        // Either the generations as they were, or one more whose files are
        // exactly the base before this save.
        if (now == previous)
            return;
        QCOMPARE(now.size(), previous.size() + 1);
        QCOMPARE(now.mid(1), previous);
        QCOMPARE(now.first().second, before);
    };
    const AtomicFileFactory watched = [&](const QString &path) { return std::make_unique<WatchedFile>(path, check); };
    QVERIFY(!saveChanged(2, watched).failed());
    QVERIFY(checks >= 4); // opening and renaming both files
    // After the save the oldest went, and only then.
    const auto after = generationsOf(m_base.folder);
    QCOMPARE(after.size(), 2);
    QCOMPARE(after.first().second, before);
    QCOMPARE(after.last(), previous.first());

    // A generation left half made by a crash is never listed, and the next save clears it.
    const QString halfMade = BackupGenerations(m_base.folder).folder() + QStringLiteral(".nova-2026-01-01_000000/");
    QVERIFY(QDir().mkpath(halfMade));
    TestSupport::writeAll(halfMade + BaseFiles::BookFile, "cut");
    QCOMPARE(generationsOf(m_base.folder).size(), 2);
    QVERIFY(!saveChanged(2).failed());
    QVERIFY(!QFileInfo::exists(halfMade));
}

void TestBackups::restoreGivesBackEveryByte()
{
    const Files original = keptFilesIn(m_base.folder);
    QVERIFY(!saveChanged(5).failed());
    // Later the memo goes and the base is saved twice more.
    QVERIFY(QFile::remove(m_base.folder + BaseFiles::MemoFile));
    QVERIFY(!saveChanged(5).failed());
    QVERIFY(!saveChanged(5).failed());
    const Files current = keptFilesIn(m_base.folder);
    const QString oldest = BackupGenerations(m_base.folder).list().last().name;

    const BackupRestore::Result result = BackupRestore::restore(m_base.folder, oldest, 5);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(keptFilesIn(m_base.folder), original);
    // The state it replaced is the newest generation, so the restore can be undone.
    const auto generations = generationsOf(m_base.folder);
    QCOMPARE(generations.first().first, result.savedGeneration);
    QCOMPARE(generations.first().second, current);
    QVERIFY(!generations.first().second.contains(BaseFiles::MemoFile));

    QVERIFY(BackupRestore::restore(m_base.folder, result.savedGeneration, 5).ok);
    QCOMPARE(keptFilesIn(m_base.folder), current);
    BaseState reopened;
    reopened.folder = m_base.folder;
    QCOMPARE(BaseLoader::openBase(reopened).outcome, BaseLoader::OpenOutcome::Opened);
    QCOMPARE(reopened.books.count(), 57);
}

void TestBackups::failedRestoreChangesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fault");
    QTest::newRow("items file write-protected") << BaseFiles::ItemsFile << int(FaultyFile::Fault::WriteProtected);
    QTest::newRow("disk full in the book file") << BaseFiles::BookFile << int(FaultyFile::Fault::DiskFull);
    QTest::newRow("writer file not renamed") << BaseFiles::WriterFile << int(FaultyFile::Fault::Rename);
    QTest::newRow("last file not renamed") << BaseFiles::MemoFile << int(FaultyFile::Fault::Rename);
}

void TestBackups::failedRestoreChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(int, fault);
    QVERIFY(!saveChanged(5).failed());
    TestSupport::writeAll(m_base.folder + BaseFiles::MemoFile, "jiné poznámky\r\n");
    QVERIFY(!saveChanged(5).failed());
    const Files base = keptFilesIn(m_base.folder);
    const auto generations = generationsOf(m_base.folder);

    const BackupRestore::Result result = BackupRestore::restore(m_base.folder, generations.last().first, 5,
                                                                faultOn(file, FaultyFile::Fault(fault), 512));
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(file) && result.error.contains(QStringLiteral("Databáze zůstala beze změny.")),
             qPrintable(result.error));
    QCOMPARE(keptFilesIn(m_base.folder), base);
    QCOMPARE(generationsOf(m_base.folder), generations);
    const QStringList left = QDir(m_base.folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), base.size()); // no temporary file behind
}

void TestBackups::restoreRefusesWhatItCannotPutBack()
{
    QVERIFY(!saveChanged(5).failed());
    const Files base = keptFilesIn(m_base.folder);
    BackupRestore::Result result = BackupRestore::restore(m_base.folder, QStringLiteral("2001-01-01_000000"), 5);
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("Záloha „2001-01-01_000000“ neexistuje."));

    const BackupGeneration generation = BackupGenerations(m_base.folder).list().first();
    QVERIFY(QFile::remove(generation.folder + BaseFiles::HeaderFile));
    result = BackupRestore::restore(m_base.folder, generation.name, 5);
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains(BaseFiles::HeaderFile));
    QCOMPARE(keptFilesIn(m_base.folder), base);
    QCOMPARE(BackupGenerations(m_base.folder).list().size(), 1);
}

void TestBackups::olderProgramsFilesStayByteExact()
{
    // The sample base as the older program keeps it, with a backup folder beside it.
    QTemporaryDir dir;
    const QString folder = withTrailingSeparator(dir.path());
    const QString sample = QStringLiteral(SVAZKOVNA_RESOURCES "/sample/Ukazkova-knihovna/");
    for (const QString &name : QDir(sample).entryList(QDir::Files))
        QVERIFY(QFile::copy(sample + name, folder + name));
    const Files original = keptFilesIn(folder);
    QVERIFY(original.contains(BaseFiles::BookFile));
    QString error;
    QVERIFY(BackupGenerations(folder).create(&error));

    for (int save = 0; save < 2; ++save) {
        BaseState base;
        base.folder = folder;
        QCOMPARE(BaseLoader::openBase(base).outcome, BaseLoader::OpenOutcome::Opened);
        QVERIFY(!BaseLoader::saveRecordFiles(base, {}, {}, {}, BackupGenerations::DefaultKeep).failed());
        QCOMPARE(keptFilesIn(folder), original);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList(original.keys()));
    QCOMPARE(BackupGenerations(folder).list().size(), 3);
}

void TestBackups::commandLineListsAndRestores()
{
    const QString folder = m_base.folder;
    const Files original = keptFilesIn(folder);
    QVERIFY(!saveChanged(5).failed());
    QVERIFY(!saveChanged(5).failed());
    const QVector<BackupGeneration> generations = BackupGenerations(folder).list();

    const CliRunner::Run listed = CliRunner::run({QStringLiteral("backups"), folder});
    QCOMPARE(listed.code, 0);
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.last().split(u'\t'),
             (QStringList{generations.last().name, BackupGenerations::displayTime(generations.last()),
                          QStringLiteral("60 knih"), QStringLiteral("8 autorů"),
                          QString::number(generations.last().size)}));
    QVERIFY(lines.first().contains(QStringLiteral("\t59 knih\t")));

    {
        // A program with the base open: refused, nothing changed.
        BaseLock program(folder);
        QCOMPARE(program.tryLock(), BaseLock::Result::Locked);
        const Files before = keptFilesIn(folder);
        const CliRunner::Run refused = CliRunner::run({QStringLiteral("restore"), folder, generations.last().name});
        QCOMPARE(refused.code, 1);
        QVERIFY(refused.err.startsWith(program.heldMessage()));
        QCOMPARE(keptFilesIn(folder), before);
        QCOMPARE(BackupGenerations(folder).list().size(), 2);
    }

    const CliRunner::Run restored = CliRunner::run({QStringLiteral("restore"), folder, generations.last().name});
    QCOMPARE(restored.code, 0);
    QVERIFY2(restored.err.isEmpty(), qPrintable(restored.err));
    QCOMPARE(keptFilesIn(folder), original);
    QCOMPARE(CliRunner::run({QStringLiteral("backups"), folder}).out.count(u'\n'), 3);
    QVERIFY(!QFileInfo::exists(folder + BaseLock::FileName));

    const CliRunner::Run unknown = CliRunner::run({QStringLiteral("restore"), folder, QStringLiteral("včera")});
    QCOMPARE(unknown.code, 1);
    QVERIFY(unknown.err.contains(QStringLiteral("Záloha „včera“ neexistuje.")));
    QCOMPARE(CliRunner::run({QStringLiteral("backups"), m_dir->filePath(QStringLiteral("nic"))}).code, 1);
}

QTEST_GUILESS_MAIN(TestBackups)
#include "test_backups.moc"

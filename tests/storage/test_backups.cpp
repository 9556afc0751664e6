/*
 * Exercises backup generations. Each BaseLoader::saveRecordFiles call keeps the files it replaces
 * as a generation under the base's backup folder and prunes by BackupKeeping. BackupRestore puts a
 * generation back while keeping the state it replaces, and the backups, resave and restore
 * commands reach the same code. init builds a fresh generated base in a temporary folder for every
 * test, and saveChanged deletes one more book per call so consecutive saves write different bytes.
 * The helpers compare generations by name and file bytes, and by inode where hard links matter.
 */
#include "cli/Commands.h"
#include "core/loans/LoansFile.h"
#include "core/settings/BackupSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BackupRestore.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseGenerator.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/BaseLock.h"

#include "CliRun.h"
#include "FaultyFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Lets a QList<BackupGeneration> serve as a QTest data column, as thinningKeepsOnePerPeriod_data
// needs.
Q_DECLARE_METATYPE(BackupGeneration)

namespace {

using Files = QMap<QString, QByteArray>;

// The kept base files of a folder with their bytes; a missing one is absent.
Files keptFilesIn(const QString &folder)
{
    // Only regular files are taken, so the map also records which kept files exist: comparing two
    // maps fails when a file appeared or went, as the memo does in restoreGivesBackEveryByte.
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
    // Pairs compare by name and by every file's bytes, so equal lists mean no generation was
    // added, dropped, renamed or altered.
    QList<QPair<QString, Files>> all;
    for (const BackupGeneration &generation : BackupGenerations(baseFolder).list())
        all.append({generation.name, keptFilesIn(generation.folder)});
    return all;
}

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    // A failed stat yields 0; replacedFilesAreLinkedTheRestCopied checks that the book file's
    // inode is not 0 before relying on it.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Every generation file that is the same file as a live one.
QStringList filesSharedWithTheBase(const QString &baseFolder)
{
    QStringList shared;
    for (const BackupGeneration &generation : BackupGenerations(baseFolder).list()) {
        for (const QString &name : generation.files) {
            // Equal inodes mean a hard link, so a program writing into the live file in place
            // would change this generation too.
            if (inodeOf(generation.folder + name) == inodeOf(baseFolder + name))
                shared.append(generation.name + u'/' + name);
        }
    }
    return shared;
}

// Every file under a folder with its bytes, links shown as where they point.
QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    // Without the FollowSymlinks flag the iterator does not descend through a link to a folder;
    // Hidden brings in dot-named entries.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString name = QDir(folder).relativeFilePath(info.filePath());
        // Tested before isFile, which follows links, so a link to a file is recorded as its target
        // rather than read through.
        if (info.isSymLink())
            tree.insert(name, "-> " + QFile::encodeName(info.symLinkTarget()));
        else if (info.isFile())
            tree.insert(name, TestSupport::readAll(info.filePath()));
        else
            tree.insert(name + u'/', {});
    }
    return tree;
}

void setWritten(const QString &path, const QDateTime &time)
{
    // QFile::setFileTime needs an open file. A failing QVERIFY here returns from this helper only,
    // but QTest still records the failure.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Overwrites the start of a file where it stands, as a text editor or the
// older program may: the same inode, new bytes.
void writeInPlace(const QString &path, const QByteArray &bytes)
{
    // No Truncate flag, so only the first bytes change; the file keeps its inode and its length
    // past them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(bytes), bytes.size());
}

BackupGeneration generationAt(qint64 number, const QString &saved)
{
    // Folder and files stay empty; thinningKeepsOnePerPeriod compares the thinned result by these
    // names, for example generationAt(7, …) is named "g7".
    BackupGeneration generation;
    generation.number = number;
    generation.name = u'g' + QString::number(number);
    generation.saved = QDateTime::fromString(saved, Qt::ISODate);
    return generation;
}

// An atomic file that calls `check` before each of its steps: a crash could
// come at any of them, so what is on disk then is what the user would find.
class WatchedFile final : public AtomicFile {
public:
    WatchedFile(const QString &path, std::function<void()> check) : AtomicFile(path), m_check(std::move(check)) {}
    // The comma operator runs the check first and still returns the base step's result, so a
    // failed check is recorded without changing the course of the save.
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
    void initTestCase();
    void init();
    void savesKeepTheNewestGenerations_data();
    void savesKeepTheNewestGenerations();
    void turnedOffKeepsWhatExists();
    void replacedFilesAreLinkedTheRestCopied();
    void noGenerationSharesAFileWithTheBase();
    void linksInTheBackupFolderAreNeverFollowed_data();
    void linksInTheBackupFolderAreNeverFollowed();
    void savesWithoutChangeMakeNoGeneration();
    void generationsAreOrderedByNumberNotClock();
    void thinningKeepsOnePerPeriod_data();
    void thinningKeepsOnePerPeriod();
    void labelsTellWhenTheStateWasSaved();
    void commandLineKeepsWhatTheOptionsSay();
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

    // The user's settings, as the command line reads them.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    BaseState m_base;
    int m_deleted = 0;
};

void TestBackups::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Set once for the run, so QSettings in native format and user scope reads and writes under
    // m_settingsDir; init clears that store before each test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestBackups::init()
{
    // Cleared first so the options commandLineKeepsWhatTheOptionsSay writes do not decide how many
    // generations a later test keeps.
    SettingsStore::openUserStore()->clear();
    // Replacing the pointer destroys the previous test's QTemporaryDir, which removes that base
    // and its backups.
    m_dir = std::make_unique<QTemporaryDir>();
    // The listings later expect 60 books and 8 authors from this base.
    BaseGenerator generator({60, 8, 3});
    QString error;
    QVERIFY2(generator.writeBase(m_dir->path(), &error), qPrintable(error));
    // A memo is written so the kept files include one; restoreGivesBackEveryByte and
    // failedRestoreChangesNothing later remove or change it.
    TestSupport::writeAll(m_dir->filePath(BaseFiles::MemoFile), "poznámky\r\n");
    m_base = BaseState();
    // The helpers join the folder and a file name directly, so the folder must end in a separator.
    m_base.folder = withTrailingSeparator(m_dir->path());
    QCOMPARE(BaseLoader::openBase(m_base).outcome, BaseLoader::OpenOutcome::Opened);
    m_deleted = 0;
}

WriteFailure TestBackups::saveChanged(int keep, const AtomicFileFactory &factory)
{
    // Post-increment: the first call deletes books[0] and the third books[2], so three calls leave
    // 57 of the 60 books live, the count restoreGivesBackEveryByte checks after reopening.
    markDeleted(m_base.books[m_deleted++]);
    // An empty factory means the plain atomic files. newest(keep) keeps that many generations, and
    // newest(0) adds none and prunes none (see turnedOffKeepsWhatExists).
    return BaseLoader::saveRecordFiles(m_base, {}, {}, factory, BackupKeeping::newest(keep));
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
    // keep + 2 saves, so at least two generations must have been pruned; with keep 3 that is five
    // saves and five earlier states.
    for (int save = 0; save < keep + 2; ++save) {
        // Prepending keeps before newest first, the same order as generationsOf, so before[i]
        // matches generations[i].
        before.prepend(keptFilesIn(m_base.folder));
        QVERIFY(!saveChanged(keep).failed());
        // Each save must keep exactly the state it replaced as its newest generation, checked at
        // once and not only at the end.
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
    // With keep 0 the first save does not even create the backup folder.
    QVERIFY(!saveChanged(0).failed());
    QVERIFY(!QFileInfo::exists(m_base.folder + BackupGenerations::FolderName));

    QVERIFY(!saveChanged(5).failed());
    QVERIFY(!saveChanged(5).failed());
    const auto kept = generationsOf(m_base.folder);
    // Turning keeping off later neither adds a generation nor prunes the two already there.
    QVERIFY(!saveChanged(0).failed());
    QCOMPARE(generationsOf(m_base.folder), kept);
}

void TestBackups::replacedFilesAreLinkedTheRestCopied()
{
    // These inodes are taken before the save. Afterwards the generation must hold these very
    // files, so the save put new files under the live names instead of rewriting the old ones.
    const ino_t books = inodeOf(m_base.folder + BaseFiles::BookFile);
    const ino_t writers = inodeOf(m_base.folder + BaseFiles::WriterFile);
    // Loans and texts files are added so every kept file exists and the generation's file list
    // equals keptFiles() in full.
    TestSupport::writeAll(m_base.folder + BaseFiles::LoansFile, "svazkovna-loans 1\n");
    TestSupport::writeAll(m_base.folder + BaseFiles::TextsFile, "svazkovna-texts 1\n");
    QVERIFY(books != 0);
    QVERIFY(!saveChanged(3).failed());
    const BackupGeneration newest = BackupGenerations(m_base.folder).list().first();
    QCOMPARE(newest.files, BackupGenerations::keptFiles());
    // The replaced record files' old inodes now belong to the generation alone.
    QCOMPARE(inodeOf(newest.folder + BaseFiles::BookFile), books);
    QCOMPARE(inodeOf(newest.folder + BaseFiles::WriterFile), writers);
    // None of the generation's files shares an inode with the live base, so the unchanged files
    // went in as copies.
    QCOMPARE(filesSharedWithTheBase(m_base.folder), QStringList());
}

// A program writing into a live file in place reaches no generation, also
// after a failed save and with a generation an older version left linked.
void TestBackups::noGenerationSharesAFileWithTheBase()
{
    TestSupport::writeAll(m_base.folder + BaseFiles::LoansFile, "svazkovna-loans 1\n");
    // As an older version kept it: every file a hard link of the live one
    // (this base has no exact texts, so no texts file).
    const QString older = BackupGenerations(m_base.folder).folder() + QStringLiteral("2026-01-01_080000/");
    // A folder named only by a time, holding hard links of every existing live file.
    QVERIFY(QDir().mkpath(older));
    for (const QString &name : BackupGenerations::keptFiles()) {
        if (!QFileInfo::exists(m_base.folder + name))
            continue;
        QCOMPARE(::link(QFile::encodeName(m_base.folder + name).constData(), QFile::encodeName(older + name).constData()), 0);
    }
    // Confirms the setup really shares files before any save runs.
    QVERIFY(!filesSharedWithTheBase(m_base.folder).isEmpty());

    // The older generation holds the base as it is, so the first save adds none.
    QVERIFY(!saveChanged(5).failed());
    // This save fails at the writer file's rename after the book file was replaced. It still keeps
    // a generation (see writerFailureAfterTheBookFileKeepsItsGeneration), which makes two.
    QVERIFY(saveChanged(5, faultOn(BaseFiles::WriterFile, FaultyFile::Fault::Rename)).failed());
    QCOMPARE(generationsOf(m_base.folder).size(), 2);
    // After these saves, even the older generation's hard links are no longer shared with the
    // base.
    QCOMPARE(filesSharedWithTheBase(m_base.folder), QStringList());

    const auto before = generationsOf(m_base.folder);
    // Writing in place into each of these live files must leave every generation's bytes as they
    // were.
    for (const QString &name : {BaseFiles::HeaderFile, BaseFiles::ItemsFile, BaseFiles::MemoFile,
                                BaseFiles::LoansFile, BaseFiles::WriterFile})
        writeInPlace(m_base.folder + name, "PŘEPSÁNO");
    QCOMPARE(generationsOf(m_base.folder), before);
}

void TestBackups::linksInTheBackupFolderAreNeverFollowed_data()
{
    // Where a link to a folder outside the base is planted; a name ending
    // in '/' is a file inside the first generation.
    QTest::addColumn<QString>("link");
    QTest::newRow("half-made generation")  << u".nova-2026-01-01_000000"_s;
    QTest::newRow("a generation's name")   << u"2001-01-01_000000"_s;
    QTest::newRow("folder in a generation") << u"/Obrázky"_s;
    QTest::newRow("file in a generation")  << u"/"_s + BaseFiles::BookFile;
    // An empty value makes the backup folder itself the link; the save must then fail rather than
    // write through it.
    QTest::newRow("the backup folder")     << QString();
}

void TestBackups::linksInTheBackupFolderAreNeverFollowed()
{
    QFETCH(QString, link);
    QTemporaryDir outside;
    // The outside folder holds a book file and a folder shaped like a generation with a header.
    // Following any link would therefore find something to prune, list, restore or overwrite.
    TestSupport::writeAll(outside.filePath(BaseFiles::BookFile), "cizí soubor");
    QVERIFY(QDir(outside.path()).mkpath(u"2002-02-02_020202"_s));
    TestSupport::writeAll(outside.filePath(u"2002-02-02_020202/"_s + BaseFiles::HeaderFile), "cizí");
    // Snapshot compared at the end: every entry and byte outside must be unchanged.
    const auto outsideTree = treeOf(outside.path());
    const QString backups = BackupGenerations(m_base.folder).folder();
    QString at;
    if (link.isEmpty()) {
        at = backups;
    } else if (link.startsWith(u'/')) {
        // A save first, so a generation exists to plant the link in; the entry of that name is
        // removed so the link can take its place.
        QVERIFY(!saveChanged(1).failed());
        at = BackupGenerations(m_base.folder).list().first().folder + link.mid(1);
        QFile::remove(at);
    } else {
        // The backup folder is made so the link can sit inside it beside real generations.
        QVERIFY(QDir().mkpath(backups));
        at = backups + link;
    }
    // Paths from BackupGenerations end in a separator; it is chopped so the link is made under the
    // entry's own name.
    if (at.endsWith(u'/'))
        at.chop(1);
    // Only the file row points at a file; every other row points at the outside folder.
    const QString target = link.endsWith(BaseFiles::BookFile) ? outside.filePath(BaseFiles::BookFile) : outside.path();
    QVERIFY(QFile::link(target, at));

    // Saves that prune everything older, a listing and a restore.
    const WriteFailure failure = saveChanged(1);
    if (link.isEmpty()) {
        // A backup folder that is itself a link is refused, and the failure text mentions the
        // link.
        QVERIFY(failure.failed());
        QVERIFY2(failure.description.contains(u"odkaz"_s), qPrintable(failure.description));
    } else {
        QVERIFY(!failure.failed());
        QVERIFY(!saveChanged(1).failed());
        const QVector<BackupGeneration> generations = BackupGenerations(m_base.folder).list();
        // Only the one real generation is listed; planted links count as none.
        QCOMPARE(generations.size(), 1);
        // The backups command prints one line per generation, so one line here.
        QVERIFY(CliRunner::run({u"backups"_s, m_base.folder}).out.count(u'\n') == 1);
        // A restore through the link-planted folder must also touch nothing outside.
        QVERIFY(BackupRestore::restore(m_base.folder, generations.first().name, BackupKeeping::newest(1)).ok);
    }
    QCOMPARE(treeOf(outside.path()), outsideTree);
}

void TestBackups::savesWithoutChangeMakeNoGeneration()
{
    const Files original = keptFilesIn(m_base.folder);
    // One change saved: the first generation holds the files as init left them.
    QVERIFY(!saveChanged(3).failed());
    const Files changed = keptFilesIn(m_base.folder);
    // Twelve saves without a change: the first keeps the changed state, the
    // rest find it already kept.
    for (int save = 0; save < 12; ++save)
        QVERIFY(!BaseLoader::saveRecordFiles(m_base, {}, {}, {}, BackupKeeping::newest(3)).failed());
    // The command line's resave with --keep 3 must likewise add nothing.
    for (int save = 0; save < 3; ++save)
        QCOMPARE(CliRunner::run({u"resave"_s, m_base.folder, u"--keep"_s, u"3"_s}).code, 0);
    const auto generations = generationsOf(m_base.folder);
    // Only two, although three may be kept: no save without a change produced a duplicate.
    QCOMPARE(generations.size(), 2);
    QCOMPARE(generations.first().second, changed);
    QCOMPARE(generations.last().second, original);
}

void TestBackups::generationsAreOrderedByNumberNotClock()
{
    // One a version without numbers made while the clock was years ahead.
    const QString older = BackupGenerations(m_base.folder).folder() + u"2031-01-01_000000/"_s;
    QVERIFY(QDir().mkpath(older));
    for (const QString &name : BackupGenerations::keptFiles())
        QVERIFY(!QFileInfo::exists(m_base.folder + name) || QFile::copy(m_base.folder + name, older + name));
    TestSupport::writeAll(older + BaseFiles::MemoFile, "jiná poznámka\r\n");
    // A save while the clock was ahead: its files and its name say 2030.
    QVERIFY(!saveChanged(2).failed());
    // The fresh generation is renamed to a time a few years ahead and the live files are stamped
    // with it, so the next save's generation would look saved then too.
    const QString ahead = BackupGenerations(m_base.folder).list().first().name;
    QVERIFY(QDir(BackupGenerations(m_base.folder).folder()).rename(ahead, u"2030-06-01_120000"_s));
    for (const QString &name : BackupGenerations::keptFiles()) {
        if (QFileInfo::exists(m_base.folder + name))
            setWritten(m_base.folder + name, QDateTime(QDate(2030, 6, 1), QTime(12, 0)));
    }
    // Listed first although the unnumbered folder's name is later, so the order does not follow
    // the time in the name.
    QCOMPARE(BackupGenerations(m_base.folder).list().first().name, u"2030-06-01_120000"_s);

    // Back to the right time: the fresh generations are the newest, and the
    // ones from the future go as they age.
    QList<Files> states;
    for (int save = 0; save < 3; ++save) {
        states.prepend(keptFilesIn(m_base.folder));
        // Three saves with keep 2: the two states replaced last must be all that remains.
        QVERIFY(!saveChanged(2).failed());
    }
    const auto generations = generationsOf(m_base.folder);
    QCOMPARE(generations.size(), 2);
    QCOMPARE(generations[0].second, states[0]);
    QCOMPARE(generations[1].second, states[1]);
    // The unnumbered future folder is pruned too, rather than kept forever as the apparently
    // newest.
    QVERIFY(!QFileInfo::exists(older));
}

void TestBackups::thinningKeepsOnePerPeriod_data()
{
    QTest::addColumn<QList<BackupGeneration>>("generations"); // newest first
    QTest::addColumn<QList<int>>("counts");                   // last, daily, weekly, monthly
    QTest::addColumn<QStringList>("kept");
    const QList<BackupGeneration> days = {
        generationAt(7, u"2026-12-13T18:00:00"_s), generationAt(6, u"2026-12-13T09:00:00"_s),
        generationAt(5, u"2026-12-12T20:00:00"_s), generationAt(4, u"2026-12-12T08:00:00"_s),
        generationAt(3, u"2026-12-09T10:00:00"_s), generationAt(2, u"2026-11-20T10:00:00"_s),
        generationAt(1, u"2026-10-02T10:00:00"_s)};
    // {2, 0, 0, 0} keeps the two newest, g7 and g6, whatever their days.
    QTest::newRow("newest only")      << days << QList<int>{2, 0, 0, 0} << QStringList{u"g7"_s, u"g6"_s};
    // One per day, the newest of each: g7 for the newest day (g6 goes), g5 for the day before (g4
    // goes), then g3, g2 and g1, each alone on its day.
    QTest::newRow("a day each")       << days << QList<int>{1, 7, 0, 0}
                                      << QStringList{u"g7"_s, u"g5"_s, u"g3"_s, u"g2"_s, u"g1"_s};
    // A daily count of 2 covers only the two newest days, and g7 counts both as the last kept and
    // as its day's.
    QTest::newRow("two days")         << days << QList<int>{1, 2, 0, 0} << QStringList{u"g7"_s, u"g5"_s};
    // Two weeks keep g7 and g2; g5, g4 and g3 go as older states of g7's week.
    QTest::newRow("a week each")      << days << QList<int>{1, 0, 2, 0} << QStringList{u"g7"_s, u"g2"_s};
    // A monthly count of 12 keeps the newest of each month present, and g7, g2 and g1 fall in
    // three different months.
    QTest::newRow("a month each")     << days << QList<int>{1, 0, 0, 12} << QStringList{u"g7"_s, u"g2"_s, u"g1"_s};
    // A clock that ran ahead: the periods follow the numbers, so the state
    // from the future counts as one more day and ages out like any other.
    const QList<BackupGeneration> ahead = {
        generationAt(5, u"2026-12-15T10:00:00"_s), generationAt(4, u"2026-12-14T10:00:00"_s),
        generationAt(3, u"2026-12-13T10:00:00"_s), generationAt(2, u"2030-01-01T10:00:00"_s),
        generationAt(1, u"2026-12-11T10:00:00"_s)};
    // g5, g4 and g3 fill the three days. g2's far-ahead time does not make it a newer day, so it
    // goes with g1.
    QTest::newRow("clock ahead")      << ahead << QList<int>{1, 3, 0, 0} << QStringList{u"g5"_s, u"g4"_s, u"g3"_s};
    QTest::newRow("clock ahead, newest") << ahead << QList<int>{2, 0, 0, 0} << QStringList{u"g5"_s, u"g4"_s};
}

void TestBackups::thinningKeepsOnePerPeriod()
{
    QFETCH(QList<BackupGeneration>, generations);
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, kept);
    // The four counts in the column's order: last, daily, weekly, monthly.
    const BackupKeeping keeping{counts[0], counts[1], counts[2], counts[3]};
    QStringList thinned = BackupGenerations::thinned(QVector<BackupGeneration>(generations.begin(), generations.end()), keeping);
    // Both lists are sorted, since only which generations stay is tested, not their order.
    thinned.sort();
    kept.sort();
    QCOMPARE(thinned, kept);
}

void TestBackups::labelsTellWhenTheStateWasSaved()
{
    LoansFile::Content loans;
    Loan loan;
    loan.book = 0;
    loan.key = RecordKey{0, {u"Kniha"_s, u"Autor"_s}};
    loan.borrower = u"Jana Nováková"_s;
    loan.lent = QDate(2026, 11, 2);
    loans.loans.append(loan);
    // A file with one loan, so the listing's loans column reads "1 výpůjčka".
    TestSupport::writeAll(m_base.folder + BaseFiles::LoansFile, LoansFile::bytes(loans));
    // The state on disk was saved long before the save that replaces it.
    const QDateTime written(QDate(2026, 3, 4), QTime(5, 6, 7));
    // Every kept file is stamped with the same old time. The generation's saved time must come
    // from these stamps, not from the moment of the save.
    for (const QString &name : BackupGenerations::keptFiles())
        setWritten(m_base.folder + name, written);
    QVERIFY(!saveChanged(3).failed());
    const BackupGeneration newest = BackupGenerations(m_base.folder).list().first();
    QCOMPARE(newest.saved, written);
    // The day, the month and the year without leading zeros, then the time with seconds.
    QCOMPARE(BackupGenerations::displayTime(newest), u"4. 3. 2026 5:06:07"_s);

    const CliRunner::Run listed = CliRunner::run({u"backups"_s, m_base.folder});
    QCOMPARE(listed.code, 0);
    // Tab-separated columns: name, saved time, books, authors, loans and size. It shows 60 books
    // because the generation holds the base from before saveChanged deleted one.
    QCOMPARE(listed.out.split(u'\n').first().split(u'\t'),
             (QStringList{newest.name, u"4. 3. 2026 5:06:07"_s, u"60 knih"_s, u"8 autorů"_s, u"1 výpůjčka"_s,
                          QString::number(newest.size)}));
}

// The command line keeps as many generations as the program's options say.
void TestBackups::commandLineKeepsWhatTheOptionsSay()
{
    {
        SettingsStore settings(SettingsStore::openUserStore());
        BackupSettings::write(settings, {2, 0, 0, 0});
        // Synced, and the store dropped with the scope, so the command line reads the count of two
        // last generations.
        settings.sync();
    }
    const auto resaveChanged = [&](const QStringList &extra) {
        // A new memo text each time makes every resave a change; m_deleted serves only as a
        // counter here.
        TestSupport::writeAll(m_base.folder + BaseFiles::MemoFile, "poznámka " + QByteArray::number(++m_deleted));
        return CliRunner::run(QStringList{u"resave"_s, m_base.folder} + extra).code;
    };
    for (int save = 0; save < 4; ++save)
        QCOMPARE(resaveChanged({}), 0);
    QCOMPARE(BackupGenerations(m_base.folder).list().size(), 2);
    const QString oldest = BackupGenerations(m_base.folder).list().last().name;
    // Restoring the oldest keeps the state it replaced as a generation, and pruning by the options
    // still leaves two.
    QCOMPARE(CliRunner::run({u"restore"_s, m_base.folder, oldest}).code, 0);
    QCOMPARE(BackupGenerations(m_base.folder).list().size(), 2);
    // --keep overrides the options.
    for (int save = 0; save < 4; ++save)
        QCOMPARE(resaveChanged({u"--keep"_s, u"3"_s}), 0);
    QCOMPARE(BackupGenerations(m_base.folder).list().size(), 3);
}

void TestBackups::failedSaveLeavesTheGenerations_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fault");
    QTest::newRow("book file write-protected") << BaseFiles::BookFile << int(FaultyFile::Fault::WriteProtected);
    QTest::newRow("disk full in the writer file") << BaseFiles::WriterFile << int(FaultyFile::Fault::DiskFull);
    QTest::newRow("book file not renamed") << BaseFiles::BookFile << int(FaultyFile::Fault::Rename);
    // An empty file name selects the branch where a plain file blocks the backup folder; the fault
    // value is then unused.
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
        // The failure names the backup folder, and the next check shows no live file was replaced.
        QVERIFY2(failure.description.contains(BackupGenerations::FolderName), qPrintable(failure.description));
        QCOMPARE(keptFilesIn(m_base.folder), base);
        QVERIFY(QFile::remove(m_base.folder + BackupGenerations::FolderName));
        QVERIFY(QDir(m_base.folder).rename(QStringLiteral("odloženo"), BackupGenerations::FolderName));
        QCOMPARE(generationsOf(m_base.folder), generations);
        return;
    }
    // The fault hits one file during this save; the live files and both generations must come out
    // exactly as before.
    const WriteFailure failure = saveChanged(2, faultOn(file, FaultyFile::Fault(fault), 512));
    QVERIFY(failure.failed());
    QCOMPARE(keptFilesIn(m_base.folder), base);
    QCOMPARE(generationsOf(m_base.folder), generations);
    // Only the two generations remain in the folder, and none is half-made.
    QCOMPARE(QDir(m_base.folder + BackupGenerations::FolderName)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             2);
}

void TestBackups::writerFailureAfterTheBookFileKeepsItsGeneration()
{
    // keep 1, so one generation exists before the failing save.
    QVERIFY(!saveChanged(1).failed());
    const Files before = keptFilesIn(m_base.folder);
    // The writer file's rename fails after the book file has already been renamed into place.
    QVERIFY(saveChanged(1, faultOn(BaseFiles::WriterFile, FaultyFile::Fault::Rename)).failed());
    // The book file was replaced; its previous bytes exist only in the new generation.
    QVERIFY(TestSupport::readAll(m_base.folder + BaseFiles::BookFile) != before[BaseFiles::BookFile]);
    const auto generations = generationsOf(m_base.folder);
    QCOMPARE(generations.size(), 2); // not pruned: the save did not go through
    // The generation made before the book file was replaced holds the whole state that save
    // started from.
    QCOMPARE(generations.first().second, before);
    QCOMPARE(filesSharedWithTheBase(m_base.folder), QStringList());
}

void TestBackups::crashAtAnyStepLeavesAWholeNewestGeneration()
{
    QVERIFY(!saveChanged(2).failed());
    QVERIFY(!saveChanged(2).failed());
    const auto previous = generationsOf(m_base.folder);
    const Files before = keptFilesIn(m_base.folder);
    int checks = 0;
    // Runs before every open, write and commit of each atomic file the save uses, that is at every
    // point a crash could interrupt.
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
    // With keep 2 the older of the previous generations is pruned, and the newer one is now last.
    QCOMPARE(after.last(), previous.first());

    // A generation left half made by a crash is never listed, and the next save clears it.
    const QString halfMade = BackupGenerations(m_base.folder).folder() + QStringLiteral(".nova-2026-01-01_000000/");
    QVERIFY(QDir().mkpath(halfMade));
    // A half-made generation with a cut book file; its dot-named folder must not appear in the
    // list.
    TestSupport::writeAll(halfMade + BaseFiles::BookFile, "cut");
    QCOMPARE(generationsOf(m_base.folder).size(), 2);
    QVERIFY(!saveChanged(2).failed());
    // The next save removes it.
    QVERIFY(!QFileInfo::exists(halfMade));
}

void TestBackups::restoreGivesBackEveryByte()
{
    const Files original = keptFilesIn(m_base.folder);
    // The first generation holds the starting files, memo included.
    QVERIFY(!saveChanged(5).failed());
    // Later the memo goes and the base is saved twice more.
    QVERIFY(QFile::remove(m_base.folder + BaseFiles::MemoFile));
    QVERIFY(!saveChanged(5).failed());
    QVERIFY(!saveChanged(5).failed());
    const Files current = keptFilesIn(m_base.folder);
    // The oldest generation is the one holding the starting files.
    const QString oldest = BackupGenerations(m_base.folder).list().last().name;

    const BackupRestore::Result result = BackupRestore::restore(m_base.folder, oldest, BackupKeeping::newest(5));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(keptFilesIn(m_base.folder), original);
    // The state it replaced is the newest generation, so the restore can be undone.
    const auto generations = generationsOf(m_base.folder);
    QCOMPARE(generations.first().first, result.savedGeneration);
    // The restore kept the state it replaced, without a memo, as the newest generation and reports
    // that generation's name.
    QCOMPARE(generations.first().second, current);
    QVERIFY(!generations.first().second.contains(BaseFiles::MemoFile));

    // Restoring that generation undoes the restore.
    QVERIFY(BackupRestore::restore(m_base.folder, result.savedGeneration, BackupKeeping::newest(5)).ok);
    QCOMPARE(keptFilesIn(m_base.folder), current);
    BaseState reopened;
    reopened.folder = m_base.folder;
    QCOMPARE(BaseLoader::openBase(reopened).outcome, BaseLoader::OpenOutcome::Opened);
    // 57 books: three saveChanged calls deleted three of the 60.
    QCOMPARE(reopened.books.count(), 57);
}

void TestBackups::failedRestoreChangesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fault");
    QTest::newRow("items file write-protected") << BaseFiles::ItemsFile << int(FaultyFile::Fault::WriteProtected);
    QTest::newRow("disk full in the book file") << BaseFiles::BookFile << int(FaultyFile::Fault::DiskFull);
    QTest::newRow("writer file not renamed") << BaseFiles::WriterFile << int(FaultyFile::Fault::Rename);
    // The memo is put back last, so even a failure after every other file is in place must leave
    // the base unchanged.
    QTest::newRow("last file not renamed") << BaseFiles::MemoFile << int(FaultyFile::Fault::Rename);
}

void TestBackups::failedRestoreChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(int, fault);
    QVERIFY(!saveChanged(5).failed());
    // A different memo between the saves, so the oldest generation differs from the live base.
    TestSupport::writeAll(m_base.folder + BaseFiles::MemoFile, "jiné poznámky\r\n");
    QVERIFY(!saveChanged(5).failed());
    const Files base = keptFilesIn(m_base.folder);
    const auto generations = generationsOf(m_base.folder);

    const BackupRestore::Result result = BackupRestore::restore(m_base.folder, generations.last().first, BackupKeeping::newest(5),
                                                                faultOn(file, FaultyFile::Fault(fault), 512));
    QVERIFY(!result.ok);
    // The error names the faulted file and says the database stayed unchanged.
    QVERIFY2(result.error.contains(file) && result.error.contains(QStringLiteral("Databáze zůstala beze změny.")),
             qPrintable(result.error));
    QCOMPARE(keptFilesIn(m_base.folder), base);
    // The generations are unchanged as well, so the state the restore would have kept is not left
    // behind as a generation.
    QCOMPARE(generationsOf(m_base.folder), generations);
    const QStringList left = QDir(m_base.folder).entryList(QDir::Files | QDir::Hidden);
    // Files only, hidden ones included: the backup folder is not counted, but a dot-named
    // temporary file would be.
    QCOMPARE(left.size(), base.size()); // no temporary file behind
}

void TestBackups::restoreRefusesWhatItCannotPutBack()
{
    QVERIFY(!saveChanged(5).failed());
    const Files base = keptFilesIn(m_base.folder);
    // A name with no generation behind it is refused with this exact message.
    BackupRestore::Result result = BackupRestore::restore(m_base.folder, QStringLiteral("2001-01-01_000000"), BackupKeeping::newest(5));
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QStringLiteral("Záloha „2001-01-01_000000“ neexistuje."));

    const BackupGeneration generation = BackupGenerations(m_base.folder).list().first();
    // A generation whose header file was deleted cannot be put back whole.
    QVERIFY(QFile::remove(generation.folder + BaseFiles::HeaderFile));
    result = BackupRestore::restore(m_base.folder, generation.name, BackupKeeping::newest(5));
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains(BaseFiles::HeaderFile));
    QCOMPARE(keptFilesIn(m_base.folder), base);
    // Still one generation: a refused restore keeps no state of its own.
    QCOMPARE(BackupGenerations(m_base.folder).list().size(), 1);
}

void TestBackups::olderProgramsFilesStayByteExact()
{
    // The sample base as the older program keeps it, with a backup folder beside it.
    QTemporaryDir dir;
    const QString folder = withTrailingSeparator(dir.path());
    // The sample base from the program's resources.
    const QString sample = QStringLiteral(SVAZKOVNA_RESOURCES "/sample/Ukazkova-knihovna/");
    for (const QString &name : QDir(sample).entryList(QDir::Files))
        QVERIFY(QFile::copy(sample + name, folder + name));
    const Files original = keptFilesIn(folder);
    QVERIFY(original.contains(BaseFiles::BookFile));
    QString error;
    QVERIFY(BackupGenerations(folder).create({}, &error));

    for (int save = 0; save < 2; ++save) {
        BaseState base;
        base.folder = folder;
        QCOMPARE(BaseLoader::openBase(base).outcome, BaseLoader::OpenOutcome::Opened);
        // Opened and saved unchanged with default keeping; the files must stay byte-identical both
        // times, so the save writes back exactly the bytes it read.
        QVERIFY(!BaseLoader::saveRecordFiles(base, {}, {}, {}, BackupKeeping()).failed());
        QCOMPARE(keptFilesIn(folder), original);
    }
    // No other file is left in the folder, such as a lock or temporary file.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList(original.keys()));
    // Saving the same files again keeps nothing new.
    QCOMPARE(BackupGenerations(folder).list().size(), 1);
}

void TestBackups::commandLineListsAndRestores()
{
    const QString folder = m_base.folder;
    const Files original = keptFilesIn(folder);
    // Two saves keep two generations: the starting state with 60 books and the state after one
    // deletion with 59.
    QVERIFY(!saveChanged(5).failed());
    QVERIFY(!saveChanged(5).failed());
    const QVector<BackupGeneration> generations = BackupGenerations(folder).list();

    const CliRunner::Run listed = CliRunner::run({QStringLiteral("backups"), folder});
    QCOMPARE(listed.code, 0);
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The oldest line lists its generation's name, display time, 60 books, 8 authors, no loans and
    // the size.
    QCOMPARE(lines.last().split(u'\t'),
             (QStringList{generations.last().name, BackupGenerations::displayTime(generations.last()),
                          QStringLiteral("60 knih"), QStringLiteral("8 autorů"), QStringLiteral("bez výpůjček"),
                          QString::number(generations.last().size)}));
    QVERIFY(lines.first().contains(QStringLiteral("\t59 knih\t")));

    {
        // A program with the base open: refused, nothing changed.
        BaseLock program(folder);
        // A held BaseLock is what a program with the base open leaves, and restore must refuse to
        // work under it.
        QCOMPARE(program.tryLock(), BaseLock::Result::Locked);
        const Files before = keptFilesIn(folder);
        const CliRunner::Run refused = CliRunner::run({QStringLiteral("restore"), folder, generations.last().name});
        QCOMPARE(refused.code, 1);
        // Exit code 1 and stderr starting with the lock's own message.
        QVERIFY(refused.err.startsWith(program.heldMessage()));
        QCOMPARE(keptFilesIn(folder), before);
        QCOMPARE(BackupGenerations(folder).list().size(), 2);
    }

    const CliRunner::Run restored = CliRunner::run({QStringLiteral("restore"), folder, generations.last().name});
    QCOMPARE(restored.code, 0);
    QVERIFY2(restored.err.isEmpty(), qPrintable(restored.err));
    QCOMPARE(keptFilesIn(folder), original);
    // Three lines now, because the restore kept the replaced state as one more generation.
    QCOMPARE(CliRunner::run({QStringLiteral("backups"), folder}).out.count(u'\n'), 3);
    // The command line removes its own lock file when done.
    QVERIFY(!QFileInfo::exists(folder + BaseLock::FileName));

    const CliRunner::Run unknown = CliRunner::run({QStringLiteral("restore"), folder, QStringLiteral("včera")});
    QCOMPARE(unknown.code, 1);
    QVERIFY(unknown.err.contains(QStringLiteral("Záloha „včera“ neexistuje.")));
    // Listing a folder that does not exist fails with exit code 1.
    QCOMPARE(CliRunner::run({QStringLiteral("backups"), m_dir->filePath(QStringLiteral("nic"))}).code, 1);
}

QTEST_GUILESS_MAIN(TestBackups)
#include "test_backups.moc"

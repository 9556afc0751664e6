/*
 * Runs the command-line companion's storage commands in-process through CliRunner::run and checks
 * each result's exit code, standard output and standard error. Most tests first build a base with
 * "generate", either into a named subfolder of the shared m_dir or into a QTemporaryDir of their
 * own. Then they run the command under test and compare file bytes before and after, to prove that
 * a refused command wrote nothing. In these rows, usage mistakes end with code 2, refusals about
 * the folder or disk end with code 1, and success ends with 0. Tests that fake the free disk space
 * or hold a BaseLock undo that before the slot ends.
 */
#include "CliRun.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLock.h"
#include "core/storage/Cp1250.h"
#include "core/storage/DiskSpace.h"
#include "core/storage/RecordCodec.h"

#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using CliRunner::Run;
using CliRunner::run;

// Joins the four base files in a fixed order, putting '|' after each one, so the result changes
// even when bytes only move from one file to the next. Other files, such as the lock file or
// anything in a subfolder, are ignored.
QByteArray folderBytes(const QString &folder)
{
    QByteArray all;
    for (const QString &name : {BaseFiles::HeaderFile, BaseFiles::ItemsFile, BaseFiles::BookFile, BaseFiles::WriterFile})
        all += TestSupport::readAll(folder + u'/' + name) + '|';
    return all;
}

// Every file of a folder with its bytes, to prove a refused command wrote nothing.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    // QDir::Hidden brings in dot-files too. Subfolders are not listed, so a backup folder has to
    // be checked on its own, as fullDiskIsNamedAndNothingIsWritten does.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        contents.insert(name, TestSupport::readAll(folder + u'/' + name));
    return contents;
}

// Builds "generate DIR --books N" and appends the extra options, such as --writers or --force,
// after the count.
Run generate(const QString &folder, const QString &books, const QStringList &more = {})
{
    return run(QStringList{QStringLiteral("generate"), folder, QStringLiteral("--books"), books} + more);
}

// The lock file a program leaves behind when it ends without releasing it:
// the id of a process that has ended, this computer's name.
void leaveStaleLock(const QString &folder)
{
    QProcess ended;
    // The child is started and waited for until it ends, so its pid belongs to a process that is
    // no longer running. The test needs a program called "true" that QProcess can start.
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 pid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // Writes four lines: the dead pid, the program name, this computer's host name and this
    // computer's machine id. writingCommandsHonourTheLock expects a writing command to take over
    // this lock and remove it afterwards.
    TestSupport::writeAll(folder + u'/' + BaseLock::FileName,
                          QByteArray::number(pid) + "\nsvazkovna\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
                              QSysInfo::machineUniqueId() + '\n');
}

} // namespace

// The command-line companion's storage commands, run in-process.
class TestCli final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void generateIsReproducible();
    void infoDescribesTheBase();
    void check_data();
    void check();
    void resaveKeepsEveryByte();
    void fullDiskIsNamedAndNothingIsWritten();
    void everyCommandExplainsItself();
    void generatedIsbnsPassTheCheck();
    void refusals_data();
    void refusals();
    void generateRefusesAFolderWithABase_data();
    void generateRefusesAFolderWithABase();
    void generateForcedReplacesTheBase();
    void writingCommandsHonourTheLock_data();
    void writingCommandsHonourTheLock();
    void damagedBaseIsRefusedUnlessForced_data();
    void damagedBaseIsRefusedUnlessForced();
    void backupGenerationIsNeverWritten_data();
    void backupGenerationIsNeverWritten();

private:
    // Shared by every slot. Each test that uses it picks its own subfolder name, and tests that
    // need an empty folder create a QTemporaryDir of their own instead.
    QTemporaryDir m_dir;
};

void TestCli::generateIsReproducible()
{
    // The nested path does not exist yet, and it contains non-ASCII characters, so generate has to
    // create every folder on the way.
    const QString a = m_dir.filePath(QStringLiteral("a/hluboko/báze"));
    const QString b = m_dir.filePath(QStringLiteral("b"));
    QCOMPARE(run({QStringLiteral("generate"), a, QStringLiteral("--books"), QStringLiteral("500"),
                  QStringLiteral("--writers"), QStringLiteral("30"), QStringLiteral("--seed"), QStringLiteral("7")})
                 .code,
             0);
    QCOMPARE(run({QStringLiteral("generate"), b, QStringLiteral("--books"), QStringLiteral("500"),
                  QStringLiteral("--writers"), QStringLiteral("30"), QStringLiteral("--seed"), QStringLiteral("7")})
                 .code,
             0);
    // Both runs use the same counts and seed 7, so all four files must match byte for byte.
    QCOMPARE(folderBytes(a), folderBytes(b));
    // The writer file holds exactly 30 fixed-size records and nothing else, such as a header.
    QCOMPARE(QFileInfo(a + QStringLiteral("/writers.svd")).size(), 30 * RecordCodec::WriterSize);
}

void TestCli::infoDescribesTheBase()
{
    const QString folder = m_dir.filePath(QStringLiteral("info"));
    const Run generated = run({QStringLiteral("generate"), folder, QStringLiteral("--books"), QStringLiteral("40"),
                               QStringLiteral("--writers"), QStringLiteral("3")});
    QCOMPARE(generated.code, 0);
    QCOMPARE(generated.out, QStringLiteral("Vytvořeno: 40 knih, 3 autoři.\n"));
    const Run info = run({QStringLiteral("info"), folder});
    QCOMPARE(info.code, 0);
    // "139" is the version that the header bytes in check_data also start with.
    QVERIFY(info.out.contains(QStringLiteral("version: 139\n")));
    // The generated base's items file lists all 26 item numbers, from 0 to 25.
    QVERIFY(info.out.contains(QStringLiteral("items: 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25\n")));
    QVERIFY(info.out.contains(QStringLiteral("Přírůstkové číslo")));
    QVERIFY(info.out.contains(QStringLiteral("books: 40\n")));
    QVERIFY(info.out.contains(QStringLiteral("writers: 3\n")));
}

void TestCli::check_data()
{
    // Each row builds a base from raw bytes: the header, the items file text ("-" means no items
    // file at all), the sizes of the all-zero book and writer files, and the message fragments the
    // check must print.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<int>("bookBytes");
    QTest::addColumn<int>("writerBytes");
    QTest::addColumn<QStringList>("problems");
    // 63 bytes: the version followed by 60 blanks.
    const QByteArray good = "139" + QByteArray(60, ' ');
    // An all-zero book record has a copies length of zero and no copies text, so 1865 bytes make
    // one record and this file holds two. The "cut writer file" row shows that 6390 bytes make one
    // writer record.
    QTest::newRow("sound") << good << QByteArray(" 0 \r\n") << 1865 * 2 << 6390 << QStringList();
    QTest::newRow("short header") << QByteArray("139") << QByteArray(" 0 \r\n") << 0 << 0
                                  << QStringList{QStringLiteral("kratší")};
    QTest::newRow("old version") << "138" + QByteArray(60, ' ') << QByteArray(" 0 \r\n") << 0 << 0
                                 << QStringList{QStringLiteral("„138“")};
    QTest::newRow("NUL version") << QByteArray(63, '\0') << QByteArray(" 0 \r\n") << 0 << 0
                                 << QStringList{QStringLiteral("main.svd je poškozená")};
    QTest::newRow("no items file") << good << QByteArray("-") << 0 << 0 << QStringList{QStringLiteral("items.svd")};
    // Item 26 lies past the 0–25 range, and the message names the second line of the items file.
    QTest::newRow("item 26") << good << QByteArray(" 1 \r\n 26 \r\n") << 0 << 0
                             << QStringList{QStringLiteral("Řádek 2")};
    // 1865 + 100 bytes is one whole record plus part of another, so the check reports record 2,
    // counting from 1.
    QTest::newRow("cut book file") << good << QByteArray(" 0 \r\n") << 1865 + 100 << 0
                                   << QStringList{QStringLiteral("záznamu 2")};
    QTest::newRow("cut writer file") << good << QByteArray(" 0 \r\n") << 0 << 6390 + 5
                                     << QStringList{QStringLiteral("writers.svd končí uprostřed záznamu 2")};
}

void TestCli::check()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, items);
    QFETCH(int, bookBytes);
    QFETCH(int, writerBytes);
    QFETCH(QStringList, problems);
    QTemporaryDir dir;
    // The trailing slash is there because the BaseFiles names are appended directly.
    const QString folder = dir.path() + u'/';
    TestSupport::writeAll(folder + BaseFiles::HeaderFile, header);
    if (items != "-")
        TestSupport::writeAll(folder + BaseFiles::ItemsFile, items);
    TestSupport::writeAll(folder + BaseFiles::BookFile, QByteArray(bookBytes, '\0'));
    TestSupport::writeAll(folder + BaseFiles::WriterFile, QByteArray(writerBytes, '\0'));
    const Run check = run({QStringLiteral("check"), dir.path()});
    // check exits with 1 whenever it reports any problem.
    QCOMPARE(check.code, problems.isEmpty() ? 0 : 1);
    for (const QString &problem : problems)
        QVERIFY2(check.out.contains(problem), qPrintable(check.out));
    // Each problem takes one line, and a sound base still prints one line, so the line count is
    // max(1, problems).
    QCOMPARE(check.out.count(u'\n'), std::max<qsizetype>(1, problems.size()));
}

void TestCli::resaveKeepsEveryByte()
{
    const QString folder = m_dir.filePath(QStringLiteral("resave"));
    QCOMPARE(run({QStringLiteral("generate"), folder, QStringLiteral("--books"), QStringLiteral("300"),
                  QStringLiteral("--writers"), QStringLiteral("12")})
                 .code,
             0);
    const QByteArray before = folderBytes(folder);
    QCOMPARE(run({QStringLiteral("resave"), folder}).code, 0);
    // resave writes back exactly the bytes it read from a generated base.
    QCOMPARE(folderBytes(folder), before);
}

// Too little room for the new files beside the old ones: the command says
// so in numbers, asks no window's question and leaves every file as it was.
void TestCli::fullDiskIsNamedAndNothingIsWritten()
{
    const QString folder = m_dir.filePath(QStringLiteral("plny"));
    QCOMPARE(run({QStringLiteral("generate"), folder, QStringLiteral("--books"), QStringLiteral("1200"),
                  QStringLiteral("--writers"), QStringLiteral("12")})
                 .code,
             0);
    const QByteArray before = folderBytes(folder);
    // Free space now reports 1536 KiB, which the expected message shows as 1 MB.
    DiskSpace::setSource([](const QString &) { return qint64(1536 * 1024); });
    const Run refused = run({QStringLiteral("resave"), folder});
    // Resets the source before any check: a failing QCOMPARE returns from the slot and would
    // otherwise leave the fake source in place for the tests that follow.
    DiskSpace::setSource({});
    QCOMPARE(refused.code, 1);
    // 1200 books and 12 writers take a little over 2 MB.
    QVERIFY2(refused.err.startsWith(
                 QStringLiteral("Na disku není dost místa: uložení potřebuje asi 3 MB, volných je 1 MB.")),
             qPrintable(refused.err));
    // Neither the window's retry question nor the unknown-error text may appear in command-line
    // output.
    QVERIFY(!refused.err.contains(QStringLiteral("Zkusit akci")));
    QVERIFY(!refused.err.contains(QStringLiteral("Neznámá chyba")));
    QCOMPARE(folderBytes(folder), before);
    // The refusal comes before any backup is made. folderBytes does not look into subfolders, so
    // this check is needed on its own.
    QVERIFY(!QDir(folder + QStringLiteral("/Zálohy")).exists());
}

// "CMD --help" prints the command's usage and succeeds, for every command,
// touching nothing; the help names the item numbers 0–25.
void TestCli::everyCommandExplainsItself()
{
    // Every registered command must answer --help on standard output, with its own name in the
    // usage line and nothing on standard error.
    for (const auto &command : allCommands()) {
        const Run help = run({command->name(), QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        QVERIFY2(help.out.startsWith(QStringLiteral("Použití: svazkovna-cli %1 ").arg(command->name())),
                 qPrintable(help.out));
        QCOMPARE(help.err, QString());
    }
    const Run general = run({QStringLiteral("--help")});
    QCOMPARE(general.code, 0);
    // The item list aligns its numbers to the right in four columns, so item 0 is written as "
    // 0" and item 23 as "  23".
    QVERIFY(general.out.contains(QStringLiteral("\n   0  Jméno knihy\n")));
    QVERIFY(general.out.contains(QStringLiteral("\n  23  Přírůstkové číslo\n")));
    QVERIFY(general.out.contains(QStringLiteral("\n  25  ")));
    const Run exportHelp = run({QStringLiteral("export-html"), QStringLiteral("--help")});
    QVERIFY2(exportHelp.out.contains(QStringLiteral("\n   1  Jméno autora\n")), qPrintable(exportHelp.out));
}

// A generated base holds valid ISBNs: "check" finds nothing to warn about.
void TestCli::generatedIsbnsPassTheCheck()
{
    const QString folder = m_dir.filePath(QStringLiteral("isbn"));
    QCOMPARE(run({QStringLiteral("generate"), folder, QStringLiteral("--books"), QStringLiteral("500"),
                  QStringLiteral("--writers"), QStringLiteral("5")})
                 .code,
             0);
    const Run check = run({QStringLiteral("check"), folder});
    QCOMPARE(check.code, 0);
    QVERIFY2(!check.out.contains(QStringLiteral("ISBN")), qPrintable(check.out.left(400)));
    // A clean base gives exactly the one line that a sound check prints.
    QCOMPARE(check.out.count(u'\n'), 1);
}

void TestCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // This folder is never created. The usage rows fail before using it, and "info" finds no base
    // there.
    const QString none = m_dir.filePath(QStringLiteral("nic"));
    // With no command, the usage text that lists the commands, "generate" among them, goes to
    // standard error.
    QTest::newRow("no command") << QStringList() << 2 << QStringLiteral("generate");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("smaž")} << 2 << QStringLiteral("Neznámý příkaz");
    QTest::newRow("generate without count") << QStringList{QStringLiteral("generate"), none} << 2 << QStringLiteral("Použití");
    QTest::newRow("negative count") << QStringList{QStringLiteral("generate"), none, QStringLiteral("--books"), QStringLiteral("-3")}
                                    << 2 << QStringLiteral("nezáporná");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("info"), none, QStringLiteral("--x")} << 2
                                    << QStringLiteral("Neznámá volba");
    QTest::newRow("not a base") << QStringList{QStringLiteral("info"), none} << 1
                                << QStringLiteral("neobsahuje databázi programu 'Svazkovna'");
}

void TestCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Run result = run(args);
    QCOMPARE(result.code, code);
    // Only standard error is checked, and it is printed in full if the check fails.
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

void TestCli::generateRefusesAFolderWithABase_data()
{
    // Each entry is "name=bytes" and is split at the first '='; an empty part after '=' makes an
    // empty file.
    QTest::addColumn<QByteArrayList>("files"); // name=bytes
    QTest::addColumn<QString>("named");

    // "139", then the name padded to 30 bytes in the code page, then 30 blanks. That makes 63
    // bytes, like the sound header in check_data, and the name in the middle is what the refusal
    // quotes as the base's name.
    const QByteArray header = "main.svd=139" + Cp1250::encode(u"Rodinná knihovna").leftJustified(30, ' ') +
                              QByteArray(30, ' ');
    QTest::newRow("a whole base") << QByteArrayList{header, "items.svd= 0 \r\n", "base.svd=", "writers.svd="}
                                  << QStringLiteral("je databáze 'Rodinná knihovna'");
    // Without a name in the header, the message lists the base files it found in parentheses. A
    // single file gets the singular wording used in the next two rows.
    QTest::newRow("header without a name") << QByteArrayList{"main.svd=139", "writers.svd=w"}
                                           << QStringLiteral("jsou soubory databáze (main.svd, writers.svd)");
    QTest::newRow("writers only") << QByteArrayList{"writers.svd=w"} << QStringLiteral("je soubor databáze writers.svd");
    // memoar.svd alone is enough for the folder to count as holding base files.
    QTest::newRow("remembered lists only") << QByteArrayList{"memoar.svd=m"}
                                           << QStringLiteral("je soubor databáze memoar.svd");
    QTest::newRow("books and items") << QByteArrayList{"items.svd= 0 \r\n", "base.svd=b"}
                                     << QStringLiteral("jsou soubory databáze (items.svd, base.svd)");
}

void TestCli::generateRefusesAFolderWithABase()
{
    QFETCH(QByteArrayList, files);
    QFETCH(QString, named);
    QTemporaryDir dir;
    for (const QByteArray &file : files) {
        const qsizetype eq = file.indexOf('=');
        TestSupport::writeAll(dir.filePath(QString::fromLatin1(file.left(eq))), file.mid(eq + 1));
    }
    const auto before = folderContents(dir.path());
    const Run refused = generate(dir.path(), QStringLiteral("5"));
    QCOMPARE(refused.code, 1);
    // The message names the folder and, in the same sentence, what it found there. The message
    // must also mention --force.
    QVERIFY2(refused.err.contains(QStringLiteral("Ve složce %1 již %2.").arg(dir.path(), named)),
             qPrintable(refused.err));
    QVERIFY(refused.err.contains(QStringLiteral("--force")));
    QVERIFY(refused.out.isEmpty());
    // The folder is unchanged, with no file added or removed, which also means no lock file was
    // left behind.
    QCOMPARE(folderContents(dir.path()), before);
}

void TestCli::generateForcedReplacesTheBase()
{
    const QString folder = m_dir.filePath(QStringLiteral("přepsaná"));
    // The first base is large enough that any replacement would change its bytes.
    QCOMPARE(generate(folder, QStringLiteral("300"), {QStringLiteral("--writers"), QStringLiteral("30")}).code, 0);
    const QByteArray big = folderBytes(folder);
    // Without --force, generating into a folder that holds a base is refused and the files stay as
    // they were.
    QCOMPARE(generate(folder, QStringLiteral("5")).code, 1);
    QCOMPARE(folderBytes(folder), big);

    QCOMPARE(generate(folder, QStringLiteral("5"), {QStringLiteral("--force")}).code, 0);
    // --writers is not given, so the forced base has no writers and an empty writer file.
    QCOMPARE(QFileInfo(folder + QStringLiteral("/writers.svd")).size(), 0);
    const Run info = run({QStringLiteral("info"), folder});
    QVERIFY(info.out.contains(QStringLiteral("books: 5\n")));
    // generate releases its lock when it finishes.
    QVERIFY(!QFileInfo::exists(folder + u'/' + BaseLock::FileName));

    // The "help" command shows the generate usage line, --force included.
    const Run help = run({QStringLiteral("help")});
    QVERIFY(help.out.contains(QStringLiteral("generate DIR --books N [--writers M] [--seed S] [--force]")));
}

void TestCli::writingCommandsHonourTheLock_data()
{
    QTest::addColumn<QStringList>("args"); // after the command, which gets the folder first
    QTest::addColumn<bool>("base");        // the folder holds a base before the command

    QTest::newRow("generate into an empty folder") << QStringList{QStringLiteral("generate"), QStringLiteral("--books"),
                                                                  QStringLiteral("4")}
                                                   << false;
    QTest::newRow("generate --force") << QStringList{QStringLiteral("generate"), QStringLiteral("--books"),
                                                     QStringLiteral("4"), QStringLiteral("--force")}
                                      << true;
    QTest::newRow("resave") << QStringList{QStringLiteral("resave")} << true;
}

void TestCli::writingCommandsHonourTheLock()
{
    QFETCH(QStringList, args);
    QFETCH(bool, base);
    QTemporaryDir dir;
    const QString folder = dir.path();
    if (base)
        QCOMPARE(generate(folder, QStringLiteral("12"), {QStringLiteral("--writers"), QStringLiteral("2")}).code, 0);
    QStringList command = args;
    // The folder goes right after the command name, where every command expects DIR.
    command.insert(1, folder);

    // Held by a running program: refused with the lock's message, nothing written.
    {
        // This test process takes the lock itself, standing in for a running program.
        BaseLock program(folder);
        QCOMPARE(program.tryLock(), BaseLock::Result::Locked);
        const auto before = folderContents(folder);
        const Run refused = run(command);
        QCOMPARE(refused.code, 1);
        // The refusal starts with the same text that the holding lock gives through heldMessage.
        QVERIFY2(refused.err.startsWith(program.heldMessage()), qPrintable(refused.err));
        QVERIFY(refused.out.isEmpty());
        QCOMPARE(folderContents(folder), before);
        // The command did not take the lock away from its live holder.
        QVERIFY(program.isLocked());
    }
    // Leaving the block destroys the BaseLock, and destroying it removes the lock file.
    QVERIFY(!QFileInfo::exists(folder + u'/' + BaseLock::FileName));

    // Left behind by a program that ended: taken over, and released after.
    leaveStaleLock(folder);
    const Run done = run(command);
    QCOMPARE(done.code, 0);
    QVERIFY2(done.err.isEmpty(), qPrintable(done.err));
    QVERIFY(!QFileInfo::exists(folder + u'/' + BaseLock::FileName));
    // holdsBase must accept the folder after the command, whether generate created the base or
    // resave rewrote it.
    QVERIFY(holdsBase(folder));
}

// The damaged-base and backup slots are defined after the main macro and the moc include. They are
// declared in the class, so that placement is enough.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"

// A book file with a copies length gone wrong in record 31 of 60: the
// commands that only read refuse it unless forced, with the damage named;
// the ones that write refuse it always; check reports the record and its
// byte. Nothing is written into the folder.
void TestCli::damagedBaseIsRefusedUnlessForced_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // The fragment expected on standard output; an empty value means standard output is not
    // checked.
    QTest::addColumn<QString>("out");
    const QString html = m_dir.filePath(QStringLiteral("damaged.htm"));
    const QString xls = m_dir.filePath(QStringLiteral("damaged.xls"));
    QTest::newRow("check") << QStringList{QStringLiteral("check")} << 1 << QStringLiteral("záznamu 31 (bajt ");
    QTest::newRow("info") << QStringList{QStringLiteral("info")} << 1 << QString();
    // Forced reading stops at the damage and keeps the 30 books before it.
    QTest::newRow("info forced") << QStringList{QStringLiteral("info"), QStringLiteral("--force")} << 0
                                 << QStringLiteral("books: 30\n");
    QTest::newRow("stats") << QStringList{QStringLiteral("stats")} << 1 << QString();
    QTest::newRow("stats forced") << QStringList{QStringLiteral("stats"), QStringLiteral("--force")} << 0
                                  << QStringLiteral("books: 30\n");
    // The export targets lie in m_dir, outside the base folder, so even a forced export leaves the
    // folder's contents unchanged.
    QTest::newRow("export-html") << QStringList{QStringLiteral("export-html"), html} << 1 << QString();
    QTest::newRow("export-html forced") << QStringList{QStringLiteral("export-html"), html, QStringLiteral("--force")}
                                        << 0 << QString();
    // export-xls has no forced row; only its refusal is checked here.
    QTest::newRow("export-xls") << QStringList{QStringLiteral("export-xls"), xls} << 1 << QString();
    QTest::newRow("resave") << QStringList{QStringLiteral("resave")} << 1 << QString();
}

void TestCli::damagedBaseIsRefusedUnlessForced()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QTemporaryDir dir;
    const QString folder = dir.path();
    QCOMPARE(generate(folder, QStringLiteral("60")).code, 0);
    QFile::remove(folder + u'/' + BaseLock::FileName);
    QByteArray books = TestSupport::readAll(folder + u'/' + BaseFiles::BookFile);
    qint64 offset = 0;
    // Each record is BookFixedSize bytes plus its own copies text, whose length copiesLength
    // reads. After 30 steps, offset is the start of the 31st record, which is index 30.
    for (int i = 0; i < 30; ++i)
        offset += RecordCodec::BookFixedSize + RecordCodec::copiesLength(books.constData() + offset);
    // Overwrites the second byte of that record's copies length, so its stated copies text no
    // longer matches the bytes behind it.
    books[offset + RecordCodec::CopiesLengthOffset + 1] = char(0x70);
    TestSupport::writeAll(folder + u'/' + BaseFiles::BookFile, books);
    const auto before = folderContents(folder);

    args.insert(1, folder);
    const Run result = run(args);
    QCOMPARE(result.code, code);
    if (!out.isEmpty())
        QVERIFY2(result.out.contains(out), qPrintable(result.out));
    if (args.first() == QStringLiteral("check"))
        QVERIFY2(result.out.contains(QString::number(offset)), qPrintable(result.out));
    else
        QVERIFY2(result.err.contains(QStringLiteral("poškozený od záznamu 31")), qPrintable(result.err));
    QCOMPARE(folderContents(folder), before);
}

// A generation inside "Zálohy/" holds base files but is no base to write:
// the writing commands refuse it before taking a lock, the reading ones read it.
void TestCli::backupGenerationIsNeverWritten_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // Writing commands must refuse a backup generation with code 1, and reading commands such as
    // info read it with 0.
    QTest::newRow("resave") << QStringList{QStringLiteral("resave")} << 1;
    // restore is given an argument after the folder so that it reaches the backup check rather
    // than a usage error.
    QTest::newRow("restore") << QStringList{QStringLiteral("restore"), QStringLiteral("x")} << 1;
    QTest::newRow("generate") << QStringList{QStringLiteral("generate"), QStringLiteral("--books"),
                                             QStringLiteral("3"), QStringLiteral("--force")} << 1;
    QTest::newRow("info") << QStringList{QStringLiteral("info")} << 0;
}

void TestCli::backupGenerationIsNeverWritten()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QTemporaryDir dir;
    QCOMPARE(generate(dir.path(), QStringLiteral("5")).code, 0);
    // A dated subfolder of "Zálohy" inside a real base folder.
    const QString generation = dir.path() + QStringLiteral("/Zálohy/2026-12-13_120000");
    QVERIFY(QDir().mkpath(generation));
    // Only the header, items and book files are copied, so the generation has no writer file, and
    // info must still read it.
    for (const QString &name : {BaseFiles::HeaderFile, BaseFiles::ItemsFile, BaseFiles::BookFile})
        QVERIFY(QFile::copy(dir.path() + u'/' + name, generation + u'/' + name));
    const auto before = folderContents(generation);

    args.insert(1, generation);
    const Run result = run(args);
    QCOMPARE(result.code, code);
    // A refusal names the backup on standard error.
    if (code != 0)
        QVERIFY2(result.err.contains(QStringLiteral("záloha")), qPrintable(result.err));
    QCOMPARE(folderContents(generation), before);
}

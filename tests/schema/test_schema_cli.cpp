/*
 * Runs the import-tmd and make-sample commands in-process through CliRunner::run, checks their
 * exit codes, stdout, stderr and the files they leave, and opens the results with BaseLoader. Exit
 * code 0 means success, 1 a refused input or folder, and 2 a usage error; in every failing case
 * the target folder must be left as it was or never created. The lock tests hold a BaseLock on the
 * target folder to show that both commands refuse to write under it. The sample base shipped in
 * the resources is rebuilt from its text source and compared byte for byte.
 */
#include "CliRun.h"
#include "core/schema/BaseCreator.h"
#include "core/schema/SampleBase.h"
#include "core/schema/SchemaMessages.h"
#include "core/schema/TmdImporter.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/BaseLock.h"
#include "core/storage/Cp1250.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using CliRunner::Run;
using CliRunner::run;

// Builds an input file: the signature, 100 spaces, then one record per book holding "Kniha i" in
// CP1250, padded with spaces to RecordSize. For example, olderFile("TM112", 2) gives 105 bytes
// plus two records. The tests show signatures TM112 and TM200 accepted and TM111 refused as too
// old.
QByteArray olderFile(const QByteArray &signature, int records)
{
    QByteArray file = signature + QByteArray(100, ' ');
    for (int i = 0; i < records; ++i)
        file += Cp1250::encode(QStringLiteral("Kniha %1").arg(i)).leftJustified(TmdImporter::RecordSize, ' ');
    return file;
}

// Both paths lie under the resources folder given by SVAZKOVNA_RESOURCES; the folder path ends in
// a slash so that file names can be appended directly.
const QString SampleSource = QStringLiteral(SVAZKOVNA_RESOURCES "/sample/ukazkova-knihovna.txt");
const QString SampleFolder = QStringLiteral(SVAZKOVNA_RESOURCES "/sample/Ukazkova-knihovna/");

} // namespace

// The commands that make new bases, run in-process, and the sample base.
class TestSchemaCli final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void importMakesABase();
    void importOptions();
    void importRefusals_data();
    void importRefusals();
    void importRefusesAFolderWithABase_data();
    void importRefusesAFolderWithABase();
    void writingCommandsHonourTheLock_data();
    void writingCommandsHonourTheLock();
    void usageErrors_data();
    void usageErrors();
    void sampleMatchesItsSource();
    void sampleSourceErrors_data();
    void sampleSourceErrors();

private:
    QTemporaryDir m_dir;
};

void TestSchemaCli::importMakesABase()
{
    const QString tmd = m_dir.filePath(QStringLiteral("knihy.tmd"));
    TestSupport::writeAll(tmd, olderFile("TM112", 25));
    // The target folder and its two parent folders do not exist, so the import must create the
    // whole path.
    const QString folder = m_dir.filePath(QStringLiteral("nová/hluboko/báze"));
    const Run result = run({QStringLiteral("import-tmd"), tmd, folder});
    QCOMPARE(result.code, 0);
    QVERIFY(result.err.isEmpty());
    // Standard output reports the number of imported books.
    QVERIFY(result.out.contains(QStringLiteral("25")));

    BaseState base;
    base.folder = folder;
    QCOMPARE(BaseLoader::openBase(base).outcome, BaseLoader::OpenOutcome::Opened);
    QCOMPARE(base.books.count(), 25);
    QCOMPARE(CleanFixed(base.books[24].title), QStringLiteral("Kniha 24"));
    // Without options, the base gets basicItems and the default name and owner from
    // SchemaMessages.
    QCOMPARE(QVector<qint32>(base.VisibleItems.begin(), base.VisibleItems.end()), BaseCreator::basicItems());
    QCOMPARE(CleanFixed(base.header.name), SchemaMessages::NewBaseName);
    QCOMPARE(CleanFixed(base.header.owner), SchemaMessages::NewBaseOwner);
}

void TestSchemaCli::importOptions()
{
    const QString tmd = m_dir.filePath(QStringLiteral("volby.tmd"));
    // The trailing bytes make an incomplete last record. It is still imported as a second book,
    // and the output says the file was incomplete.
    TestSupport::writeAll(tmd, olderFile("TM200", 1) + "useknutý");
    const QString folder = m_dir.filePath(QStringLiteral("volby"));
    const Run result = run({QStringLiteral("import-tmd"), tmd, folder, QStringLiteral("--name"),
                            QStringLiteral("Stará knihovna"), QStringLiteral("--owner"), QStringLiteral("Dědeček"),
                            QStringLiteral("--items"), QStringLiteral("0,5,1")});
    QCOMPARE(result.code, 0);
    QVERIFY(result.out.contains(QStringLiteral("neúplný")));
    BaseState base;
    base.folder = folder;
    QCOMPARE(BaseLoader::openBase(base).outcome, BaseLoader::OpenOutcome::Opened);
    QCOMPARE(base.books.count(), 2);
    QCOMPARE(CleanFixed(base.header.name), QStringLiteral("Stará knihovna"));
    QCOMPARE(CleanFixed(base.header.owner), QStringLiteral("Dědeček"));
    // --items keeps the given order, 0, 5, 1, rather than sorting it.
    QCOMPARE(QVector<qint32>(base.VisibleItems.begin(), base.VisibleItems.end()), (QVector<qint32>{0, 5, 1}));
}

void TestSchemaCli::importRefusals_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no such file
    QTest::addColumn<QString>("message");

    QTest::newRow("text file") << QByteArray("Nákupní seznam: chléb, mléko\r\n")
                               << QStringLiteral("Vybraný soubor není databáze programu 'Tomarium'...");
    QTest::newRow("too old") << olderFile("TM111", 3)
                             << QStringLiteral("Tato databáze byla vytvořena starší verzí programu.\r\n"
                                               "Tato verze umožňuje otevřít databázi vytvořenou minimálně ve verzi "
                                               "1.1.2\r\n\r\n");
    QTest::newRow("missing") << QByteArray()
                             << QStringLiteral("Soubor nelze otevřít.... Zkuste vybrat jinou bázi, nebo jiné umístění");
}

void TestSchemaCli::importRefusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const QString tmd = m_dir.filePath(QStringLiteral("odmítnutý.tmd"));
    // Removes any file an earlier row left, so the missing row really finds no file.
    QFile::remove(tmd);
    if (!file.isEmpty())
        TestSupport::writeAll(tmd, file);
    const QString folder = m_dir.filePath(QStringLiteral("odmítnutá"));
    const Run result = run({QStringLiteral("import-tmd"), tmd, folder});
    // Refusals exit with 1 and write only to stderr; messages are matched by prefix.
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.startsWith(message), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
    // Nothing is left behind, not even the folder made for the base.
    QVERIFY(!QFileInfo::exists(folder));
}

void TestSchemaCli::importRefusesAFolderWithABase_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("named");
    // Three things mark a folder as holding a base: a base made by an earlier import, a lone
    // writers file or a lone memo file. Each refusal names the folder and what was found.
    QTest::newRow("a base with a name") << QString() << QStringLiteral("je databáze 'Moje přečtené knihy'");
    QTest::newRow("writers left alone") << BaseFiles::WriterFile << QStringLiteral("je soubor databáze writers.svd");
    QTest::newRow("remembered lists") << BaseFiles::MemoFile << QStringLiteral("je soubor databáze memoar.svd");
}

void TestSchemaCli::importRefusesAFolderWithABase()
{
    QFETCH(QString, file);
    QFETCH(QString, named);
    const QString tmd = m_dir.filePath(QStringLiteral("do-plné.tmd"));
    TestSupport::writeAll(tmd, olderFile("TM112", 4));
    // Each row gets a fresh temporary folder, so one row's files never make another row's folder
    // look like a base.
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    if (file.isEmpty()) {
        // A base the import made before: a second import must not mix into it.
        QCOMPARE(run({QStringLiteral("import-tmd"), tmd, folder}).code, 0);
    } else {
        TestSupport::writeAll(folder + file, "user's");
    }
    // Snapshots every file's bytes to show the refused import changes, adds and removes nothing.
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        before.insert(name, TestSupport::readAll(folder + name));

    const Run refused = run({QStringLiteral("import-tmd"), tmd, folder});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.startsWith(QStringLiteral("Ve složce %1 již %2.").arg(folder, named)),
             qPrintable(refused.err));
    QVERIFY(refused.out.isEmpty());
    QMap<QString, QByteArray> after;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        after.insert(name, TestSupport::readAll(folder + name));
    QCOMPARE(after, before);
}

void TestSchemaCli::writingCommandsHonourTheLock_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("import-tmd") << QStringLiteral("import-tmd");
    QTest::newRow("make-sample") << QStringLiteral("make-sample");
}

void TestSchemaCli::writingCommandsHonourTheLock()
{
    QFETCH(QString, command);
    const QString tmd = m_dir.filePath(QStringLiteral("zamčená.tmd"));
    TestSupport::writeAll(tmd, olderFile("TM112", 2));
    QTemporaryDir dir;
    // make-sample takes the sample source in the place where import-tmd takes the input file.
    const QStringList args{command, command == QStringLiteral("import-tmd") ? tmd : SampleSource, dir.path()};
    {
        BaseLock program(dir.path());
        // The test itself holds the lock on the target folder while the command runs.
        QCOMPARE(program.tryLock(), BaseLock::Result::Locked);
        const Run refused = run(args);
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.startsWith(program.heldMessage()), qPrintable(refused.err));
        // Hidden files are listed too, and the lock file must be the only file, so the refused
        // command wrote nothing at all.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{BaseLock::FileName});
    }
    // Once the program has closed the base, the command goes through and lets go.
    QCOMPARE(run(args).code, 0);
    // After success, the folder holds a base and no lock file remains.
    QVERIFY(holdsBase(dir.path()));
    QVERIFY(!QFileInfo::exists(dir.filePath(BaseLock::FileName)));
}

void TestSchemaCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // These paths are relative; no run may get far enough to create folder b in the working
    // directory.
    const QString tmd = QStringLiteral("a.tmd");
    const QString dir = QStringLiteral("b");
    const QString items = QStringLiteral("--items");
    QTest::newRow("no arguments") << QStringList{} << QStringLiteral("Použití:");
    QTest::newRow("folder missing") << QStringList{tmd} << QStringLiteral("Použití:");
    QTest::newRow("three positionals") << QStringList{tmd, dir, dir} << QStringLiteral("Použití:");
    QTest::newRow("unknown option") << QStringList{tmd, dir, QStringLiteral("--barva")} << QStringLiteral("--barva");
    QTest::newRow("name without value") << QStringList{tmd, dir, QStringLiteral("--name")}
                                        << QStringLiteral("--name");
    // Item indexes must lie between 0 and 25, so 26 is refused. The presence and order rules match
    // the item picker's refusal in base wording.
    QTest::newRow("item 26") << QStringList{tmd, dir, items, QStringLiteral("0,1,26")}
                             << QStringLiteral("0 až 25");
    QTest::newRow("no author") << QStringList{tmd, dir, items, QStringLiteral("0,2")}
                               << QStringLiteral("Každá báze musí obsahovat minimálně tyto položky: ");
    QTest::newRow("author first") << QStringList{tmd, dir, items, QStringLiteral("1,0")}
                                  << QStringLiteral("Jako první položka musí být vždy nastaveno 'Jméno knihy'");
}

void TestSchemaCli::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run result = run(QStringList{QStringLiteral("import-tmd")} + args);
    // Usage errors exit with 2, not the 1 used for refused inputs.
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(QStringLiteral("b")));
}

void TestSchemaCli::sampleMatchesItsSource()
{
    // The checked-in base files are exactly what the source text makes.
    const QString made = m_dir.filePath(QStringLiteral("ukázka"));
    const Run result = run({QStringLiteral("make-sample"), SampleSource, made});
    QCOMPARE(result.code, 0);
    // Compares the four base files byte for byte; on a mismatch, the message says how to
    // regenerate the checked-in copy.
    for (const QString &file : {BaseFiles::HeaderFile, BaseFiles::ItemsFile, BaseFiles::BookFile,
                                BaseFiles::WriterFile}) {
        QVERIFY2(TestSupport::readAll(made + u'/' + file) == TestSupport::readAll(SampleFolder + file),
                 qPrintable(file + QStringLiteral(" differs; run make-sample to refresh the sample base")));
    }
    // The file lists must also match, so make-sample writes no extra file and the sample folder
    // holds nothing extra.
    QCOMPARE(QDir(SampleFolder).entryList(QDir::Files), QDir(made).entryList(QDir::Files));

    BaseState base;
    base.folder = SampleFolder;
    // Opens only the header and items of the checked-in folder, which is enough to check its name.
    QCOMPARE(BaseLoader::openHeaderAndItems(base).outcome, BaseLoader::OpenOutcome::Opened);
    QCOMPARE(CleanFixed(base.header.name), QStringLiteral("Ukázková knihovna"));
    BaseState loaded;
    QString error;
    // Parses the source directly to count books and writers without going through the written
    // files.
    QVERIFY(SampleBase::parse(TestSupport::readAll(SampleSource), loaded, &error));
    QVERIFY(loaded.books.count() >= 35);
    QVERIFY(loaded.writers.count() >= 5);
    // Every writer of the sample has a book in it.
    for (const WriterRecord &writer : loaded.writers) {
        bool found = false;
        for (const BookRecord &book : loaded.books)
            found = found || CleanFixed(book.author) == CleanFixed(writer.name);
        QVERIFY2(found, qPrintable(CleanFixed(writer.name)));
    }
}

void TestSchemaCli::sampleSourceErrors_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("error");

    const QByteArray head = "Jméno báze: B\nPoložky: 0, 1\n";
    QTest::newRow("unknown key") << head + "[kniha]\nJméno knihy: A\nJméno autora: B\nBarva: modrá\n"
                                 << QStringLiteral("Řádek 6: neznámá položka Barva");
    QTest::newRow("too long") << head + "[kniha]\nJméno knihy: A\nJméno autora: " + QByteArray(31, 'x') + '\n'
                              << QStringLiteral("Řádek 5: text je delší než 30 znaků");
    QTest::newRow("outside cp1250") << head + "[kniha]\nJméno knihy: Cien años\nJméno autora: B\n"
                                    << QStringLiteral("Řádek 4: znak ñ nelze v bázi uložit");
    QTest::newRow("book without author") << head + "\n[kniha]\nJméno knihy: A\n"
                                         << QStringLiteral("Řádek 4: kniha musí mít jméno knihy i jméno autora");
    // A missing items line gives an error with no line number.
    QTest::newRow("no items") << QByteArray("Jméno báze: B\n") << QStringLiteral("chybí jméno báze nebo položky");
    QTest::newRow("author first") << QByteArray("Jméno báze: B\nPoložky: 1, 0\n")
                                  << QStringLiteral("Řádek 2: položky musí začínat jménem knihy a obsahovat jméno "
                                                    "autora");
}

void TestSchemaCli::sampleSourceErrors()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, error);
    const QString path = m_dir.filePath(QStringLiteral("zdroj.txt"));
    TestSupport::writeAll(path, source);
    const QString folder = m_dir.filePath(QStringLiteral("chybná"));
    const Run result = run({QStringLiteral("make-sample"), path, folder});
    QCOMPARE(result.code, 1);
    // The whole trimmed stderr is compared rather than a prefix, and the failed run must not
    // create the target folder.
    QCOMPARE(result.err.trimmed(), error);
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_GUILESS_MAIN(TestSchemaCli)
#include "test_schema_cli.moc"

/*
 * Exercises the template layer through its public calls: TemplateFile::parse and bytes for the
 * file format, TemplateStore for listing, saving and deleting .svs files in one folder,
 * RequiredItems::check and SchemaMessages for the refusal texts, and TemplatesLocation for
 * choosing and seeding the templates folder. init() gives each test function a fresh temporary
 * folder, and QStandardPaths test mode keeps the user data location apart from real data. The
 * tests call load() on a store before saving into it. Many tests compare the folder contents
 * through allFiles() to show that a call wrote or deleted exactly the expected files.
 */
#include "core/schema/BaseCreator.h"
#include "core/schema/RequiredItems.h"
#include "core/schema/SchemaMessages.h"
#include "core/schema/TemplateFile.h"
#include "core/schema/TemplateStore.h"
#include "core/schema/TemplatesLocation.h"

#include "TestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using Items = QVector<qint32>;

namespace {

// Keeps the names in the order load() returned them, so a comparison checks the sort as well as
// the set.
QStringList templateNames(const QVector<Template> &templates)
{
    QStringList list;
    for (const Template &t : templates)
        list << t.name;
    return list;
}

// Every file below a folder, as relative paths, to prove nothing was written
// where it should not be.
QStringList allFiles(const QString &root)
{
    QStringList files;
    // QDir::Hidden is included so that a leftover dot file would also make a comparison fail.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // This is a plain code-point sort, not a locale-aware one, which is why Základní.svs is
    // expected before Úplná.svs further down.
    files.sort();
    return files;
}

} // namespace

// Template files: which files are templates, writing, deleting, the names a
// template may have, the shipped templates and where the templates live.
class TestTemplates final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void parse_data();
    void parse();
    void listsOnlyTemplatesSortedByName();
    void loadCreatesMissingFolder();
    void saveReplacesWithoutQuestion();
    void removeAsksNothingAndMissingIsFine();
    void capitalExtensionListedOnceAndEditedInPlace();
    void names_data();
    void names();
    void requiredItems_data();
    void requiredItems();
    void refusalMessages_data();
    void refusalMessages();
    void shippedTemplates();
    void portableFolderBesideProgram();
    void userFolderFilledOnFirstUseOnly();

private:
    // Recreated in init() for every test function, so each test starts with an empty folder and
    // the previous one is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of a templates subfolder inside m_dir, ending in a slash so file paths can be built by
    // plain concatenation; the folder itself is not created here.
    QString m_folder;
};

void TestTemplates::initTestCase()
{
    // Makes QStandardPaths return test locations, so the user folder that TemplatesLocation fills
    // does not touch real data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestTemplates::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath(QStringLiteral("templates")) + u'/';
    // Clears the Svazkovna data folder in the test location so that userFolderFilledOnFirstUseOnly
    // always sees a first use and portableFolderBesideProgram can check that no user folder
    // appears.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Svazkovna"))
        .removeRecursively();
}

// The first line must be exactly 100. Each later line is an item number, kept only if it is a
// whole number from 0 to 25, and spaces around it are allowed.
void TestTemplates::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isTemplate");
    QTest::addColumn<Items>("items");

    // This is the form TemplateFile::bytes writes: CRLF line ends and each number with one space
    // on both sides, as saveReplacesWithoutQuestion confirms.
    QTest::newRow("as the editor writes") << QByteArray("100\r\n 0 \r\n 1 \r\n 3 \r\n") << true << Items{0, 1, 3};
    QTest::newRow("only 100") << QByteArray("100\r\n") << true << Items{};
    QTest::newRow("100 without line end") << QByteArray("100") << true << Items{};
    QTest::newRow("bare numbers, LF") << QByteArray("100\n5\n0\n") << true << Items{5, 0};
    // Bad item lines are skipped rather than rejecting the file: 26, -1 and 2.5 are dropped, so
    // only 0 and 25 survive.
    QTest::newRow("outside 0-25 skipped") << QByteArray("100\r\n 0 \r\n 26 \r\n-1\r\n 25 \r\n 2.5 \r\n") << true
                                           << Items{0, 25};
    // The header line is not trimmed, so a space on either side of 100 makes the file not a
    // template.
    QTest::newRow("space before 100") << QByteArray(" 100\r\n 0 \r\n") << false << Items{};
    QTest::newRow("101") << QByteArray("101\r\n 0 \r\n") << false << Items{};
    QTest::newRow("100 and a space") << QByteArray("100 \r\n 0 \r\n") << false << Items{};
    QTest::newRow("empty file") << QByteArray() << false << Items{};
}

void TestTemplates::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isTemplate);
    QFETCH(Items, items);
    const auto parsed = TemplateFile::parse(bytes);
    // parse returns an optional that is empty for a non-template and otherwise holds the item
    // list.
    QCOMPARE(parsed.has_value(), isTemplate);
    if (isTemplate)
        QCOMPARE(*parsed, items);
}

void TestTemplates::listsOnlyTemplatesSortedByName()
{
    // The folder is mixed: five real templates, two files whose header fails parse, a .txt file
    // with valid content and a folder named like a template; only the five may be listed.
    QVERIFY(QDir().mkpath(m_folder));
    const QByteArray good = "100\r\n 0 \r\n 1 \r\n";
    TestSupport::writeAll(m_folder + QStringLiteral("Základní.svs"), good);
    TestSupport::writeAll(m_folder + QStringLiteral("Úplná.svs"), "100\r\n 0 \r\n 1 \r\n 2 \r\n");
    TestSupport::writeAll(m_folder + QStringLiteral("Chata.svs"), good);
    TestSupport::writeAll(m_folder + QStringLiteral("hrad.svs"), good);
    TestSupport::writeAll(m_folder + QStringLiteral("Prázdná.svs"), "100\r\n");
    TestSupport::writeAll(m_folder + QStringLiteral("Mezera.svs"), " 100\r\n 0 \r\n");
    TestSupport::writeAll(m_folder + QStringLiteral("Jiná.svs"), "101\r\n 0 \r\n");
    TestSupport::writeAll(m_folder + QStringLiteral("Poznámky.txt"), good);
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("Složka.svs")));

    // Listed names are the file names without the .svs extension.
    const QVector<Template> templates = TemplateStore(m_folder).load();
    // Czech order: "ch" after "h", Ú before Z, case ignored.
    QCOMPARE(templateNames(templates), (QStringList{QStringLiteral("hrad"), QStringLiteral("Chata"), QStringLiteral("Prázdná"),
                                            QStringLiteral("Úplná"), QStringLiteral("Základní")}));
    // A file holding only the header is still listed, with no items.
    QCOMPARE(templates.at(2).items, Items{});
    QCOMPARE(templates.at(3).items, (Items{0, 1, 2}));
}

void TestTemplates::loadCreatesMissingFolder()
{
    // None of these three levels exist yet, so load() has to create all of them.
    const QString deep = m_dir->filePath(QStringLiteral("a/b/templates/"));
    QVERIFY(TemplateStore(deep).load().isEmpty());
    QVERIFY(QFileInfo(deep).isDir());
    QVERIFY(allFiles(deep).isEmpty()); // the write test leaves nothing behind
}

void TestTemplates::saveReplacesWithoutQuestion()
{
    const TemplateStore store(m_folder);
    // load() creates the folder, which does not exist yet after init().
    store.load();
    QCOMPARE(store.save(QStringLiteral("Moje"), {0, 1, 3}), TemplateStore::SaveResult::Saved);
    QCOMPARE(TestSupport::readAll(m_folder + QStringLiteral("Moje.svs")), QByteArray("100\r\n 0 \r\n 1 \r\n 3 \r\n"));
    // Saving an existing name again overwrites the file without a prompt and leaves one file
    // holding the new items.
    QCOMPARE(store.save(QStringLiteral("Moje"), {0, 1}), TemplateStore::SaveResult::Saved);
    QCOMPARE(store.load(), (QVector<Template>{{QStringLiteral("Moje"), {0, 1}}}));
    QCOMPARE(allFiles(m_folder), QStringList{QStringLiteral("Moje.svs")});
    // An empty name is reported as EmptyName, a result separate from BadName.
    QCOMPARE(store.save(QString(), {0, 1}), TemplateStore::SaveResult::EmptyName);

    // A folder that cannot take the file reports the failure.
    const TemplateStore missing(m_dir->filePath(QStringLiteral("není/")));
    // This folder was never loaded and so never created; save reports WriteFailed instead of
    // creating it.
    QCOMPARE(missing.save(QStringLiteral("Moje"), {0, 1}), TemplateStore::SaveResult::WriteFailed);
}

void TestTemplates::removeAsksNothingAndMissingIsFine()
{
    const TemplateStore store(m_folder);
    store.load();
    QCOMPARE(store.save(QStringLiteral("Pryč"), {0, 1}), TemplateStore::SaveResult::Saved);
    QCOMPARE(store.save(QStringLiteral("Zůstane"), {0, 1}), TemplateStore::SaveResult::Saved);
    // A file with an upper-case extension, written around the store.
    TestSupport::writeAll(m_folder + QStringLiteral("Velká.SVS"), "100\r\n");
    QVERIFY(store.remove(QStringLiteral("Pryč")));
    // remove finds the upper-case extension as well.
    QVERIFY(store.remove(QStringLiteral("Velká")));
    // Removing a name with no file still returns true.
    QVERIFY(store.remove(QStringLiteral("Nikdy nebyla")));
    QCOMPARE(templateNames(store.load()), QStringList{QStringLiteral("Zůstane")});
    // A name that would leave the folder deletes nothing.
    TestSupport::writeAll(m_dir->filePath(QStringLiteral("venku.svs")), "100\r\n");
    QVERIFY(!store.remove(QStringLiteral("../venku")));
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("venku.svs"))));
}

void TestTemplates::capitalExtensionListedOnceAndEditedInPlace()
{
    const TemplateStore store(m_folder);
    store.load();
    // A template copied from Windows, edited and saved: still one file.
    TestSupport::writeAll(m_folder + QStringLiteral("Velká.SVS"), "100\r\n 0 \r\n");
    // save writes into the existing Velká.SVS instead of adding Velká.svs, as the file list below
    // shows.
    QCOMPARE(store.save(QStringLiteral("Velká"), {0, 1}), TemplateStore::SaveResult::Saved);
    QCOMPARE(store.load(), (QVector<Template>{{QStringLiteral("Velká"), {0, 1}}}));
    QCOMPARE(allFiles(m_folder), QStringList{QStringLiteral("Velká.SVS")});

    // Both spellings already there: one entry, read from the file the
    // program writes; deleting it takes the name off the list.
    TestSupport::writeAll(m_folder + QStringLiteral("Dvě.svs"), "100\r\n 0 \r\n 1 \r\n");
    // Both Dvě files differ only in extension case; load lists the name once, with the items {0,
    // 1} of the lower-case .svs file rather than {0} from .SVS.
    TestSupport::writeAll(m_folder + QStringLiteral("Dvě.SVS"), "100\r\n 0 \r\n");
    // A mixed-case extension such as .Svs is recognised too.
    TestSupport::writeAll(m_folder + QStringLiteral("Jedna.Svs"), "100\r\n 2 \r\n");
    QCOMPARE(store.load(), (QVector<Template>{{QStringLiteral("Dvě"), {0, 1}}, {QStringLiteral("Jedna"), {2}},
                                              {QStringLiteral("Velká"), {0, 1}}}));
    // remove deletes both Dvě files, since neither is left in the folder listing afterwards.
    QVERIFY(store.remove(QStringLiteral("Dvě")));
    QCOMPARE(templateNames(store.load()), (QStringList{QStringLiteral("Jedna"), QStringLiteral("Velká")}));
    QCOMPARE(allFiles(m_folder), (QStringList{QStringLiteral("Jedna.Svs"), QStringLiteral("Velká.SVS")}));
}

// Accepted names are text with letters, spaces and inner dots. Rejected are path separators, . and
// .., characters Windows forbids in file names, and control characters such as tab, line feed, NUL
// and DEL.
void TestTemplates::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");

    QTest::newRow("plain") << QStringLiteral("Moje knihy") << true;
    QTest::newRow("Czech letters") << QStringLiteral("Žluťoučký kůň") << true;
    QTest::newRow("dots inside") << QStringLiteral("Knihy... a jiné") << true;
    QTest::newRow("slash") << QStringLiteral("a/b") << false;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
    QTest::newRow("up") << QStringLiteral("../venku") << false;
    QTest::newRow("dot dot") << QStringLiteral("..") << false;
    QTest::newRow("dot") << QStringLiteral(".") << false;
    QTest::newRow("absolute") << QStringLiteral("/tmp/x") << false;
    QTest::newRow("quote") << QStringLiteral("\"Nejlepší\"") << false;
    QTest::newRow("colon") << QStringLiteral("C:x") << false;
    QTest::newRow("star") << QStringLiteral("a*") << false;
    QTest::newRow("question") << QStringLiteral("a?") << false;
    QTest::newRow("angle") << QStringLiteral("<a>") << false;
    QTest::newRow("pipe") << QStringLiteral("a|b") << false;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false;
    QTest::newRow("line feed") << QStringLiteral("a\nb") << false;
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false;
    QTest::newRow("DEL") << QString(QStringLiteral("a") + QChar(0x7f)) << false;
}

void TestTemplates::names()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    // The static check and the save path must agree: a valid name is saved and an invalid one
    // gives BadName.
    QCOMPARE(TemplateStore::isValidName(name), valid);
    const TemplateStore store(m_folder);
    store.load();
    QCOMPARE(store.save(name, {0, 1}),
             valid ? TemplateStore::SaveResult::Saved : TemplateStore::SaveResult::BadName);
    // The whole temporary folder is listed, not just templates/, so this also shows that a name
    // like ../venku wrote nothing beside the folder.
    const QStringList written = allFiles(m_dir->path());
    QCOMPARE(written, valid ? QStringList{QStringLiteral("templates/") + name + QStringLiteral(".svs")}
                            : QStringList{});
    // A valid name reads back unchanged, so the file name keeps it exactly.
    if (valid)
        QCOMPARE(templateNames(store.load()), QStringList{name});
}

// Going by the row names, item 0 is the title and item 1 the author. Both must be present and 0
// must come first; other items may sit anywhere, even between them.
void TestTemplates::requiredItems_data()
{
    QTest::addColumn<Items>("items");
    QTest::addColumn<RequiredItems::Check>("check");

    QTest::newRow("title, author") << Items{0, 1} << RequiredItems::Check::Passed;
    QTest::newRow("title first, author later") << Items{0, 5, 1} << RequiredItems::Check::Passed;
    QTest::newRow("no author") << Items{0, 2, 3} << RequiredItems::Check::MissingRequired;
    QTest::newRow("no title") << Items{1, 2} << RequiredItems::Check::MissingRequired;
    QTest::newRow("empty") << Items{} << RequiredItems::Check::MissingRequired;
    // Having both items in the wrong order gives TitleNotFirst, not MissingRequired.
    QTest::newRow("author first") << Items{1, 0} << RequiredItems::Check::TitleNotFirst;
}

void TestTemplates::requiredItems()
{
    QFETCH(Items, items);
    QFETCH(RequiredItems::Check, check);
    QCOMPARE(RequiredItems::check(items), check);
}

void TestTemplates::refusalMessages_data()
{
    using namespace SchemaMessages;
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    // This is the shared end of both missing-items messages, so only the opening sentence differs
    // between the Template and Base wordings.
    const QString missingTail = QStringLiteral("\r\n\r\n-Jméno autora\r\n-Jméno knihy\r\n\r\n"
                                               "Přičemž 'Jméno knihy' musí být jako první položka v seznamu");
    const QString notFirst = QStringLiteral("Jako první položka musí být vždy nastaveno 'Jméno knihy'");
    const QString notCreated = QStringLiteral("Soubor nelze vytvořit. Ujistěte se, že v názvu šablony nepoužíváte "
                                              "žádné nepovolená znaky (lomítka, uvozovky a podobně)");
    QTest::newRow("template lacks items")
        << requiredItemsRefused(RequiredItems::Check::MissingRequired, Wording::Template)
        << QStringLiteral("Každá šablona musí obsahovat minimálně tyto položky: ") + missingTail
        << QStringLiteral("Chyba");
    QTest::newRow("base lacks items") << requiredItemsRefused(RequiredItems::Check::MissingRequired, Wording::Base)
                                      << QStringLiteral("Každá báze musí obsahovat minimálně tyto položky: ")
            + missingTail
                                      << QStringLiteral("Chyba");
    // The expected title here is lower case, unlike the base wording's title for the same check.
    QTest::newRow("template title not first")
        << requiredItemsRefused(RequiredItems::Check::TitleNotFirst, Wording::Template) << notFirst
        << QStringLiteral("chyba");
    QTest::newRow("base title not first") << requiredItemsRefused(RequiredItems::Check::TitleNotFirst, Wording::Base)
                                          << notFirst << QStringLiteral("Chyba");
    // Passed gives an empty message, with empty text and title.
    QTest::newRow("passed") << requiredItemsRefused(RequiredItems::Check::Passed, Wording::Base) << QString()
                            << QString();
    QTest::newRow("empty name") << templateNotSaved(TemplateStore::SaveResult::EmptyName)
                                << QStringLiteral("Napište prosím jméno šablony") << QStringLiteral("Chyba");
    // BadName and WriteFailed share one text and one title.
    QTest::newRow("bad name") << templateNotSaved(TemplateStore::SaveResult::BadName) << notCreated
                              << QStringLiteral("Svazkovna");
    QTest::newRow("write failed") << templateNotSaved(TemplateStore::SaveResult::WriteFailed) << notCreated
                                  << QStringLiteral("Svazkovna");
}

void TestTemplates::refusalMessages()
{
    QFETCH(SchemaMessages::Message, message);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(message.text, text);
    QCOMPARE(message.title, title);
    // The icon follows the text: None for an empty message and Information otherwise.
    QCOMPARE(message.icon, text.isEmpty() ? SchemaMessages::Icon::None : SchemaMessages::Icon::Information);
}

void TestTemplates::shippedTemplates()
{
    // SVAZKOVNA_RESOURCES is a build-time define naming the resource folder that holds the
    // templates shipped with the program.
    const TemplateStore shipped(QStringLiteral(SVAZKOVNA_RESOURCES "/templates/"));
    const QVector<Template> templates = shipped.load();
    Items all;
    // Úplná must hold every item from 0 to 25, in order.
    for (int item = 0; item < 26; ++item)
        all << item;
    QCOMPARE(templates,
             (QVector<Template>{
                 {QStringLiteral("Knihovna"),
                  {0, 1, 15, 10, 2, 21, 5, 11, 9, 8, 3, 4, 7, 14, 22, 23, 24, 25, 12, 13}},
                 {QStringLiteral("Úplná"), all},
                 {QStringLiteral("Základní"), BaseCreator::basicItems()},
             }));
    // Základní must equal BaseCreator::basicItems, whose list is pinned here.
    QCOMPARE(BaseCreator::basicItems(), (Items{0, 1, 2, 3, 4, 5, 6, 7, 12}));
    // Byte for byte as the template editor writes them.
    for (const Template &t : templates) {
        // Each shipped file must be exactly what TemplateFile::bytes produces for its items, and
        // every shipped template must pass the required-items check.
        QCOMPARE(TestSupport::readAll(shipped.filePath(t.name)), TemplateFile::bytes(t.items));
        QCOMPARE(RequiredItems::check(t.items), RequiredItems::Check::Passed);
    }
}

void TestTemplates::portableFolderBesideProgram()
{
    // A templates subfolder beside the program is what makes this a portable run.
    const QString program = m_dir->filePath(QStringLiteral("program/"));
    QVERIFY(QDir().mkpath(program + QStringLiteral("templates")));
    const TemplatesLocation::Resolved resolved =
        TemplatesLocation::resolve(program, TemplatesLocation::installedSources(program));
    // resolve picks the folder beside the program, with a trailing slash, and marks the run
    // portable.
    QCOMPARE(resolved.folder, program + QStringLiteral("templates/"));
    QVERIFY(resolved.portable);
    // A portable run does not create the user folder, which init() removed beforehand.
    QVERIFY(!QFileInfo::exists(TemplatesLocation::userFolder()));

    // For a program in a bin folder, the sources are the templates folder beside it, then
    // share/svazkovna/templates one level up.
    QCOMPARE(TemplatesLocation::installedSources(QStringLiteral("/opt/svazkovna/bin/")),
             (QStringList{QStringLiteral("/opt/svazkovna/bin/templates/"),
                          QStringLiteral("/opt/svazkovna/share/svazkovna/templates/")}));
}

void TestTemplates::userFolderFilledOnFirstUseOnly()
{
    // An installed program: no templates folder beside it, the shipped ones
    // in a share folder (read-only files, as a package installs them).
    const QString program = m_dir->filePath(QStringLiteral("bin/"));
    const QString installed = m_dir->filePath(QStringLiteral("share/svazkovna/templates/"));
    QVERIFY(QDir().mkpath(program));
    QVERIFY(QDir().mkpath(installed));
    for (const QString &name : {QStringLiteral("Základní.svs"), QStringLiteral("Úplná.svs")}) {
        TestSupport::writeAll(installed + name, "100\r\n 0 \r\n 1 \r\n");
        // The sources are read-only, yet the save and remove below still succeed on the copies.
        QFile::setPermissions(installed + name, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    // A file without the .svs extension, which must not be copied.
    TestSupport::writeAll(installed + QStringLiteral("README"), "x");

    // The first source does not exist, so resolve has to go on to the installed folder.
    const QStringList sources{m_dir->filePath(QStringLiteral("nic/")), installed};
    const TemplatesLocation::Resolved first = TemplatesLocation::resolve(program, sources);
    QCOMPARE(first.folder, TemplatesLocation::userFolder());
    QVERIFY(first.folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    QVERIFY(first.folder.endsWith(QStringLiteral("/Svazkovna/templates/")));
    QVERIFY(!first.portable);
    // copied counts the templates copied into the user folder: two, because the README is left
    // out.
    QCOMPARE(first.copied, 2);
    QCOMPARE(allFiles(first.folder), (QStringList{QStringLiteral("Základní.svs"), QStringLiteral("Úplná.svs")}));

    // The copies are the user's: they can be replaced and deleted, and a
    // deleted one does not come back.
    const TemplateStore store(first.folder);
    QCOMPARE(store.save(QStringLiteral("Základní"), {0, 1, 5}), TemplateStore::SaveResult::Saved);
    QVERIFY(store.remove(QStringLiteral("Úplná")));
    // A second resolve, with the user folder present, copies nothing. The removed Úplná is not
    // restored and the edited Základní keeps its items.
    const TemplatesLocation::Resolved again = TemplatesLocation::resolve(program, sources);
    QCOMPARE(again.folder, first.folder);
    QCOMPARE(again.copied, 0);
    QCOMPARE(store.load(), (QVector<Template>{{QStringLiteral("Základní"), {0, 1, 5}}}));
}

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestTemplates)
#include "test_templates.moc"

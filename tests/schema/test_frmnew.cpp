/*
 * Tests the new-base wizard and the template editor on a ShellFixture whose dialog service answers
 * from a queue. init writes four template files, two of them in forms the wizard leaves out of its
 * list, and then builds the wizard; cleanup fails if any queued answer went unused. On page one
 * the user picks a template or import mode, and on page two enters the folder, name and owner;
 * "cmdHotovo" then either creates the base or imports an older file. The tests check the files
 * written, the messages shown, and that every refusal leaves the folder and the wizard as they
 * were.
 */
#include "ShellFixture.h"

#include "TestSupport.h"
#include "core/schema/TmdImporter.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/Cp1250.h"
#include "core/storage/FixedText.h"
#include "ui/schema/ItemPicker.h"
#include "ui/schema/frmNew.h"
#include "ui/schema/frmNovaSablona.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/ProgressReporter.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using Items = QVector<qint32>;
using Kind = ScriptedDialogService::Kind;

namespace {

// Every successful creation shows this message, and the tests compare the last dialog's text with
// it.
const QString Created = QStringLiteral("Databáze založena. Nyní ji můžete otevřít");

// A record of the older program's file: title and author, the rest blank.
QByteArray oldRecord(const QString &title)
{
    // The record is TmdImporter::RecordSize bytes of spaces, with the encoded title in its first
    // 50 bytes and a fixed author in the next 30.
    QByteArray record(TmdImporter::RecordSize, ' ');
    // Space padding fills the field to its width; for example "Babička" takes 7 bytes and is
    // followed by 43 spaces.
    record.replace(0, 50, Cp1250::encode(title).leftJustified(50, ' '));
    record.replace(50, 30, QByteArray("Autor").leftJustified(30, ' '));
    return record;
}

QByteArray tmd(const QByteArray &signature, const QStringList &titles)
{
    // The signature is followed by 100 spaces before the first record; the tests vary only the
    // signature and the titles.
    QByteArray bytes = signature + QByteArray(100, ' ');
    for (const QString &title : titles)
        bytes += oldRecord(title);
    return bytes;
}

} // namespace

class TestFrmNew : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> f;
    std::unique_ptr<frmNew> wizard;

    // The templates folder set in init ends with a separator, so file names are appended to it
    // directly.
    QString templates() const { return f->state.TemplatesFolder; }
    QString newFolder() const { return f->path(QStringLiteral("nova")); }

    template <typename T>
    T *child(const char *name) const
    {
        // Controls are found by object name; a missing one stops the run with qFatal, because no
        // later step could work without it.
        T *found = wizard->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    void click(const char *name) { child<QPushButton>(name)->click(); }
    QStringList listed() const
    {
        QStringList names;
        // Names come from the wizard's loaded templates, in its order, and the tests expect that
        // order sorted by name.
        for (const Template &t : wizard->templates())
            names.append(t.name);
        return names;
    }
    // Page two of a base made from the first template into `folder`.
    void fillSecondPage(const QString &folder)
    {
        // "Command1" moves to page two with the current template; when no other row is picked, the
        // first template ("Aaa") is current.
        click("Command1");
        QVERIFY(wizard->onSecondPage());
        child<QLineEdit>("txtSlozka")->setText(folder);
    }
    QStringList messagesShown() const
    {
        QStringList texts;
        // The texts of every shown dialog, in order, so a test can compare the whole sequence at
        // once.
        for (const auto &shown : f->dialogs.shown())
            texts.append(shown.text);
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ShellFixture>();
        f->state.TemplatesFolder = f->path(QStringLiteral("templates/"));
        QVERIFY(QDir().mkpath(templates()));
        // "Základní" lists three items with spaces around each number, while "Aaa" lists two
        // without spaces; both get listed. "Mezera", whose first line has a leading space, and
        // "Jiná", whose first line is "101", do not.
        TestSupport::writeAll(templates() + QStringLiteral("Základní.svs"), "100\r\n 0 \r\n 1 \r\n 5 \r\n");
        TestSupport::writeAll(templates() + QStringLiteral("Aaa.svs"), "100\r\n0\r\n1\r\n");
        TestSupport::writeAll(templates() + QStringLiteral("Mezera.svs"), " 100\r\n 0 \r\n 1 \r\n");
        TestSupport::writeAll(templates() + QStringLiteral("Jiná.svs"), "101\r\n 0 \r\n 1 \r\n");
        QVERIFY(QDir().mkpath(newFolder()));
        // The wizard is built after the files exist, because it reads the templates when it is
        // constructed, and listed() relies on that.
        wizard = std::make_unique<frmNew>(*f->shell);
    }
    void cleanup()
    {
        // The wizard is destroyed before the fixture it was built on.
        wizard.reset();
        // The queue is checked only once the wizard is gone, so an answer queued for a dialog that
        // never appeared fails the test.
        QCOMPARE(f->dialogs.pendingAnswers(), 0);
        f.reset();
    }

    void listsTemplatesAndShowsTheSelectedOnesItems()
    {
        // Only the two accepted templates are listed, sorted by name.
        QCOMPARE(listed(), (QStringList{QStringLiteral("Aaa"), QStringLiteral("Základní")}));
        auto *list = child<QListWidget>("lstSeznamSablon");
        QCOMPARE(list->count(), 2);
        auto *items = child<QListWidget>("lstVypis");
        // The first template is current when the wizard opens, so its two items are shown.
        QCOMPARE(items->count(), 2);
        list->setCurrentRow(1);
        QCOMPARE(items->count(), 3);
        // Items are listed by their names; the third item of "Základní", item 5, appears under its
        // name.
        QCOMPARE(items->item(2)->text(), QStringLiteral("Rok vydání"));
    }

    // Folder typed without its separator, a 31-character name, the default-base box.
    void createsTheBaseFromTheTemplate()
    {
        child<QListWidget>("lstSeznamSablon")->setCurrentRow(1);
        fillSecondPage(newFolder());
        // The name is one character longer than the header's 30-character field, and the stored
        // name is cut to 30 characters (checked below).
        const QString name = QStringLiteral("Knihovna s velmi dlouhým jménem"); // 31 characters
        QCOMPARE(name.size(), 31);
        child<QLineEdit>("txtJmenoDatabaze")->setText(name);
        child<QLineEdit>("txtVlastnik")->setText(QStringLiteral("Eva"));
        child<QCheckBox>("chkVychozi")->setChecked(true);
        // This Ok answers the created message.
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        wizard->show();
        click("cmdHotovo");

        const QString folder = newFolder() + u'/';
        // The folder was typed without a separator, and creating the base adds one to the box.
        QCOMPARE(child<QLineEdit>("txtSlozka")->text(), folder);
        QCOMPARE(f->dialogs.last().text, Created);
        QCOMPARE(f->dialogs.last().title, QStringLiteral("Svazkovna"));
        QCOMPARE(f->dialogs.last().icon, DialogService::Icon::None);
        QVERIFY(!wizard->isVisible());

        BaseHeader header;
        QVERIFY(readHeaderFile(folder + BaseFiles::HeaderFile, &header));
        QCOMPARE(header.version.view().toByteArray(), QByteArray("139"));
        QCOMPARE(CleanFixed(header.name), name.left(30));
        QCOMPARE(CleanFixed(header.owner), QStringLiteral("Eva"));
        // The items file holds one padded line per item of the template, without the template's
        // first line.
        QCOMPARE(TestSupport::readAll(folder + BaseFiles::ItemsFile), QByteArray(" 0 \r\n 1 \r\n 5 \r\n"));
        // Exactly two files are written, the header and the items; no book file exists yet.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        // The checked default-base box stores the folder under LoadBase;
        // escapeOnPageTwoCreatesTheBase shows that nothing is stored when the box is left
        // unchecked.
        QCOMPARE(f->settings->text(SettingsStore::Key::LoadBase), folder);
    }

    void escapeOnPageTwoCreatesTheBase()
    {
        fillSecondPage(newFolder());
        wizard->show();
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        // Escape on page two finishes the wizard the way cmdHotovo does, rather than just closing
        // it.
        QTest::keyClick(wizard.get(), Qt::Key_Escape);
        QCOMPARE(f->dialogs.last().text, Created);
        QVERIFY(holdsBase(newFolder()));
        QCOMPARE(QDir(newFolder()).entryList(QDir::Files).size(), 2);
        QCOMPARE(f->settings->stored(SettingsStore::Key::LoadBase), std::nullopt);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("text");
        // Icon and answer are stored as ints so that the data table needs no metatype for the
        // enums.
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("answer");
        QTest::newRow("no folder") << QString()
                                   << QStringLiteral("Udejte prosím složku, kde se má databáze uložit. Bez toho to nejde...")
                                   << int(DialogService::Icon::Information) << QStringLiteral("Chyba")
                                   << int(DialogService::Answer::Ok);
        // A folder that is not there is offered to be made; declined, nothing is.
        QTest::newRow("missing folder, not made")
            << QStringLiteral("neni/tady") << QStringLiteral("Složka „%1“ neexistuje. Vytvořit ji?")
            << int(DialogService::Icon::Question) << QStringLiteral("Nová složka") << int(DialogService::Answer::No);
    }

    void refusals()
    {
        QFETCH(QString, folder);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(int, answer);
        // An empty folder stays empty; any other folder is made absolute under the fixture.
        fillSecondPage(folder.isEmpty() ? folder : f->path(folder));
        f->dialogs.answerMessage(DialogService::Answer(answer));
        wizard->show();
        click("cmdHotovo");
        // The missing-folder message shows the path with native separators, so %1 is filled the
        // same way here.
        QCOMPARE(f->dialogs.last().text, text.contains(u"%1") ? text.arg(QDir::toNativeSeparators(f->path(folder))) : text);
        QCOMPARE(f->dialogs.last().title, title);
        QCOMPARE(int(f->dialogs.last().icon), icon);
        // Declining the question creates nothing.
        if (!folder.isEmpty())
            QVERIFY(!QFileInfo::exists(f->path(folder)));
        // A refusal keeps the wizard open on page two so the user can try again.
        QVERIFY(wizard->isVisible());
        QVERIFY(wizard->onSecondPage());
    }

    // Typed and clicked as a user does; the base already there keeps every byte.
    void refusesAFolderThatHoldsABase_data()
    {
        QTest::addColumn<bool>("import");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("named");
        // The expected text names the base by the name field of the header written below.
        const QString named = QStringLiteral("je databáze 'Knihy po dědovi'");
        QTest::newRow("base, template") << false << QStringList{BaseFiles::HeaderFile, BaseFiles::BookFile} << named;
        QTest::newRow("base, import") << true << QStringList{BaseFiles::HeaderFile, BaseFiles::BookFile} << named;
        // Without a header, the other base files are named by their file names in the message.
        QTest::newRow("writers and lists only")
            << false << QStringList{BaseFiles::WriterFile, BaseFiles::MemoFile}
            << QStringLiteral("jsou soubory databáze (writers.svd, memoar.svd)");
        QTest::newRow("book file only, import") << true << QStringList{BaseFiles::BookFile}
                                                << QStringLiteral("je soubor databáze base.svd");
    }

    void refusesAFolderThatHoldsABase()
    {
        QFETCH(bool, import);
        QFETCH(QStringList, files);
        QFETCH(QString, named);
        const QString folder = newFolder() + u'/';
        QMap<QString, QByteArray> before;
        for (const QString &file : files) {
            // The header gets the version bytes and a 30-byte name field, so the wizard can name
            // the base. The other files only need some content of their own, so that any change to
            // them shows in the comparison below.
            const QByteArray bytes = file == BaseFiles::HeaderFile
                                         ? "139" + Cp1250::encode(u"Knihy po dědovi").leftJustified(30, ' ') + "Jan"
                                         : file.toLatin1();
            TestSupport::writeAll(folder + file, bytes);
            before.insert(file, bytes);
        }
        wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
        // The button is clicked with the mouse and the folder typed key by key, as in use, instead
        // of being set directly.
        QTest::mouseClick(child<QPushButton>(import ? "cmbImport" : "Command1"), Qt::LeftButton);
        QVERIFY(wizard->onSecondPage());
        QTest::keyClicks(child<QLineEdit>("txtSlozka"), newFolder());
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        QTest::mouseClick(child<QPushButton>("cmdHotovo"), Qt::LeftButton);

        // Refused before anything is asked or written: no file dialog of the import.
        QCOMPARE(f->dialogs.shown().size(), 1);
        const auto &shown = f->dialogs.last();
        QCOMPARE(shown.text, QStringLiteral("Ve složce %1 již %2.\r\n\r\nAby se stávající databáze nepřepsala, "
                                            "nelze do této složky založit novou ani do ní importovat. Vyberte "
                                            "prosím jinou, prázdnou složku.")
                                 .arg(folder, named));
        QCOMPARE(shown.title, QStringLiteral("Chyba"));
        QCOMPARE(shown.icon, DialogService::Icon::Error);
        QVERIFY(wizard->isVisible());
        QVERIFY(wizard->onSecondPage());
        // After the refusal every file must hold the bytes written above, and an added file would
        // show up as an extra key.
        QMap<QString, QByteArray> after;
        for (const QString &file : QDir(folder).entryList(QDir::Files))
            after.insert(file, TestSupport::readAll(folder + file));
        QCOMPARE(after, before);
        QCOMPARE(f->settings->stored(SettingsStore::Key::LoadBase), std::nullopt);

        // An empty folder picked next is taken.
        const QString other = f->path(QStringLiteral("jina"));
        QVERIFY(QDir().mkpath(other));
        QLineEdit *box = child<QLineEdit>("txtSlozka");
        box->selectAll();
        QTest::keyClicks(box, other);
        QCOMPARE(box->text(), other);
        // In import mode the next dialog is the file dialog; cancelling it makes no base, which is
        // why holdsBase is expected false there.
        if (import)
            f->dialogs.answerFile(QString()); // the import's file dialog, cancelled
        else
            f->dialogs.answerMessage(DialogService::Answer::Ok);
        QTest::mouseClick(child<QPushButton>("cmdHotovo"), Qt::LeftButton);
        QCOMPARE(holdsBase(other), !import);
    }

    void pageOneNeedsATemplate()
    {
        // Removing every template and then calling LoadTemplates leaves the wizard with an empty
        // list.
        for (const QString &file : QDir(templates()).entryList(QDir::Files))
            QVERIFY(QFile::remove(templates() + file));
        wizard->LoadTemplates();
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        click("Command1");
        QCOMPARE(f->dialogs.last().text, QStringLiteral("Musíte vybrat šablonu, podle které se nová databáze vytvoří"));
        // Without a template the wizard stays on page one.
        QVERIFY(!wizard->onSecondPage());
    }

    void importThenBackMakesAnOrdinaryBase()
    {
        click("cmbImport");
        // Import mode shows lblImport; going back clears the mode, so the template path then makes
        // an ordinary base.
        QVERIFY(wizard->importMode());
        QVERIFY(!child<QLabel>("lblImport")->isHidden());
        click("cmdZpet");
        QVERIFY(!wizard->onSecondPage());
        QVERIFY(!wizard->importMode());
        fillSecondPage(newFolder());
        QVERIFY(child<QLabel>("lblImport")->isHidden());
        // No file dialog: an unexpected one would fail the scripted service.
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        click("cmdHotovo");
        // Only the created message was shown, with no file dialog for an import.
        QCOMPARE(messagesShown(), QStringList{Created});
        QVERIFY(!QFile::exists(newFolder() + u'/' + BaseFiles::BookFile));
        // "Aaa" lists "0" and "1" without spaces, yet the items file holds " 0 " and " 1 ", so
        // items are written in one padded form rather than copied as they stand.
        QCOMPARE(TestSupport::readAll(newFolder() + u'/' + BaseFiles::ItemsFile), QByteArray(" 0 \r\n 1 \r\n"));
    }

    void browseFillsTheFolderBox()
    {
        click("Command1");
        // A cancelled folder dialog, answered with nullopt, leaves the box empty.
        f->dialogs.answerFolder(std::nullopt);
        click("Command5");
        QCOMPARE(child<QLineEdit>("txtSlozka")->text(), QString());
        // The folder dialog lets the user create a folder.
        QVERIFY(f->dialogs.last().allowCreate);
        f->dialogs.answerFolder(newFolder());
        click("Command5");
        QCOMPARE(child<QLineEdit>("txtSlozka")->text(), newFolder());
        QCOMPARE(f->dialogs.folderDialogDiscards(), 2);
    }

    // A template saved under an existing name replaces it, without a question.
    void editorReplacesATemplateWithoutAQuestion()
    {
        // The runner replaces the editor's own run, and the callback acts on the editor as a user
        // would.
        wizard->setEditorRunner([](frmNovaSablona &editor) {
            QCOMPARE(editor.windowTitle(), QStringLiteral("Vytvořit novou šablonu"));
            QCOMPARE(editor.nameBox()->text(), QStringLiteral("Nová šablona"));
            // "Command3" opens a blank editor for a new template, with no items chosen.
            QCOMPARE(editor.picker()->chosen(), Items{});
            editor.nameBox()->setText(QStringLiteral("Aaa"));
            // The template is saved as "Aaa", which already exists; the file is overwritten with
            // no dialog, as the zero count below checks.
            editor.picker()->setChosen({0, 1, 12});
            editor.cmdOk();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        });
        click("Command3");
        QCOMPARE(f->dialogs.shown().size(), 0);
        QCOMPARE(TestSupport::readAll(templates() + QStringLiteral("Aaa.svs")),
                 QByteArray("100\r\n 0 \r\n 1 \r\n 12 \r\n"));
        // The wizard's list is reloaded, so "Aaa", first by name, now has the new items.
        QCOMPARE(wizard->templates().first().items, (Items{0, 1, 12}));
    }

    void editorOpensTheSelectedTemplate()
    {
        child<QListWidget>("lstSeznamSablon")->setCurrentRow(1);
        // "Command4" opens the current template in the editor; with row 1 selected that is
        // "Základní".
        wizard->setEditorRunner([](frmNovaSablona &editor) {
            QCOMPARE(editor.windowTitle(), QStringLiteral("Upravit vybranou šablonu"));
            QCOMPARE(editor.nameBox()->text(), QStringLiteral("Základní"));
            QCOMPARE(editor.picker()->chosen(), (Items{0, 1, 5}));
            // Saved under a new name: a new file, the old one stays.
            editor.nameBox()->setText(QStringLiteral("Kopie"));
            editor.cmdOk();
        });
        click("Command4");
        // Saving under the new name adds a file and keeps the old one, so three names are listed
        // in sorted order.
        QCOMPARE(listed(), (QStringList{QStringLiteral("Aaa"), QStringLiteral("Kopie"), QStringLiteral("Základní")}));
    }

    void editorRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Items>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // Each refusal has its own message and title: an empty name, item 1 placed before item 0,
        // a name containing a path, and a name containing a quote. The second row's title is
        // lowercase, as the expected data shows.
        QTest::newRow("empty name") << QString() << Items{0, 1} << QStringLiteral("Napište prosím jméno šablony")
                                    << QStringLiteral("Chyba");
        QTest::newRow("author first") << QStringLiteral("X") << Items{1, 0}
                                      << QStringLiteral("Jako první položka musí být vždy nastaveno 'Jméno knihy'")
                                      << QStringLiteral("chyba");
        const QString notCreated = QStringLiteral("Soubor nelze vytvořit. Ujistěte se, že v názvu šablony nepoužíváte "
                                                  "žádné nepovolená znaky (lomítka, uvozovky a podobně)");
        QTest::newRow("path as name") << QStringLiteral("../venku") << Items{0, 1} << notCreated
                                      << QStringLiteral("Svazkovna");
        QTest::newRow("quote in name") << QStringLiteral("a\"b") << Items{0, 1} << notCreated
                                       << QStringLiteral("Svazkovna");
    }

    void editorRefusals()
    {
        QFETCH(QString, name);
        QFETCH(Items, items);
        QFETCH(QString, text);
        QFETCH(QString, title);
        // A snapshot of the whole fixture folder, taken before and after, shows that a refused
        // save writes nothing anywhere, including through "../venku".
        const auto before = TestBases::snapshot(f->path(QString()));
        // The editor is used directly here, without the wizard.
        frmNovaSablona editor(*f->shell);
        editor.show();
        editor.setTemplate(name, items);
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        editor.cmdOk();
        QCOMPARE(f->dialogs.last().text, text);
        QCOMPARE(f->dialogs.last().title, title);
        // A refusal leaves the editor open.
        QVERIFY(editor.isVisible());
        QCOMPARE(TestBases::snapshot(f->path(QString())), before);
    }

    void deleteAsksNoQuestion()
    {
        auto *list = child<QListWidget>("lstSeznamSablon");
        list->setCurrentRow(1);
        // The delete action removes the file without asking.
        wizard->findChild<QAction *>(QStringLiteral("mnuSmazatSablonu"))->trigger();
        QCOMPARE(f->dialogs.shown().size(), 0);
        QVERIFY(!QFile::exists(templates() + QStringLiteral("Základní.svs")));
        QCOMPARE(listed(), QStringList{QStringLiteral("Aaa")});
        // After the current template is deleted, the list falls back to "Aaa", and its two items
        // are shown.
        QCOMPARE(child<QListWidget>("lstVypis")->count(), 2);
    }

    void importsAnOlderBase()
    {
        const QString file = f->path(QStringLiteral("stara.tmd"));
        // Three records in the old format, each holding only a title and an author.
        TestSupport::writeAll(file, tmd("TM112", {QStringLiteral("Babička"), QStringLiteral("Krakatit"),
                                                  QStringLiteral("R.U.R.")}));
        click("cmbImport");
        child<QLineEdit>("txtSlozka")->setText(newFolder());
        f->dialogs.answerFile(file);
        // One Ok for the created message; the file dialog takes the path queued before it.
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        click("cmdHotovo");
        // The import asks for the file first, when cmdHotovo is clicked.
        QCOMPARE(f->dialogs.shown().first().kind, Kind::OpenFile);
        QCOMPARE(f->dialogs.shown().first().title, QStringLiteral("Otevřít starší databázi pro import"));
        // As the file dialog shows it: the pattern once.
        QCOMPARE(DialogService::qtFilter(f->dialogs.shown().first().filter),
                 QStringLiteral("Soubory aplikace Tomarium (*.tmd)"));
        QCOMPARE(f->dialogs.last().text, Created);
        // The progress indicator must no longer be active after the import.
        QVERIFY(!f->shell->progress().isActive());

        // The new base opens with one book per older record.
        f->state.base.folder = newFolder();
        QCOMPARE(f->shell->opener().OpenBase(), BaseOpener::Outcome::Opened);
        QCOMPARE(f->state.base.books.count(), 3);
        QCOMPARE(CleanFixed(f->state.base.books[1].title), QStringLiteral("Krakatit"));
        QCOMPARE(f->state.base.books[2].part.view().toByteArray(), QByteArray("0101"));
        QCOMPARE(f->state.base.writers.count(), 0);
    }

    void refusedImportsKeepTheWizardOpen_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the file dialog is cancelled
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no file chosen") << QByteArray() << QStringList{};
        QTest::newRow("not an older base") << QByteArray("Obyčejný text\r\n").repeated(20)
                                           << QStringList{QStringLiteral("Vybraný soubor není databáze programu 'Tomarium'...")};
    }

    void refusedImportsKeepTheWizardOpen()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, messages);
        const QString file = f->path(QStringLiteral("soubor.tmd"));
        // When the bytes are empty, no file is written and the file dialog is cancelled.
        if (!bytes.isEmpty())
            TestSupport::writeAll(file, bytes);
        click("cmbImport");
        child<QLineEdit>("txtSlozka")->setText(newFolder());
        wizard->show();
        f->dialogs.answerFile(bytes.isEmpty() ? QString() : file);
        // One Ok is queued for each expected message.
        for (qsizetype i = 0; i < messages.size(); ++i)
            f->dialogs.answerMessage(DialogService::Answer::Ok);
        click("cmdHotovo");
        // mid(1) skips the file dialog, which is always the first dialog shown.
        QCOMPARE(messagesShown().mid(1), messages);
        QVERIFY(wizard->isVisible());
        QVERIFY(wizard->onSecondPage());
        // Nothing is left behind, so the same folder can be picked again.
        QCOMPARE(QDir(newFolder()).entryList(QDir::Files), QStringList());
        // A refused import does not end the program, unlike the case in tooOldFileEndsTheProgram.
        QVERIFY(!f->shell->programEnded());
    }

    void tooOldFileEndsTheProgram()
    {
        const QString file = f->path(QStringLiteral("stara.tmd"));
        // The "TM111" signature leads to the too-old message rather than to an import.
        TestSupport::writeAll(file, tmd("TM111", {QStringLiteral("Babička")}));
        click("cmbImport");
        child<QLineEdit>("txtSlozka")->setText(newFolder());
        f->dialogs.answerFile(file);
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        f->dialogs.answerMessage(DialogService::Answer::Ok);
        click("cmdHotovo");
        const auto &shown = f->dialogs.shown();
        // Three dialogs appear in order: the file dialog, the too-old message and the restart
        // message, and the two messages each take one queued Ok.
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown[1].text.startsWith(QStringLiteral("Tato databáze byla vytvořena starší verzí programu.\r\n"
                                                        "Tato verze umožňuje otevřít databázi vytvořenou minimálně ve "
                                                        "verzi 1.1.2\r\n\r\n")));
        QCOMPARE(shown[1].title, QStringLiteral("Příliš stará verze"));
        QCOMPARE(shown[2].text, QStringLiteral("Program bude nyní ukončen. Prosím spusťte jej znovu..."));
        QCOMPARE(shown[2].title, QStringLiteral("Restart programu"));
        // The program ends and the new folder stays empty.
        QVERIFY(f->shell->programEnded());
        QCOMPARE(QDir(newFolder()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestFrmNew)
#include "test_frmnew.moc"

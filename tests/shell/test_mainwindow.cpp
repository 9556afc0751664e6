/*
 * Runs frmMain over a ShellFixture and covers start-up with and without a default base, the open,
 * save, revert and close commands, the caption and enabled states, the base lock, the manual and
 * the keyboard shortcuts. init installs a file factory on the saver, so any file whose path ends
 * with m_failingName is written through FailingFile; a test can make one base file refuse to be
 * written and clear the name to let the next attempt succeed. Dialogs are answered from answers
 * queued before the action, in the order they are asked, and shown() records each dialog for the
 * checks. Disk state is compared with TestBases::snapshot, leaving out the lock and memo files
 * where the program writes or removes them whatever the answer.
 */
#include "ShellFixture.h"

#include "TestSupport.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLock.h"
#include "core/storage/RecordCodec.h"
#include "core/storage/DiskSpace.h"
#include "core/storage/StorageMessages.h"
#include "ui/books/frmSeznam.h"
#include "ui/schema/frmNew.h"
#include "ui/schema/frmVlastnosti.h"
#include "ui/shell/AppVersion.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/BaseSaver.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmDebug.h"
#include "ui/shell/frmMain.h"
#include "ui/shell/frmNapoveda.h"
#include "ui/shell/frmSplash.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A base file that refuses to be written, as a write-protected file or a
// full disk would.
class FailingFile final : public AtomicFile {
public:
    // Keeps the failure kind that open() reports; the path goes to AtomicFile unchanged.
    FailingFile(const QString &path, WriteFailure::Kind kind) : AtomicFile(path), m_kind(kind) {}
    bool open() override
    {
        // The code and text passed to fail() come back in the save-failure dialog; saveFailure
        // compares the disk-full text with saveFailed(28, ...).
        if (m_kind == WriteFailure::Kind::WriteProtected)
            fail(m_kind, 5, u"Přístup byl odepřen."_s);
        else
            fail(m_kind, 28, u"Na zařízení není dost místa."_s);
        // The open fails, so the saver writes nothing through this file.
        return false;
    }

private:
    WriteFailure::Kind m_kind;
};

// Takes every shortcut the program would act on before it is acted on, and
// notes who would get it and whether Qt found the key ambiguous.
class ShortcutCatcher final : public QObject {
public:
    struct Caught {
        // The object name of the object the shortcut event was sent to, normally the action.
        QString receiver;
        bool ambiguous = false;
    };
    QList<Caught> caught;

protected:
    // Installed on the application, so it sees every object's events, whatever window they come
    // from.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        caught.append({watched->objectName(), static_cast<QShortcutEvent *>(event)->isAmbiguous()});
        // Swallows the shortcut so that the key presses in the shortcut test trigger no command;
        // all other events pass through.
        return true;
    }
};

// Three books by three authors; with the writer list given in startWithBaseA the base also has one
// writer.
const QList<TestBases::Book> ThreeBooks = {{u"Babička"_s, u"Božena Němcová"_s},
                                           {u"Audience"_s, u"Václav Havel"_s},
                                           {u"Čapí hnízdo"_s, u"Karel Čapek"_s}};

} // namespace

// The main window: start-up, the base commands, the caption and enabled
// states, and the closing steps, with every dialog answered by the script.
class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
    // Matched against the end of each path the saver opens, so "base.svd" fails only that file.
    QString m_failingName; // file name made to fail, empty for none
    // Read when the factory builds a FailingFile; saveFailure switches it to Other for the
    // disk-full case.
    WriteFailure::Kind m_failure = WriteFailure::Kind::WriteProtected;

    AppState &state() { return m_fx->state; }
    ScriptedDialogService &dialogs() { return m_fx->dialogs; }
    // A fresh TestWindows over the shell's tool windows on each call.
    TestWindows windows() { return m_fx->shell->windows(); }
    QString baseA() { return m_fx->path(u"knihovna"_s); }
    QString baseB() { return m_fx->path(u"druha"_s); }
    // The lock file the program creates in an open base's folder.
    QString lockOf(const QString &folder) { return folder + u'/' + BaseLock::FileName; }

    // The keys the user presses reach the shown main window.
    void press(const QKeySequence &keys)
    {
        m_main->show();
        // As the desktop does when a window of the program (the progress window) has gone.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        // Shortcuts with window context fire only for the active window, which is why it is
        // activated first.
        QTest::keySequence(m_main.get(), keys);
    }

    // A fresh main window over the fixture, started up.
    bool start()
    {
        // Returns startUp's result, which is false when start-up ends the program, as after a
        // damaged default base or a declined small-screen question.
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        m_main->setSplashEnabled(false);
        return m_main->startUp();
    }

    void openWithCommand(const QString &folder)
    {
        // Queued before the command. If the open base is modified, the save question comes first
        // and needs its own answer queued ahead of this one.
        dialogs().answerFolder(folder);
        m_main->cmdOpenBase();
    }

    QAction *action(const char *name) { return m_main->findChild<QAction *>(QLatin1String(name)); }

    void startWithBaseA()
    {
        // The caption tests show that this writes the header name "Moje knihy" and owner "Jan
        // Novák" unless others are given.
        TestBases::write(baseA(), ThreeBooks, {u"Karel Čapek"_s});
        m_fx->store(u"General/LoadBase"_s, baseA());
        QVERIFY(start());
        QVERIFY(state().base.isOpen);
    }

    void modifyFirstBook(const QString &title)
    {
        // Edits the record in memory only, so the modified flag is set by hand as the edit windows
        // would set it.
        SetFixed(state().base.books[0].title, title);
        state().BaseModified = true;
    }

    // The caption shown whenever no base is open.
    QString noBaseCaption() { return u"Svazkovna "_s + AppVersion::text() + u" - Nic není otevřeno"_s; }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_fx = std::make_unique<ShellFixture>(QSize(1280, 1024), 96);
        // A failing name left over from an earlier test would otherwise break this one's saves.
        m_failingName.clear();
        // The lambda reads m_failingName each time a file is made, so clearing it, even from a
        // dialog's answer callback, lets the next write succeed.
        m_fx->shell->saver().setFileFactory([this](const QString &path) -> std::unique_ptr<AtomicFile> {
            if (!m_failingName.isEmpty() && path.endsWith(m_failingName))
                return std::make_unique<FailingFile>(path, m_failure);
            return std::make_unique<AtomicFile>(path);
        });
    }

    void cleanup()
    {
        // Destroyed before the fixture it was built over.
        m_main.reset();
        QCOMPARE(dialogs().pendingAnswers(), qsizetype(0));
        m_fx.reset();
    }

    void startUpWithEmptyStore()
    {
        // No default base is stored, so start-up opens nothing and shows no dialog.
        QVERIFY(start());
        QVERIFY(!state().base.isOpen);
        QVERIFY(dialogs().shown().isEmpty());
        QCOMPARE(m_main->windowTitle(), noBaseCaption());
        // The six tool-window toggles stay disabled while no base is open.
        for (int i = 0; i < 6; ++i)
            QVERIFY(!m_main->toggle(i)->isEnabled());
        QVERIFY(!m_main->findChild<QMenu *>(u"mnuNastroje"_s)->menuAction()->isEnabled());
        QVERIFY(!action("mnuUlozit")->isEnabled());
        QVERIFY(!action("mnuVratit")->isEnabled());
        QVERIFY(action("mnuOtevrit")->isEnabled());
        QVERIFY(!m_main->findChild<QPushButton *>(u"Command3"_s)->isEnabled());
        QVERIFY(state().ProgramFolder.endsWith(u'/'));
        // The window sits at the top-left corner and spans the fixture screen's full 1280 width.
        QCOMPARE(m_main->pos(), QPoint(0, 0));
        QCOMPARE(m_main->width(), 1280);
        QCOMPARE(m_main->height(), 109);
        // The global timer ticks every second; refreshFollowsEditsWithinASecond relies on this.
        QCOMPARE(m_main->globalTimer()->interval(), 1000);
        QVERIFY(m_main->globalTimer()->isActive());

        // Closing asks nothing and leaves the options in the store.
        m_main->close();
        QVERIFY(m_main->hasEnded());
        // Reopened so that what close() wrote is read back from the store, not from memory.
        m_fx->reopenSettings();
        // Closing wrote the options even though none had been stored before.
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::AutoClose), std::optional<QString>(u"1"_s));
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::SeznamZ), std::optional<QString>(u"False"_s));
    }

    void startUpOpensTheDefaultBase()
    {
        startWithBaseA();
        QVERIFY(dialogs().shown().isEmpty());
        // The folder is held with a trailing slash.
        QCOMPARE(state().base.folder, baseA() + u'/');
        QCOMPARE(state().base.books.count(), 3);
        QCOMPARE(state().base.writers.count(), 1);
        QVERIFY(!state().BaseModified);
        // The owner stands between two spaces on each side, and the base name is in brackets.
        QCOMPARE(m_main->windowTitle(),
                 u"Svazkovna "_s + AppVersion::text() + u":  Jan Novák  -  [Moje knihy]"_s);
        for (int i = 0; i < 6; ++i)
            QVERIFY(m_main->toggle(i)->isEnabled());
        // The sixth toggle is enabled but not shown.
        QVERIFY(!m_main->toggle(5)->isVisibleTo(m_main.get()));
        // The hint panel is hidden once a base is open.
        QVERIFY(!m_main->findChild<QWidget *>(u"picNapoveda"_s)->isVisibleTo(m_main.get()));
        QCOMPARE(windows().seznam()->rowCount(), 3);
        // Column 1 is empty while nothing is modified; column 2 counts the items.
        QCOMPARE(windows().seznam()->statusText(1), QString());
        QCOMPARE(windows().seznam()->statusText(2), u"3 položky"_s);
        // Nothing remembered: the book list and the book window show the base.
        for (int i = 0; i < ToolWindows::Count; ++i)
            QCOMPARE(windows().exists(i) && windows().window(i)->isVisible(),
                     i == ToolWindows::BookList || i == ToolWindows::Book);
        QVERIFY(m_main->toggle(ToolWindows::BookList)->isChecked());
        QVERIFY(m_main->toggle(ToolWindows::Book)->isChecked());
    }

    void defaultBaseOpensWhileTheSplashShows()
    {
        TestBases::write(baseA(), ThreeBooks, {u"Karel Čapek"_s});
        m_fx->store(u"General/LoadBase"_s, baseA());
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        bool splashSeen = false;
        bool openWhileSplashUp = false;
        // Starts true, so a splash that never reports finished fails the check below.
        bool startFinishedBeforeSplashClosed = true;
        // Emitted during startUp with the splash; everything in here runs inside startUp.
        connect(m_main.get(), &frmMain::splashShown, this, [&](frmSplash *splash) {
            splashSeen = true;
            // Closed by the click below, never by its own clock.
            splash->timer()->stop();
            connect(splash, &QDialog::finished, this, [&] {
                openWhileSplashUp = state().base.isOpen;
                // The global timer starts only at the end of start-up, so an inactive timer here
                // means the start was not yet finished.
                startFinishedBeforeSplashClosed = m_main->globalTimer()->isActive();
            });
            // The user clicks the picture once the base is read; a start that
            // reads it only after the splash still gets its click, after a
            // bounded number of looks.
            auto *clicker = new QTimer(splash);
            // Shared so that every timeout of the same timer counts on one number.
            auto looks = std::make_shared<int>(0);
            connect(clicker, &QTimer::timeout, splash, [this, splash, clicker, looks] {
                // Waits while the base is unread, giving up after 100 ticks so that a start
                // reading the base later still gets its click.
                if (!state().base.isOpen && ++*looks < 100)
                    return;
                clicker->stop();
                QTest::mouseClick(splash->findChild<QLabel *>(u"imgObrazek"_s), Qt::LeftButton);
            });
            // A zero interval fires on each pass of the event loop the splash runs while it is
            // shown.
            clicker->start(0);
        });
        // startUp returns only after the splash has closed and the rest of the start has run.
        QVERIFY(m_main->startUp());
        QVERIFY(splashSeen);
        QVERIFY(openWhileSplashUp);
        // The rest of the start came after the splash was gone: nothing else to wait for.
        QVERIFY(!startFinishedBeforeSplashClosed);
        QVERIFY(m_main->globalTimer()->isActive());
        QCOMPARE(windows().seznam()->rowCount(), 3);
    }

    void splashOptionOffStartsWithoutIt()
    {
        // The splash is not disabled on the window here, so only the stored option keeps it away.
        m_fx->store(u"General/Splash"_s, u"False"_s);
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        bool splashSeen = false;
        connect(m_main.get(), &frmMain::splashShown, this, [&] { splashSeen = true; });
        QVERIFY(m_main->startUp());
        QVERIFY(!splashSeen);
        QVERIFY(m_main->globalTimer()->isActive());
    }

    // The shipped sample beside a portable program in `program`, read-only as installed.
    static void shipSample(const QString &program)
    {
        // The program folder's sample, filled from the sample base named at build time.
        const QString shipped = program + u"/sample/Ukazkova-knihovna"_s;
        QVERIFY(QDir().mkpath(shipped));
        const QDir source(QStringLiteral(SVAZKOVNA_SAMPLE_BASE));
        for (const QString &file : source.entryList(QDir::Files)) {
            QVERIFY(QFile::copy(source.filePath(file), shipped + u'/' + file));
            // Read-only for all, as an installed program's files would be.
            QVERIFY(QFile::setPermissions(shipped + u'/' + file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
    }

    void hintOpensACopyOfTheSample()
    {
        // A portable program folder inside the fixture.
        const QString program = m_fx->path(u"program"_s);
        shipSample(program);
        const QString shipped = program + u"/sample/Ukazkova-knihovna/"_s;
        const auto shippedBefore = TestBases::snapshot(shipped);
        const QString documents = m_fx->path(u"Dokumenty"_s);
        // An earlier copy the user kept under the same name.
        QVERIFY(QDir().mkpath(documents + u"/Ukazkova-knihovna"_s));
        QVERIFY(start());
        // Set after start, so the hint looks for the sample in this folder.
        state().ProgramFolder = program + u'/';
        // The copy of the sample goes under this documents folder.
        m_main->setDocumentsFolder(documents);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));

        auto *hint = m_main->findChild<QWidget *>(u"picNapoveda"_s);
        QVERIFY(hint->isVisible());
        QCOMPARE(m_main->findChild<QLabel *>(u"lblNapoveda"_s)->text(),
                 u"Založte novou databázi (Ctrl+N), otevřete existující (Ctrl+O), nebo si prohlédněte ukázkovou "
                 "knihovnu."_s);
        auto *button = m_main->findChild<QPushButton *>(u"cmdUkazka"_s);
        QCOMPARE(button->text(), u"O&tevřít ukázkovou knihovnu"_s);
        // The button must lie wholly inside the main window, not cut off by its small height.
        QVERIFY(QRect(QPoint(0, 0), m_main->size()).contains(QRect(button->mapTo(m_main.get(), QPoint(0, 0)),
                                                                    button->size())));
        QTest::mouseClick(button, Qt::LeftButton);

        // The plain name is taken by the earlier folder, so the copy gets the suffix " (2)".
        const QString copy = documents + u"/Ukazkova-knihovna (2)/"_s;
        QVERIFY(state().base.isOpen);
        QCOMPARE(state().base.folder, copy);
        QVERIFY(state().base.books.count() > 0);
        QVERIFY(m_main->windowTitle() != noBaseCaption());
        QVERIFY(!hint->isVisible());
        QVERIFY(m_main->toggle(ToolWindows::BookList)->isEnabled());
        QVERIFY(dialogs().shown().isEmpty());
        // The copy holds the shipped files and can be saved; the shipped
        // sample and the earlier folder are as they were.
        for (auto it = shippedBefore.cbegin(); it != shippedBefore.cend(); ++it) {
            QFile copied(copy + QFileInfo(it.key()).fileName());
            QVERIFY(copied.open(QIODevice::ReadOnly));
            QCOMPARE(copied.readAll(), it.value());
            // The copy is writable even though the shipped files are read-only.
            QVERIFY(QFileInfo(copied).permissions() & QFile::WriteOwner);
        }
        QCOMPARE(TestBases::snapshot(shipped), shippedBefore);
        QVERIFY(QDir(documents + u"/Ukazkova-knihovna"_s).isEmpty());
        modifyFirstBook(u"Moje kniha"_s);
        // Saving into the copy succeeds, which the writable files allow.
        m_main->saveBase();
        QVERIFY(!state().BaseModified);
    }

    void hintWithoutTheShippedSample()
    {
        QVERIFY(start());
        // A program folder with no sample in it.
        state().ProgramFolder = m_fx->path(u"prazdny-program/"_s);
        m_main->setDocumentsFolder(m_fx->path(u"Dokumenty"_s));
        m_main->show();
        // Ok for the message that the sample is missing.
        dialogs().answerMessage(DialogService::Answer::Ok);
        QTest::mouseClick(m_main->findChild<QPushButton *>(u"cmdUkazka"_s), Qt::LeftButton);
        QCOMPARE(dialogs().last().text, u"Ukázková knihovna nebyla mezi soubory programu nalezena."_s);
        QVERIFY(!state().base.isOpen);
        QVERIFY(m_main->findChild<QWidget *>(u"picNapoveda"_s)->isVisible());
        // Without a sample, the documents folder is not even created.
        QVERIFY(!QFileInfo::exists(m_fx->path(u"Dokumenty"_s)));
    }

    void startUpSkipsAnUnusableDefaultBase_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("folder cannot be written") << "unwritable";
        QTest::newRow("no main.svd") << "nobase";
        // Nothing is written for this row, so the stored folder does not exist.
        QTest::newRow("folder missing") << "missing";
    }

    void startUpSkipsAnUnusableDefaultBase()
    {
        QFETCH(QString, why);
        if (why == u"unwritable"_s) {
            // A complete base, usable except for the write test.
            TestBases::write(baseA(), ThreeBooks);
            // The write test's file cannot be created where a folder has its name.
            QVERIFY(QDir(baseA()).mkdir(u"sv.$$$"_s));
        } else if (why == u"nobase"_s) {
            // An empty folder with no base files.
            QVERIFY(QDir().mkpath(baseA()));
        }
        m_fx->store(u"General/LoadBase"_s, baseA());
        QVERIFY(start());
        // An unusable default base is skipped silently: nothing opens, no folder is remembered and
        // nothing is asked.
        QVERIFY(!state().base.isOpen);
        QVERIFY(state().base.folder.isEmpty());
        QVERIFY(dialogs().shown().isEmpty());
        QCOMPARE(m_main->windowTitle(), noBaseCaption());
    }

    void startUpWithADamagedDefaultBaseEnds()
    {
        TestBases::write(baseA(), ThreeBooks);
        // Without the items file, the base counts as damaged.
        QVERIFY(QFile::remove(baseA() + u"/items.svd"_s));
        const auto before = TestBases::snapshot(baseA());
        m_fx->store(u"General/LoadBase"_s, baseA());
        // The user's own options and window places from an earlier run.
        m_fx->store(u"General/AutoSave"_s, u"1"_s);
        m_fx->store(u"Windows/KnihaX"_s, u"4321"_s);
        m_fx->store(u"Windows/SeznamZ"_s, u"True"_s);
        // Ok for the damage message, the only question.
        dialogs().answerMessage(DialogService::Answer::Ok);
        // start() returns false because start-up ends the program.
        QVERIFY(!start());
        QVERIFY(dialogs().last().text.startsWith(u"Databáze je pravděpodobně poškozená. Nelze ji otevřít."_s));
        QVERIFY(dialogs().last().text.contains(u"při příštím spuštění nebude otevřena žádná databáze"_s));
        QVERIFY(dialogs().last().text.endsWith(u"Program bude nyní ukončen"_s));
        QCOMPARE(dialogs().last().title, u"Chyba"_s);
        // Titled Chyba, yet shown with the information icon.
        QCOMPARE(dialogs().last().icon, DialogService::Icon::Information);
        QVERIFY(m_main->hasEnded());
        QVERIFY(m_fx->shell->programEnded());
        // The damaged base is left byte for byte as it was.
        QCOMPARE(TestBases::snapshot(baseA()), before);
        m_main.reset();

        // Nothing stored was overwritten with defaults; only the default base is forgotten.
        m_fx->reopenSettings();
        // The default base is stored as empty, not removed.
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::LoadBase), std::optional<QString>(QString()));
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::AutoSave), std::optional<QString>(u"1"_s));
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::KnihaX), std::optional<QString>(u"4321"_s));
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::SeznamZ), std::optional<QString>(u"True"_s));
        // AutoClose was never written, so the options were not saved with defaults on this way
        // out.
        QVERIFY(!m_fx->settings->stored(SettingsStore::Key::AutoClose));

        // The next start opens nothing and asks nothing.
        AppState nextState;
        // A second program over the same settings and dialog script stands for the next run.
        ProgramUnderTest nextShell(nextState, dialogs(), *m_fx->settings);
        frmMain next(nextShell);
        next.setSplashEnabled(false);
        const qsizetype shownBefore = dialogs().shown().size();
        QVERIFY(next.startUp());
        QVERIFY(!nextState.base.isOpen);
        // No dialog was added, so the next start asks nothing.
        QCOMPARE(dialogs().shown().size(), shownBefore);
        QCOMPARE(next.windowTitle(), noBaseCaption());
    }

    void smallScreenQuestion_data()
    {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("yes goes on") << true;
        QTest::newRow("no ends at once") << false;
    }

    void smallScreenQuestion()
    {
        QFETCH(bool, goOn);
        // One point narrower than the 800×600 the question recommends.
        ScreenMetrics::setOverride({799, 600}, 96);
        dialogs().answerMessage(goOn ? DialogService::Answer::Yes : DialogService::Answer::No);
        // Yes lets start-up go on and return true; No ends it and returns false.
        QCOMPARE(start(), goOn);
        QCOMPARE(dialogs().last().title, u"Chyba rozlišení monitoru"_s);
        QCOMPARE(dialogs().last().icon, DialogService::Icon::Error);
        QCOMPARE(dialogs().last().buttons, DialogService::Buttons::YesNo);
        QVERIFY(dialogs().last().text.startsWith(u"Pro používání tohoto programu se doporučuje minimální rozlišení "
                                                 u"obrazovky 800x600 bodů."_s));
        if (goOn)
            m_main->close();
        m_main.reset();
        // Declined: nothing was read or saved, not even the options.
        m_fx->reopenSettings();
        // AutoClose is stored only when the program went on and was closed normally.
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::AutoClose).has_value(), goOn);
    }

    void openCommandOpensAChosenBase()
    {
        QVERIFY(start());
        TestBases::write(baseA(), ThreeBooks);
        openWithCommand(baseA());
        // The first dialog is the folder chooser, which does not offer to create a folder.
        QCOMPARE(dialogs().shown().first().kind, ScriptedDialogService::Kind::Folder);
        QCOMPARE(dialogs().shown().first().title, u"Prosím vyberte složku s databází"_s);
        QVERIFY(!dialogs().shown().first().allowCreate);
        QCOMPARE(dialogs().shown().size(), 1);
        QVERIFY(state().base.isOpen);
        QCOMPARE(state().base.folder, baseA() + u'/');
        QCOMPARE(windows().seznam()->rowCount(), 3);
        // After a successful open the folder dialog has been discarded at least once.
        QVERIFY(dialogs().folderDialogDiscards() >= 1);
        QVERIFY(m_main->toggle(0)->isEnabled());
    }

    void openCommandRefusesAFolderWithoutABase()
    {
        startWithBaseA();
        const QString other = m_fx->path(u"prazdna"_s);
        QVERIFY(QDir().mkpath(other));
        // Recorded so it can be shown that the refusal does not discard the dialog.
        const int discards = dialogs().folderDialogDiscards();
        dialogs().answerFolder(other);
        dialogs().answerMessage(DialogService::Answer::Ok);
        m_main->cmdOpenBase();
        // The refusal names the folder as not a base.
        QCOMPARE(dialogs().last().text, StorageMessages::notABase());
        QCOMPARE(dialogs().last().title, u"Chyba"_s);
        QCOMPARE(dialogs().last().icon, DialogService::Icon::Error);
        // The folder dialog is only hidden; the open base stays as it was.
        QCOMPARE(dialogs().folderDialogDiscards(), discards);
        QVERIFY(state().base.isOpen);
        QCOMPARE(state().base.folder, baseA() + u'/');

        // A later save still writes into the open base's folder.
        modifyFirstBook(u"Babička, nové vydání"_s);
        m_main->saveBase();
        QVERIFY(!state().BaseModified);
        // The byte pattern the book file holds for the new title is written into base A, not into
        // the refused folder.
        QVERIFY(TestSupport::readAll(baseA() + u"/base.svd"_s).contains("Babi\xe8ka, nov\xe9 vyd\xe1n\xed"));
        QVERIFY(!QFile::exists(other + u"/base.svd"_s));
    }

    void declinedSaveThenCancelledOpenKeepsTheChanges()
    {
        startWithBaseA();
        modifyFirstBook(u"Změněný titul"_s);
        // No declines saving, and the queued null folder answer stands for a cancelled folder
        // dialog.
        dialogs().answerMessage(DialogService::Answer::No);
        dialogs().answerFolder(std::nullopt);
        m_main->cmdOpenBase();
        QCOMPARE(dialogs().shown().first().title, u"Uzavření stávající databáze"_s);
        QCOMPARE(dialogs().shown().first().text, u"Přejete si uložit provedené změny?"_s);
        QCOMPARE(dialogs().shown().first().icon, DialogService::Icon::Question);
        // Cancelling the folder leaves the base open and still modified.
        QVERIFY(state().base.isOpen);
        QVERIFY(state().BaseModified);
        // Refreshed so the list's status column shows the modified state at once.
        m_main->refresh();
        QCOMPARE(windows().seznam()->statusText(1), u"Změněno"_s);
    }

    void autoSaveSavesBeforeOpeningWithoutAsking()
    {
        startWithBaseA();
        // With AutoSave on, the open command saves without the question.
        state().options.AutoSave = 1;
        modifyFirstBook(u"Uloženo samo"_s);
        const QString other = m_fx->path(u"druha"_s);
        TestBases::write(other, {{u"Jiná kniha"_s, u"Někdo"_s}});
        openWithCommand(other);
        // The folder dialog was the only dialog shown.
        QCOMPARE(dialogs().shown().size(), 1); // the folder dialog only
        // The literal is split because a hex escape would otherwise take the following hex digit
        // 'e' as part of itself.
        QVERIFY(TestSupport::readAll(baseA() + u"/base.svd"_s).contains("Ulo\x9e" "eno samo"));
        QCOMPARE(state().base.folder, other + u'/');
        QCOMPARE(state().base.books.count(), 1);
        QVERIFY(!state().BaseModified);
    }

    void versionCheck_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("accepted");
        // The stored version reads as a number: 139 and higher are accepted, matching the 1.3.9
        // named in the refusal.
        QTest::newRow("139") << QByteArray("139") << true;
        QTest::newRow("140") << QByteArray("140") << true;
        QTest::newRow("999") << QByteArray("999") << true;
        QTest::newRow("138") << QByteArray("138") << false;
        // A dotted version is refused like an older one.
        QTest::newRow("1.3") << QByteArray("1.3") << false;
    }

    // A main.svd with no number where the version stands is damaged: it is
    // called so, not a base of an older version.
    void damagedHeaderIsCalledDamaged_data()
    {
        QTest::addColumn<QByteArray>("version");
        // Three NUL bytes in place of the version number.
        QTest::newRow("NUL bytes") << QByteArray(3, '\0');
        QTest::newRow("garbage") << QByteArray("\xff\x01x");
    }
    void damagedHeaderIsCalledDamaged()
    {
        QFETCH(QByteArray, version);
        startWithBaseA();
        const QString other = m_fx->path(u"poskozena"_s);
        // The base is written with the given bytes in the header's version field.
        TestBases::write(other, {{u"Kniha"_s, u"Někdo"_s}}, {}, version, u"Báze"_s, u"Eva"_s);
        dialogs().answerFolder(other);
        dialogs().answerMessage(DialogService::Answer::Ok);
        m_main->cmdOpenBase();
        QCOMPARE(dialogs().last().title, u"Chyba"_s);
        // The damage message, not the version refusal.
        QCOMPARE(dialogs().last().text, StorageMessages::damagedBase());
        QVERIFY(!dialogs().last().text.contains(u"starší verzí"_s));
    }

    void versionCheck()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, accepted);
        startWithBaseA();
        // A copy of the open base's first record, to show the refusal leaves it in memory.
        const BookRecord firstBefore = state().base.books[0];
        const int itemsBefore = state().base.VisibleItems.count();
        const QString other = m_fx->path(u"stara"_s);
        TestBases::write(other, {{u"Stará kniha"_s, u"Někdo"_s}}, {}, version, u"Stará báze"_s, u"Eva"_s);
        dialogs().answerFolder(other);
        // Only the refusal needs an Ok; an accepted open asks nothing.
        if (!accepted)
            dialogs().answerMessage(DialogService::Answer::Ok);
        m_main->cmdOpenBase();
        QCOMPARE(state().base.isOpen, accepted);
        // The other base's header is read even when its version is refused.
        QCOMPARE(state().base.header.name, newHeader(u"Stará báze"_s, u"Eva"_s).name);
        if (accepted) {
            QCOMPARE(state().base.books.count(), 1);
            return;
        }
        QCOMPARE(dialogs().last().title, u"Chyba verze"_s);
        QCOMPARE(dialogs().last().text, StorageMessages::versionRefused());
        QCOMPARE(dialogs().last().icon, DialogService::Icon::Information);
        QVERIFY(dialogs().last().text.startsWith(u"Tato databáze byla vytvořena starší verzí programu.\r\n"
                                                 u"Tato verze umožňuje otevřít databázi vytvořenou minimálně ve "
                                                 u"verzi 1.3.9\r\n\r\n"_s));
        // Editing is turned off after a refused version.
        QVERIFY(!state().EditingEnabled);
        // The records of the base open before stay where they were.
        QCOMPARE(state().base.books.count(), 3);
        QCOMPARE(state().base.books[0], firstBefore);
        QCOMPARE(state().base.VisibleItems.count(), itemsBefore);
        // The folder already points at the refused base, while the records are still base A's.
        QCOMPARE(state().base.folder, other + u'/');
        // The caption and the commands behave as if no base were open, but the program keeps
        // running.
        QCOMPARE(m_main->windowTitle(), noBaseCaption());
        QVERIFY(!m_main->toggle(0)->isEnabled());
        QVERIFY(!action("mnuUlozit")->isEnabled());
        QVERIFY(!m_main->hasEnded());
    }

    void damagedBaseEndsWithoutWriting_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("items.svd missing") << "items";
        QTest::newRow("main.svd gone when opening") << "header";
        QTest::newRow("base.svd cannot be read") << "books";
        QTest::newRow("writers.svd cannot be read") << "writers";
    }

    void damagedBaseEndsWithoutWriting()
    {
        QFETCH(QString, damage);
        startWithBaseA();
        modifyFirstBook(u"Neuložená změna"_s);
        auto beforeA = TestBases::snapshot(baseA());
        beforeA.remove(lockOf(baseA())); // freed when the other base is opened
        const QString broken = m_fx->path(u"poskozena"_s);
        TestBases::write(broken, ThreeBooks, {u"Karel Čapek"_s});
        if (damage == u"items"_s) {
            QVERIFY(QFile::remove(broken + u"/items.svd"_s));
        } else if (damage == u"header"_s) {
            QVERIFY(QFile::remove(broken + u"/main.svd"_s));
        } else {
            // The file is replaced by a folder of the same name, so it exists but cannot be read
            // as a file.
            const QString file = broken + (damage == u"books"_s ? u"/base.svd"_s : u"/writers.svd"_s);
            QVERIFY(QFile::remove(file));
            // The directory takes the record file's place.
            QVERIFY(QDir().mkdir(file));
        }
        // Snapshot taken after the damage, so it shows the broken base gets no further writes.
        const auto beforeBroken = TestBases::snapshot(broken);

        if (damage == u"header"_s) {
            // The header vanished between the choice and the opening.
            dialogs().answerMessage(DialogService::Answer::Ok);
            // Calls the opener directly with the folder set, past the chooser, which refuses a
            // folder without a header.
            state().base.folder = broken;
            m_fx->shell->opener().OpenBase();
        } else {
            dialogs().answerMessage(DialogService::Answer::No); // keep the changes of base A unsaved
            dialogs().answerFolder(broken);
            // Ok for the damage message that ends the program.
            dialogs().answerMessage(DialogService::Answer::Ok);
            m_main->cmdOpenBase();
        }
        QCOMPARE(dialogs().last().text, StorageMessages::damagedBase());
        // The message ends by saying the program will now end.
        QVERIFY(dialogs().last().text.endsWith(u"\r\n\r\nProgram bude nyní ukončen"_s));
        QCOMPARE(dialogs().last().title, u"Chyba"_s);
        QVERIFY(m_fx->shell->programEnded());
        QVERIFY(m_main->hasEnded());
        // The main window is hidden as the program ends.
        QVERIFY(!m_main->isVisible());
        // The damaged base got no byte, and base A's unsaved changes were not
        // saved on the way out (its remembered lists went to its memo file
        // before the other base was opened).
        QCOMPARE(TestBases::snapshot(broken), beforeBroken);
        auto afterA = TestBases::snapshot(baseA());
        afterA.remove(baseA() + u"/memoar.svd"_s);
        QCOMPARE(afterA, beforeA);
    }

    // A failed save while closing: Cancel asks whether to leave without the
    // edits; Yes ends without them.
    void failedSaveAtCloseThenLeave()
    {
        startWithBaseA();
        modifyFirstBook(u"Neuložitelné"_s);
        auto before = TestBases::snapshot(baseA());
        // The lock is left out because ending the program frees it.
        before.remove(lockOf(baseA()));
        // Every write of the book file fails from here on.
        m_failingName = u"base.svd"_s;
        dialogs().answerMessage(DialogService::Answer::Yes);    // save the changes?
        dialogs().answerMessage(DialogService::Answer::Cancel); // the save failed
        dialogs().answerMessage(DialogService::Answer::Yes);    // leave without them
        // F12 is the exit key, so this runs the closing steps.
        press(Qt::Key_F12);
        // Exactly three dialogs: the save question, the failure with Retry/Cancel and the leave
        // question.
        QCOMPARE(dialogs().shown().size(), 3);
        QCOMPARE(dialogs().last().text, u"Ukončit bez uložení změn?"_s);
        QCOMPARE(dialogs().last().title, u"Konec programu"_s);
        QCOMPARE(dialogs().last().buttons, DialogService::Buttons::YesNo);
        QVERIFY(m_main->hasEnded());
        QVERIFY(!m_main->isVisible());
        auto after = TestBases::snapshot(baseA());
        after.remove(baseA() + u"/memoar.svd"_s);
        QCOMPARE(after, before);
        // The lock is freed on the way out.
        QVERIFY(!QFile::exists(lockOf(baseA())));
    }

    // Storno on the save question changes nothing: the program stays open,
    // or the open base stays without the folder dialog being shown.
    void stornoKeepsTheBaseOpen_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("closing the program") << true;
        QTest::newRow("opening another base") << false;
    }

    void stornoKeepsTheBaseOpen()
    {
        QFETCH(bool, closing);
        startWithBaseA();
        modifyFirstBook(u"Rozpracováno"_s);
        const auto before = TestBases::snapshot(baseA());
        // Cancel on the save question.
        dialogs().answerMessage(DialogService::Answer::Cancel);
        // F12 closes the program and Ctrl+O opens another base; both ask the same save question
        // first.
        press(closing ? QKeySequence(Qt::Key_F12) : QKeySequence(Qt::CTRL | Qt::Key_O));
        // Only the save question was shown: no folder dialog and no further questions.
        QCOMPARE(dialogs().shown().size(), 1);
        QCOMPARE(dialogs().last().text, u"Přejete si uložit provedené změny?"_s);
        QCOMPARE(dialogs().last().title, closing ? u"Konec programu"_s : u"Uzavření stávající databáze"_s);
        QCOMPARE(dialogs().last().buttons, DialogService::Buttons::YesNoCancel);
        QVERIFY(!m_main->hasEnded());
        QVERIFY(m_main->isVisible());
        QVERIFY(m_main->globalTimer()->isActive());
        QCOMPARE(state().base.folder, baseA() + u'/');
        QVERIFY(state().BaseModified);
        QCOMPARE(CleanFixed(state().base.books[0].title), u"Rozpracováno"_s);
        // The base on disk is untouched.
        QCOMPARE(TestBases::snapshot(baseA()), before);

        // The edits are still there for the next close to save.
        dialogs().answerMessage(DialogService::Answer::Yes);
        press(Qt::Key_F12);
        QVERIFY(m_main->hasEnded());
        // The byte pattern of the kept title is now in the book file.
        QVERIFY(TestSupport::readAll(baseA() + u"/base.svd"_s).contains("Rozpracov\xe1no"));
    }

    // No keeps the program open with the edits, and a later close saves them.
    void failedSaveAtCloseThenStay_data()
    {
        QTest::addColumn<int>("autoSave");
        QTest::newRow("asked first") << 0;
        QTest::newRow("AutoSave") << 1;
    }

    void failedSaveAtCloseThenStay()
    {
        QFETCH(int, autoSave);
        startWithBaseA();
        state().options.AutoSave = qint16(autoSave);
        modifyFirstBook(u"Zachráněno"_s);
        m_failingName = u"base.svd"_s;
        // With AutoSave on, no save question comes, so one answer fewer is queued.
        if (autoSave == 0)
            dialogs().answerMessage(DialogService::Answer::Yes);
        // Cancel on the failed-save dialog, then No to leaving without the edits.
        dialogs().answerMessage(DialogService::Answer::Cancel);
        dialogs().answerMessage(DialogService::Answer::No); // stay
        press(Qt::Key_F12);
        QCOMPARE(dialogs().last().text, u"Ukončit bez uložení změn?"_s);
        QVERIFY(!m_main->hasEnded());
        QVERIFY(m_main->isVisible());
        QVERIFY(state().base.isOpen);
        QVERIFY(state().BaseModified);
        QCOMPARE(CleanFixed(state().base.books[0].title), u"Zachráněno"_s);
        QCOMPARE(windows().seznam()->statusText(1), u"Změněno"_s);
        QVERIFY(m_main->globalTimer()->isActive());
        // The base stays locked while it is open.
        QVERIFY(QFile::exists(lockOf(baseA())));

        // The cause is gone: the next close saves and ends.
        m_failingName.clear();
        // The same number of questions as before, with no failure this time.
        if (autoSave == 0)
            dialogs().answerMessage(DialogService::Answer::Yes);
        press(Qt::Key_F12);
        QVERIFY(m_main->hasEnded());
        QVERIFY(TestSupport::readAll(baseA() + u"/base.svd"_s).contains("Zachr\xe1n\xecno"));
    }

    // The same question before another base replaces the open one.
    void failedSaveBeforeOpeningAnother_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::newRow("yes opens the other base") << true;
        QTest::newRow("no keeps the open base") << false;
    }

    void failedSaveBeforeOpeningAnother()
    {
        QFETCH(bool, leave);
        startWithBaseA();
        TestBases::write(baseB(), {{u"Jiná kniha"_s, u"Někdo"_s}});
        modifyFirstBook(u"Neuloženo"_s);
        m_failingName = u"base.svd"_s;
        // Yes saves, Cancel follows the failure, and the third answer decides whether to leave the
        // edits.
        dialogs().answerMessage(DialogService::Answer::Yes);
        dialogs().answerMessage(DialogService::Answer::Cancel);
        dialogs().answerMessage(leave ? DialogService::Answer::Yes : DialogService::Answer::No);
        if (leave)
            dialogs().answerFolder(baseB());
        press(QKeySequence(Qt::CTRL | Qt::Key_O));
        // The third dialog asks whether to leave the edits, under the title of closing the base.
        QCOMPARE(dialogs().shown().at(2).text, u"Ukončit bez uložení změn?"_s);
        QCOMPARE(dialogs().shown().at(2).title, u"Uzavření stávající databáze"_s);
        // Leaving adds the folder dialog as the fourth.
        QCOMPARE(dialogs().shown().size(), leave ? 4 : 3);
        QCOMPARE(state().base.folder, (leave ? baseB() : baseA()) + u'/');
        QCOMPARE(state().BaseModified, !leave);
        // Base B's first book is shown after leaving; staying keeps the unsaved title.
        QCOMPARE(CleanFixed(state().base.books[0].title), leave ? u"Jiná kniha"_s : u"Neuloženo"_s);
        QVERIFY(!m_main->hasEnded());
    }

    // A properties window left open never writes one base's values into another.
    void basePropertiesCloseWhenTheBaseChanges_data()
    {
        QTest::addColumn<bool>("revert");
        QTest::newRow("another base opened") << false;
        QTest::newRow("base reverted") << true;
    }

    void basePropertiesCloseWhenTheBaseChanges()
    {
        QFETCH(bool, revert);
        startWithBaseA();
        ProgramWindows &schema = m_fx->shell->program();
        m_main->show();
        // The toolbar button opens the properties window of the open base.
        m_main->findChild<QAction *>(u"tbVlastnosti"_s)->trigger();
        // A QPointer turns null when the window is deleted.
        QPointer<frmVlastnosti> properties = schema.baseProperties();
        QVERIFY(properties && properties->isVisible());
        auto *name = properties->findChild<QLineEdit *>(u"txtJmenoBaze"_s);
        name->selectAll();
        // The typed name is never applied.
        QTest::keyClicks(name, u"Jmeno baze A"_s);
        // Base B is written with the header name "Báze B" and owner "Eva".
        TestBases::write(baseB(), {{u"Jiná kniha"_s, u"Někdo"_s}}, {}, "139", u"Báze B"_s, u"Eva"_s);
        const QString opened = revert ? baseA() : baseB();
        auto before = TestBases::snapshot(opened);
        // The lock is left out, as opening or reverting can create or remove it.
        before.remove(lockOf(opened));
        if (revert) {
            // Yes to the revert question; base A is unmodified, so no save question comes.
            dialogs().answerMessage(DialogService::Answer::Yes);
            action("mnuVratit")->trigger();
        } else {
            openWithCommand(baseB());
        }
        // Polls, as the window's deletion may happen later in the event loop.
        QTRY_VERIFY(!properties);
        QVERIFY(!schema.baseProperties());
        auto after = TestBases::snapshot(opened);
        after.remove(lockOf(opened));
        // The typed name reached no file of the base that is open now.
        QCOMPARE(after, before);
        QCOMPARE(CleanFixed(state().base.header.name), revert ? u"Moje knihy"_s : u"Báze B"_s);
        // Opened again, the window shows the base open now.
        m_main->findChild<QAction *>(u"tbVlastnosti"_s)->trigger();
        // A properties window opened again reads the header of the base that is open now.
        QCOMPARE(schema.baseProperties()->findChild<QLineEdit *>(u"txtJmenoBaze"_s)->text(),
                 revert ? u"Moje knihy"_s : u"Báze B"_s);
    }

    // A record file that ends inside its last record: the user is told and
    // the record is kept; the next save writes it whole.
    void cutLastRecordIsReportedAndKept_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("cut");
        // Cut bytes stay below one record, so the last record is left incomplete and is not
        // removed.
        QTest::newRow("book file") << u"base.svd"_s << 10;
        QTest::newRow("writer file") << u"writers.svd"_s << 3;
    }

    void cutLastRecordIsReportedAndKept()
    {
        QFETCH(QString, file);
        QFETCH(int, cut);
        // Two writers, so the cut can fall in the second one.
        TestBases::write(baseA(), ThreeBooks, {u"Karel Čapek"_s, u"Jan Neruda"_s});
        const QString path = baseA() + u'/' + file;
        const qint64 whole = QFileInfo(path).size();
        // The file is shortened on disk before start-up reads it.
        QVERIFY(QFile::resize(path, whole - cut));
        m_fx->store(u"General/LoadBase"_s, baseA());
        dialogs().answerMessage(DialogService::Answer::Ok);
        QVERIFY(start());
        // The single dialog is the information about the cut record.
        QCOMPARE(dialogs().shown().size(), 1);
        QCOMPARE(dialogs().last().text, StorageMessages::truncatedLastRecord(file));
        QVERIFY(dialogs().last().text.startsWith(u"Poslední záznam souboru "_s + file + u" je neúplný"_s));
        QCOMPARE(dialogs().last().icon, DialogService::Icon::Information);
        QVERIFY(state().base.isOpen);
        // The counts are unchanged: the incomplete last record is still read.
        QCOMPARE(state().base.books.count(), 3);
        QCOMPARE(state().base.writers.count(), 2);
        QCOMPARE(CleanFixed(state().base.books[2].title), u"Čapí hnízdo"_s);
        QCOMPARE(CleanFixed(state().base.writers[1].name), u"Jan Neruda"_s);
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        // Saving writes the record whole, so the file is back to its full length.
        QCOMPARE(QFileInfo(path).size(), whole);
    }

    // One program at a time on a base folder.
    void openBaseFolderIsLocked()
    {
        startWithBaseA();
        QVERIFY(QFile::exists(lockOf(baseA())));
        // A second lock on the same folder, as another program would try.
        BaseLock second(baseA());
        // Held means the folder is locked by another holder.
        QCOMPARE(second.tryLock(), BaseLock::Result::Held);

        // Opening another base frees the first.
        TestBases::write(baseB(), {{u"Jiná kniha"_s, u"Někdo"_s}});
        openWithCommand(baseB());
        QVERIFY(!QFile::exists(lockOf(baseA())));
        QVERIFY(QFile::exists(lockOf(baseB())));
        // Locked means this lock was taken now that base A is free.
        QCOMPARE(second.tryLock(), BaseLock::Result::Locked);
        // Released so that base B can be reverted and closed below.
        second.unlock();

        // Reverting keeps the lock; ending the program frees it.
        dialogs().answerMessage(DialogService::Answer::Yes);
        action("mnuVratit")->trigger();
        QVERIFY(QFile::exists(lockOf(baseB())));
        press(Qt::Key_F12);
        QVERIFY(m_main->hasEnded());
        QVERIFY(!QFile::exists(lockOf(baseB())));
    }

    void baseOpenElsewhereIsNotOpened_data()
    {
        QTest::addColumn<bool>("atStartUp");
        QTest::newRow("open command") << false;
        QTest::newRow("default base at start-up") << true;
    }

    void baseOpenElsewhereIsNotOpened()
    {
        QFETCH(bool, atStartUp);
        TestBases::write(baseB(), {{u"Jiná kniha"_s, u"Někdo"_s}});
        // Taken first, as another running program would hold it.
        BaseLock elsewhere(baseB());
        QCOMPARE(elsewhere.tryLock(), BaseLock::Result::Locked);
        BaseLock probe(baseB());
        // A second probe reports Held, and its message is the text the program is expected to
        // show.
        QCOMPARE(probe.tryLock(), BaseLock::Result::Held);
        const auto beforeB = TestBases::snapshot(baseB());
        if (atStartUp) {
            m_fx->store(u"General/LoadBase"_s, baseB());
            // Ok for the message that the base is in use.
            dialogs().answerMessage(DialogService::Answer::Ok);
            QVERIFY(start());
        } else {
            startWithBaseA();
            modifyFirstBook(u"Rozpracováno"_s);
            // No keeps base A's edits unsaved; the folder answer then picks the locked base B.
            dialogs().answerMessage(DialogService::Answer::No);
            dialogs().answerFolder(baseB());
            dialogs().answerMessage(DialogService::Answer::Ok);
            press(QKeySequence(Qt::CTRL | Qt::Key_O));
        }
        QCOMPARE(dialogs().last().text, probe.heldMessage());
        // The message names the lock file with the platform's separators.
        QVERIFY(dialogs().last().text.contains(QDir::toNativeSeparators(lockOf(baseB()))));
        QCOMPARE(dialogs().last().icon, DialogService::Icon::Error);
        // The locked base gets no byte.
        QCOMPARE(TestBases::snapshot(baseB()), beforeB);
        QVERIFY(!m_main->hasEnded());
        // Nothing of the other base was read; the open one (if any) stays with its edits.
        QCOMPARE(state().base.isOpen, !atStartUp);
        // At start-up nothing is remembered; otherwise base A stays with its edits.
        QCOMPARE(state().base.folder, atStartUp ? QString() : baseA() + u'/');
        QCOMPARE(state().BaseModified, !atStartUp);
        QCOMPARE(state().base.books.count(), atStartUp ? 0 : 3);
        QCOMPARE(m_main->windowTitle(),
                 atStartUp ? noBaseCaption() : u"Svazkovna "_s + AppVersion::text() + u":  Jan Novák  -  [Moje knihy]"_s);
    }

    // A lock left by a program that no longer runs is taken over.
    void staleLockIsTakenOver()
    {
        TestBases::write(baseA(), ThreeBooks);
        // No process has this number (above the system's limit).
        TestSupport::writeAll(lockOf(baseA()), "99999999\nsvazkovna\n\n");
        m_fx->store(u"General/LoadBase"_s, baseA());
        QVERIFY(start());
        QVERIFY(dialogs().shown().isEmpty());
        QVERIFY(state().base.isOpen);
        QVERIFY(m_fx->shell->opener().holdsLock());
        // The lock's first line now holds this process's number.
        QCOMPARE(TestSupport::readAll(lockOf(baseA())).split('\n').value(0),
                 QByteArray::number(QCoreApplication::applicationPid()));
    }

    void revert_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("yes reloads") << true;
        QTest::newRow("no keeps the changes") << false;
    }

    void revert()
    {
        QFETCH(bool, confirm);
        startWithBaseA();
        modifyFirstBook(u"Přepsáno"_s);
        // Answered before triggering, as the question comes at once.
        dialogs().answerMessage(confirm ? DialogService::Answer::Yes : DialogService::Answer::No);
        action("mnuVratit")->trigger();
        QCOMPARE(dialogs().last().title, u"Vrátit se k původnímu"_s);
        QCOMPARE(dialogs().last().text, u"Opravdu si přejete vrátit se k poslední uložené verzi této báze?"_s);
        // The revert question is shown with no icon.
        QCOMPARE(dialogs().last().icon, DialogService::Icon::None);
        QCOMPARE(state().BaseModified, !confirm);
        // Yes reloads the saved title; No leaves the edited one.
        QCOMPARE(CleanFixed(state().base.books[0].title), confirm ? u"Babička"_s : u"Přepsáno"_s);
        QVERIFY(state().base.isOpen);
    }

    void saveFailure_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        // A write-protected file gives "Chyba při ukládání" with the information icon; any other
        // failure gives "Chyba" with the error icon.
        QTest::newRow("book file protected") << "base.svd" << int(WriteFailure::Kind::WriteProtected)
                                             << "Chyba při ukládání" << int(DialogService::Icon::Information);
        QTest::newRow("writer file protected") << "writers.svd" << int(WriteFailure::Kind::WriteProtected)
                                               << "Chyba při ukládání" << int(DialogService::Icon::Information);
        QTest::newRow("disk full") << "base.svd" << int(WriteFailure::Kind::Other) << "Chyba"
                                   << int(DialogService::Icon::Error);
    }

    void saveFailure()
    {
        QFETCH(QString, failing);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(int, icon);
        startWithBaseA();
        modifyFirstBook(u"Nový titul"_s);
        const auto before = TestBases::snapshot(baseA());
        m_failingName = failing;
        // Read when the next FailingFile is made.
        m_failure = WriteFailure::Kind(kind);

        // Cancel: nothing written, still "Změněno".
        dialogs().answerMessage(DialogService::Answer::Cancel);
        action("mnuUlozit")->trigger();
        QCOMPARE(dialogs().last().title, title);
        QCOMPARE(int(dialogs().last().icon), icon);
        // Both kinds offer Retry and Cancel.
        QCOMPARE(dialogs().last().buttons, DialogService::Buttons::RetryCancel);
        if (m_failure == WriteFailure::Kind::WriteProtected)
            QCOMPARE(dialogs().last().text, StorageMessages::saveWriteProtected());
        else
            QCOMPARE(dialogs().last().text, StorageMessages::saveFailed(28, u"Na zařízení není dost místa."_s));
        QVERIFY(state().BaseModified);
        QCOMPARE(windows().seznam()->statusText(1), u"Změněno"_s);
        QCOMPARE(TestBases::snapshot(baseA()), before);
        // The progress window is not left active after the failure.
        QVERIFY(!m_fx->shell->progress().isActive());

        // Retry after the cause is gone completes the save.
        dialogs().clearShown();
        // The callback runs when the failure dialog is answered, clearing the failing name before
        // the retry writes.
        dialogs().answerMessage(DialogService::Answer::Retry, [this] { m_failingName.clear(); });
        action("mnuUlozit")->trigger();
        // Only the failure dialog was shown: the retry succeeded without another question.
        QCOMPARE(dialogs().shown().size(), 1);
        QVERIFY(!state().BaseModified);
        QCOMPARE(windows().seznam()->statusText(1), QString());
        QVERIFY(TestSupport::readAll(baseA() + u"/base.svd"_s).contains("Nov\xfd titul"));
    }

    // Too little room on the disk: "Uložit" says so in numbers before any
    // file is touched; once room is made, Retry saves.
    void fullDiskIsNamedBeforeTheSave()
    {
        startWithBaseA();
        modifyFirstBook(u"Nový titul"_s);
        const auto before = TestBases::snapshot(baseA());
        // The free space is reported as 1000 bytes whatever the path.
        DiskSpace::setSource([](const QString &) { return qint64(1000); });
        // The callback restores the real source before the retry, so the retry finds room.
        dialogs().answerMessage(DialogService::Answer::Retry, [] { DiskSpace::setSource({}); });
        action("mnuUlozit")->trigger();
        // Reset again in case the dialog never came.
        DiskSpace::setSource({});
        QCOMPARE(dialogs().shown().size(), 1);
        QCOMPARE(dialogs().last().title, u"Chyba"_s);
        QCOMPARE(dialogs().last().buttons, DialogService::Buttons::RetryCancel);
        QVERIFY2(dialogs().last().text.startsWith(
                     u"Na disku není dost místa: uložení potřebuje asi 1 MB, volných je 0 MB."_s),
                 qPrintable(dialogs().last().text));
        QVERIFY(!dialogs().last().text.contains(u"Neznámá chyba"_s));
        QVERIFY(!state().BaseModified);
        // The retry wrote the new title.
        QVERIFY(TestSupport::readAll(baseA() + u"/base.svd"_s).contains("Nov\xfd titul"));
        QVERIFY(TestBases::snapshot(baseA()) != before);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("plain") << "Jan Novák" << "Moje knihy" << "Svazkovna v1.3.9:  Jan Novák  -  [Moje knihy]";
        // An empty owner still keeps the spaces and the dash.
        QTest::newRow("empty owner") << "" << "Knihy" << "Svazkovna v1.3.9:    -  [Knihy]";
        // A leading blank in the owner is not trimmed.
        QTest::newRow("leading blank kept") << " Eva" << "B" << "Svazkovna v1.3.9:   Eva  -  [B]";
    }

    void captions()
    {
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QVERIFY(start());
        // A base with no books and no writers, with only the given name and owner.
        TestBases::write(baseA(), {}, {}, "139", name, owner);
        openWithCommand(baseA());
        QCOMPARE(m_main->windowTitle(), caption);
        // Setting the flag and refreshing brings back the caption for no base.
        state().base.isOpen = false;
        m_main->refresh();
        QCOMPARE(m_main->windowTitle(), noBaseCaption());
    }

    void refreshFollowsEditsWithinASecond()
    {
        startWithBaseA();
        state().BaseModified = true;
        // The status follows the flag through the one-second timer, so it must change within 1500
        // ms.
        QTRY_COMPARE_WITH_TIMEOUT(windows().seznam()->statusText(1), u"Změněno"_s, 1500);
        m_main->saveBase();
        // Saving updates the status at once, without waiting for the timer.
        QCOMPARE(windows().seznam()->statusText(1), QString());
    }

    void closing_data()
    {
        QTest::addColumn<int>("autoSave");
        // -1 means no question, and so no answer queued.
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("saved");
        QTest::newRow("AutoSave saves without asking") << 1 << -1 << true;
        QTest::newRow("asked, yes") << 0 << int(DialogService::Answer::Yes) << true;
        QTest::newRow("asked, no") << 0 << int(DialogService::Answer::No) << false;
    }

    void closing()
    {
        QFETCH(int, autoSave);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        startWithBaseA();
        state().options.AutoSave = qint16(autoSave);
        modifyFirstBook(u"Při konci"_s);
        // Remembers a value in list 0, which the memo file holds under [txtDruhVazby].
        state().dropLists.remember(0, u"Vázaná"_s);
        if (answer >= 0)
            dialogs().answerMessage(DialogService::Answer(answer));
        m_main->close();
        if (answer >= 0) {
            QCOMPARE(dialogs().last().title, u"Konec programu"_s);
            QCOMPARE(dialogs().last().text, u"Přejete si uložit provedené změny?"_s);
        }
        QVERIFY(m_main->hasEnded());
        // The edited title is in the book file only when the save happened.
        QCOMPARE(TestSupport::readAll(baseA() + u"/base.svd"_s).contains("P\xf8i konci"), saved);
        // The remembered lists and the options are written whatever the answer.
        QVERIFY(TestSupport::readAll(baseA() + u"/memoar.svd"_s).contains("[txtDruhVazby]\r\nV\xe1zan\xe1\r\n"));
        m_fx->reopenSettings();
        // The AutoSave option is stored with the value set for the test.
        QCOMPARE(m_fx->settings->stored(SettingsStore::Key::AutoSave), std::optional<QString>(QString::number(autoSave)));
        // Every tool window is gone.
        for (int i = 0; i < ToolWindows::Count; ++i)
            QVERIFY(!windows().exists(i));
    }

    void exitEntryClosesThroughTheClosingSteps()
    {
        startWithBaseA();
        // F12 is the exit entry's key.
        QCOMPARE(action("mnuKonec")->shortcut(), QKeySequence(Qt::Key_F12));
        // Counts the programEnded signal, which is emitted once.
        QSignalSpy ended(m_main.get(), &frmMain::programEnded);
        action("mnuKonec")->trigger();
        QVERIFY(m_main->hasEnded());
        QCOMPARE(ended.count(), 1);
        // The memo file is written on this way out as well.
        QVERIFY(QFile::exists(baseA() + u"/memoar.svd"_s));
    }

    void debugButtonsBelowTheBar()
    {
        startWithBaseA();
        // List 7 is written under [txtEdice].
        state().dropLists.remember(7, u"Kapka"_s);
        dialogs().answerMessage(DialogService::Answer::Ok);
        // The button writes the memo at once and reports "OK".
        m_main->findChild<QPushButton *>(u"cmdSaveMemory"_s)->click();
        QCOMPARE(dialogs().last().text, u"OK"_s);
        QVERIFY(TestSupport::readAll(baseA() + u"/memoar.svd"_s).contains("[txtEdice]\r\nKapka\r\n"));
        m_main->findChild<QPushButton *>(u"cmdDebug"_s)->click();
        // The debug window is shown.
        QVERIFY(m_main->debugWindow()->isVisible());
        // Out of sight below the bar.
        QVERIFY(m_main->findChild<QWidget *>(u"picLadeni"_s)->y() >= m_main->height());
    }

    void minimizeAndRestore()
    {
        startWithBaseA();
        m_main->show();
        // The base opened with the book list and the book window; the latter goes, the filter comes.
        m_main->toggle(1)->click();
        m_main->toggle(4)->click();
        // Minimizing hides the tool windows; restoring shows again those whose toggles are
        // checked.
        m_main->setWindowState(Qt::WindowMinimized);
        QVERIFY(!windows().seznam()->isVisible());
        QVERIFY(!windows().window(ToolWindows::Filter)->isVisible());
        m_main->setWindowState(Qt::WindowNoState);
        QVERIFY(windows().seznam()->isVisible());
        QVERIFY(windows().window(ToolWindows::Filter)->isVisible());
        // The book window stays hidden, or has gone altogether.
        QVERIFY(!windows().exists(ToolWindows::Book) || !windows().window(ToolWindows::Book)->isVisible());
        QVERIFY(m_main->toggle(0)->isChecked());
        QVERIFY(!m_main->toggle(1)->isChecked());
    }

    void menuShortcutsAndTools()
    {
        startWithBaseA();
        QCOMPARE(action("mnuNova")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(action("mnuOtevrit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(action("mnuUlozit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(action("mnuMoznosti")->shortcut(), QKeySequence(Qt::Key_F11));
        QCOMPARE(action("mnuNapoveda")->shortcut(), QKeySequence(Qt::Key_F1));
        action("mnuFiltr")->trigger();
        // The filter entry checks toggle 4 and shows the filter window.
        QVERIFY(m_main->toggle(4)->isChecked());
        QVERIFY(windows().window(ToolWindows::Filter)->isVisible());
        action("mnuHledat")->trigger();
        QVERIFY(m_main->toggle(3)->isChecked());
        QVERIFY(windows().window(ToolWindows::Search)->isVisible());
        m_main->findChild<QAction *>(u"tbNova"_s)->trigger();
        // The toolbar's new-base button opens the new-base wizard.
        QVERIFY(m_fx->shell->program().newBaseWizard() && m_fx->shell->program().newBaseWizard()->isVisible());
    }

    // A key pressed in any window of the program reaches one command: no two
    // actions reachable from the same window share a key.
    void noTwoReachableActionsShareAKey()
    {
        startWithBaseA();
        m_main->show();
        QList<QWidget *> programWindows{m_main.get()};
        // Each tool window is shown, so its actions are reachable.
        for (int i = 0; i < ToolWindows::Count; ++i) {
            windows().window(i)->show();
            programWindows.append(windows().window(i));
        }
        QList<QKeySequence> keys;
        // Maps each key to the actions that use it, for the failure message.
        QMap<QString, QStringList> actionsOfKey; // for the failure message
        QList<QKeySequence> mainKeys;
        for (QWidget *window : std::as_const(programWindows)) {
            QList<QKeySequence> windowKeys;
            for (const QAction *action : window->findChildren<QAction *>()) {
                // The tool windows are the main bar's children: each action
                // counts for the nearest window it lives in.
                const QObject *owner = action->parent();
                // Climbs the parents to the nearest program window.
                while (owner && !programWindows.contains(owner))
                    owner = owner->parent();
                // Actions of a nested program window are counted there, not here.
                if (owner != window)
                    continue;
                for (const QKeySequence &key : action->shortcuts()) {
                    if (!keys.contains(key))
                        keys.append(key);
                    actionsOfKey[key.toString()].append(action->objectName());
                    // Within one window every key is one action's.
                    QVERIFY2(!windowKeys.contains(key),
                             qPrintable(u"%1 twice in %2"_s.arg(key.toString(), window->objectName())));
                    windowKeys.append(key);
                    // Some desktops leave the main bar active while a tool
                    // window has the keys, so the bar's keys stay reachable
                    // from every tool window.
                    if (window != m_main.get())
                        QVERIFY2(!mainKeys.contains(key),
                                 qPrintable(u"%1 of %2 is also the main bar's"_s.arg(key.toString(),
                                                                                     action->objectName())));
                }
            }
            // The main window is first in the list, so its keys are known before any tool window
            // is checked.
            if (window == m_main.get())
                mainKeys = windowKeys;
        }
        // More than ten keys, so the collection did find the actions.
        QVERIFY(keys.size() > 10);

        // The window active and the keyboard inside it, as after a click into it.
        const auto giveKeys = [](QWidget *window) -> QWidget * {
            // A tool window counts as active with its parent, so wait for it itself.
            window->activateWindow();
            // Waits until the window itself is active, not merely its parent.
            if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
                return nullptr;
            // If the focus is elsewhere, it is put in the window as a click would.
            if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != window)
                window->setFocus(Qt::MouseFocusReason);
            return QApplication::focusWidget();
        };
        ShortcutCatcher catcher;
        // Installed on the application so the shortcut events of every window are caught.
        qApp->installEventFilter(&catcher);
        // Removed however the test leaves the function, including a failed check.
        const auto removeCatcher = qScopeGuard([&catcher] { qApp->removeEventFilter(&catcher); });
        for (QWidget *window : std::as_const(programWindows)) {
            QWidget *target = giveKeys(window);
            QVERIFY(target);
            for (const QKeySequence &key : std::as_const(keys)) {
                catcher.caught.clear();
                // The catcher swallows the shortcuts, so nothing runs; it only records whether Qt
                // found a key ambiguous.
                QTest::keySequence(target, key);
                for (const ShortcutCatcher::Caught &caught : std::as_const(catcher.caught))
                    QVERIFY2(!caught.ambiguous,
                             qPrintable(u"%1 in %2 is taken by %3"_s.arg(key.toString(), window->objectName(),
                                                                        actionsOfKey.value(key.toString()).join(u", "))));
            }
        }

        // Both "new" commands keep a key of their own: the base's on the
        // main bar, the new list's in the filter centre.
        const auto receiverOf = [&catcher, &giveKeys](QWidget *window, const QKeySequence &key) {
            QWidget *target = giveKeys(window);
            if (!target)
                return u"(not active)"_s;
            catcher.caught.clear();
            QTest::keySequence(target, key);
            // Only a single unambiguous receiver counts; otherwise an empty name fails the
            // comparison.
            return catcher.caught.size() == 1 && !catcher.caught.first().ambiguous ? catcher.caught.first().receiver
                                                                                    : QString();
        };
        QWidget *filter = windows().window(ToolWindows::Filter);
        QCOMPARE(receiverOf(m_main.get(), QKeySequence(Qt::CTRL | Qt::Key_N)), u"mnuNova"_s);
        // In the filter window, Ctrl+Shift+N reaches the new-list command.
        QCOMPARE(receiverOf(filter, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)), u"mnuNewAktual"_s);
    }

    void manualThatCannotBeOpened()
    {
        QVERIFY(start());
        state().ProgramFolder = m_fx->path(u"program/"_s);
        // A program folder with no manual in it yet.
        QVERIFY(QDir().mkpath(state().ProgramFolder));
        QList<QUrl> opened;
        // Replaces the desktop opener; returning true tells the program the URL was opened.
        m_main->setUrlOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        dialogs().answerMessage(DialogService::Answer::Ok);
        // Without manual.htm, the manual command shows an error titled "chyba".
        action("mnuNapoveda")->trigger();
        QCOMPARE(dialogs().last().title, u"chyba"_s);
        QVERIFY(dialogs().last().text.startsWith(u"Při otevířání souboru došlo k chybě."_s));

        TestSupport::writeAll(state().ProgramFolder + u"manual.htm"_s, "<html></html>");
        action("mnuNapoveda")->trigger();
        // With the file present, its URL is handed to the opener as a local file.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(state().ProgramFolder + u"manual.htm"_s)});
        // The opener succeeded, so the program's own help window was not made.
        QVERIFY(!m_main->helpWindow());
    }

    // No desktop viewer takes the manual: F1 shows it in the program's own
    // window, where its links and pictures work.
    void manualWithoutADesktopViewer()
    {
        QVERIFY(start());
        state().ProgramFolder = m_fx->path(u"program/"_s);
        QVERIFY(QDir().mkpath(state().ProgramFolder + u"manual"_s));
        TestSupport::writeAll(state().ProgramFolder + u"manual.htm"_s,
                              "<html><head><meta charset=\"utf-8\"></head><body>"
                              "<p><a href=\"druha.htm\">Další stránka</a></p>"
                              "<p><img src=\"manual/obr.png\"></p>"
                              "<p><a href=\"https://example.org/\">Web</a></p></body></html>");
        TestSupport::writeAll(state().ProgramFolder + u"druha.htm"_s,
                              "<html><head><meta charset=\"utf-8\"></head><body><p>Žluťoučký kůň</p></body></html>");
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(state().ProgramFolder + u"manual/obr.png"_s));
        QList<QUrl> handed;
        // Returning false tells the program no desktop viewer took the URL.
        m_main->setUrlOpener([&handed](const QUrl &url) {
            handed.append(url);
            return false;
        });

        press(Qt::Key_F1);
        // Falling back to the program's own window shows no dialog.
        QCOMPARE(dialogs().shown().size(), 0);
        QCOMPARE(handed, QList<QUrl>{QUrl::fromLocalFile(state().ProgramFolder + u"manual.htm"_s)});
        frmNapoveda *help = m_main->helpWindow();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        QTextBrowser *browser = help->findChild<QTextBrowser *>(u"txtNapoveda"_s);
        QVERIFY(browser);
        QVERIFY(browser->toPlainText().contains(u"Další stránka"_s));
        // The picture is found beside the manual.
        const QVariant image = browser->loadResource(QTextDocument::ImageResource, QUrl(u"manual/obr.png"_s));
        QVERIFY(image.isValid());
        // The resource may come as an image or as raw bytes, so either counts.
        QVERIFY(!qvariant_cast<QImage>(image).isNull() || !image.toByteArray().isEmpty());

        const auto clickLink = [browser](const QString &text) {
            // Clicks one character into the link text, so the click falls inside the link.
            const int at = browser->toPlainText().indexOf(text);
            QVERIFY(at >= 0);
            QTextCursor cursor(browser->document());
            cursor.setPosition(at + 1);
            const QPoint point = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
        };
        // An external link is handed to the opener, not shown in the window.
        clickLink(u"Web"_s);
        QTRY_COMPARE(handed.size(), 2);
        QCOMPARE(handed.last(), QUrl(u"https://example.org/"_s));
        // A link to a local page opens in the same browser.
        clickLink(u"Další stránka"_s);
        QTRY_VERIFY(browser->toPlainText().contains(u"Žluťoučký kůň"_s));

        // F1 again brings back the same window at the manual's beginning.
        press(Qt::Key_F1);
        // The same window is reused, not a new one made.
        QCOMPARE(m_main->helpWindow(), help);
        QTRY_VERIFY(browser->toPlainText().contains(u"Další stránka"_s));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

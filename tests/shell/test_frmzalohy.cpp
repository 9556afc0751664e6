/*
 * Drives the main window's backup-restore window and the options' generation count through a
 * ShellFixture, then checks both the files on disk and the base in memory. Each test gets a fresh
 * fixture from init. startWithBase writes the four-book base and opens it as the default base, and
 * deleteAndSave marks books deleted and saves with Ctrl+S; saves leave backup generations behind,
 * up to the kept count. Dialog answers are queued on the scripted dialog service before the action
 * that asks, in the order the questions come. baseFiles snapshots the kept files so that a
 * restored state can be compared byte for byte with an earlier one.
 */
#include "ShellFixture.h"

#include "TestSupport.h"
#include "core/settings/BackupSettings.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/FixedText.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmMain.h"
#include "ui/shell/frmNastaveni.h"
#include "ui/shell/frmZalohy.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Four books by three authors. With the single writer passed to TestBases::write, the generation
// made from this state lists 4 books and 1 writer, which the restore window shows in its second
// and third columns and the restore question names.
const QList<TestBases::Book> FourBooks = {{u"Babička"_s, u"Božena Němcová"_s},
                                          {u"Audience"_s, u"Václav Havel"_s},
                                          {u"Čapí hnízdo"_s, u"Karel Čapek"_s},
                                          {u"Krakatit"_s, u"Karel Čapek"_s}};

// The base files of a folder with their bytes (the lock and the backups aside).
QMap<QString, QByteArray> baseFiles(const QString &folder)
{
    // QMap orders by name, so two snapshots compare equal only when they hold the same names with
    // the same bytes.
    QMap<QString, QByteArray> files;
    // Only kept files that exist are read, so a file missing in one state and present in another
    // makes the maps differ instead of comparing as empty.
    for (const QString &name : BackupGenerations::keptFiles()) {
        if (QFileInfo::exists(folder + u'/' + name))
            files.insert(name, TestSupport::readAll(folder + u'/' + name));
    }
    return files;
}

} // namespace

// Getting an earlier state of the base back from the main window's menu, and
// how many generations the options keep.
class TestFrmZalohy : public QObject {
    Q_OBJECT

private:
    // Rebuilt for every test in init; cleanup destroys the main window before this fixture,
    // because the window is built over the fixture's shell.
    std::unique_ptr<ShellFixture> m_fx;
    std::unique_ptr<frmMain> m_main;

    AppState &state() { return m_fx->state; }
    ScriptedDialogService &dialogs() { return m_fx->dialogs; }
    // The base folder inside the fixture's own area; every test here uses this one base.
    QString base() { return m_fx->path(u"knihovna"_s); }
    QAction *action(const char *name) { return m_main->findChild<QAction *>(QLatin1String(name)); }
    // Builds a fresh BackupGenerations on each call, so the count reflects what is on disk at that
    // moment.
    int generations() { return int(BackupGenerations(base()).list().size()); }

    void press(const QKeySequence &keys)
    {
        // Shown and activated first because window shortcuts such as Ctrl+S fire only in the
        // active window.
        m_main->show();
        m_main->activateWindow();
        // A failed QVERIFY here returns from this helper only; the test is marked failed but the
        // caller goes on.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QTest::keySequence(m_main.get(), keys);
    }

    void startWithBase()
    {
        // Four books and one writer, so a generation of this state reads 4 and 1 in the restore
        // list.
        TestBases::write(base(), FourBooks, {u"Karel Čapek"_s});
        // Stored as the default base so that startUp opens it without a folder dialog.
        m_fx->store(u"General/LoadBase"_s, base());
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        // With the splash off, startUp does not wait for a click or a timer.
        m_main->setSplashEnabled(false);
        QVERIFY(m_main->startUp());
        QVERIFY(state().base.isOpen);
    }

    // Deletes the first `count` books, as the book list's delete does, and saves with Ctrl+S.
    void deleteAndSave(int count)
    {
        // Indexes from 0, so count must stay within the four books; the marks are made in memory
        // only.
        for (int i = 0; i < count; ++i)
            markDeleted(state().base.books[i]);
        // Marked modified by hand because the books were changed outside any window; the save then
        // has changes to write and a previous state to back up.
        state().BaseModified = true;
        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        // A cleared flag shows the Ctrl+S save went through.
        QVERIFY(!state().BaseModified);
    }

    // The menu command; the window opens over the main window without blocking.
    frmZalohy *openBackups()
    {
        // Triggered like the menu entry; the window is looked up afterwards among the main
        // window's children.
        action("mnuObnovitZalohu")->trigger();
        auto *window = m_main->findChild<frmZalohy *>();
        // Returns null both when no window was created and when it never became exposed, so
        // callers need only check for null.
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

    void clickRow(QTreeWidget *list, int row)
    {
        // Clicks the row's centre in the viewport, so the selection comes from the mouse as it
        // would for a user; the row must exist.
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void click(QWidget *window, const char *button)
    {
        // Found by object name; a missing button fails the test and skips the click.
        auto *target = window->findChild<QPushButton *>(QLatin1String(button));
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
    }

private Q_SLOTS:
    // Test mode keeps QStandardPaths away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The fixture's screen is 1280×1024 at 96 dpi.
    void init() { m_fx = std::make_unique<ShellFixture>(QSize(1280, 1024), 96); }
    void cleanup()
    {
        m_main.reset();
        // Every queued answer must have been used: an answer left over means a question the test
        // expected was never asked.
        QCOMPARE(dialogs().pendingAnswers(), qsizetype(0));
        m_fx.reset();
    }

    // A user who deleted half the books and saved gets them back in a few clicks.
    void deletedBooksComeBack()
    {
        startWithBase();
        // The state before any delete, which the single generation will hold.
        const auto original = baseFiles(base());
        // The save backs up the four-book state before writing the two deletions.
        deleteAndSave(2);
        QVERIFY(baseFiles(base()) != original);
        const auto afterDelete = baseFiles(base());

        frmZalohy *window = openBackups();
        QVERIFY(window);
        auto *list = window->findChild<QTreeWidget *>(u"lstZalohy"_s);
        QCOMPARE(list->topLevelItemCount(), 1);
        // Column 1 is the generation's book count and column 2 its writer count: 4 and 1 from the
        // original state.
        QCOMPARE(list->topLevelItem(0)->text(1), u"4"_s);
        QCOMPARE(list->topLevelItem(0)->text(2), u"1"_s);
        QVERIFY(window->findChild<QLabel *>(u"lblZalohy"_s)->text().contains(u"nejnovější nahoře"_s));
        clickRow(list, 0);
        // Queued before the click: Yes confirms the restore, Ok closes the message that reports
        // it.
        dialogs().answerMessage(DialogService::Answer::Yes);
        dialogs().answerMessage(DialogService::Answer::Ok);
        click(window, "cmdObnovit");

        // Polls, because the window may be removed only after the event loop has run.
        QTRY_VERIFY(!m_main->findChild<frmZalohy *>());
        // The second-to-last dialog is the Yes/No confirmation; the last is the success message
        // checked next.
        QCOMPARE(dialogs().shown().at(dialogs().shown().size() - 2).buttons, DialogService::Buttons::YesNo);
        QVERIFY(dialogs().last().text.startsWith(u"Databáze byla obnovena ze zálohy z "_s));
        QCOMPARE(baseFiles(base()), original);
        QCOMPARE(state().base.books.count(), 4);
        QCOMPARE(CleanFixed(state().base.books[0].title), u"Babička"_s);
        // The book list is reloaded as well, showing all four books again.
        QCOMPARE(m_fx->shell->windows().seznam()->rowCount(), 4);
        QVERIFY(!state().BaseModified);
        // The state before the restore is kept, so the restore can be undone the same way.
        const QVector<BackupGeneration> kept = BackupGenerations(base()).list();
        // The original generation plus the one made from the deleted state just before the
        // restore; first() is the newest, as the list label says.
        QCOMPARE(kept.size(), 2);
        QCOMPARE(TestSupport::readAll(kept.first().folder + BaseFiles::BookFile),
                 afterDelete.value(BaseFiles::BookFile));
    }

    void unsavedEditsAreSavedFirstWhenAsked()
    {
        startWithBase();
        // One save leaves one generation, holding the four-book original.
        deleteAndSave(1);
        // An unsaved edit on top of the saved one, so the restore first asks about saving.
        markDeleted(state().base.books[1]);
        state().BaseModified = true;
        frmZalohy *window = openBackups();
        QVERIFY(window);
        auto *list = window->findChild<QTreeWidget *>(u"lstZalohy"_s);
        clickRow(list, 0);
        dialogs().answerMessage(DialogService::Answer::Yes); // save the edits first
        dialogs().answerMessage(DialogService::Answer::No);  // then not restore after all
        click(window, "cmdObnovit");

        // The first question is the one about unsaved changes, asked before the restore question.
        QVERIFY(dialogs().shown().first().text.contains(u"neuložené změny"_s));
        QVERIFY(!state().BaseModified);
        // Saving the edits made a second generation, holding the state after the first save.
        QCOMPARE(generations(), 2);
        const auto saved = baseFiles(base());
        // The window stays, showing the generation the save just made.
        QVERIFY(window->isVisible());
        QCOMPARE(list->topLevelItemCount(), 2);
        // The newest row at the top is the state after the first save: 4 books minus 1 deleted
        // gives 3.
        QCOMPARE(list->topLevelItem(0)->text(1), u"3"_s);
        click(window, "cmdZavrit");
        QTRY_VERIFY(!m_main->findChild<frmZalohy *>());
        // Closing the window writes nothing further.
        QCOMPARE(baseFiles(base()), saved);
        QCOMPARE(state().base.books.count(), 4); // the deleted ones stay marked in memory
    }

    // With one generation kept, saving the edits first does not remove the
    // one chosen, and the question names what comes back.
    void savingFirstKeepsTheChosenGeneration()
    {
        // Keep only one generation, so a save would normally replace the one that exists.
        m_fx->store(u"General/BackupGenerations"_s, u"1"_s);
        startWithBase();
        const auto original = baseFiles(base());
        deleteAndSave(1);
        markDeleted(state().base.books[1]);
        state().BaseModified = true;
        frmZalohy *window = openBackups();
        QVERIFY(window);
        auto *list = window->findChild<QTreeWidget *>(u"lstZalohy"_s);
        // Only the original generation is there to choose.
        QCOMPARE(list->topLevelItemCount(), 1);
        clickRow(list, 0);
        dialogs().answerMessage(DialogService::Answer::Yes); // save the edits first
        dialogs().answerMessage(DialogService::Answer::Yes); // restore
        dialogs().answerMessage(DialogService::Answer::Ok);
        click(window, "cmdObnovit");

        QTRY_VERIFY(!m_main->findChild<frmZalohy *>());
        // Exactly three dialogs: the save-first question, the restore question and the success
        // message.
        QCOMPARE(dialogs().shown().size(), 3);
        // The restore question describes the chosen generation, the original with 4 books and 1
        // writer, so saving first did not replace it.
        QVERIFY2(dialogs().shown().at(1).text.contains(u"Vrátí se 4 knihy, 1 autor, bez výpůjček."_s),
                 qPrintable(dialogs().shown().at(1).text));
        QVERIFY(dialogs().last().text.startsWith(u"Databáze byla obnovena ze zálohy z "_s));
        // The original bytes came back, even though saving first ran in between.
        QCOMPARE(baseFiles(base()), original);
        QCOMPARE(state().base.books.count(), 4);
        QVERIFY(!state().BaseModified);
    }

    void failedRestoreSaysWhyAndChangesNothing()
    {
        startWithBase();
        deleteAndSave(1);
        const auto files = baseFiles(base());
        // Removing the header file from the newest generation makes it unusable for a restore.
        QVERIFY(QFile::remove(BackupGenerations(base()).list().first().folder + BaseFiles::HeaderFile));
        frmZalohy *window = openBackups();
        QVERIFY(window);
        auto *list = window->findChild<QTreeWidget *>(u"lstZalohy"_s);
        // Enter on the chosen row restores as the button does.
        clickRow(list, 0);
        dialogs().answerMessage(DialogService::Answer::Yes);
        dialogs().answerMessage(DialogService::Answer::Ok);
        // Queued answers stay as they are; the same Yes and Ok are consumed as with the button.
        QTest::keyClick(list, Qt::Key_Return);

        // The last dialog is the error, which names the header file the generation lacks.
        QCOMPARE(dialogs().last().icon, DialogService::Icon::Error);
        QVERIFY(dialogs().last().text.contains(u"neobsahuje soubor main.svd"_s));
        // Only the remembered lists were written to the memo, as before any base change.
        auto now = baseFiles(base());
        now.remove(BaseFiles::MemoFile);
        QCOMPARE(now, files);
        // A failed restore leaves no backup of the state before it.
        QCOMPARE(generations(), 1);
        // The window stays open so another generation can be chosen.
        QVERIFY(window->isVisible());
        click(window, "cmdZavrit");
    }

    void withoutGenerationsNothingToRestore()
    {
        // No default base is stored, so nothing opens and the command stays disabled.
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        m_main->setSplashEnabled(false);
        QVERIFY(m_main->startUp());
        QVERIFY(!action("mnuObnovitZalohu")->isEnabled());
        // The first window is discarded before a second one is started with a base.
        m_main.reset();

        startWithBase();
        QVERIFY(action("mnuObnovitZalohu")->isEnabled());
        frmZalohy *window = openBackups();
        QVERIFY(window);
        // A freshly opened base has no saves yet, so the list is empty, the label says so and
        // Obnovit is disabled.
        QCOMPARE(window->findChild<QTreeWidget *>(u"lstZalohy"_s)->topLevelItemCount(), 0);
        QVERIFY(window->findChild<QLabel *>(u"lblZalohy"_s)->text().contains(u"zatím nemá žádné zálohy"_s));
        QVERIFY(!window->findChild<QPushButton *>(u"cmdObnovit"_s)->isEnabled());
        // Escape closes the window as Zavřít does.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!m_main->findChild<frmZalohy *>());
    }

    // A count edited by hand in the settings file still gives a sensible one.
    void storedCountIsKeptInRange_data()
    {
        QTest::addColumn<QString>("stored"); // empty: absent
        QTest::addColumn<int>("kept");
        // A missing key or one that does not parse gives 10; negatives clamp to 0 and large values
        // to MaxKeep.
        QTest::newRow("absent")         << u""_s     << 10;
        QTest::newRow("three")          << u"3"_s    << 3;
        QTest::newRow("off")            << u"0"_s    << 0;
        QTest::newRow("negative")       << u"-4"_s   << 0;
        QTest::newRow("too many")       << u"5000"_s << BackupGenerations::MaxKeep;
        QTest::newRow("not a number")   << u"deset"_s << 10;
    }

    void storedCountIsKeptInRange()
    {
        QFETCH(QString, stored);
        QFETCH(int, kept);
        // An empty value means the key is not stored at all.
        if (!stored.isEmpty())
            m_fx->store(u"General/BackupGenerations"_s, stored);
        // Read through BackupSettings, the same path the program uses, not the raw stored string.
        QCOMPARE(BackupSettings::read(*m_fx->settings).last, kept);
    }

    // The options set how many generations the saves keep; 0 keeps none.
    void optionsSetHowManyAreKept_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("two") << u"2"_s << 2;
        QTest::newRow("none") << u"0"_s << 0;
    }

    void optionsSetHowManyAreKept()
    {
        QFETCH(QString, typed);
        QFETCH(int, kept);
        // Ten typed values are not tested here: the spin box's range is set by the window itself.
        startWithBase();
        {
            // Scoped, so the options window is destroyed after Ok and before the stored values are
            // checked.
            frmNastaveni options(*m_fx->shell, m_main.get());
            options.show();
            auto *count = options.findChild<QSpinBox *>(u"txtPocetZaloh"_s);
            QVERIFY(count);
            // Nothing is stored yet, so the spin box starts at the default count.
            QCOMPARE(count->value(), BackupGenerations::DefaultKeep);
            // Selected first so the typed digits replace the value instead of being appended.
            count->selectAll();
            QTest::keyClicks(count, typed);
            auto *days = options.findChild<QSpinBox *>(u"txtZalohyDny"_s);
            QVERIFY(days);
            // The days value starts at 7, which stays stored when backups are turned off.
            QCOMPARE(days->value(), 7);
            // Days, weeks and months mean nothing while backups are off.
            QCOMPARE(days->isEnabled(), kept > 0);
            if (kept > 0) {
                days->selectAll();
                QTest::keyClicks(days, u"3"_s);
            }
            click(&options, "cmdOk");
        }
        // The count is stored as an integer setting.
        QCOMPARE(m_fx->settings->integer(SettingsStore::Key::BackupGenerations), qint16(kept));
        // The typed 3 days is stored only when backups are on; otherwise the untouched 7 remains.
        QCOMPARE(BackupSettings::read(*m_fx->settings).daily, kept > 0 ? 3 : 7);
        // Four saves deleting 1, 2, 3 and 4 books, so each has changes to write and would leave a
        // generation.
        for (int save = 0; save < 4; ++save)
            deleteAndSave(save + 1);
        // With 2 kept, four saves still leave 2; with 0, none are made.
        QCOMPARE(generations(), kept);
        // With backups off, not even the generations folder is created.
        QCOMPARE(QFileInfo::exists(base() + u'/' + BackupGenerations::FolderName), kept > 0);
    }
};

QTEST_MAIN(TestFrmZalohy)
#include "test_frmzalohy.moc"

/*
 * Qt Test cases for the shell's dialogs and windows, each run against a fresh ShellFixture whose
 * ScriptedDialogService answers message, input and folder boxes from a queue instead of showing
 * them. A test first queues every answer the code under test will ask for, then triggers the
 * action, then reads back what was asked through last() and shown(). cleanup fails any test that
 * leaves an answer unused, so each queued answer must match one box that is really shown. The
 * cases cover the folder dialog, the progress reporter and its window, the splash, about and debug
 * windows, and the filter conversion. One case drives a real QMessageBox from a timer.
 */
#include "ShellFixture.h"

#include "TestSupport.h"
#include "core/storage/BaseFolder.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/AppVersion.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/QtDialogService.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmAbout.h"
#include "ui/shell/frmAkce.h"
#include "ui/shell/frmDebug.h"
#include "ui/shell/frmNastaveni.h"
#include "ui/shell/frmSelectFolder.h"
#include "ui/shell/frmSplash.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStandardPaths>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The folder dialog, the progress window, the splash, the about and the
// debug windows, and the dialog service's filter form.
class TestDialogs : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init before each test and dropped by cleanup, so no base, window or queued answer
    // carries over from one test to the next.
    std::unique_ptr<ShellFixture> m_fx;
    // Taken when the object is built, before any test changes the application font, so cleanup can
    // put the original font back.
    const QFont m_font = QApplication::font();
    // Only usable between init and cleanup, while m_fx holds a fixture.
    ScriptedDialogService &dialogs() { return m_fx->dialogs; }

    // findChild searches the whole tree below w by object name and gives null when no QLabel has
    // that name.
    static QLabel *label(QWidget *w, const char *name) { return w->findChild<QLabel *>(QLatin1String(name)); }

private Q_SLOTS:
    // Qt Test calls this before every test function, so each test starts with an empty answer
    // queue.
    void init() { m_fx = std::make_unique<ShellFixture>(); }

    // Qt Test calls this after every test function.
    void cleanup()
    {
        // Restored first, so windows in the next test lay out at the normal font size and not at
        // the enlarged one.
        QApplication::setFont(m_font);
        // A leftover answer means the code under test showed fewer boxes than the test expected.
        QCOMPARE(dialogs().pendingAnswers(), qsizetype(0));
        m_fx.reset();
    }

    // 96 DPI is the base scale; 144 DPI gives a factor of 1.5.
    void windowsFitTheirContent_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("96 DPI") << 96;
        QTest::newRow("144 DPI") << 144;
    }

    // Every window of its own size is at least as large as its content
    // needs, and no caption of a button or check box is cut, also on a
    // screen of 144 DPI, where the fonts are half as large again.
    void windowsFitTheirContent()
    {
        QFETCH(int, dpi);
        // Makes the windows see a 1920×1080 screen at the row's DPI.
        ScreenMetrics::setOverride({1920, 1080}, dpi);
        QFont font = m_font;
        // Scales the font by dpi/96, so at 144 DPI a 10 pt font becomes 10 × 144 / 96 = 15 pt.
        font.setPointSizeF(font.pointSizeF() * dpi / 96.0);
        QApplication::setFont(font);

        frmNastaveni options(*m_fx->shell);
        frmSelectFolder folder(dialogs());
        frmAbout about;
        frmDebug debug(*m_fx->shell);
        const QList<QWidget *> windows{&options, &folder, &about, &debug};
        for (QWidget *window : windows) {
            // Waiting for exposure lets the layout set its final geometry before the sizes are
            // read.
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QString name = window->objectName();
            // The window's object name is the failure message, so a failing row names the window
            // that is too small.
            QVERIFY2(window->width() >= window->minimumSizeHint().width(), qPrintable(name));
            QVERIFY2(window->height() >= window->minimumSizeHint().height(), qPrintable(name));
            QVERIFY2(window->width() >= window->sizeHint().width(), qPrintable(name));
            QVERIFY2(window->height() >= window->sizeHint().height(), qPrintable(name));
            // findChildren is recursive. Hidden buttons and buttons without a caption are skipped,
            // because only visible captions can be cut.
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
                if (button->isVisibleTo(window) && !button->text().isEmpty()) {
                    QVERIFY2(button->width() >= button->sizeHint().width(),
                             qPrintable(name + QStringLiteral(": ") + button->text()));
                }
            }
        }
        // The intended sizes stay the least.
        QVERIFY(options.width() >= frmNastaveni::intendedSize().width());
        QVERIFY(options.height() >= frmNastaveni::intendedSize().height());
        QVERIFY(folder.width() >= frmSelectFolder::intendedSize().width());
        QVERIFY(folder.height() >= frmSelectFolder::intendedSize().height());
    }

    void folderDialogPanelFollowsTheFolder()
    {
        // One folder holds a base written by TestBases and the other is an empty folder.
        const QString base = m_fx->path(u"s bazi"_s);
        const QString plain = m_fx->path(u"bez baze"_s);
        TestBases::write(base, {}, {}, "139", u"Rodinná knihovna"_s, u"Eva Malá"_s);
        QVERIFY(QDir().mkpath(plain));
        frmSelectFolder dialog(dialogs());
        // Nothing has been pressed yet; the later tests show 1 after OK and -1 after cancel.
        QCOMPARE(dialog.intNavrat(), 0);
        QCOMPARE(dialog.windowTitle(), u"Prosím vyberte složku"_s);
        QLabel *name = label(&dialog, "lblJmenoBase");
        QLabel *owner = label(&dialog, "lblVlastnik");
        QLabel *none = label(&dialog, "lblNeni");

        // Setting the folder refreshes the name and owner labels from that folder's base.
        dialog.setCurrentFolder(base);
        QCOMPARE(dialog.currentFolder(), base);
        // As stored: padded with blanks to the field's width.
        QCOMPARE(name->text(), u"Rodinná knihovna"_s.leftJustified(30));
        // For example, "Eva Malá" has 8 characters, so 22 blanks follow it to reach 30.
        QCOMPARE(owner->text(), u"Eva Malá"_s.leftJustified(30));
        // The "no base" notice shows only when the folder has no base.
        QVERIFY(none->isHidden());

        // A folder without a base clears both labels and shows the notice.
        dialog.setCurrentFolder(plain);
        QVERIFY(name->text().isEmpty());
        QVERIFY(owner->text().isEmpty());
        QVERIFY(!none->isHidden());
        QCOMPARE(none->text(), u"Vybraná složka neobsahuje databázi programu 'Svazkovna'"_s);

        // A header that cannot be read leaves the labels as they were.
        dialog.setCurrentFolder(base);
        // The dialog goes back to the base first, so the labels hold known values before the
        // broken folder is chosen.
        const QString broken = m_fx->path(u"rozbita"_s);
        // main.svd is made as a directory, so the folder seems to hold a base, but its header
        // cannot be read as a file.
        QVERIFY(QDir().mkpath(broken + u"/main.svd"_s));
        dialog.setCurrentFolder(broken);
        QCOMPARE(name->text(), u"Rodinná knihovna"_s.leftJustified(30));
    }

    void folderDialogButtons()
    {
        frmSelectFolder dialog(dialogs());
        dialog.setCurrentFolder(m_fx->path(QString()));
        // The button handlers are called directly: OK stores 1 and hides the dialog, cancel stores
        // -1.
        dialog.cmdOk();
        QCOMPARE(dialog.intNavrat(), 1);
        QVERIFY(dialog.isHidden());
        dialog.cmdZrusit();
        QCOMPARE(dialog.intNavrat(), -1);
        // Escape means nothing.
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // The value stays at the -1 left by cmdZrusit.
        QCOMPARE(dialog.intNavrat(), -1);
    }

    void folderDialogUnreadableRoot()
    {
        frmSelectFolder dialog(dialogs());
        dialog.setCurrentFolder(m_fx->path(QString()));
        const QString before = dialog.currentFolder();
        // The error box is shown inside chooseRoot, so its answer must be queued before the call.
        dialogs().answerMessage(DialogService::Answer::Ok);
        // An unusable root gives false, shows an error box and leaves the current folder
        // unchanged.
        QVERIFY(!dialog.chooseRoot(m_fx->path(u"nikde"_s)));
        QCOMPARE(dialogs().last().text, u"Zařízení není připraveno..."_s);
        QCOMPARE(dialogs().last().title, u"Chyba"_s);
        QCOMPARE(dialogs().last().icon, DialogService::Icon::None);
        QCOMPARE(dialog.currentFolder(), before);
    }

    void folderDialogCreatesFolders_data()
    {
        QTest::addColumn<QVariant>("answer"); // QString, or invalid for a cancelled box
        QTest::addColumn<bool>("created");
        QTest::addColumn<bool>("error");
        // Every row offers the proposed default name. The "not a plain name" row tries to leave
        // the parent folder.
        QTest::newRow("new name") << QVariant(u"Moje knihovna"_s) << true << false;
        QTest::newRow("empty name") << QVariant(QString()) << false << false;
        QTest::newRow("cancelled") << QVariant() << false << false;
        QTest::newRow("existing folder") << QVariant(u"uz je"_s) << false << true;
        QTest::newRow("not a plain name") << QVariant(u"../venku"_s) << false << true;
    }

    void folderDialogCreatesFolders()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, created);
        QFETCH(bool, error);
        const QString parent = m_fx->path(u"koren"_s);
        QVERIFY(QDir().mkpath(parent + u"/uz je"_s));
        frmSelectFolder dialog(dialogs());
        dialog.setCurrentFolder(parent);
        // An invalid QVariant becomes nullopt, which stands for a cancelled box. An empty but
        // valid QString is a different case: a box confirmed with no name.
        dialogs().answerInput(answer.isValid() ? std::optional<QString>(answer.toString()) : std::nullopt);
        if (error)
            dialogs().answerMessage(DialogService::Answer::Ok);
        // This list of subfolders is compared afterwards to prove that a cancelled or failed
        // attempt created nothing.
        const QStringList before = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        dialog.cmdVytvorit();
        // The input box is the first box of the test; proposed is the text it offers to start
        // with.
        QCOMPARE(dialogs().shown().first().text, u"Napište prosím jméno nové složky"_s);
        QCOMPARE(dialogs().shown().first().title, u"Nová složka"_s);
        QCOMPARE(dialogs().shown().first().proposed, u"Moje knihovna"_s);
        if (created)
            QVERIFY(QFileInfo(parent + u'/' + answer.toString()).isDir());
        else
            QCOMPARE(QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
        // This is checked on every row. "../venku" would resolve to koren/../venku, that is a
        // folder named venku next to koren.
        QVERIFY(!QFileInfo::exists(m_fx->path(u"venku"_s)));
        if (error) {
            QCOMPARE(dialogs().last().text, u"Při vytváření složky došlo k chybě!"_s);
            QCOMPARE(dialogs().last().icon, DialogService::Icon::Error);
        }
        // A folder just made is selected, and its path shows in the box.
        const QString expected = created ? parent + u'/' + answer.toString() : parent;
        QCOMPARE(dialog.currentFolder(), expected);
        // The box shows native separators, for example backslashes on Windows.
        QCOMPARE(dialog.pathBox()->text(), QDir::toNativeSeparators(expected));
    }

    // A fresh dialog starts in the documents folder (else the home folder), never at the root.
    void folderDialogStartsInTheDocuments()
    {
        frmSelectFolder dialog(dialogs());
        QVERIFY(dialog.currentFolder() != u"/"_s);
        QCOMPARE(dialog.currentFolder(), frmSelectFolder::startFolder());
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(frmSelectFolder::startFolder(),
                 QDir::cleanPath(QFileInfo(documents).isDir() ? documents : QDir::homePath()));
        QCOMPARE(dialog.pathBox()->text(), QDir::toNativeSeparators(dialog.currentFolder()));
    }

    void folderDialogTakesATypedPath_data()
    {
        QTest::addColumn<QString>("typed");        // below the fixture's folder
        QTest::addColumn<bool>("createEnabled");
        QTest::addColumn<int>("answer");           // to the question to create it; -1 none asked
        QTest::addColumn<bool>("accepted");
        QTest::newRow("existing folder") << u"uz je"_s << false << -1 << true;
        QTest::newRow("new folder, created") << u"nova/knihovna"_s << true << int(DialogService::Answer::Yes) << true;
        QTest::newRow("new folder, declined") << u"nova/knihovna"_s << true << int(DialogService::Answer::No) << false;
        QTest::newRow("new folder, creating off") << u"nova"_s << false << -1 << false;
    }

    void folderDialogTakesATypedPath()
    {
        QFETCH(QString, typed);
        QFETCH(bool, createEnabled);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        const QString parent = m_fx->path(u"koren"_s);
        QVERIFY(QDir().mkpath(parent + u"/uz je"_s));
        frmSelectFolder dialog(dialogs());
        dialog.setCreateEnabled(createEnabled);
        dialog.setCurrentFolder(parent);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A missing folder with creating switched on asks a yes/no question. With creating off
        // there is no question, only a box that needs an Ok.
        if (answer >= 0)
            dialogs().answerMessage(DialogService::Answer(answer));
        else if (!accepted)
            dialogs().answerMessage(DialogService::Answer::Ok);
        const QString wanted = parent + u'/' + typed;
        // Selecting all first makes the typed text replace the current path instead of adding to
        // it.
        dialog.pathBox()->selectAll();
        QTest::keyClicks(dialog.pathBox(), QDir::toNativeSeparators(wanted));
        // Return hands the typed path to the dialog. Accepting stores 1; a refused path leaves 0.
        QTest::keyClick(dialog.pathBox(), Qt::Key_Return);
        QCOMPARE(dialog.intNavrat(), accepted ? 1 : 0);
        // The folder exists afterwards only when it was accepted, so the "declined" row must not
        // have created it.
        QCOMPARE(QFileInfo(wanted).isDir(), accepted);
        if (accepted)
            QCOMPARE(dialog.currentFolder(), wanted);
        // The question quotes the path in native form.
        if (answer >= 0)
            QCOMPARE(dialogs().shown().first().text,
                     u"Složka „%1“ neexistuje. Vytvořit ji?"_s.arg(QDir::toNativeSeparators(wanted)));
    }

    void progressBar_data()
    {
        // The expected value is truncated and clamped to 0…105: 42.4 gives 42, 100.1 gives 100,
        // 250 gives the bar's maximum of 105, and -3 gives 0.
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("shown");
        QTest::newRow("middle") << 42.4 << 42;
        QTest::newRow("a little above 100") << 100.1 << 100;
        QTest::newRow("far above") << 250.0 << 105;
        QTest::newRow("below zero") << -3.0 << 0;
    }

    void progressBar()
    {
        QFETCH(double, percent);
        QFETCH(int, shown);
        ProgressReporter progress;
        // begin shows the progress window with the given action text.
        progress.begin(u"Ukládám databázi..."_s);
        frmAkce *window = progress.window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), u"Svazkovna"_s);
        QCOMPARE(window->findChild<QLabel *>(u"lblAkce"_s)->text(), u"Ukládám databázi..."_s);
        // A maximum of 105 leaves room to show values a little above 100.
        QCOMPARE(window->findChild<QProgressBar *>(u"pbBar"_s)->maximum(), 105);
        progress.setValue(percent);
        QCOMPARE(window->progressValue(), shown);
        // After end the reporter is inactive, and the next begin resets the bar to 0.
        progress.end();
        QVERIFY(!progress.isActive());
        // The next use starts again with an empty bar.
        progress.begin(u"Načítám databázi..."_s);
        QCOMPARE(progress.window()->progressValue(), 0);
        progress.end();
    }

    void progressInsideAnotherKeepsTheWindow()
    {
        ProgressReporter progress;
        {
            // Scope calls begin when it is built and ends at the close of its block, so scopes
            // nest with the blocks.
            ProgressReporter::Scope outer(progress, u"Aktualizuji seznam"_s);
            progress.setValue(50);
            frmAkce *window = progress.window();
            {
                ProgressReporter::Scope inner(progress, u"Vytvářím index autorů..."_s);
                // The inner scope reuses the outer window; only the action text changes and the
                // bar is reset.
                QCOMPARE(progress.window(), window);
                QCOMPARE(window->action(), u"Vytvářím index autorů..."_s);
                QCOMPARE(window->progressValue(), 0);
            }
            // The window is still there after the inner scope ends, because the outer scope is
            // still open.
            QCOMPARE(progress.window(), window);
        }
        QVERIFY(!progress.isActive());
    }

    void progressLetsTheEventLoopRunAtMostEveryThirtyMs()
    {
        // The reporter's clock is set by hand, so no assumption is made about
        // how fast the machine runs between two calls.
        ProgressReporter progress;
        // The lambda captures millis by reference, so each increment below is what the reporter
        // reads as the current time.
        qint64 millis = 1000;
        progress.setClock([&millis] { return millis; });
        progress.begin(u"Načítám databázi..."_s);
        int delivered = 0;
        // A zero-delay single shot runs only when the event loop processes events, so delivered
        // counts how many times the reporter ran the loop.
        QTimer::singleShot(0, [&delivered] { ++delivered; });
        // begin happened at 1000, so the first run is due at 1000 + PumpIntervalMs. This puts the
        // clock 1 ms short of that.
        millis += ProgressReporter::PumpIntervalMs - 1;
        progress.setValue(1); // not due yet
        QCOMPARE(delivered, 0);
        millis += 1;
        progress.setValue(2);
        QCOMPARE(delivered, 1);
        // The next run is due a whole interval later again.
        QTimer::singleShot(0, [&delivered] { ++delivered; });
        // After a run at time T, the next run is due at T + PumpIntervalMs. This puts the clock 1
        // ms short again.
        millis += ProgressReporter::PumpIntervalMs - 1;
        // pump() follows the same timing rule as setValue.
        progress.pump();
        QCOMPARE(delivered, 1);
        millis += 1;
        progress.pump();
        QCOMPARE(delivered, 2);
        progress.end();
    }

    void splashClosesByItself()
    {
        frmSplash splash;
        // The close timer is already running after construction, for 3000 ms, once.
        QCOMPARE(splash.timer()->interval(), 3000);
        QVERIFY(splash.timer()->isSingleShot());
        QVERIFY(splash.timer()->isActive());
        QCOMPARE(label(&splash, "lblVerze")->text(), AppVersion::text());
        QCOMPARE(AppVersion::text(), u"v1.3.9"_s);
        QCOMPARE(splash.width(), ScreenMetrics::toPixels(6750));
        QCOMPARE(splash.height(), ScreenMetrics::toPixels(4935));
        splash.show();
        // Shortening and restarting the timer lets the test skip the 3 s wait. QTRY_VERIFY polls
        // until the splash is hidden.
        splash.timer()->setInterval(1);
        splash.timer()->start();
        QTRY_VERIFY(!splash.isVisible());
    }

    void splashClosesOnAClick()
    {
        frmSplash splash;
        splash.show();
        // The click closes the splash at once, without waiting for the timer.
        QTest::mouseClick(label(&splash, "imgObrazek"), Qt::LeftButton);
        QVERIFY(!splash.isVisible());
    }

    void aboutTabsSwitchPanels()
    {
        frmAbout about;
        QCOMPARE(about.windowTitle(), u"O aplikaci „Svazkovna“"_s);
        QCOMPARE(label(&about, "lblVerze")->text(), u"v1.3.9"_s);
        about.show();
        // Panel visibility can only be read after show, because a widget that was never shown is
        // not visible.
        QVERIFY(about.panel(0)->isVisible());
        QVERIFY(!about.panel(1)->isVisible());
        // Changing the tab index alone swaps which panel is visible.
        about.tabs()->setCurrentIndex(1);
        QVERIFY(!about.panel(0)->isVisible());
        QVERIFY(about.panel(1)->isVisible());
    }

    void debugFillAddsGeneratedBooks()
    {
        const QString folder = m_fx->path(u"baze"_s);
        // The base starts with three books, so the generated books begin at index 3.
        TestBases::write(folder, {{u"Jedna"_s, u"A"_s}, {u"Dvě"_s, u"B"_s}, {u"Tři"_s, u"C"_s}});
        m_fx->state.base.folder = folder;
        // The base must be open before the fill has somewhere to add books.
        QCOMPARE(m_fx->shell->opener().OpenBase(), BaseOpener::Outcome::Opened);

        frmDebug debug(*m_fx->shell);
        QCOMPARE(debug.windowTitle(), u"Debug FORM"_s);
        // The field's default count of 100 is used as is.
        QCOMPARE(debug.findChild<QLineEdit *>(u"txtKolik"_s)->text(), u"100"_s);
        QVERIFY(label(&debug, "Label6")->text().endsWith(u" sekund"_s));
        // The fill ends with a completion box, which needs this Ok.
        dialogs().answerMessage(DialogService::Answer::Ok);
        debug.cmdNaplnit();
        QCOMPARE(dialogs().last().title, u"DEBUG MODE"_s);
        QCOMPARE(dialogs().last().text, u"HOTOVO"_s);

        const BaseState &base = m_fx->state.base;
        // 3 existing + 100 generated = 103. The list window shows the same count, so it was
        // refreshed after the fill.
        QCOMPARE(base.books.count(), 103);
        QCOMPARE(m_fx->shell->windows().seznam()->rowCount(), 103);
        // The fill does not mark the base as modified.
        QVERIFY(!m_fx->state.BaseModified);
        // Each generated book has a 10-character title made of one letter from a to y. Comparing
        // with a record that holds only that title shows every other field is left at its default.
        for (int i = 3; i < 103; ++i) {
            const QString title = CleanFixed(base.books[i].title);
            QCOMPARE(title.size(), 10);
            QVERIFY(title[0] >= u'a' && title[0] <= u'y');
            QCOMPARE(title, QString(10, title[0]));
            BookRecord onlyTitle;
            onlyTitle.title = base.books[i].title;
            QCOMPARE(base.books[i], onlyTitle);
        }

        // Every run of the program draws the same letters.
        const QString firstRun = CleanFixed(base.books[3].title) + CleanFixed(base.books[4].title);
        // A new window fills two more books at indices 103 and 104. Their titles must equal books
        // 3 and 4, so each fill draws from the start of the same letter sequence.
        frmDebug again(*m_fx->shell);
        again.findChild<QLineEdit *>(u"txtKolik"_s)->setText(u"2"_s);
        dialogs().answerMessage(DialogService::Answer::Ok);
        again.cmdNaplnit();
        QCOMPARE(CleanFixed(base.books[103].title) + CleanFixed(base.books[104].title), firstRun);

        // The size display shows the book file of the open base.
        again.showFileSize();
        // The size label shows the byte size of base.svd in the open base's folder.
        QCOMPARE(label(&again, "lblVelikost")->text(),
                 QString::number(QFileInfo(folder + u"/base.svd"_s).size()));
        QCOMPARE(label(&again, "lblSize")->text(), u"1867"_s);
    }

    void debugWithoutABase()
    {
        // With no base open, the size label stays empty, and the fill still shows its box but adds
        // no books.
        frmDebug debug(*m_fx->shell);
        debug.showFileSize();
        QVERIFY(label(&debug, "lblVelikost")->text().isEmpty());
        dialogs().answerMessage(DialogService::Answer::Ok);
        debug.cmdNaplnit();
        QCOMPARE(dialogs().last().title, u"DEBUG MODE"_s);
        QCOMPARE(m_fx->state.base.books.count(), 0);
    }

    void fileDialogFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // "|" splits a description from its pattern, ";" between patterns becomes a space, and
        // pairs are joined with ";;". An empty filter stays empty.
        QTest::newRow("one") << "Stránka HTML|*.htm" << "Stránka HTML (*.htm)";
        QTest::newRow("patterns") << "Obrázky|*.jpg;*.bmp|Vše|*.*" << "Obrázky (*.jpg *.bmp);;Vše (*.*)";
        QTest::newRow("empty") << "" << "";
    }

    void fileDialogFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(DialogService::qtFilter(filter), qt);
    }

    // The real message box of the save question: Ano, Ne and Storno, and a
    // box closed without a button (Esc) keeps everything, as Storno does.
    void realSaveQuestionOffersStorno_data()
    {
        QTest::addColumn<QString>("pressed"); // empty: Esc
        QTest::addColumn<int>("answer");
        QTest::newRow("Ano") << u"&Ano"_s << int(DialogService::Answer::Yes);
        QTest::newRow("Ne") << u"&Ne"_s << int(DialogService::Answer::No);
        QTest::newRow("Storno") << u"Storno"_s << int(DialogService::Answer::Cancel);
        QTest::newRow("Esc") << QString() << int(DialogService::Answer::Cancel);
    }

    void realSaveQuestionOffersStorno()
    {
        QFETCH(QString, pressed);
        QFETCH(int, answer);
        // The real service shows a modal box. message blocks in that box's own event loop, so only
        // a timer that fires inside that loop can answer it.
        QtDialogService service;
        QStringList captions;
        // Answers the box as soon as it is up; the timer keeps looking until then.
        QTimer answerer;
        // The timer checks every 10 ms until the box appears.
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, this, [&] {
            // Before the box is up there is no modal widget, so the handler returns and keeps
            // polling.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The timer stops at once, so it acts on this box only once.
            answerer.stop();
            for (QAbstractButton *button : box->buttons())
                captions.append(button->text());
            if (pressed.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *button : box->buttons()) {
                if (button->text() == pressed) {
                    button->click();
                    return;
                }
            }
            // No such button: the box still closes, so the run fails rather than hangs.
            box->reject();
        });
        answerer.start();
        const DialogService::Answer given = service.message(u"Přejete si uložit provedené změny?"_s,
                                                            u"Konec programu"_s, DialogService::Icon::Question,
                                                            DialogService::Buttons::YesNoCancel);
        QCOMPARE(int(given), answer);
        // The order of the buttons depends on the platform style, so the captions are sorted
        // before they are compared.
        captions.sort();
        QCOMPARE(captions, (QStringList{u"&Ano"_s, u"&Ne"_s, u"Storno"_s}));
    }

    void scriptedServiceRecordsAndReportsUnanswered()
    {
        QStringList failures;
        // The handler collects failures instead of failing the test, so the test can check the
        // reports.
        dialogs().setFailureHandler([&failures](const QString &what) { failures.append(what); });
        // Untitled messages carry the program's name.
        dialogs().answerMessage(DialogService::Answer::Yes);
        QCOMPARE(dialogs().message(u"Otázka?"_s, {}, DialogService::Icon::Question, DialogService::Buttons::YesNo),
                 DialogService::Answer::Yes);
        QCOMPARE(dialogs().last().title, u"Svazkovna"_s);
        // Nothing queued: reported, and the harmless answer is given.
        QCOMPARE(dialogs().message(u"Znovu?"_s, u"T"_s, DialogService::Icon::None, DialogService::Buttons::RetryCancel),
                 DialogService::Answer::Cancel);
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures.first().contains(u"Znovu?"_s));
        // An answer of the wrong kind is reported too and stays for its own kind.
        dialogs().answerFolder(u"/tmp"_s);
        QVERIFY(!dialogs().input(u"Jméno"_s, u"T"_s));
        QCOMPARE(failures.size(), 2);
        // The matching folder box takes the answer that was kept, and the service records that
        // creating folders was allowed.
        QVERIFY(dialogs().chooseFolder(u"Složka"_s, true) == std::optional<QString>(u"/tmp"_s));
        QVERIFY(dialogs().last().allowCreate);
        // No new failure appears, and the queue is now empty, as cleanup requires.
        QCOMPARE(failures.size(), 2);
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot as a test. The moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"

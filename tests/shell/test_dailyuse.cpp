#include "MainWindowRun.h"
#include "ShellFixture.h"

#include "BookFixture.h"
#include "TestSupport.h"
#include "core/books/BookSelection.h"
#include "core/search/FilterTableModel.h"
#include "core/items/ItemNames.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BookTexts.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmNovaZIsbn.h"
#include "ui/books/frmSeznam.h"
#include "ui/loans/frmVypujcky.h"
#include "ui/schema/frmNew.h"
#include "ui/search/frmFiltr.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmMain.h"
#include "ui/shell/frmNastaveni.h"
#include "ui/shell/frmSelectFolder.h"
#include "ui/stats/frmStatistika.h"

#include <QAction>
#include <QAbstractButton>
#include <QComboBox>
#include <QMainWindow>
#include <QToolButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QTreeView>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString describe(const QRect &r)
{
    return u"%1,%2 %3×%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The program as a person starts it on a screen of the given size, with the
// sample shipped beside it: nothing open yet.
class SampleRun {
public:
    explicit SampleRun(QSize screen) : m_fx(std::make_unique<ShellFixture>(screen, 96))
    {
        const QString program = m_fx->path(u"program"_s);
        const QString shipped = program + u"/sample/Ukazkova-knihovna"_s;
        QVERIFY(QDir().mkpath(shipped));
        const QDir source(QStringLiteral(SVAZKOVNA_SAMPLE_BASE));
        for (const QString &file : source.entryList(QDir::Files))
            QVERIFY(QFile::copy(source.filePath(file), shipped + u'/' + file));
        m_main = std::make_unique<frmMain>(*m_fx->shell);
        m_main->setSplashEnabled(false);
        QVERIFY(m_main->startUp());
        m_fx->state.ProgramFolder = program + u'/';
        m_main->setDocumentsFolder(m_fx->path(u"Dokumenty"_s));
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    ~SampleRun()
    {
        m_fx->state.BaseModified = false;
        m_main.reset();
        m_fx.reset();
    }

    // "Otevřít ukázkovou knihovnu", clicked.
    void openSample()
    {
        QTest::mouseClick(m_main->findChild<QPushButton *>(u"cmdUkazka"_s), Qt::LeftButton);
        QVERIFY(m_fx->state.base.isOpen);
    }

    // A template for the new-base wizard, as the program ships them.
    void shipTemplate()
    {
        AppState &state = m_fx->state;
        state.TemplatesFolder = QDir(state.ProgramFolder).filePath(u"sablony/"_s);
        QVERIFY(QDir().mkpath(state.TemplatesFolder));
        TestSupport::writeAll(state.TemplatesFolder + u"Základní.svs"_s, "100\r\n 0 \r\n 1 \r\n 13 \r\n");
    }

    frmMain *main() { return m_main.get(); }
    TestWindows windows() { return m_fx->shell->windows(); }
    ProgramUnderTest &shell() { return *m_fx->shell; }
    ScriptedDialogService &dialogs() { return m_fx->dialogs; }
    QRect screen() const { return {QPoint(0, 0), ScreenMetrics::screenSize()}; }

    // The windows the user sees now, main bar first.
    QList<QWidget *> shownWindows()
    {
        QList<QWidget *> shown{m_main.get()};
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != m_main.get() && w->isVisible() && !w->inherits("QMenu"))
                shown.append(w);
        }
        return shown;
    }

    // Where a window shown just now stands: on the screen, below the main
    // bar, and over none of the other windows shown.
    void verifyFreePlace(QWidget *window)
    {
        QVERIFY(window && window->isVisible());
        const QRect place = window->frameGeometry();
        const QString name = window->objectName() + u' ' + describe(place);
        QVERIFY2(screen().contains(place), qPrintable(name + u" off the screen"_s));
        QVERIFY2(place.top() > m_main->frameGeometry().bottom(), qPrintable(name + u" over the main bar"_s));
        for (QWidget *other : shownWindows()) {
            if (other != window && other != m_main.get())
                QVERIFY2(!other->frameGeometry().intersects(place),
                         qPrintable(name + u" over "_s + other->objectName() + u' '
                                    + describe(other->frameGeometry())));
        }
    }

private:
    std::unique_ptr<ShellFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
};

// The letter a caption gives Alt (the one after a single '&'), or a null
// character when it has none.
QChar accelerator(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return {};
}

bool hasLetters(const QString &caption)
{
    return std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetter(); });
}

// Every menu and every button the user can reach in `window`: each has an
// accelerator, none the same as another of the window (a menu's entries
// among themselves). Texts of symbols (">|<", "..", "-->>") and the buttons
// of the toolbars, which show pictures, have none. Problems are appended.
void checkAccelerators(QWidget *window, QStringList &problems)
{
    const QString where = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                         : window->objectName();
    QMap<QChar, QString> taken;
    const auto take = [&](const QString &caption, const QString &what) {
        if (caption.isEmpty() || !hasLetters(caption))
            return;
        const QChar key = accelerator(caption);
        if (key.isNull())
            problems << u"%1: %2 „%3“ has no accelerator"_s.arg(where, what, caption);
        else if (taken.contains(key))
            problems << u"%1: Alt+%2 both „%3“ and „%4“"_s.arg(where, QString(key.toUpper()), taken[key], caption);
        else
            taken.insert(key, caption);
    };
    QList<const QAbstractButton *> titleButtons;
    if (auto *tool = qobject_cast<ToolWindow *>(window))
        titleButtons = {tool->arrangeButton(), tool->closeButton()};
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        for (QAction *menu : main->menuBar()->actions())
            take(menu->text(), u"menu"_s);
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->window() != window || !button->isVisibleTo(window) || titleButtons.contains(button))
            continue;
        const auto *tool = qobject_cast<const QToolButton *>(button);
        if (tool && (tool->defaultAction() || qobject_cast<const QToolBar *>(tool->parentWidget())))
            continue; // a toolbar's picture
        take(button->text(), u"button"_s);
    }
    // The menus of the window, each with its own letters.
    QList<QMenu *> menus = window->findChildren<QMenu *>();
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        for (QAction *menu : main->menuBar()->actions()) {
            if (menu->menu() && !menus.contains(menu->menu()))
                menus.append(menu->menu());
        }
    }
    for (QMenu *menu : std::as_const(menus)) {
        QMap<QChar, QString> entries;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
                continue;
            const QChar key = accelerator(action->text());
            const QString name = where + u" / "_s + (menu->title().isEmpty() ? menu->objectName() : menu->title());
            if (key.isNull())
                problems << u"%1: entry „%2“ has no accelerator"_s.arg(name, action->text());
            else if (entries.contains(key))
                problems << u"%1: Alt+%2 both „%3“ and „%4“"_s.arg(name, QString(key.toUpper()), entries[key],
                                                                    action->text());
            else
                entries.insert(key, action->text());
        }
    }
}

// A text shown whole in its widget.
bool showsWhole(const QWidget *widget, const QString &text, int padding)
{
    return widget->fontMetrics().horizontalAdvance(text) + padding <= widget->contentsRect().width();
}

} // namespace

// Daily use of the program on the screens people have: what opening a base
// shows, where windows open, the keyboard, the filter table across a revert.
class TestDailyUse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void openingShowsWorkFittedToTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("laptop 1366x768") << QSize(1366, 768);
        QTest::newRow("desktop 1920x1080") << QSize(1920, 1080);
    }

    void openingShowsWorkFittedToTheScreen()
    {
        QFETCH(QSize, screen);
        SampleRun run(screen);
        run.openSample();

        // The book list and the book window, side by side, pressed on the bar.
        frmSeznam *list = run.windows().seznam();
        frmKniha *book = run.windows().kniha();
        QVERIFY(list->isVisible());
        QVERIFY(book->isVisible());
        QVERIFY(run.main()->toggle(ToolWindows::BookList)->isChecked());
        QVERIFY(run.main()->toggle(ToolWindows::Book)->isChecked());
        run.verifyFreePlace(list);
        run.verifyFreePlace(book);
        QCOMPARE(book->frameGeometry().top(), list->frameGeometry().top());
        QVERIFY(book->frameGeometry().left() > list->frameGeometry().right());
        // The list reaches down to the bottom of the screen.
        QCOMPARE(list->frameGeometry().bottom(), run.screen().bottom());

        // Nothing of the book window is cut: every panel, the cover too, lies
        // inside it and no sideways scroll bar hides a column.
        QVERIFY(book->scrollBar()->isHidden());
        QFrame *cover = book->panel(Item::CoverImage);
        QVERIFY(cover->isVisibleTo(book));
        const QRect coverOnScreen(cover->mapToGlobal(QPoint(0, 0)), cover->size());
        QVERIFY2(book->frameGeometry().contains(coverOnScreen), qPrintable(describe(coverOnScreen)));
        QVERIFY(run.screen().contains(coverOnScreen));

        // The author selector shows its all-authors entry whole, and the list
        // its titles.
        auto *selector = list->findChild<QComboBox *>(u"cmbSeznamAutoru"_s);
        QCOMPARE(selector->currentText(), AllAuthorsEntry);
        QVERIFY(showsWhole(selector, AllAuthorsEntry.trimmed(), 24));
        if (screen.width() >= 1920) {
            QTreeView *view = list->list();
            int whole = 0;
            for (int row = 0; row < view->model()->rowCount(); ++row)
                whole += showsWhole(view->viewport(), view->model()->index(row, 0).data().toString(), 8) ? 1 : 0;
            QVERIFY2(whole * 10 >= view->model()->rowCount() * 9,
                     qPrintable(u"%1 of %2 titles whole"_s.arg(whole).arg(view->model()->rowCount())));
        }
    }

    // Texts that were cut: the book window's captions and its "test" and
    // "ukaž", and the kind of each source ("Open Library").
    void textsShowWhole()
    {
        SampleRun run(QSize(1366, 768));
        run.openSample();
        frmKniha *book = run.windows().kniha();
        int captions = 0;
        for (int item = 0; item < Item::Count; ++item) {
            for (const QLabel *label : book->panel(item)->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
                if (label->text().isEmpty())
                    continue;
                ++captions;
                QVERIFY2(showsWhole(label, label->text(), 0), qPrintable(label->text()));
            }
        }
        QVERIFY(captions >= Item::Count);
        for (const char *name : {"Command3", "cdmUkazAutora"}) {
            const auto *button = book->findChild<QPushButton *>(QLatin1String(name));
            QVERIFY2(showsWhole(button, QString(button->text()).remove(u'&'), 8), name);
        }

        run.shell().frame().showLookupSources(run.main());
        QTableWidget *table = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"frmZdroje"_s)
                table = window->findChild<QTableWidget *>(u"tblZdroje"_s);
        }
        QVERIFY(table);
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        QVERIFY(table->rowCount() > 0);
        for (int row = 0; row < table->rowCount(); ++row) {
            auto *kind = qobject_cast<QComboBox *>(table->cellWidget(row, 2));
            QVERIFY(kind);
            QVERIFY2(kind->width() >= kind->sizeHint().width(), qPrintable(kind->currentText()));
        }
        int columns = 0;
        for (int column = 0; column + 1 < table->columnCount(); ++column)
            columns += table->columnWidth(column);
        QVERIFY(columns <= table->viewport()->width());
        table->window()->close();
    }

    void windowsOpenBesideTheOthers()
    {
        SampleRun run(QSize(1920, 1080));
        run.openSample();
        // The statistics, from the Nástroje menu, below the bar and beside
        // the book list and the book window.
        run.main()->findChild<QAction *>(u"mnuStatistika"_s)->trigger();
        QWidget *statistics = run.shell().program().statistics();
        QVERIFY(statistics);
        run.verifyFreePlace(statistics);
        statistics->hide();

        // The ISBN box of the book list (Ctrl+I), likewise.
        frmSeznam *list = run.windows().seznam();
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list));
        QTest::keyClick(list->list(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(list->isbnEntry());
        run.verifyFreePlace(list->isbnEntry());
        list->isbnEntry()->close();

        // The writer database and the search window, each where nothing stands.
        QTest::mouseClick(run.main()->toggle(ToolWindows::Writer), Qt::LeftButton);
        run.verifyFreePlace(run.windows().window(ToolWindows::Writer));
        QTest::mouseClick(run.main()->toggle(ToolWindows::Search), Qt::LeftButton);
        run.verifyFreePlace(run.windows().window(ToolWindows::Search));

        // The loans window at the size its columns need.
        QTest::mouseClick(run.main()->toggle(ToolWindows::Loans), Qt::LeftButton);
        ToolWindow *loans = run.windows().window(ToolWindows::Loans);
        QVERIFY(loans->isVisible());
        QVERIFY2(loans->width() >= ScreenMetrics::toPixels(frmVypujcky::WidthTwips), qPrintable(describe(loans->geometry())));
        run.verifyFreePlace(loans);

        // "Uspořádat okna": every shown window on the screen below the bar,
        // none over another, the loans window too.
        QTest::mouseClick(run.main()->centralWidget()->findChild<QPushButton *>(u"Command3"_s), Qt::LeftButton);
        for (int which : {ToolWindows::BookList, ToolWindows::Book, ToolWindows::Writer, ToolWindows::Search,
                          ToolWindows::Loans})
            run.verifyFreePlace(run.windows().window(which));
        QVERIFY(loans->width() >= ScreenMetrics::toPixels(frmVypujcky::WidthTwips));
    }

    // A new base in a folder typed that does not exist yet: offered to be
    // made, then "Hotovo" opens the new base.
    void newBaseWizardMakesTheFolderAndOpensTheBase()
    {
        SampleRun run(QSize(1366, 768));
        ProgramUnderTest &shell = run.shell();
        AppState &state = shell.state();
        run.shipTemplate();
        run.main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.main()));
        QTest::keyClick(run.main(), Qt::Key_N, Qt::ControlModifier);
        frmNew *wizard = shell.program().newBaseWizard();
        QVERIFY(wizard && wizard->isVisible());
        // The folder label is spelt right.
        QVERIFY(wizard->findChild<QLabel *>(u"Label3"_s)->text().contains(u"soubory databáze"_s));
        QTest::mouseClick(wizard->findChild<QPushButton *>(u"Command1"_s), Qt::LeftButton);
        QVERIFY(wizard->onSecondPage());
        const QString folder = QDir(state.ProgramFolder).filePath(u"../Knihy/Domaci"_s);
        auto *folderBox = wizard->findChild<QLineEdit *>(u"txtSlozka"_s);
        folderBox->setFocus();
        QTest::keyClicks(folderBox, QDir::cleanPath(folder));
        run.dialogs().answerMessage(DialogService::Answer::Yes);
        QTest::mouseClick(wizard->findChild<QPushButton *>(u"cmdHotovo"_s), Qt::LeftButton);

        QCOMPARE(run.dialogs().last().text,
                 u"Složka „%1“ neexistuje. Vytvořit ji?"_s.arg(QDir::toNativeSeparators(QDir::cleanPath(folder))));
        QVERIFY(QFileInfo::exists(QDir::cleanPath(folder) + u"/main.svd"_s));
        QVERIFY(state.base.isOpen);
        QCOMPARE(state.base.folder, QDir::cleanPath(folder) + u'/');
        QVERIFY(run.windows().seznam()->isVisible());
        QVERIFY(run.windows().kniha()->isVisible());
        QCOMPARE(run.dialogs().pendingAnswers(), qsizetype(0));
    }

    // One walk over every window of the program, as many as a run opens:
    // windows other parts add are checked as well.
    void everyMenuAndButtonHasItsOwnAccelerator()
    {
        SampleRun run(QSize(1920, 1080));
        run.openSample();
        ProgramUnderTest &shell = run.shell();
        for (int which = 0; which < ToolWindows::Count; ++which)
            run.windows().window(which)->show();
        run.shipTemplate();
        FrameOperations &frame = shell.frame();
        frame.showStatistics();
        frame.showBaseProperties();
        frame.showNewBaseWizard();
        frame.showLookupSources(run.main());
        run.windows().filtr()->mnuNewAktual();
        frame.showExportWizard();
        frame.showImportWizard();
        frame.showDuplicates();
        run.main()->showAbout();
        run.main()->showDebug();
        run.windows().seznam()->cmdNovaZIsbn();
        run.windows().kniha()->EditNote();
        frmNastaveni options(shell, run.main());
        options.show();
        frmSelectFolder folders(run.dialogs(), run.main());
        folders.setCreateEnabled(true);
        folders.show();
        QTest::qWait(0);

        QStringList problems;
        QList<QWidget *> windows;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !qobject_cast<QMenu *>(window)) {
                windows.append(window);
                checkAccelerators(window, problems);
            }
        }
        QVERIFY2(windows.size() >= 18, qPrintable(QString::number(windows.size())));
        // The wizard's second page too.
        frmNew *wizard = shell.program().newBaseWizard();
        QTest::mouseClick(wizard->findChild<QPushButton *>(u"Command1"_s), Qt::LeftButton);
        QVERIFY(wizard->onSecondPage());
        checkAccelerators(wizard, problems);
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(u"\n"_s + problems.join(u'\n')));
        options.close();
        folders.cmdZrusit();
    }

    // Ctrl+1 … Ctrl+7 show a tool window and give it the keyboard; Ctrl+Tab
    // and Ctrl+Shift+Tab go round the shown ones.
    void windowKeysReachTheToolWindows()
    {
        SampleRun run(QSize(1366, 768));
        run.openSample();
        run.main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.main()));
        ToolWindow *writer = run.windows().window(ToolWindows::Writer);
        QTest::keySequence(run.main(), QKeySequence(Qt::CTRL | Qt::Key_3));
        QVERIFY(writer->isVisible());
        QVERIFY(run.main()->toggle(ToolWindows::Writer)->isChecked());
        QTRY_COMPARE(QApplication::activeWindow(), writer);
        QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == writer);

        // Round the shown ones in their order: list, book, writer.
        QWidget *list = run.windows().seznam();
        QWidget *book = run.windows().kniha();
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_Tab));
        QTRY_COMPARE(QApplication::activeWindow(), list);
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : list,
                           QKeySequence(Qt::CTRL | Qt::Key_Tab));
        QTRY_COMPARE(QApplication::activeWindow(), book);
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : book,
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
        QTRY_COMPARE(QApplication::activeWindow(), list);

        // The author index, which has no toggle, and the loans window.
        QTest::keySequence(list, QKeySequence(Qt::CTRL | Qt::Key_7));
        ToolWindow *index = run.windows().window(ToolWindows::AuthorIndex);
        QTRY_VERIFY(index->isVisible());
        // No free room is left on this screen: it still stands on it, below the bar.
        QVERIFY(run.screen().contains(index->frameGeometry()));
        QVERIFY(index->frameGeometry().top() > run.main()->frameGeometry().bottom());
        QTest::keySequence(run.main(), QKeySequence(Qt::CTRL | Qt::Key_6));
        QTRY_VERIFY(run.windows().window(ToolWindows::Loans)->isVisible());
    }

    // "Nová kniha": what the user types next is the new book's title.
    void newBookTakesTheTypedTitle()
    {
        MainWindowRun run;
        run.writeBase({BookFixture::book({{Item::Title, u"Babička"_s}, {Item::Author, u"Božena Němcová"_s}})});
        run.start();
        run.list()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.list()));
        auto *tools = run.list()->findChild<QToolBar *>(u"toolKniha"_s);
        QAction *add = nullptr;
        for (QAction *action : tools->actions()) {
            if (action->text() == u"Nová kniha"_s)
                add = action;
        }
        QVERIFY(add);
        QTest::mouseClick(tools->widgetForAction(add), Qt::LeftButton);
        auto *title = run.book()->findChild<QLineEdit *>(u"txtJmenoKnihy"_s);
        QTRY_COMPARE(QApplication::focusWidget(), title);
        QCOMPARE(title->selectedText(), u"Nový záznam"_s);
        QTest::keyClicks(QApplication::focusWidget(), u"Krakatit"_s);
        QCOMPARE(title->text(), u"Krakatit"_s);
        QTest::keyClick(title, Qt::Key_Tab);
        QVERIFY(run.rowOfTitle(u"Krakatit"_s) >= 0);

        run.close(true);
        const QList<BookRecord> saved = run.savedBooks();
        QCOMPARE(saved.size(), 2);
        QCOMPARE(BookTexts::text(saved.last(), Item::Title), u"Krakatit"_s);
    }

    // "Vrátit se k původnímu" reads the same base again: the filter table
    // keeps its rows and hidden count, less the books that are gone; only
    // another base empties it.
    void revertKeepsTheFilterTable()
    {
        MainWindowRun run;
        run.writeBase({BookFixture::book({{Item::Title, u"Audience"_s}}), BookFixture::book({{Item::Title, u"Babička"_s}}),
                       BookFixture::book({{Item::Title, u"Čapí hnízdo"_s}})});
        run.start();
        // A book added and not saved.
        run.list()->cmdPridat();
        QTest::mouseClick(run.main()->toggle(ToolWindows::Filter), Qt::LeftButton);
        frmFiltr *filter = run.windows().filtr();
        QVERIFY(filter->isVisible());
        filter->mnuNewAktual();
        QCOMPARE(filter->model()->rowCount(), 4);
        // "Audience" hidden with the table's key.
        filter->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(filter));
        const int audience = filter->model()->findRowStartingWith(u"Audience"_s);
        QTreeView *table = filter->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(audience, 0)).center());
        QTest::keyClick(table, Qt::Key_H, Qt::ControlModifier);
        QTRY_COMPARE(filter->statusText(2), u"1 položka schována"_s);

        run.dialogs().answerMessage(DialogService::Answer::Yes);
        run.main()->findChild<QAction *>(u"mnuVratit"_s)->trigger();
        QCOMPARE(run.state().base.books.count(), 3);
        QStringList titles;
        for (int row = 0; row < filter->model()->rowCount(); ++row)
            titles.append(filter->model()->cellText(row, 0));
        QCOMPARE(titles, (QStringList{u"Babička"_s, u"Čapí hnízdo"_s}));
        QTRY_COMPARE(filter->statusText(2), u"1 položka schována"_s);
        QCOMPARE(filter->statusText(1), u"Celkem 2 položky"_s);

        // Another base: the table starts empty.
        const QString other = run.outside(u"druha"_s);
        TestBases::write(other, {{u"Krakatit"_s, u"Karel Čapek"_s}});
        run.dialogs().answerFolder(other);
        run.main()->cmdOpenBase();
        QCOMPARE(run.state().base.folder, other + u'/');
        QCOMPARE(filter->model()->rowCount(), 0);
        QTRY_COMPARE(filter->statusText(2), u"0 položek schováno"_s);
        run.close(std::nullopt);
    }
};

QTEST_MAIN(TestDailyUse)
#include "test_dailyuse.moc"

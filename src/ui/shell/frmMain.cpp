/*
 * Runs the program's main bar: a full-width strip at the top of the screen with menus, a toolbar,
 * window toggles and a loan-status label. startUp checks the screen and may show a splash while
 * the default base opens behind it. It then loads the session settings and starts a one-second
 * timer that calls refresh. refresh is the single place that enables or disables commands and sets
 * the caption from the open base's state, and each command that can change the base calls it
 * afterwards. Closing goes through runClosingSteps from both endProgram and closeEvent. The flags
 * m_closingDone and m_ended stop the save prompt, the settings write and the programEnded signal
 * from happening twice.
 */
#include "ui/shell/frmMain.h"

#include "core/items/ItemNames.h"
#include "core/loans/LoanBook.h"
#include "core/loans/LoanClock.h"
#include "core/loans/LoanMessages.h"
#include "core/schema/TemplatesLocation.h"
#include "core/settings/ProgramFiles.h"
#include "core/settings/SampleCopy.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/StorageMessages.h"
#include "ui/shell/AppVersion.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/BaseSaver.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/SessionSettings.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/WindowKeys.h"
#include "ui/shell/frmAbout.h"
#include "ui/shell/frmDebug.h"
#include "ui/shell/frmNapoveda.h"
#include "ui/shell/frmNastaveni.h"
#include "ui/shell/frmSplash.h"
#include "ui/shell/frmZalohy.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUndoStack>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <memory>

namespace {

// Caption and tooltip of one window toggle; ToggleTexts is indexed by the toggle's position in the
// bar.
struct ToggleText {
    const char16_t *caption;
    const char16_t *toolTip;
};

constexpr std::array<ToggleText, 7> ToggleTexts = {{
    {u"&Knihy", u"Zobrazí okno se seznamem knížek"},
    {u"&Informace", u"Zobrazí okno s popisem vybrané knihy"},
    {u"&Autor", u"Zobrazí okno se seznamem autorů"},
    {u"&Hledání", u"Zobrazí okno „Vyhledávání“"},
    {u"&Filtr", u"Zobrazí „Filtrovací centrum“"},
    {u"Anto&logie", u"Zobrazí okno s popisem vybrané knihy"},
    {u"Výpů&jčky", u"Zobrazí okno „Výpůjčky“ s půjčenými knihami"},
}};

// An empty shortcut is skipped rather than set, so the entry keeps no key binding.
QAction *addEntry(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

} // namespace

// The flags leave out a maximize button; the bar's size is fixed by placeOnScreen.
frmMain::frmMain(Shell &shell, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_shell(shell), m_documentsFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/svazkovna.svg")));
    buildMenus();
    setCentralWidget(buildBar());

    // The timer is only configured here; startUp starts it once the base and settings are loaded.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("GlobalTimer"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &frmMain::refresh);

    shell.windows().setMainBar(this);
    shell.progress().setParentWindow(this);
    // The shell calls back into this window to end the program or to open a freshly made base; the
    // destructor clears both handlers before the window goes away.
    shell.setEndProgramHandler([this] { endProgram(); });
    shell.setOpenBaseHandler([this](const QString &folder) { return openMadeBase(folder); });
    // Sets the initial enabled states and caption for the no-base case.
    refresh();
}

frmMain::~frmMain()
{
    // Cleared first, so nothing reached through the shell can call into a half-destroyed window.
    m_shell.setOpenBaseHandler({});
    m_shell.setEndProgramHandler({});
    m_shell.windows().discardAll();
}

void frmMain::buildMenus()
{
    QMenu *base = menuBar()->addMenu(QStringLiteral("&Databáze"));
    base->setObjectName(QStringLiteral("mnuDatabaze"));
    connect(addEntry(base, "mnuNova", QStringLiteral("&Nová"), QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, [this] { m_shell.frame().showNewBaseWizard(); });
    connect(addEntry(base, "mnuOtevrit", QStringLiteral("&Otevřít"), QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &frmMain::cmdOpenBase);
    m_revert = addEntry(base, "mnuVratit", QStringLiteral("&Vrátit se k původnímu"));
    connect(m_revert, &QAction::triggered, this, &frmMain::revertBase);
    m_restoreBackup = addEntry(base, "mnuObnovitZalohu", QStringLiteral("Obnovit ze &zálohy…"));
    connect(m_restoreBackup, &QAction::triggered, this, &frmMain::showBackups);
    m_importEntry = addEntry(base, "mnuImportovat", QStringLiteral("&Importovat knihy…"));
    connect(m_importEntry, &QAction::triggered, this, [this] { m_shell.frame().showImportWizard(); });
    m_repair = addEntry(base, "mnuOpravit", QStringLiteral("Op&ravit…"));
    // The repair may end the program, so refresh is skipped once m_ended is set.
    connect(m_repair, &QAction::triggered, this, [this] {
        m_shell.opener().repairBase();
        if (!m_ended)
            refresh();
    });
    base->addSeparator();
    m_save = addEntry(base, "mnuUlozit", QStringLiteral("&Uložit"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_save, &QAction::triggered, this, &frmMain::saveBase);
    base->addSeparator();
    connect(addEntry(base, "mnuMoznosti", QStringLiteral("&Možnosti"), QKeySequence(Qt::Key_F11)),
            &QAction::triggered, this, &frmMain::showOptions);
    base->addSeparator();
    // Bound to closing the program, with the same closing steps as the window's close.
    connect(addEntry(base, "mnuKonec", QStringLiteral("U&končit"), QKeySequence(Qt::Key_F12)), &QAction::triggered,
            this, &QWidget::close);

    buildEditMenu();

    m_toolsMenu = menuBar()->addMenu(QStringLiteral("&Nástroje"));
    m_toolsMenu->setObjectName(QStringLiteral("mnuNastroje"));
    connect(addEntry(m_toolsMenu, "mnuFiltr", QStringLiteral("&Filtrovací centrum")), &QAction::triggered, this,
            &frmMain::toolsOpenFilter);
    connect(addEntry(m_toolsMenu, "mnuHledat", QStringLiteral("&Hledat v záznamech")), &QAction::triggered, this,
            &frmMain::toolsOpenSearch);
    m_toolsMenu->addSeparator();
    connect(addEntry(m_toolsMenu, "mnuIndex", QStringLiteral("Sestavit &index autorů")), &QAction::triggered, this,
            &frmMain::makeAuthorIndex);
    connect(addEntry(m_toolsMenu, "mnuNovaZIsbn", QStringLiteral("&Nová kniha z ISBN…")), &QAction::triggered, this,
            [this] { m_shell.bookList().showIsbnEntry(); });
    m_toolsMenu->addSeparator();
    m_propertiesEntry = addEntry(m_toolsMenu, "mnuVlastnosti", QStringLiteral("&Vlastnosti databáze"));
    connect(m_propertiesEntry, &QAction::triggered, this, [this] { m_shell.frame().showBaseProperties(); });
    connect(addEntry(m_toolsMenu, "mnuStatistika", QStringLiteral("&Statistika…")), &QAction::triggered, this,
            [this] { m_shell.frame().showStatistics(); });
    connect(addEntry(m_toolsMenu, "mnuDuplicity", QStringLiteral("Najít &duplicity…")), &QAction::triggered, this,
            [this] { m_shell.frame().showDuplicates(); });

    m_windowKeys = new WindowKeys(m_shell.windows(), menuBar(), this);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Nápo&věda"));
    help->setObjectName(QStringLiteral("mnuNapovedaMenu"));
    connect(addEntry(help, "mnuNapoveda", QStringLiteral("&Nápověda"), QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, &frmMain::openManual);
    help->addSeparator();
    connect(addEntry(help, "mnuOAplikaci", QStringLiteral("&O aplikaci")), &QAction::triggered, this,
            &frmMain::showAbout);
}

void frmMain::buildEditMenu()
{
    QMenu *edit = menuBar()->addMenu(QStringLiteral("Úp&ravy"));
    edit->setObjectName(QStringLiteral("mnuUpravy"));
    m_undo = addEntry(edit, "mnuZpet", QStringLiteral("&Zpět"));
    m_undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    m_redo = addEntry(edit, "mnuZnovu", QStringLiteral("Z&novu"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The keys work in every window of the program, the tool windows too.
    for (QAction *action : {m_undo, m_redo}) {
        action->setShortcutContext(Qt::ApplicationShortcut);
        addAction(action);
    }
    connect(m_undo, &QAction::triggered, this, &frmMain::undoEdit);
    connect(m_redo, &QAction::triggered, this, &frmMain::redoEdit);

    QUndoStack &stack = m_shell.history().stack();
    const auto named = [](const QString &command, const QString &step) {
        // A '&' of a book's title is shown, not taken for an accelerator.
        return step.isEmpty() ? command : command + QStringLiteral(": ") + QString(step).replace(u'&', QStringLiteral("&&"));
    };
    const auto follow = [this, &stack, named] {
        m_undo->setEnabled(stack.canUndo());
        m_redo->setEnabled(stack.canRedo());
        m_undo->setText(named(QStringLiteral("&Zpět"), stack.undoText()));
        m_redo->setText(named(QStringLiteral("Z&novu"), stack.redoText()));
    };
    // All three stack signals update both actions, and the direct call below sets their state
    // before the first change.
    connect(&stack, &QUndoStack::indexChanged, this, follow);
    connect(&stack, &QUndoStack::undoTextChanged, this, follow);
    connect(&stack, &QUndoStack::redoTextChanged, this, follow);
    follow();
}

void frmMain::undoEdit()
{
    // With no base open, undo and redo do nothing, so the stack is never replayed against a closed
    // base.
    if (!m_shell.state().base.isOpen)
        return;
    m_shell.history().undo();
    refresh();
}

void frmMain::redoEdit()
{
    if (!m_shell.state().base.isOpen)
        return;
    m_shell.history().redo();
    refresh();
}

QWidget *frmMain::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("picLista"));

    auto *baseLabel = new QLabel(QStringLiteral("Práce s bází"), bar);
    auto *tools = new QToolBar(bar);
    tools->setObjectName(QStringLiteral("Toolbar1"));
    tools->setIconSize({20, 20});
    QAction *newBase = tools->addAction(QIcon(QStringLiteral(":/icons/new.svg")), QStringLiteral("Nová databáze"));
    newBase->setObjectName(QStringLiteral("tbNova"));
    connect(newBase, &QAction::triggered, this, [this] { m_shell.frame().showNewBaseWizard(); });
    QAction *open = tools->addAction(QIcon(QStringLiteral(":/icons/open.svg")), QStringLiteral("Otevřít databázi"));
    open->setObjectName(QStringLiteral("tbOtevrit"));
    connect(open, &QAction::triggered, this, &frmMain::cmdOpenBase);
    QAction *save = tools->addAction(QIcon(QStringLiteral(":/icons/save.svg")), QStringLiteral("Uložit databázi"));
    save->setObjectName(QStringLiteral("tbUlozit"));
    connect(save, &QAction::triggered, this, &frmMain::saveBase);
    tools->addSeparator();
    // This tool has only its icon, with an empty text and tooltip.
    m_propertiesTool = tools->addAction(QIcon(QStringLiteral(":/icons/properties.svg")), QString());
    m_propertiesTool->setObjectName(QStringLiteral("tbVlastnosti"));
    m_propertiesTool->setToolTip(QString());
    connect(m_propertiesTool, &QAction::triggered, this, [this] { m_shell.frame().showBaseProperties(); });

    auto *windowsLabel = new QLabel(QStringLiteral("Výběr oken:"), bar);
    auto *toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(2);
    // ToggleHeightTwips is converted to pixels once, and the arrange button below uses the same
    // height.
    const int toggleHeight = ScreenMetrics::toPixels(ToggleHeightTwips);
    for (int i = 0; i < int(m_toggles.size()); ++i) {
        auto *button = new QPushButton(QString::fromUtf16(ToggleTexts[std::size_t(i)].caption), bar);
        button->setObjectName(QStringLiteral("cmdOkno%1").arg(i));
        button->setToolTip(QString::fromUtf16(ToggleTexts[std::size_t(i)].toolTip));
        button->setCheckable(true);
        button->setFixedHeight(toggleHeight);
        button->setFocusPolicy(Qt::NoFocus);
        m_toggles[std::size_t(i)] = button;
        toggleRow->addWidget(button);
        // The shell's window manager gets each toggle by index, so the order of ToggleTexts is the
        // order of the tool windows.
        m_shell.windows().attachToggle(i, button);
    }
    // The spare toggle has no window and is never shown.
    m_toggles[5]->hide();
    m_arrange = new QPushButton(QStringLiteral("&Uspořádat okna"), bar);
    m_arrange->setObjectName(QStringLiteral("Command3"));
    m_arrange->setToolTip(QStringLiteral("Uspořádá okna vedle sebe tak, aby byla přehledně viditelná"));
    m_arrange->setFixedHeight(toggleHeight);
    m_arrange->setFocusPolicy(Qt::NoFocus);
    connect(m_arrange, &QPushButton::clicked, this, [this] { m_shell.windows().arrangeAll(); });
    toggleRow->addSpacing(12);
    toggleRow->addWidget(m_arrange);
    toggleRow->addSpacing(12);
    // Loans past their date, said quietly in the bar (no box to click away).
    m_loanStatus = new QLabel(bar);
    m_loanStatus->setObjectName(QStringLiteral("lblVypujckyStav"));
    toggleRow->addWidget(m_loanStatus);
    toggleRow->addStretch(1);

    auto *layout = new QGridLayout(bar);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setVerticalSpacing(1);
    layout->addWidget(baseLabel, 0, 0);
    layout->addWidget(tools, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(windowsLabel, 0, 1);
    layout->addLayout(toggleRow, 1, 1, Qt::AlignTop);
    // What to do first, in the bar's free area while no base is open.
    m_hint = buildHint(bar);
    // The hint spans both rows in the third column; refresh hides it once a base is open.
    layout->addWidget(m_hint, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignTop);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    // Tools for the developer, below the visible part of the bar.
    auto *debugArea = new QWidget(bar);
    debugArea->setObjectName(QStringLiteral("picLadeni"));
    auto *debugLabel = new QLabel(QStringLiteral("Ladicí nástroje (není pro běžné použití):"), debugArea);
    auto *debugButton = new QPushButton(QStringLiteral("D&EBUG OKNO"), debugArea);
    debugButton->setObjectName(QStringLiteral("cmdDebug"));
    auto *memoryButton = new QPushButton(QStringLiteral("&SaveMemory()"), debugArea);
    memoryButton->setObjectName(QStringLiteral("cmdSaveMemory"));
    auto *debugLayout = new QHBoxLayout(debugArea);
    debugLayout->addWidget(debugLabel);
    debugLayout->addWidget(debugButton);
    debugLayout->addWidget(memoryButton);
    // The area sits outside any layout, 40 px below the bar's fixed height, so it lies beyond the
    // visible window.
    debugArea->setGeometry(0, ScreenMetrics::toPixels(HeightTwips) + 40, 600, 40);
    connect(debugButton, &QPushButton::clicked, this, &frmMain::showDebug);
    connect(memoryButton, &QPushButton::clicked, this, &frmMain::saveMemory);
    return bar;
}

QWidget *frmMain::buildHint(QWidget *parent)
{
    auto *hint = new QWidget(parent);
    hint->setObjectName(QStringLiteral("picNapoveda"));
    auto *text = new QLabel(QStringLiteral("Založte novou databázi (Ctrl+N), otevřete existující (Ctrl+O), nebo si "
                                           "prohlédněte ukázkovou knihovnu."),
                            hint);
    text->setObjectName(QStringLiteral("lblNapoveda"));
    text->setWordWrap(true);
    auto *sample = new QPushButton(QStringLiteral("O&tevřít ukázkovou knihovnu"), hint);
    sample->setObjectName(QStringLiteral("cmdUkazka"));
    sample->setFocusPolicy(Qt::NoFocus);
    connect(sample, &QPushButton::clicked, this, &frmMain::openSampleBase);
    auto *layout = new QVBoxLayout(hint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(text);
    layout->addWidget(sample, 0, Qt::AlignLeft);
    hint->setMaximumWidth(ScreenMetrics::toPixels(6000));
    return hint;
}

void frmMain::placeOnScreen()
{
    // Pins the bar to the screen's top-left corner, using the full screen width and the fixed
    // HeightTwips height.
    move(0, 0);
    setFixedSize(ScreenMetrics::screenSize().width(), ScreenMetrics::toPixels(HeightTwips));
}

bool frmMain::startUp()
{
    AppState &state = m_shell.state();
    DialogService &dialogs = m_shell.dialogs();

    // Taken before placeOnScreen so that windowStateChanged compares later state changes against
    // the window's real starting state.
    m_mainMinimized = (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) != 0;
    placeOnScreen();

    const QSize screen = ScreenMetrics::screenSize();
    if (screen.width() < 800 || screen.height() < 600) {
        const DialogService::Answer answer = dialogs.message(
            QStringLiteral("Pro používání tohoto programu se doporučuje minimální rozlišení obrazovky 800x600 bodů. "
                           "Váš monitor má momentálně nastaveno nižší rozlišení. Možná nebudou vidět všechny "
                           "ovládací prvky správně. Přejete si pokračovat?"),
            QStringLiteral("Chyba rozlišení monitoru"), DialogService::Icon::Error, DialogService::Buttons::YesNo);
        // Setting both flags makes a later close skip the save prompt, the settings write and the
        // second programEnded signal.
        if (answer != DialogService::Answer::Yes) {
            // Ends at once: nothing further is read, shown or saved.
            m_closingDone = true;
            m_ended = true;
            return false;
        }
    }

    // The splash stays its three seconds (or until clicked), but the base
    // opens behind it, so the program is ready the moment it closes.
    std::unique_ptr<frmSplash> splash;
    if (m_splashEnabled && m_shell.settings().flag(SettingsStore::Key::Splash)) {
        splash = std::make_unique<frmSplash>();
        splash->show();
        Q_EMIT splashShown(splash.get());
        // Painted before the base is read.
        QCoreApplication::processEvents();
    }

    state.ProgramFolder = withTrailingSeparator(QCoreApplication::applicationDirPath());
    state.TemplatesFolder =
        TemplatesLocation::resolve(state.ProgramFolder, TemplatesLocation::installedSources(state.ProgramFolder))
            .folder;
    // Called for its effect at start-up; its result is not kept.
    ItemNames();

    // The default base opens silently, or not at all.
    state.base.folder = m_shell.settings().text(SettingsStore::Key::LoadBase);
    if (!state.base.folder.isEmpty()) {
        // An unwritable or empty-of-base default folder is cleared, so the program starts with
        // nothing open instead of asking.
        if (!TestFolderWritable(state.base.folder)) {
            state.base.folder.clear();
        } else {
            state.base.folder = withTrailingSeparator(state.base.folder);
            if (holdsBase(state.base.folder)) {
                const BaseOpener::Outcome outcome = m_shell.opener().OpenBase(BaseOpener::Source::Default);
                // A damaged default base aborts the start-up entirely; a locked one just leaves
                // nothing open.
                if (outcome == BaseOpener::Outcome::Damaged)
                    return false;
                if (outcome == BaseOpener::Outcome::Locked)
                    state.base.folder.clear();
            } else {
                state.base.folder.clear();
            }
        }
    }

    m_shell.session().LoadSettings();
    // runClosingSteps writes the settings only when this flag is set, so a start-up that stops
    // earlier never writes them back.
    m_settingsLoaded = true;
    m_shell.opener().LoadDropLists();
    if (state.base.isOpen)
        m_shell.windows().showWorkIfNoneShown();

    refresh();
    // What is left of the splash's time (none if it was clicked away).
    if (splash && splash->isVisible())
        splash->exec();
    m_timer->start();
    return true;
}

void frmMain::refresh()
{
    const AppState &state = m_shell.state();
    const bool open = state.base.isOpen;
    for (QPushButton *button : m_toggles)
        button->setEnabled(open);
    m_toolsMenu->menuAction()->setEnabled(open);
    m_windowKeys->setEnabled(open);
    // A read-only base is looked at: nothing that writes its folder is offered.
    const bool readOnly = open && state.base.isReadOnly();
    m_propertiesTool->setEnabled(open && !readOnly);
    m_propertiesEntry->setEnabled(open && !readOnly);
    m_save->setEnabled(open && !readOnly);
    m_revert->setEnabled(open);
    m_importEntry->setEnabled(open && !state.base.isReadOnly());
    // A base opened from a backup cannot itself be restored from a backup, and repair is offered
    // only for a damaged base.
    m_restoreBackup->setEnabled(open && state.base.access != BaseAccess::Backup);
    m_repair->setEnabled(open && state.base.access == BaseAccess::Damaged);
    m_arrange->setEnabled(open);
    m_hint->setVisible(!open);

    // Example: owner "Novák" and base "Domácí" give "Svazkovna <version>:  Novák  -  [Domácí]",
    // with " (jen pro čtení)" added when the base is read-only.
    const QString caption = open ? QStringLiteral("Svazkovna ") + AppVersion::text() + QStringLiteral(":  ")
            + CleanFixed(state.base.header.owner) + QStringLiteral("  -  [") + CleanFixed(state.base.header.name)
            + u']' + (readOnly ? QStringLiteral(" (jen pro čtení)") : QString())
                                 : QStringLiteral("Svazkovna ") + AppVersion::text()
            + QStringLiteral(" - Nic není otevřeno");
    // The title is set only on change, because the one-second timer calls refresh constantly.
    if (windowTitle() != caption)
        setWindowTitle(caption);

    BookListOperations &list = m_shell.bookList();
    // The status is written only when the list reports a count, so no count means the list's
    // status is left untouched.
    if (const std::optional<int> rows = list.listedBookCount())
        list.setBookListStatus(state.BaseModified ? QStringLiteral("Změněno") : QString(),
                                  CzechPlural::counted(*rows, CzechPlural::Item));
    showLoanStatus();
}

void frmMain::showLoanStatus()
{
    // The overdue count is taken against today's date on each refresh, so the label changes over
    // midnight without any edit.
    const QString text = m_shell.state().base.isOpen
        ? LoanMessages::overdueStatus(int(m_shell.loans().overdueLoans(LoanClock::today()).size()))
        : QString();
    if (m_loanStatus->text() != text)
        m_loanStatus->setText(text);
}

// Returns true when the caller may go on to close or replace the base; it returns false only when
// the user keeps the current state.
bool frmMain::offerToSave(const QString &title)
{
    const AppState &state = m_shell.state();
    if (!state.base.isOpen || !state.BaseModified)
        return true;
    DialogService &dialogs = m_shell.dialogs();
    // With AutoSave equal to 1, no question is asked and the save runs directly.
    if (state.options.AutoSave != 1) {
        // Storno (or closing the box) keeps everything as it was.
        switch (dialogs.message(QStringLiteral("Přejete si uložit provedené změny?"), title,
                                DialogService::Icon::Question, DialogService::Buttons::YesNoCancel)) {
        case DialogService::Answer::Yes: break;
        case DialogService::Answer::No: return true;
        default: return false;
        }
    }
    if (m_shell.saver().SaveBase())
        return true;
    // The save failed and the user cancelled it: the edits exist nowhere
    // else, so leaving without them must be chosen, not fallen into.
    return dialogs.message(QStringLiteral("Ukončit bez uložení změn?"), title, DialogService::Icon::Question,
                           DialogService::Buttons::YesNo)
        == DialogService::Answer::Yes;
}

void frmMain::cmdOpenBase()
{
    DialogService &dialogs = m_shell.dialogs();
    const bool goOn = offerToSave(QStringLiteral("Uzavření stávající databáze"));
    // Refreshed even when the user cancels, since a save may have just cleared the modified state.
    refresh();
    if (!goOn)
        return;

    const std::optional<QString> chosen = dialogs.chooseFolder(QStringLiteral("Prosím vyberte složku s databází"), false);
    if (!chosen)
        return;
    const QString folder = withTrailingSeparator(*chosen);
    // A folder that cannot be written is the opener's question (read-only?),
    // not a folder without a base.
    if (holdsBase(folder)) {
        openFolder(folder);
        dialogs.discardFolderDialog();
        // The open may end the program, and the bar must not be refreshed after that.
        if (!m_ended)
            refresh();
        return;
    }
    dialogs.message(StorageMessages::notABase(), QStringLiteral("Chyba"), DialogService::Icon::Error,
                    DialogService::Buttons::Ok);
}

void frmMain::openFolder(const QString &folder)
{
    AppState &state = m_shell.state();
    // Entries typed into the remembered lists stay with the base they were typed for.
    m_shell.opener().SaveDropLists();
    const QString previous = state.base.folder;
    state.base.folder = folder;
    // Another program has that base open, or the user chose to open nothing:
    // the open one stays as it was.
    const BaseOpener::Outcome outcome = m_shell.opener().OpenBase();
    if (outcome == BaseOpener::Outcome::Locked || outcome == BaseOpener::Outcome::Cancelled)
        state.base.folder = previous;
    // The opened base's books in view, not an empty desktop.
    if (outcome == BaseOpener::Outcome::Opened)
        m_shell.windows().showWorkIfNoneShown();
}

bool frmMain::openMadeBase(const QString &folder)
{
    const bool goOn = offerToSave(QStringLiteral("Uzavření stávající databáze"));
    refresh();
    if (!goOn)
        return false;
    openFolder(withTrailingSeparator(folder));
    if (!m_ended)
        refresh();
    // Reports success only if the requested folder, in its normalised form, is the one that ended
    // up open.
    return m_shell.state().base.isOpen && m_shell.state().base.folder == withTrailingSeparator(folder);
}

void frmMain::openSampleBase()
{
    DialogService &dialogs = m_shell.dialogs();
    // Only offered while nothing is open, so there is nothing to save first.
    if (m_shell.state().base.isOpen)
        return;
    QString error;
    std::optional<QString> copy;
    const QString sample = ProgramFiles::sampleBasePath(m_shell.state().ProgramFolder);
    // Each failure leaves copy empty and error set, and copyInto fills error itself on failure;
    // each case ends in the same error box.
    if (sample.isEmpty())
        error = QStringLiteral("Ukázková knihovna nebyla mezi soubory programu nalezena.");
    else if (m_documentsFolder.isEmpty() || !QDir().mkpath(m_documentsFolder))
        error = QStringLiteral("Složku dokumentů nelze najít ani vytvořit.");
    else
        copy = SampleCopy::copyInto(sample, m_documentsFolder, &error);
    if (!copy) {
        dialogs.message(error, QStringLiteral("Chyba"), DialogService::Icon::Error, DialogService::Buttons::Ok);
        return;
    }
    openFolder(*copy);
    if (!m_ended)
        refresh();
}

void frmMain::revertBase()
{
    if (!m_shell.state().base.isOpen)
        return;
    if (m_shell.dialogs().message(QStringLiteral("Opravdu si přejete vrátit se k poslední uložené verzi této báze?"),
                                  QStringLiteral("Vrátit se k původnímu"), DialogService::Icon::None,
                                  DialogService::Buttons::YesNo)
        != DialogService::Answer::Yes)
        return;
    // OpenBase is called with the folder unchanged, so the current base is read again from its
    // folder.
    m_shell.opener().OpenBase();
    if (!m_ended)
        refresh();
}

void frmMain::saveBase()
{
    // Loans are told to update and the bar refreshes even if the save does not succeed.
    m_shell.saver().SaveBase();
    // A save may leave deleted books out: the loans of those lost their book.
    m_shell.frame().loansChanged();
    refresh();
}

void frmMain::showBackups()
{
    if (!m_shell.state().base.isOpen)
        return;
    // Window-modal without a nested event loop; the bar shows the reopened base once it closes.
    auto *backups = new frmZalohy(m_shell, this);
    backups->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on close, so only this connection is left to refresh the bar for
    // the reopened base.
    connect(backups, &QDialog::finished, this, [this] {
        if (!m_ended)
            refresh();
    });
    backups->open();
}

void frmMain::showOptions()
{
    // A stack object with exec: the options dialog is modal and destroyed when it returns.
    frmNastaveni options(m_shell, this);
    options.exec();
}

void frmMain::openManual()
{
    const QString manual = ProgramFiles::manualPath(m_shell.state().ProgramFolder);
    if (!manual.isEmpty()) {
        if (m_openUrl(QUrl::fromLocalFile(manual)))
            return;
        // No viewer took it (no desktop browser): the program shows it itself.
        if (!m_help) {
            m_help = new frmNapoveda(this);
            m_help->setUrlOpener(m_openUrl);
        }
        m_help->showManual(manual);
        m_help->show();
        m_help->raise();
        m_help->activateWindow();
        return;
    }
    // Reached only when no manual file was found among the program files.
    m_shell.dialogs().message(QStringLiteral("Při otevířání souboru došlo k chybě. Otevřete prosím soubor "
                                             "manual.htm ze složky programu ručně v prohlížeči."),
                              QStringLiteral("chyba"), DialogService::Icon::Information, DialogService::Buttons::Ok);
}

void frmMain::showAbout()
{
    // The about and debug windows are created on first use, then only shown and raised again.
    if (!m_about)
        m_about = new frmAbout(this);
    m_about->show();
    m_about->raise();
}

void frmMain::showDebug()
{
    if (!m_debug)
        m_debug = new frmDebug(m_shell, this);
    m_debug->show();
    m_debug->raise();
}

frmDebug *frmMain::debugWindow() const
{
    return m_debug.data();
}

frmNapoveda *frmMain::helpWindow() const
{
    return m_help;
}

frmAbout *frmMain::aboutWindow() const
{
    return m_about.data();
}

void frmMain::saveMemory()
{
    // Stores the drop lists on demand from the developer area and confirms with an "OK" box.
    m_shell.opener().SaveDropLists();
    m_shell.dialogs().message(QStringLiteral("OK"));
}

void frmMain::toolsOpenFilter()
{
    m_shell.windows().setToggle(ToolWindows::Filter, true);
}

void frmMain::toolsOpenSearch()
{
    m_shell.windows().setToggle(ToolWindows::Search, true);
    // Unlike the filter toggle, the search window is shown explicitly as well.
    m_shell.windows().window(ToolWindows::Search)->show();
}

void frmMain::makeAuthorIndex()
{
    if (m_shell.state().base.isOpen)
        m_shell.bookList().MakeAuthorIndex();
}

bool frmMain::runClosingSteps()
{
    // A second call, as when close() follows endProgram, finishes at once without asking again.
    if (m_closingDone)
        return true;
    if (!offerToSave(QStringLiteral("Konec programu"))) {
        refresh();
        return false;
    }
    m_closingDone = true;
    // The timer stops first so no refresh runs on windows that are being torn down.
    m_timer->stop();
    if (m_settingsLoaded)
        m_shell.session().SaveSettings();
    m_shell.opener().SaveDropLists();
    // The lock is released only after the settings and drop lists are written, before the tool
    // windows are discarded.
    m_shell.opener().releaseLock();

    m_shell.windows().discardAll();
    m_shell.progress().closeAll();
    m_shell.dialogs().discardFolderDialog();
    // The secondary windows are deleted here, ahead of the main window's own destruction.
    delete m_debug.data();
    delete m_about.data();
    delete m_help.data();
    return true;
}

void frmMain::endProgram()
{
    if (!runClosingSteps())
        return;
    // When startUp declined to continue, m_ended is already set and nothing further happens.
    if (m_ended)
        return;
    // Set before close(), so closeEvent does not emit programEnded again; this method emits it
    // once, after the window is closed.
    m_ended = true;
    close();
    Q_EMIT programEnded();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!runClosingSteps()) {
        // Ignoring the event keeps the program running with the base as it was.
        event->ignore();
        return;
    }
    event->accept();
    if (!m_ended) {
        m_ended = true;
        Q_EMIT programEnded();
    }
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        windowStateChanged(windowState());
}

void frmMain::windowStateChanged(Qt::WindowStates state)
{
    // Example: normal to minimized hides the tool windows; minimized to maximized is still "not
    // normal" and returns early, so they come back only when the bar returns to normal.
    const bool notNormal = (state & (Qt::WindowMinimized | Qt::WindowMaximized)) != 0;
    if (notNormal == m_mainMinimized)
        return;
    m_mainMinimized = notNormal;
    ToolWindows &windows = m_shell.windows();
    if (state & Qt::WindowMinimized)
        windows.hideForMinimize();
    else if (!notNormal && windows.isMinimized())
        windows.restoreAfterMinimize();
}

QString frmMain::loanStatus() const
{
    // Exposes the bar's current loan text as shown, empty while no base is open.
    return m_loanStatus->text();
}

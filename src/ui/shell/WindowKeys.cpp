/*
 * Builds the main bar's menu "Okna" with one action per tool window and two for moving between
 * them, each bound to a key that works across the program. A window's action shows and focuses it
 * through ToolWindows, and the two cycle actions step through the shown windows starting from the
 * active one. Entries sets both the menu order and the digit keys, so Ctrl+6 is the loans window
 * and Ctrl+7 the author index, while CycleOrder follows the window numbers.
 */
#include "ui/shell/WindowKeys.h"

#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <array>

namespace {

struct WindowEntry {
    int which;
    const char16_t *caption;
    const char *name;
};

// In the order of the keys; the captions name the windows as the toggles do.
constexpr std::array<WindowEntry, ToolWindows::Count> Entries = {{
    {ToolWindows::BookList, u"&Knihy", "mnuOknoKnihy"},
    {ToolWindows::Book, u"&Informace o knize", "mnuOknoInformace"},
    {ToolWindows::Writer, u"&Autoři", "mnuOknoAutor"},
    {ToolWindows::Search, u"&Hledání", "mnuOknoHledani"},
    {ToolWindows::Filter, u"&Filtrovací centrum", "mnuOknoFiltr"},
    {ToolWindows::Loans, u"&Výpůjčky", "mnuOknoVypujcky"},
    {ToolWindows::AuthorIndex, u"I&ndex autorů", "mnuOknoIndex"},
}};

// The order Ctrl+Tab follows: as the windows are numbered.
constexpr std::array<int, ToolWindows::Count> CycleOrder = {
    ToolWindows::BookList, ToolWindows::Book,        ToolWindows::Writer, ToolWindows::Search,
    ToolWindows::Filter,   ToolWindows::AuthorIndex, ToolWindows::Loans};

QAction *applicationKey(QWidget *owner, QAction *action, const QKeySequence &key)
{
    action->setShortcut(key);
    // The keys reach the windows from every window of the program.
    action->setShortcutContext(Qt::ApplicationShortcut);
    // Adding the action to the main bar, as well as to the menu, gives its shortcut a widget to
    // belong to.
    owner->addAction(action);
    return action;
}

} // namespace

WindowKeys::WindowKeys(ToolWindows &windows, QMenuBar *menuBar, QWidget *mainBar)
    : QObject(mainBar), m_windows(windows), m_mainBar(mainBar)
{
    m_menu = menuBar->addMenu(QStringLiteral("&Okna"));
    m_menu->setObjectName(QStringLiteral("mnuOkna"));
    int number = 1;
    for (const WindowEntry &entry : Entries) {
        QAction *action = m_menu->addAction(QString::fromUtf16(entry.caption));
        action->setObjectName(QLatin1String(entry.name));
        // number starts at 1, so the seven entries take Ctrl+1 to Ctrl+7 in the order of Entries;
        // Qt's digit keys follow Key_0 one after another.
        applicationKey(mainBar, action, QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + number++)));
        const int which = entry.which;
        connect(action, &QAction::triggered, this, [this, which] { showAndFocus(which); });
    }
    m_menu->addSeparator();
    QAction *next = applicationKey(mainBar, m_menu->addAction(QStringLiteral("&Další okno")),
                                   QKeySequence(Qt::CTRL | Qt::Key_Tab));
    next->setObjectName(QStringLiteral("mnuOknoDalsi"));
    connect(next, &QAction::triggered, this, [this] { cycle(1); });
    QAction *previous = applicationKey(mainBar, m_menu->addAction(QStringLiteral("&Předchozí okno")),
                                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
    previous->setObjectName(QStringLiteral("mnuOknoPredchozi"));
    connect(previous, &QAction::triggered, this, [this] { cycle(-1); });
}

void WindowKeys::setEnabled(bool enabled)
{
    // Each action is disabled as well as the menu title, because its shortcut is registered on the
    // main bar and does not depend on the menu.
    m_menu->menuAction()->setEnabled(enabled);
    for (QAction *action : m_menu->actions())
        action->setEnabled(enabled);
}

void WindowKeys::showAndFocus(int which)
{
    ToolWindow *window = m_windows.window(which);
    if (!window)
        return;
    // A toggled window is shown by pressing its toggle, so the button and the toggle rule stay in
    // step. The author index has no toggle and is shown directly; when it has no place of its own,
    // it is first moved to a free spot beside the shown windows.
    if (ToolWindows::hasToggle(which)) {
        m_windows.setToggle(which, true);
    } else if (!window->isVisible()) {
        if (!window->hasPlace())
            window->move(m_windows.freePlaceFor(window->frameGeometry().size(), window).topLeft());
        window->show();
    }
    window->raise();
    window->activateWindow();
    // The keyboard goes to the control it had last, else to the first one.
    QWidget *focus = window->focusWidget();
    if (!focus || !focus->isVisible()) {
        // The walk stops at the first visible, enabled widget that takes Tab focus. If it comes
        // back round to the window itself, no focus is set.
        focus = window->nextInFocusChain();
        while (focus != window
               && !(focus->isVisibleTo(window) && focus->isEnabled() && (focus->focusPolicy() & Qt::TabFocus)))
            focus = focus->nextInFocusChain();
    }
    if (focus && focus != window)
        focus->setFocus(Qt::ShortcutFocusReason);
}

void WindowKeys::cycle(int step)
{
    const QWidget *active = QApplication::activeWindow();
    int at = -1;
    for (int k = 0; k < int(CycleOrder.size()); ++k) {
        // exists() is asked first, so finding the active window never creates a tool window.
        if (m_windows.exists(CycleOrder[std::size_t(k)]) && m_windows.window(CycleOrder[std::size_t(k)]) == active)
            at = k;
    }
    const int count = int(CycleOrder.size());
    // Without an active tool window the walk starts before the first (or after the last).
    const int start = at >= 0 ? at : (step > 0 ? -1 : count);
    for (int n = 1; n <= count; ++n) {
        // The double modulo keeps k in 0..count-1 even when the sum is negative: with count 7,
        // start 0 and step -1, n = 1 gives (-1 % 7 + 7) % 7 = 6, the last window.
        const int k = ((start + step * n) % count + count) % count;
        const int which = CycleOrder[std::size_t(k)];
        if (m_windows.exists(which) && m_windows.window(which)->isVisible()) {
            // If the walk comes all the way round to the active window, no other window is shown
            // and nothing happens.
            if (k != at)
                showAndFocus(which);
            return;
        }
    }
}

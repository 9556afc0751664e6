/*
 * Keeps one slot per tool window and creates a window through its registered factory the first
 * time window() is asked for it; adopt then connects the window's close and default-place signals
 * back here. Toggle buttons and windows keep each other in step: a toggle's signal shows or hides
 * its window, and a close request releases the toggle. Placement works in twips from the main
 * bar's frame and reads the other windows' visibility, which is why BookList, Book and Writer are
 * placed in that order. While minimized, the visibility from before is remembered and reported by
 * isShown.
 */
#include "shell/ToolWindows.h"

#include "shell/ScreenMetrics.h"
#include "shell/ToolWindow.h"

#include <QAbstractButton>

ToolWindows::ToolWindows() = default;

ToolWindows::~ToolWindows()
{
    discardAll();
}

void ToolWindows::setFactory(int which, Factory factory)
{
    if (which >= 0 && which < Count)
        m_factories[std::size_t(which)] = std::move(factory);
}

ToolWindow *ToolWindows::window(int which)
{
    if (which < 0 || which >= Count)
        return nullptr;
    const std::size_t slot = std::size_t(which);
    // Only an empty slot with a factory creates a window; a factory that returns null leaves the
    // slot empty, and the next call tries again.
    if (!m_windows[slot] && m_factories[slot]) {
        ToolWindow *created = m_factories[slot](m_mainBar);
        if (created)
            adopt(which, created);
    }
    return m_windows[slot];
}

bool ToolWindows::exists(int which) const
{
    // Slots are QPointers, so a window deleted elsewhere reads as not existing.
    return which >= 0 && which < Count && m_windows[std::size_t(which)];
}

bool ToolWindows::visibleNow(int which) const
{
    return exists(which) && m_windows[std::size_t(which)]->isVisible();
}

bool ToolWindows::isShown(int which) const
{
    // While minimized the toggled windows are hidden, so the remembered state answers instead of
    // the screen; the author index falls through to its actual visibility.
    if (m_minimized && which >= 0 && which < ToggledCount)
        return m_hiddenForMinimize[std::size_t(which)];
    return visibleNow(which);
}

void ToolWindows::adopt(int which, ToolWindow *window)
{
    m_windows[std::size_t(which)] = window;
    connect(window, &ToolWindow::closeRequested, this, [this, which] { onCloseRequested(which); });
    connect(window, &ToolWindow::defaultPlaceRequested, this, [this, which] { placeAtDefault(which); });
    // A new window starts on its default place; the author index is placed
    // by whoever shows it.
    if (which != AuthorIndex)
        placeAtDefault(which);
}

void ToolWindows::setMainBar(QWidget *mainBar)
{
    m_mainBar = mainBar;
    for (const QPointer<ToolWindow> &window : m_windows) {
        if (window)
            window->setParent(mainBar, window->windowFlags());
    }
}

QWidget *ToolWindows::mainBar() const
{
    return m_mainBar;
}

int ToolWindows::mainTopTwips() const
{
    // Without a main bar the top is 0 and the height is DefaultMainHeightTwips, so windows can
    // still be placed.
    return m_mainBar ? ScreenMetrics::toTwips(m_mainBar->frameGeometry().top()) : 0;
}

int ToolWindows::mainHeightTwips() const
{
    return m_mainBar ? ScreenMetrics::toTwips(m_mainBar->frameGeometry().height()) : DefaultMainHeightTwips;
}

void ToolWindows::attachToggle(int which, QAbstractButton *toggle)
{
    m_toggles[std::size_t(which)] = toggle;
    // The slot past ToggledCount stores its button, which isTogglePressed reads, but it moves no
    // window.
    if (which >= ToggledCount)
        return; // the spare toggle has no window
    connect(toggle, &QAbstractButton::toggled, this, [this, which](bool pressed) { onToggled(which, pressed); });
}

void ToolWindows::setToggle(int which, bool pressed)
{
    if (which < 0 || which >= ToggledCount)
        return;
    QAbstractButton *toggle = m_toggles[std::size_t(which)];
    // When the button already shows the wanted state setChecked would emit nothing, so onToggled
    // is called directly; with no button attached the window is moved directly as well.
    if (toggle && toggle->isChecked() != pressed)
        toggle->setChecked(pressed); // the toggled signal moves the window
    else
        onToggled(which, pressed);
}

bool ToolWindows::isTogglePressed(int which) const
{
    if (which < 0 || which >= Count)
        return false;
    const QAbstractButton *toggle = m_toggles[std::size_t(which)];
    return toggle ? toggle->isChecked() : visibleNow(which);
}

void ToolWindows::onToggled(int which, bool pressed)
{
    // Releasing a window never made does nothing, so a window is never created only to be hidden;
    // pressing creates it through window().
    if (!pressed && !exists(which))
        return;
    ToolWindow *w = window(which);
    if (pressed) {
        // A window shown anew comes up in front; one already shown is brought there.
        if (w->isVisible())
            w->raise();
        else
            w->show();
    } else {
        w->hide();
    }
}

void ToolWindows::onCloseRequested(int which)
{
    // Releasing the toggle hides the window through onToggled; the hide below also covers a toggle
    // that was already released and the author index, which has no toggle.
    if (which < ToggledCount)
        setToggle(which, false);
    if (exists(which))
        m_windows[std::size_t(which)]->hide();
}

void ToolWindows::placeAtDefault(int which)
{
    if (!exists(which))
        return;
    ToolWindow *w = m_windows[std::size_t(which)];
    const int h = mainHeightTwips();
    const int screenWidth = ScreenMetrics::screenWidthTwips();
    const int screenHeight = ScreenMetrics::screenHeightTwips();
    switch (which) {
    case BookList:
        w->moveTwips(0, h);
        break;
    case Book: {
        // The book sits right of the list when the list is shown, otherwise at the left edge.
        const int left = visibleNow(BookList) ? seznam()->rightTwips() : 0;
        w->moveTwips(left, h);
        break;
    }
    case Writer: {
        int left = (visibleNow(Book) ? kniha()->widthTwips() : 0)
            + (visibleNow(BookList) ? seznam()->widthTwips() : 0);
        // Example: book 6000 and list 4000 give 10000; with a screen 9000 wide that exceeds 8500,
        // so the writer goes to the list's right edge instead. seznam() creates the list window if
        // it was not made yet.
        if (left > screenWidth - 500)
            left = seznam()->rightTwips();
        w->moveTwips(left, h);
        break;
    }
    case Search:
        // The search window goes to the book's right edge; kniha() creates the book window if it
        // was not made yet.
        w->moveTwips(kniha()->rightTwips(), h);
        break;
    case Filter:
        // The filter centre fills the screen below the main bar less 360 twips: a screen 11520
        // high with a bar 1635 high gives a height of 9525.
        w->moveTwips(0, h + 360);
        w->resizeTwips(screenWidth, screenHeight - h - 360);
        break;
    default:
        // The author index gets no default place here.
        break;
    }
}

void ToolWindows::arrangeAll()
{
    // Unlike the default places, arranging counts from the main bar's top as well as its height,
    // so the windows follow a moved main bar.
    const int top = mainTopTwips() + mainHeightTwips();
    const int screenWidth = ScreenMetrics::screenWidthTwips();
    int x = 0;
    if (visibleNow(BookList)) {
        ToolWindow *list = seznam();
        list->moveTwips(1, top);
        x = 1 + list->widthTwips();
    }
    if (visibleNow(Book)) {
        ToolWindow *book = kniha();
        // The book gets a fixed 5070 twips when the writer is shown beside it, otherwise the rest
        // of the width; example: a list 4000 wide puts the book at 4001 and the writer at 9071.
        const int width = visibleNow(Writer) ? 5070 : screenWidth - x;
        book->moveTwips(x, top);
        book->setWidthTwips(width);
        x += width;
    }
    if (visibleNow(Writer))
        autor()->moveTwips(x, top);
    // The filter centre always gets its place, shown or not; one not yet
    // created gets the same place when it is.
    if (exists(Filter)) {
        const int h = mainHeightTwips();
        ToolWindow *filter = filtr();
        filter->moveTwips(0, h + 360);
        filter->resizeTwips(screenWidth, ScreenMetrics::screenHeightTwips() - h - 360);
    }
}

void ToolWindows::hideForMinimize()
{
    for (int i = 0; i < ToggledCount; ++i) {
        // The state is recorded for each toggled window, and a window never made records false.
        m_hiddenForMinimize[std::size_t(i)] = visibleNow(i);
        if (exists(i))
            m_windows[std::size_t(i)]->hide();
    }
    m_minimized = true;
}

void ToolWindows::restoreAfterMinimize()
{
    // Cleared first, so isShown reads real visibility again once the windows are restored.
    m_minimized = false;
    for (int i = 0; i < ToggledCount; ++i) {
        if (exists(i))
            m_windows[std::size_t(i)]->setVisible(m_hiddenForMinimize[std::size_t(i)]);
    }
}

void ToolWindows::discardAll()
{
    for (QPointer<ToolWindow> &window : m_windows) {
        // data() is null for a window already gone, and deleting null does nothing; clearing the
        // slot makes exists report false, while the factories stay registered.
        delete window.data();
        window = nullptr;
    }
}

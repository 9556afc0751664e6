#include "ui/shell/ToolWindows.h"

#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/ToolWindow.h"

#include <QAbstractButton>
#include <QEvent>

#include <algorithm>

ToolWindows::ToolWindows() = default;

ToolWindows::~ToolWindows()
{
    discardAll();
}

void ToolWindows::setFootprint(int which, Footprint footprint)
{
    m_footprints[std::size_t(which)] = footprint;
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
    if (!m_windows[slot] && m_factories[slot]) {
        ToolWindow *created = m_factories[slot](m_mainBar);
        if (created)
            adopt(which, created);
    }
    return m_windows[slot];
}

bool ToolWindows::exists(int which) const
{
    return which >= 0 && which < Count && m_windows[std::size_t(which)];
}

bool ToolWindows::visibleNow(int which) const
{
    return exists(which) && m_windows[std::size_t(which)]->isVisible();
}

bool ToolWindows::isShown(int which) const
{
    if (m_minimized && hasToggle(which))
        return m_hiddenForMinimize[std::size_t(which)];
    return visibleNow(which);
}

void ToolWindows::adopt(int which, ToolWindow *window)
{
    m_windows[std::size_t(which)] = window;
    connect(window, &ToolWindow::closeRequested, this, [this, which] { onCloseRequested(which); });
    connect(window, &ToolWindow::defaultPlaceRequested, this, [this, which] { placeAtDefault(which); });
    // A new window takes its default place when it is first shown (the
    // author index is placed by whoever shows it).
    window->installEventFilter(this);
}

void ToolWindows::setMainBar(QWidget *mainBar)
{
    if (m_mainBar)
        m_mainBar->removeEventFilter(this);
    m_mainBar = mainBar;
    if (m_mainBar)
        m_mainBar->installEventFilter(this);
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
    return m_mainBar ? ScreenMetrics::toTwips(m_mainBar->frameGeometry().top()) : 0;
}

int ToolWindows::mainHeightTwips() const
{
    return m_mainBar ? ScreenMetrics::toTwips(m_mainBar->frameGeometry().height()) : DefaultMainHeightTwips;
}

void ToolWindows::attachToggle(int which, QAbstractButton *toggle)
{
    m_toggles[std::size_t(which)] = toggle;
    if (!hasToggle(which))
        return; // the spare toggle has no window
    connect(toggle, &QAbstractButton::toggled, this, [this, which](bool pressed) { onToggled(which, pressed); });
}

void ToolWindows::setToggle(int which, bool pressed)
{
    if (!hasToggle(which))
        return;
    QAbstractButton *toggle = m_toggles[std::size_t(which)];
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
    if (hasToggle(which))
        setToggle(which, false);
    if (exists(which))
        m_windows[std::size_t(which)]->hide();
}

namespace {

// The toggled windows in their order of importance for the tiling.
constexpr std::array<int, 6> Toggled{ToolWindows::BookList, ToolWindows::Book,   ToolWindows::Writer,
                                     ToolWindows::Search,   ToolWindows::Filter, ToolWindows::Loans};

int px(int twips)
{
    return ScreenMetrics::toPixels(twips);
}


} // namespace

QRect ToolWindows::freeArea() const
{
    const QRect bar = m_mainBar ? m_mainBar->frameGeometry() : QRect();
    const QRect screen = m_mainBar ? ScreenMetrics::availableArea(bar.center()) : ScreenMetrics::availableArea();
    int top = m_mainBar ? bar.bottom() + 1 : screen.top() + px(DefaultMainHeightTwips);
    // A main bar that leaves no room below it (moved to the bottom, say)
    // gives the windows the whole screen.
    if (top < screen.top() || screen.bottom() - top + 1 < px(m_footprints[BookList].minimumTwips.height()))
        top = screen.top();
    return {screen.left(), top, screen.width(), screen.bottom() - top + 1};
}

QVector<WindowTiling::Window> ToolWindows::tilingRequests(const QVector<int> &which, bool arranging) const
{
    const QRect area = freeArea();
    QVector<WindowTiling::Window> requests;
    for (int i : which) {
        const ToolWindow *w = exists(i) ? m_windows[std::size_t(i)].data() : nullptr;
        const Footprint &footprint = m_footprints[std::size_t(i)];
        const QSize intended(px(footprint.intendedTwips.width()), px(footprint.intendedTwips.height()));
        const QSize least(px(footprint.minimumTwips.width()), px(footprint.minimumTwips.height()));
        WindowTiling::Window r;
        switch (i) {
        case BookList: {
            // A column down the whole area, as wide as the user made it.
            const int width = w ? w->width() : intended.width();
            r.preferred = {width, area.height()};
            r.minimum = {width, least.height()};
            r.maximum = r.preferred;
            r.grows = arranging;
            break;
        }
        case Book: {
            // Its size follows the visible items; it may only get wider.
            const QSize size = w ? w->size() : intended;
            const int width = std::max(size.width(), least.width());
            r.preferred = {width, size.height()};
            r.minimum = {least.width(), size.height()};
            r.maximum = {arranging ? area.width() : width, size.height()};
            r.grows = arranging;
            break;
        }
        case Writer:
            r.preferred = intended;
            r.minimum = {intended.width(), least.height()};
            r.maximum = {intended.width(), arranging ? area.height() : intended.height()};
            r.grows = arranging;
            break;
        case Search:
            r.preferred = w ? w->size() : intended;
            r.minimum = r.preferred;
            r.maximum = r.preferred;
            break;
        case Loans:
            // Placed beside the others at its own size, or shrunk to its least.
            r.preferred = w ? w->size() : intended;
            r.minimum = least;
            r.maximum = r.preferred;
            break;
        case Filter:
            // The table takes all the room it finds.
            r.preferred = intended;
            r.minimum = least;
            r.maximum = area.size();
            r.grows = true;
            break;
        default:
            break;
        }
        requests.append(r);
    }
    return requests;
}

QVector<QRect> ToolWindows::defaultPlaces()
{
    // The five tile the area; the loans window then takes the room they
    // leave (a sixth window in the search would make it many times slower).
    const QVector<int> five{BookList, Book, Writer, Search, Filter};
    const QRect area = freeArea();
    const QVector<QRect> tiled = WindowTiling::tile(area, tilingRequests(five, false));
    QVector<QRect> places(Count);
    for (int k = 0; k < five.size(); ++k)
        places[five[k]] = tiled[k];
    places[Loans] = WindowTiling::placeBeside(area, tilingRequests({Loans}, false).first(), tiled);
    return places;
}

void ToolWindows::applyPlace(int which, const QRect &place)
{
    ToolWindow *w = m_windows[std::size_t(which)];
    if (w->size() != place.size())
        w->resize(place.size());
    // Through twips, so that the window counts as placed; a pixel comes back
    // as the same pixel.
    w->moveTwips(ScreenMetrics::toTwips(place.left()), ScreenMetrics::toTwips(place.top()));
}

QVector<QRect> ToolWindows::shownPlaces(const QWidget *except) const
{
    QVector<QRect> places;
    for (const QPointer<ToolWindow> &w : m_windows) {
        if (w && w.data() != except && w->isVisible())
            places.append(w->frameGeometry());
    }
    return places;
}

QRect ToolWindows::freePlaceFor(QSize size, const QWidget *except) const
{
    WindowTiling::Window request;
    request.preferred = size;
    request.minimum = size;
    request.maximum = size;
    return WindowTiling::placeBeside(freeArea(), request, shownPlaces(except));
}

void ToolWindows::placeOnFirstShow(QWidget *window)
{
    if (!window || m_unplaced.contains(window))
        return;
    m_unplaced.append(window);
    window->installEventFilter(this);
}

void ToolWindows::placeAtDefault(int which)
{
    if (!exists(which) || !hasToggle(which))
        return;
    // The default place, unless a window shown there already would be
    // covered: then the free spot beside the shown ones.
    QRect place = defaultPlaces()[which];
    const QVector<QRect> others = shownPlaces(m_windows[std::size_t(which)]);
    const bool covers = std::any_of(others.cbegin(), others.cend(),
                                    [&place](const QRect &other) { return other.intersects(place); });
    if (covers)
        place = WindowTiling::placeBeside(freeArea(), tilingRequests({which}, false).first(), others);
    applyPlace(which, place);
    m_defaultPlaces[std::size_t(which)] = m_windows[std::size_t(which)]->geometry();
}

void ToolWindows::arrangeAll()
{
    QVector<int> shown;
    for (int i = 0; i < ToggledCount; ++i) {
        if (visibleNow(i))
            shown.append(i);
    }
    const QRect area = freeArea();
    QVector<QRect> places = WindowTiling::tile(area, tilingRequests(shown, true));
    // The loans window, at its own size, beside the others (as its default place is found).
    if (visibleNow(Loans)) {
        places.append(WindowTiling::placeBeside(area, tilingRequests({Loans}, false).first(), places));
        shown.append(Loans);
    }
    for (int k = 0; k < shown.size(); ++k) {
        applyPlace(shown[k], places[k]);
        m_defaultPlaces[std::size_t(shown[k])] = QRect();
    }
}

bool ToolWindows::showWorkIfNoneShown()
{
    for (int i : Toggled) {
        if (visibleNow(i))
            return false;
    }
    ToolWindow *list = window(BookList);
    ToolWindow *book = window(Book);
    if (!list || !book)
        return false;
    // A list with a place of its own (remembered, or given before) is shown there.
    if (list->hasPlace()) {
        setToggle(BookList, true);
        setToggle(Book, true);
        return true;
    }
    // The book window keeps the size its items gave it (its columns and the
    // cover must stay in view); the list takes what is left, up to a width
    // that shows a title or an author's name whole, never more than a third
    // of the area, so the other windows still find room beside them.
    layOutWork();
    setToggle(BookList, true);
    setToggle(Book, true);
    return true;
}

void ToolWindows::layOutWork()
{
    ToolWindow *list = m_windows[std::size_t(BookList)];
    ToolWindow *book = m_windows[std::size_t(Book)];
    const QRect area = freeArea();
    const int least = std::max(px(m_footprints[BookList].minimumTwips.width()), list->minimumWidth());
    const int room = area.width() - book->width();
    const int width = std::max(least, std::min({room, px(WorkListWidthTwips), area.width() / 3}));
    applyPlace(BookList, QRect(area.topLeft(), QSize(width, area.height())));
    const QSize bookSize = book->size().boundedTo(QSize(std::max(area.width() - width, 1), area.height()));
    applyPlace(Book, QRect(QPoint(area.left() + width, area.top()), bookSize));
    m_workPlaces = {list->geometry(), book->geometry()};
}

bool ToolWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mainBar) {
        // The main bar got its real place (the window manager's frame
        // arrives after it is shown): windows still on their default
        // places follow it.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            // The first screen's two windows, while still where it put them, follow too.
            if (m_workPlaces.size() == 2 && exists(BookList) && exists(Book)
                && m_windows[std::size_t(BookList)]->geometry() == m_workPlaces[0] && m_windows[std::size_t(Book)]->geometry() == m_workPlaces[1])
                layOutWork();
            for (int i : Toggled) {
                const QRect placed = m_defaultPlaces[std::size_t(i)];
                if (placed.isValid() && exists(i) && m_windows[std::size_t(i)]->geometry() == placed)
                    placeAtDefault(i);
            }
        }
        return false;
    }
    if (event->type() == QEvent::Show) {
        for (qsizetype k = 0; k < m_unplaced.size(); ++k) {
            QWidget *w = m_unplaced[k];
            if (w && w == watched) {
                m_unplaced.removeAt(k);
                w->removeEventFilter(this);
                const QRect place = freePlaceFor(w->frameGeometry().size(), w);
                if (place.size() != w->frameGeometry().size())
                    w->resize(w->size() - (w->frameGeometry().size() - place.size()));
                w->move(place.topLeft());
                return false;
            }
        }
        // A window shown for the first time takes its default place then,
        // unless the program placed it already.
        for (int i : Toggled) {
            ToolWindow *w = m_windows[std::size_t(i)];
            if (w == watched && !w->hasPlace())
                placeAtDefault(i);
        }
    }
    return false;
}

void ToolWindows::hideForMinimize()
{
    for (int i : Toggled) {
        m_hiddenForMinimize[std::size_t(i)] = visibleNow(i);
        if (exists(i))
            m_windows[std::size_t(i)]->hide();
    }
    m_minimized = true;
}

void ToolWindows::restoreAfterMinimize()
{
    m_minimized = false;
    for (int i : Toggled) {
        if (exists(i))
            m_windows[std::size_t(i)]->setVisible(m_hiddenForMinimize[std::size_t(i)]);
    }
}

void ToolWindows::discardAll()
{
    for (QPointer<ToolWindow> &window : m_windows) {
        delete window.data();
        window = nullptr;
    }
}

#pragma once

#include "core/shell/WindowTiling.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVector>

#include <array>
#include <functional>

class QAbstractButton;
class QEvent;
class QWidget;
class ToolWindow;

// Holds the seven tool windows, creates each on first use through the factory
// registered for it (the program's windows register them; this frame knows
// no window class), and implements what the main bar does with them: the
// toggle rule, the default places, "arrange all" and hiding them while the
// main window is minimized. The default places tile the screen below the main
// bar so that no two windows overlap; a new window takes its place when it is
// first shown, once the main bar stands where it will stay.
class ToolWindows final : public QObject {
    Q_OBJECT

public:
    // The number of a window is the number of its toggle button; the author
    // index has none (its number is the main bar's hidden spare toggle).
    enum Window { BookList = 0, Book = 1, Writer = 2, Search = 3, Filter = 4, AuthorIndex = 5, Loans = 6 };
    static constexpr int Count = 7;
    // The five toggled windows the main bar always had; the loans window,
    // numbered after the author index, has a toggle as well.
    static constexpr int ToggledCount = 5;
    static bool hasToggle(int which) { return (which >= 0 && which < ToggledCount) || which == Loans; }
    // Height of the main bar when there is none (a test of the windows alone).
    static constexpr int DefaultMainHeightTwips = 1635;

    // Makes a window with the main bar as its parent.
    using Factory = std::function<ToolWindow *(QWidget *parent)>;

    ToolWindows();
    ~ToolWindows() override;

    void setFactory(int which, Factory factory);
    // The room a window asks for, registered with its factory so that places
    // can be worked out before the window exists: the size it starts with and
    // the least it may shrink to.
    struct Footprint {
        QSize intendedTwips;
        QSize minimumTwips;
    };
    void setFootprint(int which, Footprint footprint);
    // The window, made on first use.
    ToolWindow *window(int which);
    bool exists(int which) const;
    // Shown on screen, or shown before the main window was minimized.
    bool isShown(int which) const;

    // The main bar: parent of the windows, and its top and height place them.
    void setMainBar(QWidget *mainBar);
    QWidget *mainBar() const;
    int mainTopTwips() const;
    int mainHeightTwips() const;

    // Toggle i follows its window and the window follows the toggle.
    void attachToggle(int which, QAbstractButton *toggle);
    void setToggle(int which, bool pressed);
    bool isTogglePressed(int which) const;

    // The free part of the screen below the main bar, in pixels.
    QRect freeArea() const;
    // Where each toggled window goes by default (in pixels, by window
    // number; none for the author index): one tiling of the free area, none
    // overlapping another.
    QVector<QRect> defaultPlaces();
    void placeAtDefault(int which);
    // The shown windows side by side over the whole free area, none
    // overlapping another.
    void arrangeAll();
    // A base opened while no tool window is shown: the book list down the
    // free area, as wide as titles and authors need where the screen has
    // room, and the book window beside it, both shown (a list with a place
    // of its own keeps it). Returns whether it showed them: a shown window
    // means the user chose what to see.
    bool showWorkIfNoneShown();
    // A window of the program that is no tool window (the statistics, the
    // ISBN boxes): when first shown it goes beside the shown tool windows
    // in the free area, at its own size, not over the main bar.
    void placeOnFirstShow(QWidget *window);
    // The free spot of that rule for a window of this size.
    QRect freePlaceFor(QSize size, const QWidget *except = nullptr) const;
    // The width the book list gets on a screen with room for it.
    static constexpr int WorkListWidthTwips = 6000;

    void hideForMinimize();
    void restoreAfterMinimize();
    bool isMinimized() const { return m_minimized; }

    // The end of the program: every window is discarded.
    void discardAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ToolWindow *seznam() { return window(BookList); }
    ToolWindow *kniha() { return window(Book); }
    ToolWindow *autor() { return window(Writer); }
    ToolWindow *filtr() { return window(Filter); }
    void adopt(int which, ToolWindow *window);
    void onToggled(int which, bool pressed);
    void onCloseRequested(int which);
    bool visibleNow(int which) const;
    // The wishes of the toggled windows for the tiling; `arranging` lets the
    // sizable ones grow into the room left over.
    QVector<WindowTiling::Window> tilingRequests(const QVector<int> &which, bool arranging) const;
    void applyPlace(int which, const QRect &place);
    // The first screen: the book list down the free area and the book window beside it.
    void layOutWork();
    // Where the shown tool windows stand, but `except`.
    QVector<QRect> shownPlaces(const QWidget *except) const;

    QPointer<QWidget> m_mainBar;
    std::array<Factory, Count> m_factories{};
    std::array<Footprint, Count> m_footprints{};
    std::array<QPointer<ToolWindow>, Count> m_windows{};
    std::array<QPointer<QAbstractButton>, Count> m_toggles{};
    std::array<bool, Count> m_hiddenForMinimize{};
    // The default place each window was last given; a window still standing
    // there follows when the main bar settles on the screen.
    std::array<QRect, Count> m_defaultPlaces{};
    bool m_minimized = false;
    // Where layOutWork() put the book list and the book window.
    QVector<QRect> m_workPlaces;
    // Windows waiting for their first show to be placed.
    QVector<QPointer<QWidget>> m_unplaced;
};

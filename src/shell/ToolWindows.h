#pragma once

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QAbstractButton;
class QWidget;
class ToolWindow;

// Holds the six tool windows, creates each on first use through the factory
// registered for it (the program's windows register them; this frame knows
// no window class), and implements what the main bar does with them: the
// toggle rule, the default places, "arrange all" and hiding them while the
// main window is minimized.
class ToolWindows final : public QObject {
    Q_OBJECT

public:
    // The number of a window is the number of its toggle button; the author
    // index has none.
    enum Window { BookList = 0, Book = 1, Writer = 2, Search = 3, Filter = 4, AuthorIndex = 5 };
    static constexpr int Count = 6;
    static constexpr int ToggledCount = 5;
    // Height of the main bar when there is none (a test of the windows alone).
    static constexpr int DefaultMainHeightTwips = 1635;

    // Makes a window with the main bar as its parent.
    using Factory = std::function<ToolWindow *(QWidget *parent)>;

    ToolWindows();
    ~ToolWindows() override;

    void setFactory(int which, Factory factory);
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

    void placeAtDefault(int which);
    void arrangeAll();

    void hideForMinimize();
    void restoreAfterMinimize();
    bool isMinimized() const { return m_minimized; }

    // The end of the program: every window is discarded.
    void discardAll();

private:
    ToolWindow *seznam() { return window(BookList); }
    ToolWindow *kniha() { return window(Book); }
    ToolWindow *autor() { return window(Writer); }
    ToolWindow *filtr() { return window(Filter); }
    void adopt(int which, ToolWindow *window);
    void onToggled(int which, bool pressed);
    void onCloseRequested(int which);
    bool visibleNow(int which) const;

    QPointer<QWidget> m_mainBar;
    std::array<Factory, Count> m_factories{};
    std::array<QPointer<ToolWindow>, Count> m_windows{};
    std::array<QPointer<QAbstractButton>, Count> m_toggles{};
    std::array<bool, ToggledCount> m_hiddenForMinimize{};
    bool m_minimized = false;
};

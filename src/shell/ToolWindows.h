#pragma once

#include <QObject>
#include <QPointer>

#include <array>

class QAbstractButton;
class QWidget;
class Shell;
class ToolWindow;
class frmAutor;
class frmAutorList;
class frmFiltr;
class frmHledat;
class frmKniha;
class frmSeznam;

// Holds the six tool windows, creates each on first use, and implements what
// the main bar does with them: the toggle rule, the default places, "arrange
// all" and hiding them while the main window is minimized.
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

    explicit ToolWindows(Shell &shell);
    ~ToolWindows() override;

    frmSeznam *seznam();
    frmKniha *kniha();
    frmAutor *autor();
    frmHledat *hledat();
    frmFiltr *filtr();
    frmAutorList *autorList();
    ToolWindow *window(int which);
    bool exists(int which) const;
    // Shown on screen, or shown before the main window was minimized.
    bool isShown(int which) const;

    // The main bar: parent of the windows, and its top and height place them.
    void setMainBar(QWidget *mainBar);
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
    template <typename W>
    W *ensure(int which);
    void adopt(int which, ToolWindow *window);
    void onToggled(int which, bool pressed);
    void onCloseRequested(int which);
    bool visibleNow(int which) const;

    Shell &m_shell;
    QPointer<QWidget> m_mainBar;
    std::array<QPointer<ToolWindow>, Count> m_windows{};
    std::array<QPointer<QAbstractButton>, Count> m_toggles{};
    std::array<bool, ToggledCount> m_hiddenForMinimize{};
    bool m_minimized = false;
};

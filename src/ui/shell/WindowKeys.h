#pragma once

#include <QObject>

class QMenu;
class QMenuBar;
class QWidget;
class ToolWindows;

// The keyboard's way to the tool windows: the main bar's menu "Okna" with a
// key that shows and focuses each of the seven (Ctrl+1 to Ctrl+7), and
// Ctrl+Tab / Ctrl+Shift+Tab that move to the next or the previous one shown.
// The keys work in every window of the program.
class WindowKeys final : public QObject {
    Q_OBJECT

public:
    WindowKeys(ToolWindows &windows, QMenuBar *menuBar, QWidget *mainBar);

    QMenu *menu() const { return m_menu; }
    // Off while no base is open, as the toggles are.
    void setEnabled(bool enabled);

    // The window shown (by its toggle where it has one), in front and
    // with the keyboard.
    void showAndFocus(int which);
    // The next (or previous) shown tool window after the active one.
    void cycle(int step);

private:
    ToolWindows &m_windows;
    QWidget *m_mainBar = nullptr;
    QMenu *m_menu = nullptr;
};

#pragma once

#include <QDialog>

#include <array>

class QTabBar;

// The about window: what the program is, its terms of use and the contact.
class frmAbout final : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;

    QTabBar *tabs() const { return m_tabs; }
    QWidget *panel(int which) const { return m_panels[std::size_t(which)]; }

private:
    void showPanel(int tab);

    QTabBar *m_tabs = nullptr;
    std::array<QWidget *, 2> m_panels{};
};

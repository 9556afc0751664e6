#pragma once

#include "shell/ToolWindow.h"

class QComboBox;
class QLabel;
class Shell;

// The book window: shows and edits the book selected in the book list.
class frmKniha final : public ToolWindow {
    Q_OBJECT

public:
    frmKniha(Shell &shell, QWidget *parent = nullptr);
    ~frmKniha() override;

    // Shows the book list's selected book; sets EditingEnabled when it succeeds.
    void ShowBook();
    // Rebuilds the window for the base's visible items; it then shows no
    // book and its remembered lists are empty.
    void ApplyVisibleItems();
    // Shows the remembered drop-down lists after they were read.
    void ShowDropLists();

    QComboBox *authorBox() const { return m_authorBox; }

private:
    Shell &m_shell;
    QComboBox *m_authorBox = nullptr;
    QLabel *m_title = nullptr;
};

#pragma once

#include "shell/ToolWindow.h"

class QListWidget;
class Shell;

// The author index: a small pop-up list of the distinct authors of the books.
class frmAutorList final : public ToolWindow {
    Q_OBJECT

public:
    frmAutorList(Shell &shell, QWidget *parent = nullptr);
    ~frmAutorList() override;

    QListWidget *authorList() const { return m_list; }

private:
    Shell &m_shell;
    QListWidget *m_list = nullptr;
};

#pragma once

#include "shell/ToolWindow.h"

class Shell;

// The filter centre: a sortable table of books for hiding, deleting and export.
class frmFiltr final : public ToolWindow {
    Q_OBJECT

public:
    frmFiltr(Shell &shell, QWidget *parent = nullptr);
    ~frmFiltr() override;

private:
    Shell &m_shell;
};

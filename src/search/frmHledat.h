#pragma once

#include "shell/ToolWindow.h"

class Shell;

// The search window: narrows the book list to the books matching a text.
class frmHledat final : public ToolWindow {
    Q_OBJECT

public:
    frmHledat(Shell &shell, QWidget *parent = nullptr);
    ~frmHledat() override;

private:
    Shell &m_shell;
};

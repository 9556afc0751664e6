#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class Shell;

// "Obnovit ze zálohy": the open base's backup generations, newest first, and
// the command putting one of them back. The restore itself is the core's;
// this window asks, reports and reopens the base.
class frmZalohy final : public QDialog {
    Q_OBJECT

public:
    explicit frmZalohy(Shell &shell, QWidget *parent = nullptr);
    ~frmZalohy() override;

    // Fills the list from the base folder again.
    void refreshList();
    void cmdObnovit();

private:
    Shell &m_shell;
    QLabel *m_caption = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_restore = nullptr;
};

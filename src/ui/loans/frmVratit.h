#pragma once

#include <QDialog>

class LoanDateBox;
class Shell;

// "Vrátit knihu": the day an open loan came back (today unless changed).
// A refused date is told in Czech and the dialog stays open.
class frmVratit final : public QDialog {
    Q_OBJECT

public:
    frmVratit(Shell &shell, int loan, QWidget *parent = nullptr);
    ~frmVratit() override;

    int loan() const { return m_loan; }
    LoanDateBox *returnedBox() const { return m_returned; }

    void accept() override;

Q_SIGNALS:
    // The loan was marked returned (the loans changed).
    void returned();

private:
    Shell &m_shell;
    int m_loan;
    LoanDateBox *m_returned = nullptr;
};

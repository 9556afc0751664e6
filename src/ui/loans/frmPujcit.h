#pragma once

#include <QDialog>

class LoanDateBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class Shell;

// "Půjčit knihu": who borrows the book (one of the base's remembered
// borrowers or a new name), since when, until when (optional) and a note.
// OK lends the book; a refused entry is told in Czech and the dialog stays
// open with everything typed.
class frmPujcit final : public QDialog {
    Q_OBJECT

public:
    frmPujcit(Shell &shell, int book, QWidget *parent = nullptr);
    ~frmPujcit() override;

    int book() const { return m_book; }
    QComboBox *borrowerBox() const { return m_borrower; }
    LoanDateBox *lentBox() const { return m_lent; }
    QCheckBox *dueCheck() const { return m_hasDue; }
    LoanDateBox *dueBox() const { return m_due; }
    QLineEdit *noteBox() const { return m_note; }

    void accept() override;

Q_SIGNALS:
    // The book was lent (the loans changed).
    void lent();

private:
    Shell &m_shell;
    int m_book;
    QComboBox *m_borrower = nullptr;
    LoanDateBox *m_lent = nullptr;
    QCheckBox *m_hasDue = nullptr;
    LoanDateBox *m_due = nullptr;
    QLineEdit *m_note = nullptr;
};

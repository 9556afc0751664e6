#pragma once

#include "ui/shell/ToolWindow.h"

#include <QPointer>

class LoanSortModel;
class LoanTableModel;
class QComboBox;
class QModelIndex;
class QPushButton;
class QTreeView;
class Shell;
class frmPujcit;
class frmVratit;

// "Výpůjčky": the loans of the open base in a sortable table (open ones,
// all with their return dates, or only the overdue ones, which are marked),
// with "Nová výpůjčka" and "Vrátit". A double-click shows the loan's book in
// the book window. It owns the lend and return dialogs, which the book
// window reaches through the window operations.
class frmVypujcky final : public ToolWindow {
    Q_OBJECT

public:
    static constexpr int WidthTwips = 9000;
    static constexpr int HeightTwips = 4500;
    static constexpr int MinWidthTwips = 4500;
    static constexpr int MinHeightTwips = 2400;

    frmVypujcky(Shell &shell, QWidget *parent = nullptr);
    ~frmVypujcky() override;

    // The rows chosen again from the loans as they are (after an open, a
    // save, a lend or a return); the selected loan stays selected.
    void refresh();
    // The overdue loans only, as the first opening of a day shows them.
    void showOverdueLoans();
    // Another base replaces the records: the dialogs of the old one close.
    void baseClosing();

    // The lend dialog for a book that is not lent, the return dialog for one that is.
    void lendOrReturn(int book);
    // "Nová výpůjčka": the book selected in the book list.
    void cmdNova();
    // "Vrátit": the selected row's loan.
    void cmdVratit();
    // "Tisk…" (Ctrl+P) and "Uložit jako PDF…" of the table as shown; the
    // loan slip of the selected loan's borrower, previewed or as a PDF.
    void cmdTisk();
    void cmdUlozitPdf();
    void cmdListek();
    void cmdListekPdf();
    QPushButton *printButton() const { return m_print; }
    // The double-clicked row's book in the book window.
    void showBookOf(const QModelIndex &index);

    QTreeView *table() const { return m_table; }
    QComboBox *filterBox() const { return m_filter; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *returnButton() const { return m_return; }
    LoanTableModel *model() const { return m_model; }
    // The open dialogs, if any.
    frmPujcit *lendDialog() const;
    frmVratit *returnDialog() const;
    // The loan of a table row (in the order shown), -1 for none.
    int loanAtRow(int row) const;
    int selectedLoan() const;

private:
    void openLendDialog(int book);
    void openReturnDialog(int loan);
    // Every change of the loans goes through here: the base counts as
    // modified (the loans are saved with it) and the windows follow.
    void loansChanged();
    void updateButtons();

    Shell &m_shell;
    LoanTableModel *m_model = nullptr;
    LoanSortModel *m_sorted = nullptr;
    QTreeView *m_table = nullptr;
    QComboBox *m_filter = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_return = nullptr;
    QPushButton *m_print = nullptr;
    QPointer<frmPujcit> m_lendDialog;
    QPointer<frmVratit> m_returnDialog;
};

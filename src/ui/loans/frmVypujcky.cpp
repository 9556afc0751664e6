/*
 * Builds the loans tool window: a filter combo over a LoanTableModel, sorted by a LoanSortModel
 * and shown in a QTreeView, with buttons to lend, return and print. The combo index maps straight
 * to LoanTableModel::Filter. Table rows reach their loans through LoanRole, so proxy row numbers
 * are never used as loan indexes. Lending and returning each go through a window-modal dialog; its
 * signal runs loansChanged, which tells the edit history and the frame. refresh picks the rows
 * again for today, keeps the selected loan selected and updates the buttons.
 */
#include "ui/loans/frmVypujcky.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoanClock.h"
#include "core/loans/LoanMessages.h"
#include "core/storage/AppState.h"
#include "ui/loans/LoanPrinting.h"
#include "ui/loans/LoanTableModel.h"
#include "ui/loans/frmPujcit.h"
#include "ui/loans/frmVratit.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/BookWindowOperations.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/Shell.h"
#include "ui/shell/TablePrinting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The frame: its title, a starting size in twips from the class constants, resizing allowed, and
// its icon.
ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Výpůjčky");
    f.initialTwips = {frmVypujcky::WidthTwips, frmVypujcky::HeightTwips};
    f.sizable = true;
    f.iconResource = QStringLiteral(":/icons/book.svg");
    return f;
}

const QString Title = QStringLiteral("Výpůjčky");

} // namespace

frmVypujcky::frmVypujcky(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmVypujcky"));

    auto *show = new QLabel(QStringLiteral("Zobrazit:"), content());
    m_filter = new QComboBox(content());
    m_filter->setObjectName(QStringLiteral("cmbZobrazit"));
    // In the order of LoanTableModel::Filter.
    m_filter->addItems({QStringLiteral("Půjčené knihy"), QStringLiteral("Všechny výpůjčky"),
                        QStringLiteral("Po termínu")});

    m_model = new LoanTableModel(shell.loans(), shell.state().base, this);
    m_sorted = new LoanSortModel(this);
    m_sorted->setSourceModel(m_model);
    m_table = new QTreeView(content());
    m_table->setObjectName(QStringLiteral("tblVypujcky"));
    m_table->setModel(m_sorted);
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setAllColumnsShowFocus(true);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSortingEnabled(true);
    // The table starts sorted by lend date, oldest first.
    m_table->sortByColumn(LoanTableModel::Lent, Qt::AscendingOrder);

    m_new = new QPushButton(QStringLiteral("&Nová výpůjčka"), content());
    m_new->setObjectName(QStringLiteral("cmdNova"));
    m_new->setToolTip(QStringLiteral("Půjčí knihu vybranou v seznamu knih"));
    m_return = new QPushButton(QStringLiteral("&Vrátit"), content());
    m_return->setObjectName(QStringLiteral("cmdVratit"));
    m_return->setToolTip(QStringLiteral("Zapíše vrácení vybrané výpůjčky"));

    m_print = new QPushButton(QStringLiteral("&Tisk"), content());
    m_print->setObjectName(QStringLiteral("cmdTisk"));
    auto *printMenu = new QMenu(m_print);
    printMenu->setObjectName(QStringLiteral("mnuTisk"));
    // Adds a menu entry wired to one command and gives it an object name.
    const auto printAction = [this, printMenu](const char *name, const QString &text, void (frmVypujcky::*command)()) {
        QAction *action = printMenu->addAction(text, this, command);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    QAction *print = printAction("mnuTiskSeznamu", TablePrinting::PrintText, &frmVypujcky::cmdTisk);
    // Ctrl+P is also added to the window itself with WidgetWithChildrenShortcut, so it prints the
    // list while focus is anywhere in the window, without opening the menu.
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    print->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(print);
    printAction("mnuUlozitPdf", TablePrinting::PdfText, &frmVypujcky::cmdUlozitPdf);
    printMenu->addSeparator();
    printAction("mnuListek", LoanPrinting::SlipText, &frmVypujcky::cmdListek);
    printAction("mnuListekPdf", LoanPrinting::SlipPdfText, &frmVypujcky::cmdListekPdf);
    m_print->setMenu(printMenu);

    auto *top = new QHBoxLayout;
    top->addWidget(show);
    top->addWidget(m_filter);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_print);
    bottom->addStretch(1);
    bottom->addWidget(m_new);
    bottom->addWidget(m_return);
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);

    // A filter change resets the model, which clears the selection, so the buttons are updated
    // after it.
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model->setFilter(LoanTableModel::Filter(index));
        updateButtons();
    });
    connect(m_new, &QPushButton::clicked, this, &frmVypujcky::cmdNova);
    connect(m_return, &QPushButton::clicked, this, &frmVypujcky::cmdVratit);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &frmVypujcky::showBookOf);
    // A changed selection can enable or disable Vrátit.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmVypujcky::updateButtons);
    // Fills the rows for the first time and sets the buttons.
    refresh();
}

frmVypujcky::~frmVypujcky() = default;

frmPujcit *frmVypujcky::lendDialog() const
{
    return m_lendDialog;
}

frmVratit *frmVypujcky::returnDialog() const
{
    return m_returnDialog;
}

int frmVypujcky::loanAtRow(int row) const
{
    // -1 for a row outside the proxy's rows.
    if (row < 0 || row >= m_sorted->rowCount())
        return -1;
    // Column 0 is enough, since LoanRole gives the same loan index in every column of a row; the
    // proxy maps the row back to the model row.
    return m_sorted->index(row, 0).data(LoanTableModel::LoanRole).toInt();
}

int frmVypujcky::selectedLoan() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // The table allows a single selection, so the first selected row is the only one.
    return rows.isEmpty() ? -1 : loanAtRow(rows.first().row());
}

void frmVypujcky::showOverdueLoans()
{
    // Setting the index runs the filter handler only if the index changes; the refresh then picks
    // the rows again for today even when Overdue was already shown.
    m_filter->setCurrentIndex(int(LoanTableModel::Filter::Overdue));
    refresh();
}

void frmVypujcky::refresh()
{
    // The selection is saved as a loan index before the reset, because the reset drops it and the
    // row may move.
    const int selected = selectedLoan();
    m_model->refresh(LoanClock::today());
    // Every proxy row is searched; with no selection (-1) the loop does not run at all.
    for (int row = 0; row < m_sorted->rowCount() && selected >= 0; ++row) {
        if (loanAtRow(row) == selected)
            m_table->setCurrentIndex(m_sorted->index(row, 0));
    }
    // The columns are fitted to the new texts.
    for (int column = 0; column < m_sorted->columnCount(); ++column)
        m_table->resizeColumnToContents(column);
    updateButtons();
}

void frmVypujcky::baseClosing()
{
    // Their book or loan numbers belong to the records being replaced.
    if (m_lendDialog)
        m_lendDialog->reject();
    if (m_returnDialog)
        m_returnDialog->reject();
}

void frmVypujcky::updateButtons()
{
    const LoanBook &loans = m_shell.loans();
    // Lending and returning change the base, which a read-only one does not take.
    const bool ready = loans.state() == LoanBook::State::Ready && m_shell.state().base.isOpen
        && !m_shell.state().base.isReadOnly();
    const int loan = selectedLoan();
    m_new->setEnabled(ready);
    // Vrátit also needs a selected loan that is still open.
    m_return->setEnabled(ready && loan >= 0 && loans.loans()[loan].isOpen());
}

void frmVypujcky::lendOrReturn(int book)
{
    const LoanBook &loans = m_shell.loans();
    // A book with an open loan opens the return dialog for that loan; any other book opens the
    // lend dialog.
    if (const int open = loans.openLoanOf(book); open >= 0)
        openReturnDialog(open);
    else
        openLendDialog(book);
}

void frmVypujcky::cmdNova()
{
    // The book comes from the main book list, not from this table.
    const int book = m_shell.bookList().selectedBook();
    if (book < 0) {
        m_shell.dialogs().message(QStringLiteral("Vyberte v seznamu knih knihu, kterou chcete půjčit."), Title,
                                  DialogService::Icon::Information, DialogService::Buttons::Ok);
        return;
    }
    const LoanBook &loans = m_shell.loans();
    // A book already lent is refused with who has it and since when, before any dialog opens.
    if (const int open = loans.openLoanOf(book); open >= 0) {
        const Loan &loan = loans.loans()[open];
        m_shell.dialogs().message(QStringLiteral("Kniha je již půjčena: %1, od %2.")
                                      .arg(loan.borrower, LoanMessages::shortDate(loan.lent)),
                                  Title, DialogService::Icon::Information, DialogService::Buttons::Ok);
        return;
    }
    openLendDialog(book);
}

void frmVypujcky::cmdVratit()
{
    const int loan = selectedLoan();
    if (loan >= 0 && m_shell.loans().loans()[loan].isOpen())
        openReturnDialog(loan);
}

void frmVypujcky::showBookOf(const QModelIndex &index)
{
    // A double-click on any column finds the loan through its row.
    const int loan = loanAtRow(index.row());
    if (loan < 0)
        return;
    const Loan &shown = m_shell.loans().loans()[loan];
    // One message covers both cases: the loan's book is not in the base, or the record window does
    // not show it.
    if (!LoanBook::bookOf(shown, m_shell.state().base) || !m_shell.bookWindow().showBookRecord(shown.book))
        m_shell.dialogs().message(QStringLiteral("Kniha této výpůjčky v databázi není."), Title,
                                  DialogService::Icon::Information, DialogService::Buttons::Ok);
}

void frmVypujcky::openLendDialog(int book)
{
    const LoanBook &loans = m_shell.loans();
    // A LoanBook that is not Ready refuses lending with a message, before any dialog is made.
    if (loans.state() != LoanBook::State::Ready) {
        m_shell.dialogs().message(QStringLiteral("Soubor výpůjček této databáze je poškozený, výpůjčky nelze měnit."),
                                  Title, DialogService::Icon::Error, DialogService::Buttons::Ok);
        return;
    }
    // An earlier lend dialog is deleted before a new one is made, so at most one lend dialog
    // exists.
    delete m_lendDialog.data();
    m_lendDialog = new frmPujcit(m_shell, book, this);
    // The dialog deletes itself when closed, whether the book was lent or not.
    m_lendDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_lendDialog, &frmPujcit::lent, this, &frmVypujcky::loansChanged);
    // Window-modal without a nested event loop.
    m_lendDialog->open();
}

void frmVypujcky::openReturnDialog(int loan)
{
    // As with lending, an earlier return dialog is deleted first and the new one deletes itself on
    // close.
    delete m_returnDialog.data();
    m_returnDialog = new frmVratit(m_shell, loan, this);
    m_returnDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_returnDialog, &frmVratit::returned, this, &frmVypujcky::loansChanged);
    // open() rather than exec(), like the lend dialog.
    m_returnDialog->open();
}

void frmVypujcky::loansChanged()
{
    // Loans are saved with the base but are not steps of the edit history:
    // an undo back to the saved records must not hide them.
    m_shell.history().noteChangeOutsideHistory();
    m_shell.frame().loansChanged();
}

void frmVypujcky::cmdTisk()
{
    // Prints the table as shown, filtered and sorted, with the combo's text in the heading.
    TablePrinting::preview(m_shell, LoanPrinting::shownLoans(m_shell, *m_table, m_filter->currentText()), this);
}

void frmVypujcky::cmdUlozitPdf()
{
    TablePrinting::savePdf(m_shell, LoanPrinting::shownLoans(m_shell, *m_table, m_filter->currentText()),
                           QStringLiteral("Výpůjčky.pdf"));
}

void frmVypujcky::cmdListek()
{
    const int loan = selectedLoan();
    // With no selection the user gets a hint instead of a slip.
    if (loan < 0) {
        m_shell.dialogs().message(LoanPrinting::NoLoanChosen, Title, DialogService::Icon::Information);
        return;
    }
    TablePrinting::preview(m_shell, LoanPrinting::slip(m_shell, loan), this);
}

void frmVypujcky::cmdListekPdf()
{
    const int loan = selectedLoan();
    if (loan < 0) {
        m_shell.dialogs().message(LoanPrinting::NoLoanChosen, Title, DialogService::Icon::Information);
        return;
    }
    // The slip goes to a PDF, with a suggested file name.
    TablePrinting::savePdf(m_shell, LoanPrinting::slip(m_shell, loan), QStringLiteral("Výpůjční lístek.pdf"));
}

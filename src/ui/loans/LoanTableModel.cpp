/*
 * Presents the loans of a LoanBook as a filtered table. refresh picks which loan indexes become
 * rows, while data reads each cell from the LoanBook and BaseState references on every call.
 * LoanSortModel sorts over the model by SortRole, which hands over dates and day counts as their
 * own types, so they are compared as values and not as shown text. The model holds references, so
 * the LoanBook and BaseState must outlive it. m_today fixes the overdue column until the next
 * refresh.
 */
#include "ui/loans/LoanTableModel.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoanMessages.h"
#include "core/storage/CzechCollator.h"
#include "core/storage/CzechPlural.h"

#include <QBrush>
#include <QColor>

namespace {

// Overdue rows: a pale red behind dark text, readable in light and dark themes.
const QColor OverdueBackground(255, 214, 214);
const QColor OverdueText(120, 0, 0);

} // namespace

LoanTableModel::LoanTableModel(const LoanBook &loans, const BaseState &base, QObject *parent)
    : QAbstractTableModel(parent), m_loans(loans), m_base(base)
{
}

void LoanTableModel::setFilter(Filter filter)
{
    // An unchanged filter skips the reset, which would otherwise clear the view's selection for
    // nothing.
    if (m_filter == filter)
        return;
    m_filter = filter;
    // The rows are picked again with the date of the last refresh, not a new today.
    refresh(m_today);
}

void LoanTableModel::refresh(const QDate &today)
{
    // A full reset is used, not row inserts or removals, because the row set can change anywhere
    // and every index into the old rows must be dropped.
    beginResetModel();
    m_today = today;
    m_rows.clear();
    // A LoanBook in any state other than Ready gives an empty table.
    if (m_loans.state() == LoanBook::State::Ready) {
        const QVector<Loan> &loans = m_loans.loans();
        for (int i = 0; i < loans.size(); ++i) {
            // All keeps every loan, Open keeps those whose isOpen() holds, and Overdue keeps those
            // overdue as of `today`.
            const bool keep = m_filter == Filter::All || (m_filter == Filter::Open && loans[i].isOpen())
                || (m_filter == Filter::Overdue && loans[i].isOverdue(today));
            if (keep)
                m_rows.append(i);
        }
    }
    endResetModel();
}

int LoanTableModel::loanAt(int row) const
{
    // -1 stands for a row outside the current row set.
    return row >= 0 && row < m_rows.size() ? m_rows[row] : -1;
}

bool LoanTableModel::isOverdue(int row) const
{
    const int loan = loanAt(row);
    // The stored index is also checked against the loans, in case there are fewer of them now than
    // at the last refresh.
    return loan >= 0 && loan < m_loans.loans().size() && m_loans.loans()[loan].isOverdue(m_today);
}

int LoanTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LoanTableModel::columnCount(const QModelIndex &parent) const
{
    // The return date only matters where returned loans are listed.
    if (parent.isValid())
        return 0;
    // Returned is the last column, so one column fewer hides just that one; e.g. Filter::Open
    // gives 6 columns, Title to Overdue.
    return m_filter == Filter::All ? ColumnCount : ColumnCount - 1;
}

QString LoanTableModel::text(int row, int column) const
{
    const int index = loanAt(row);
    if (index < 0 || index >= m_loans.loans().size())
        return {};
    const Loan &loan = m_loans.loans()[index];
    switch (column) {
    case Title: return LoanBook::shownTitle(loan, m_base);
    case Author: return LoanBook::shownAuthor(loan, m_base);
    case Borrower: return loan.borrower;
    case Lent: return LoanMessages::shortDate(loan.lent);
    case Due: return LoanMessages::shortDate(loan.due);
    case Overdue: {
        static const CzechPlural::Forms days{QStringLiteral("den"), QStringLiteral("dny"), QStringLiteral("dní")};
        // The count takes one of the three Czech forms; a loan that is not late (0 days or fewer)
        // shows an empty cell.
        const int late = loan.daysOverdue(m_today);
        return late > 0 ? CzechPlural::counted(late, days) : QString();
    }
    case Returned: return LoanMessages::shortDate(loan.returned);
    default: return {};
    }
}

QVariant LoanTableModel::data(const QModelIndex &index, int role) const
{
    // Rows beyond the current row set give no data.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    // Tooltips repeat the cell text, so a cell cut short by its column width can still be read in
    // full.
    case Qt::ToolTipRole: return text(row, column);
    case LoanRole: return loanAt(row);
    case SortRole: {
        const Loan &loan = m_loans.loans()[loanAt(row)];
        // Dates and the overdue count go to the proxy as QDate and int; every other column sorts
        // by its display text.
        switch (column) {
        case Lent: return loan.lent;
        case Due: return loan.due;
        case Returned: return loan.returned;
        case Overdue: return loan.daysOverdue(m_today);
        default: return text(row, column);
        }
    }
    // Overdue rows are coloured in every column, because isOverdue depends only on the row.
    case Qt::BackgroundRole: return isOverdue(row) ? QVariant(QBrush(OverdueBackground)) : QVariant();
    case Qt::ForegroundRole: return isOverdue(row) ? QVariant(QBrush(OverdueText)) : QVariant();
    case Qt::TextAlignmentRole:
        // Only the day count is right-aligned.
        return column == Overdue ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default: return {};
    }
}

QVariant LoanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display get no value.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Title: return QStringLiteral("Kniha");
    case Author: return QStringLiteral("Autor");
    case Borrower: return QStringLiteral("Komu");
    case Lent: return QStringLiteral("Půjčeno");
    case Due: return QStringLiteral("Vrátit do");
    case Overdue: return QStringLiteral("Po termínu");
    case Returned: return QStringLiteral("Vráceno");
    default: return {};
    }
}

bool LoanSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = left.data(LoanTableModel::SortRole);
    const QVariant b = right.data(LoanTableModel::SortRole);
    // When the sort value is a date, dates decide. Two invalid dates compare equal, because da <
    // db is false for them.
    if (a.typeId() == QMetaType::QDate) {
        // A missing date (no due date, not returned) sorts after every date.
        const QDate da = a.toDate();
        const QDate db = b.toDate();
        if (da.isValid() != db.isValid())
            return da.isValid();
        return da < db;
    }
    // The overdue count compares as a number, so 10 sorts after 9 and not before it as text would.
    if (a.typeId() == QMetaType::Int)
        return a.toInt() < b.toInt();
    // Everything else is compared as strings with czechLess.
    return czechLess(a.toString(), b.toString());
}

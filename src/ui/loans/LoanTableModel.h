#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QSortFilterProxyModel>
#include <QVector>

class LoanBook;
struct BaseState;

// The loans of the open base as table rows: one row per loan that the
// chosen filter lets through. The texts are read live from the loans and
// the records, so an edited title or a save shows at the next paint; the
// rows themselves are chosen again by refresh() after a lend or return.
class LoanTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Title, Author, Borrower, Lent, Due, Overdue, Returned, ColumnCount };
    enum class Filter { Open, All, Overdue };
    // What the proxy sorts by: texts in Czech order, dates as dates.
    static constexpr int SortRole = Qt::UserRole + 1;
    // The loan's index in LoanBook::loans().
    static constexpr int LoanRole = Qt::UserRole + 2;

    LoanTableModel(const LoanBook &loans, const BaseState &base, QObject *parent = nullptr);

    void setFilter(Filter filter);
    Filter filter() const { return m_filter; }
    // The rows chosen again for the loans as they are now, and `today`.
    void refresh(const QDate &today);
    int loanAt(int row) const;
    bool isOverdue(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(int row, int column) const;

    const LoanBook &m_loans;
    const BaseState &m_base;
    Filter m_filter = Filter::Open;
    QDate m_today;
    QVector<int> m_rows; // loan indexes
};

// Sorts the loans table by SortRole: names in Czech order, dates as dates.
class LoanSortModel final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

/*
 * A one-column list model in which each row holds a book record number, its title text and a Czech
 * collation sort key. Rows stay ordered by key, with ties broken by record number, so insertSorted
 * can binary-search with the same less function that fill sorts by. The record number is read back
 * through RecordRole.
 */
#include "books/BookListModel.h"

#include "storage/CzechCollator.h"

#include <algorithm>

BookListModel::BookListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int BookListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant BookListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() != 0)
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    if (role == Qt::DisplayRole)
        return row.text;
    if (role == RecordRole)
        return row.record;
    return {};
}

QVariant BookListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Titul");
    return {};
}

// Rejects a valid parent, a negative start, a zero count and a range past the end. For example,
// row 3 with count 2 on 4 rows fails because 5 > 4.
bool BookListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > this->count())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    return true;
}

// Equal titles are ordered by record number, so every row has one fixed place.
bool BookListModel::less(const Row &a, const Row &b)
{
    const int order = a.key.compare(b.key);
    if (order != 0)
        return order < 0;
    return a.record < b.record;
}

// Each record must index base.books. Sort keys are built once per row before sorting instead of
// collating on every comparison, and the view is reset once with the whole new set.
void BookListModel::fill(const BaseState &base, const QVector<int> &records)
{
    std::vector<Row> rows;
    rows.reserve(std::size_t(records.size()));
    const QCollator &collator = czechCollator();
    for (int record : records) {
        QString text = CleanFixed(base.books[record].title);
        QCollatorSortKey key = collator.sortKey(text);
        rows.push_back({record, std::move(text), std::move(key)});
    }
    std::sort(rows.begin(), rows.end(), less);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void BookListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int BookListModel::recordAt(int row) const
{
    if (row < 0 || row >= count())
        return -1;
    return m_rows[std::size_t(row)].record;
}

QString BookListModel::textAt(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return m_rows[std::size_t(row)].text;
}

// A linear scan that returns -1 when the record is not listed.
int BookListModel::rowOfRecord(int record) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].record == record)
            return int(i);
    }
    return -1;
}

QVector<int> BookListModel::records() const
{
    QVector<int> list;
    list.reserve(count());
    for (const Row &row : m_rows)
        list.append(row.record);
    return list;
}

// upper_bound with less finds the new row's place. For example, with equal titles, record 5 lands
// after record 2 and before record 7. The returned value is the row it landed on.
int BookListModel::insertSorted(int record, const QString &text)
{
    Row row{record, text, czechCollator().sortKey(text)};
    const auto place = std::upper_bound(m_rows.begin(), m_rows.end(), row, less);
    const int at = int(place - m_rows.begin());
    beginInsertRows({}, at, at);
    m_rows.insert(place, std::move(row));
    endInsertRows();
    return at;
}

void BookListModel::setText(int row, const QString &text)
{
    if (row < 0 || row >= count())
        return;
    // The sort key stays that of the old text, so the rows remain in key
    // order and a later insertion still finds a well-defined place.
    m_rows[std::size_t(row)].text = text;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

// Kept rows keep their relative order, so the key order still holds. The view is reset once
// afterwards.
void BookListModel::keepRecords(const std::function<bool(int record)> &keep)
{
    std::vector<Row> kept;
    kept.reserve(m_rows.size());
    for (Row &row : m_rows) {
        if (keep(row.record))
            kept.push_back(std::move(row));
    }
    beginResetModel();
    m_rows = std::move(kept);
    endResetModel();
}

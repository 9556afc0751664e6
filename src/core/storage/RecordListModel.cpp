/*
 * Shows records as rows of index and text, kept in Czech collation order. setRecords sorts a whole
 * batch with precomputed sort keys and resets the model. insertRecord places one row by binary
 * search, and removeRecordRow and refreshRow each touch one row with the matching Qt signals. Row
 * texts come from the TextFn given at construction, called once per row on set, insert and
 * refresh. refreshRow does not re-sort, so a row whose new text sorts elsewhere stays put.
 */
#include "core/storage/RecordListModel.h"

#include "core/storage/CzechCollator.h"
#include "core/storage/CzechSortKey.h"

#include <algorithm>
#include <numeric>

RecordListModel::RecordListModel(TextFn text, const QString &header, QObject *parent)
    : QAbstractListModel(parent), m_text(std::move(text)), m_header(header)
{
}

RecordListModel::~RecordListModel() = default;

void RecordListModel::setRecords(const QVector<int> &records)
{
    std::vector<Row> rows;
    rows.reserve(std::size_t(records.size()));
    for (int record : records)
        rows.push_back({record, m_text(record)});

    // One sort key per row, so a large list sorts without collating the same
    // text again for every comparison.
    std::vector<CzechSortKey> keys;
    keys.reserve(rows.size());
    for (const Row &row : rows)
        keys.push_back(CzechSortKey::ofText(row.text));
    // Sorting positions rather than rows keeps each key beside its row. Because the sort is
    // stable, records with equal text keep the order in which they were given.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return CzechSortKey::compare(keys[a], rows[a].text, keys[b], rows[b].text) < 0;
    });

    // The rows are moved out in sorted order, and the emptied originals are dropped.
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(rows[i]));

    // Sorting happens before the reset, so views show the old rows until the new ones are
    // complete.
    beginResetModel();
    m_rows = std::move(sorted);
    endResetModel();
}

void RecordListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int RecordListModel::insertRecord(int record)
{
    Row row{record, m_text(record)};
    // The binary search relies on the rows being in czechLess order. upper_bound puts the new row
    // after any rows with the same text.
    const auto place = std::upper_bound(m_rows.begin(), m_rows.end(), row.text,
                                        [](const QString &text, const Row &r) { return czechLess(text, r.text); });
    const int at = int(place - m_rows.begin());
    // Qt must be told the row number before the row is inserted.
    beginInsertRows({}, at, at);
    m_rows.insert(place, std::move(row));
    endInsertRows();
    return at;
}

void RecordListModel::removeRecordRow(int row)
{
    // A row outside the list is ignored rather than reported.
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void RecordListModel::refreshRow(int row)
{
    if (row < 0 || row >= count())
        return;
    m_rows[std::size_t(row)].text = m_text(m_rows[std::size_t(row)].record);
    const QModelIndex changed = index(row);
    // Only the text changed; the record tag stays the same.
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

int RecordListModel::recordAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[std::size_t(row)].record : -1;
}

int RecordListModel::rowOfRecord(int record) const
{
    // A linear scan, so each call costs time proportional to the number of rows.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].record == record)
            return int(i);
    }
    return -1;
}

QString RecordListModel::textAt(int row) const
{
    return row >= 0 && row < count() ? m_rows[std::size_t(row)].text : QString();
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: no valid index has children.
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    if (role == Qt::DisplayRole)
        return row.text;
    if (role == RecordRole)
        return row.record;
    return {};
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only column 0's horizontal header has text.
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_header;
    return {};
}

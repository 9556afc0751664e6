#include "core/books/BookListModel.h"

#include "core/items/ItemNames.h"
#include "core/storage/BookTexts.h"
#include "core/storage/CzechCollator.h"
#include "core/storage/CzechSortKey.h"

#include <algorithm>
#include <QHashFunctions>
#include <QSet>

#include <numeric>

BookListModel::BookListModel(const BaseState &base, QObject *parent)
    : QAbstractListModel(parent), m_base(base)
{
}

int BookListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QString BookListModel::titleOf(int record) const
{
    // A row can outlive the array it came from for a moment while a base is
    // being replaced; it then shows nothing.
    if (record < 0 || record >= m_base.books.upperBound())
        return {};
    return BookTexts::text(m_base.books[record], Item::Title);
}

QVariant BookListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole)
        return textAt(index.row());
    if (role == RecordRole)
        return m_rows[std::size_t(index.row())];
    return {};
}

QVariant BookListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Titul");
    return {};
}

bool BookListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > this->count())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    for (int i = row; i < row + count; ++i)
        m_ownTexts.remove(m_rows[std::size_t(i)]);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    return true;
}

void BookListModel::setRecords(const QVector<int> &allRecords)
{
    // A title kept exactly beside its field sorts by its whole text: those
    // few books find their places among the others once these are sorted.
    QVector<int> exactTitled;
    for (int record : allRecords) {
        const BookRecord &book = m_base.books[record];
        if (!book.exact.isEmpty() && BookTexts::hasExactText(book, Item::Title))
            exactTitled.append(record);
    }
    QVector<int> plainRecords;
    if (!exactTitled.isEmpty()) {
        const QSet<int> aside(exactTitled.begin(), exactTitled.end());
        for (int record : allRecords) {
            if (!aside.contains(record))
                plainRecords.append(record);
        }
    }
    const QVector<int> &records = exactTitled.isEmpty() ? allRecords : plainRecords;
    const int n = int(records.size());
    // Books of the same title are weighed and sorted once: identical title
    // fields form one group, which keeps its books in the given order. Each
    // record is read once, when it is met.
    using Title = std::array<char, FixedText<50>::width>;
    std::vector<int> nextInGroup(static_cast<std::size_t>(n), -1);
    std::vector<int> firstOf; // per group: its first position in `records`
    std::vector<int> lastOf;
    std::vector<std::size_t> hashOf;
    std::vector<Title> groupTitles;
    std::vector<CzechSortKey> weights;
    for (auto *list : {&firstOf, &lastOf})
        list->reserve(std::size_t(n));
    hashOf.reserve(std::size_t(n));
    groupTitles.reserve(std::size_t(n));
    weights.reserve(std::size_t(n));
    std::size_t slots = 16;
    while (slots < std::size_t(n) * 2)
        slots *= 2;
    std::vector<int> table(slots, -1); // open addressing: group numbers
    for (int i = 0; i < n; ++i) {
        const Title &title = m_base.books[records[i]].title.bytes;
        const std::size_t hash = qHashBits(title.data(), title.size());
        std::size_t slot = hash & (slots - 1);
        while (true) {
            const int group = table[slot];
            if (group < 0) {
                table[slot] = int(firstOf.size());
                firstOf.push_back(i);
                lastOf.push_back(i);
                hashOf.push_back(hash);
                groupTitles.push_back(title);
                weights.push_back(CzechSortKey::ofField(QByteArrayView(title.data(), qsizetype(title.size()))));
                break;
            }
            const std::size_t g = std::size_t(group);
            if (hashOf[g] == hash && groupTitles[g] == title) {
                nextInGroup[std::size_t(lastOf[g])] = i;
                lastOf[g] = i;
                break;
            }
            slot = (slot + 1) & (slots - 1);
        }
    }
    table = {};
    groupTitles = {};
    hashOf = {};

    const int groups = int(firstOf.size());
    // Sorted as small keys of heads and group, so most comparisons are one or
    // two integer comparisons on memory at hand.
    struct Key {
        std::uint64_t head;
        std::uint64_t head2;
        int group;
        int length;
    };
    std::vector<Key> keys(static_cast<std::size_t>(groups));
    for (int g = 0; g < groups; ++g) {
        const CzechSortKey &w = weights[std::size_t(g)];
        keys[std::size_t(g)] = {w.head, w.head2, g, w.length};
    }
    const auto firstRecord = [&](int group) { return records[firstOf[std::size_t(group)]]; };
    std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        const int common = std::min(a.length, b.length);
        int result = 0;
        if (CzechSortKey::compareHeads(a.head, b.head, common, &result)
            || CzechSortKey::compareHeads(a.head2, b.head2, common - CzechSortKey::HeadWeights, &result))
            return result < 0;
        bool decided = false;
        result = CzechSortKey::compare(weights[std::size_t(a.group)], weights[std::size_t(b.group)], &decided);
        if (!decided)
            result = czechCollator().compare(titleOf(firstRecord(a.group)), titleOf(firstRecord(b.group)));
        if (result != 0)
            return result < 0;
        return firstRecord(a.group) < firstRecord(b.group);
    });

    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (const Key &key : keys) {
        for (int i = firstOf[std::size_t(key.group)]; i >= 0; i = nextInGroup[std::size_t(i)])
            rows.push_back(records[i]);
    }
    const QCollator &collator = czechCollator();
    for (int record : std::as_const(exactTitled)) {
        const QString title = titleOf(record);
        const auto at = std::upper_bound(rows.begin(), rows.end(), title, [&](const QString &text, int row) {
            return collator.compare(text, titleOf(row)) < 0;
        });
        rows.insert(at, record);
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_ownTexts.clear();
    endResetModel();
}

void BookListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_ownTexts.clear();
    endResetModel();
}

int BookListModel::recordAt(int row) const
{
    if (row < 0 || row >= count())
        return -1;
    return m_rows[std::size_t(row)];
}

QString BookListModel::textAt(int row) const
{
    if (row < 0 || row >= count())
        return {};
    const int record = m_rows[std::size_t(row)];
    const auto own = m_ownTexts.constFind(record);
    return own != m_ownTexts.constEnd() ? *own : titleOf(record);
}

int BookListModel::rowOfRecord(int record) const
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), record);
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

QVector<int> BookListModel::records() const
{
    return QVector<int>(m_rows.begin(), m_rows.end());
}

int BookListModel::insertRecord(int record)
{
    // Binary search by the shown texts; rows whose text was edited since the
    // fill may stand out of order, which only moves the place found.
    const QCollator &collator = czechCollator();
    const QString text = titleOf(record);
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (collator.compare(textAt(middle), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    beginInsertRows({}, low, low);
    m_rows.insert(m_rows.begin() + low, record);
    endInsertRows();
    return low;
}

void BookListModel::removeRecordRow(int row)
{
    removeRows(row, 1);
}

int BookListModel::moveToSortedPlace(int row)
{
    if (row < 0 || row >= count())
        return -1;
    const QCollator &collator = czechCollator();
    const QString text = textAt(row);
    // Binary search among the other rows, as if the row were taken out.
    const auto otherText = [&](int i) { return textAt(i < row ? i : i + 1); };
    int low = 0;
    int high = count() - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (collator.compare(otherText(middle), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == row)
        return row;
    beginMoveRows({}, row, row, {}, low > row ? low + 1 : low);
    const int record = m_rows[std::size_t(row)];
    m_rows.erase(m_rows.begin() + row);
    m_rows.insert(m_rows.begin() + low, record);
    endMoveRows();
    return low;
}

void BookListModel::setText(int row, const QString &text)
{
    if (row < 0 || row >= count())
        return;
    m_ownTexts.insert(m_rows[std::size_t(row)], text);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

void BookListModel::keepRecords(const std::function<bool(int record)> &keep)
{
    // The rows that go, as contiguous runs in display order.
    std::vector<std::pair<int, int>> runs;
    for (int row = 0; row < count(); ++row) {
        if (keep(m_rows[std::size_t(row)]))
            continue;
        if (!runs.empty() && runs.back().second + 1 == row)
            runs.back().second = row;
        else
            runs.emplace_back(row, row);
    }
    if (runs.empty())
        return;
    for (const auto &run : runs) {
        for (int row = run.first; row <= run.second; ++row)
            m_ownTexts.remove(m_rows[std::size_t(row)]);
    }
    // The rows are removed where they stand, so the views keep the selection
    // and the current row of every row that stays.
    if (runs.size() <= MaxRemovalRuns) {
        for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
            beginRemoveRows({}, run->first, run->second);
            m_rows.erase(m_rows.begin() + run->first, m_rows.begin() + run->second + 1);
            endRemoveRows();
        }
        return;
    }
    // Many scattered runs are one change of the layout instead of thousands
    // of removals the views react to one by one; the rows that stay carry
    // their selection over all the same.
    Q_EMIT layoutAboutToBeChanged();
    std::vector<int> newRow(m_rows.size(), -1);
    std::vector<int> kept;
    kept.reserve(m_rows.size());
    std::size_t next = 0;
    for (int row = 0; row < count(); ++row) {
        if (next < runs.size() && row >= runs[next].first) {
            if (row == runs[next].second)
                ++next;
            continue;
        }
        newRow[std::size_t(row)] = int(kept.size());
        kept.push_back(m_rows[std::size_t(row)]);
    }
    m_rows = std::move(kept);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before) {
        const int row = old.row() >= 0 && std::size_t(old.row()) < newRow.size() ? newRow[std::size_t(old.row())] : -1;
        after.append(row < 0 ? QModelIndex() : index(row, old.column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

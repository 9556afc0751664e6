/*
 * A table model whose rows each name a book record of the base, together with the generation the
 * row was made in, and whose columns are the base items that carry text. Rows arrive through fill,
 * newList and restoreRows, are reordered by sortRows on the sort column, and leave through
 * removeRowPositions when hidden, deleted or dead. recordAt is the gate every reader passes: a row
 * from an older generation, out of range or naming a deleted book yields -1 and shows as empty.
 * When the same base is read again, noteBooksBeforeReading must run before the read and
 * sameBaseRead after it, so that rows find their books again by title and author; otherwise
 * baseReplaced drops every row.
 */
#include "core/search/FilterTableModel.h"

#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"

#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/items/PartTextCache.h"
#include "core/storage/CzechSortKey.h"

#include <QHash>
#include <QSet>

#include <algorithm>

FilterTableModel::FilterTableModel(BaseState &base, QObject *parent)
    : QAbstractTableModel(parent), m_base(base)
{
}

void FilterTableModel::applyVisibleItems()
{
    // The base's visible items in display order; setColumns then keeps only the items that carry
    // text.
    QVector<int> items;
    for (int i = 0; i < m_base.VisibleItems.upperBound(); ++i)
        items.append(m_base.VisibleItems[i]);
    setColumnItems(items);
}

void FilterTableModel::setColumnItems(const QVector<int> &items)
{
    // setColumns puts the sort back on the title column, ascending, so the rows already listed
    // must be sorted again.
    setColumns(items);
    sortRows();
}

void FilterTableModel::setColumns(const QVector<int> &items)
{
    beginResetModel();
    m_columns.clear();
    for (int item : items) {
        if (itemHasText(item))
            m_columns.append(item);
    }
    // indexOf gives -1 when no column shows the title, and max turns that into column 0.
    m_sortColumn = std::max(0, int(m_columns.indexOf(Item::Title)));
    m_sortOrder = Qt::AscendingOrder;
    endResetModel();
}

void FilterTableModel::baseReplaced()
{
    // The rows named books of the base that is gone: none of them stays,
    // nor the count of those hidden.
    ++m_generation;
    // A later sameBaseRead with nothing noted falls back to baseReplaced.
    m_notedBooks.reset();
    beginResetModel();
    m_rows.clear();
    m_hiddenCount = 0;
    endResetModel();
}

void FilterTableModel::dropDeadRows()
{
    // Positions are gathered first, because removeRowPositions removes them all in one pass.
    QList<int> dead;
    for (int row = 0; row < rowCount(); ++row) {
        if (recordAt(row) < 0)
            dead.append(row);
    }
    removeRowPositions(dead);
}

namespace {

// What tells a book from the others when its place in the array may have moved.
QString bookIdentity(const BookRecord &book)
{
    // The separator keeps title "AB" with author "C" apart from title "A" with author "BC".
    return BookTexts::text(book, Item::Title) + QChar(0x1f) + BookTexts::text(book, Item::Author);
}

} // namespace

void FilterTableModel::noteBooksBeforeReading()
{
    QVector<QString> noted;
    noted.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const int record = recordAt(row);
        // A row with no live book gets an empty identity, and sameBaseRead drops such rows.
        noted.append(record >= 0 ? bookIdentity(m_base.books[record]) : QString());
    }
    m_notedBooks = std::move(noted);
}

void FilterTableModel::sameBaseRead()
{
    // Rows are matched to the noted identities by position, so a missing note or a changed row
    // count leaves nothing to match, and the rows are treated as coming from another base.
    if (!m_notedBooks || m_notedBooks->size() != rowCount()) {
        m_notedBooks.reset();
        baseReplaced();
        return;
    }
    // The live books by what they show; a row takes its own place back when
    // the book is still there, else the first unclaimed book alike.
    QHash<QString, QVector<int>> places;
    // Deleted books are never candidates, and each identity lists its records in ascending order.
    for (int record = 0; record < m_base.books.upperBound(); ++record) {
        if (!isDeleted(m_base.books[record]))
            places[bookIdentity(m_base.books[record])].append(record);
    }
    const QVector<QString> noted = *std::move(m_notedBooks);
    m_notedBooks.reset();
    QHash<int, int> moved; // record before -> record now (two rows of one book stay two)
    QSet<int> claimed;
    std::vector<Row> kept;
    kept.reserve(m_rows.size());
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const QString &identity = noted[qsizetype(row)];
        const int before = m_rows[row].record;
        if (identity.isEmpty())
            continue;
        // A record already mapped for an earlier row is reused, so two rows that named record 7
        // both name its new place rather than claiming two different books.
        int found = moved.value(before, -1);
        if (found < 0) {
            const QVector<int> candidates = places.value(identity);
            // The book's own old index is kept when the same title and author still sit there and
            // no other row has taken it.
            if (candidates.contains(before) && !claimed.contains(before))
                found = before;
            // Otherwise the first unclaimed record alike: with candidates {2, 5} and 2 already
            // claimed, the row takes 5.
            for (qsizetype k = 0; found < 0 && k < candidates.size(); ++k) {
                if (!claimed.contains(candidates[k]))
                    found = candidates[k];
            }
            // No unclaimed book with this identity remains, so the row is dropped.
            if (found < 0)
                continue;
            moved.insert(before, found);
            claimed.insert(found);
        }
        kept.push_back({found, m_generation});
    }
    beginResetModel();
    m_rows = std::move(kept);
    endResetModel();
}

FilterTableModel::FillResult FilterTableModel::fill(const QVector<int> &bookList, bool skipListed,
                                                    const ProgressFn &progress)
{
    FillResult result;
    // An empty list returns at once with filled false and the current row count as total.
    result.total = rowCount();
    if (bookList.isEmpty())
        return result;
    // A set of the records already listed instead of comparing every entry
    // with every row; rows kept from another base name no record here.
    QSet<int> listed;
    // Only rows of the current generation name records of this base, so only they can make an
    // entry count as already listed.
    if (skipListed) {
        listed.reserve(qsizetype(m_rows.size()));
        for (const Row &row : m_rows) {
            if (row.generation == m_generation)
                listed.insert(row.record);
        }
    }
    std::vector<Row> added;
    added.reserve(std::size_t(bookList.size()));
    const qsizetype n = bookList.size();
    for (qsizetype k = 0; k < n; ++k) {
        const int record = bookList[k];
        if (!skipListed || !listed.contains(record)) {
            added.push_back({record, m_generation});
            // Adding the record to the set also skips repeats within bookList itself.
            if (skipListed)
                listed.insert(record);
        }
        if (progress)
            progress(double(k + 1) * 100.0 / double(n));
    }
    if (!added.empty()) {
        const int first = rowCount();
        // New rows go in at the bottom first; sortRows then moves them to their places by a layout
        // change.
        beginInsertRows({}, first, first + int(added.size()) - 1);
        m_rows.insert(m_rows.end(), added.begin(), added.end());
        endInsertRows();
        sortRows();
    }
    // filled is true for any non-empty list, even when every entry was skipped and added is 0.
    result.filled = true;
    result.added = int(added.size());
    result.total = rowCount();
    return result;
}

FilterTableModel::FillResult FilterTableModel::newList(const QVector<int> &bookList, const ProgressFn &progress)
{
    // A new list starts with no rows and no hidden count, and nothing is skipped as already
    // listed.
    clearRows();
    m_hiddenCount = 0;
    return fill(bookList, false, progress);
}

void FilterTableModel::clearRows()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    // Gives the memory of a large list back, not only its rows.
    m_rows.shrink_to_fit();
    endResetModel();
}

void FilterTableModel::headerClicked(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    // The order flips from the current one whatever column was sorted before, so clicking a new
    // column while the order is ascending sorts it descending.
    sort(column, m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void FilterTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    sortRows();
}

void FilterTableModel::sortRows()
{
    const int n = rowCount();
    // Fewer than two rows, or no column to sort by, leaves nothing to reorder.
    if (n < 2 || m_columns.isEmpty())
        return;
    const int item = m_columns.at(m_sortColumn);

    // The sort column's texts as code page bytes: views into the records
    // where possible, the rest (numbers, fields with NULs inside) copied into
    // one buffer, so that a sort allocates almost nothing per row.
    struct Entry {
        const char *data = nullptr;
        qsizetype size = 0;
        // An offset, not a pointer, because `owned` may move its storage while later rows are
        // appended; the pointers are set only after all appends.
        qsizetype owned = -1; // offset in `owned`, or -1 for a view
        QByteArrayView text() const { return QByteArrayView(data, size); }
    };
    std::vector<Entry> entries(static_cast<std::size_t>(n));
    QByteArray owned;
    QByteArray scratch;
    PartTextCache<QByteArray> partTexts;
    const bool textItem = !itemIsNumber(item);
    for (int row = 0; row < n; ++row) {
        Entry &entry = entries[std::size_t(row)];
        const int record = recordAt(row);
        // A dead row keeps an empty text, so all dead rows share one rank.
        if (record < 0)
            continue;
        const BookRecord &book = m_base.books[record];
        QByteArrayView text;
        if (textItem)
            text = visibleBytes(textItemBytes(book, item), scratch);
        if (textItem && !book.exact.isEmpty() && BookTexts::hasExactText(book, item)) {
            // A whole text sorts by all of it, not by its cut field.
            entry.owned = owned.size();
            // The text kept whole is encoded into the code page so it can be compared with the
            // other rows' bytes.
            owned.append(Cp1250::encode(BookTexts::text(book, item)));
            entry.size = owned.size() - entry.owned;
        } else if (!textItem) {
            entry.owned = owned.size();
            // Part texts come through a cache in Latin-1; other number items are turned into bytes
            // by numberDigits.
            if (item == Item::Part) {
                owned.append(partTexts.text(book, [](const QString &text) { return text.toLatin1(); }));
            } else {
                NumberDigits digits;
                owned.append(numberDigits(book, item, digits));
            }
            entry.size = owned.size() - entry.owned;
        } else if (text.data() == scratch.constData()) {
            entry.owned = owned.size();
            entry.size = text.size();
            owned.append(text);
        } else {
            entry.data = text.data();
            entry.size = text.size();
        }
    }
    // Only now is `owned` complete, so its offsets become pointers that stay valid until the
    // function returns.
    for (Entry &entry : entries) {
        if (entry.owned >= 0)
            entry.data = owned.constData() + entry.owned;
    }

    // Columns repeat their texts (authors, genres, numbers): each distinct
    // text is ranked once, then the rows are placed by rank.
    QHash<QByteArrayView, int> distinctIndex;
    distinctIndex.reserve(n);
    std::vector<int> distinct; // a row holding each distinct text
    std::vector<int> textOfRow(static_cast<std::size_t>(n));
    // Identical byte strings share one index; textOfRow maps each row to its distinct text.
    for (int row = 0; row < n; ++row) {
        const QByteArrayView text = entries[std::size_t(row)].text();
        auto found = distinctIndex.constFind(text);
        if (found == distinctIndex.constEnd()) {
            found = distinctIndex.insert(text, int(distinct.size()));
            distinct.push_back(row);
        }
        textOfRow[std::size_t(row)] = found.value();
    }
    const std::size_t count = distinct.size();
    std::vector<CzechSortKey> keys;
    keys.reserve(count);
    for (std::size_t d = 0; d < count; ++d)
        keys.push_back(CzechSortKey::ofText(entries[std::size_t(distinct[d])].text()));
    const auto compare = [&](std::size_t a, std::size_t b) {
        return CzechSortKey::compare(keys[a], entries[std::size_t(distinct[a])].text(), keys[b],
                                     entries[std::size_t(distinct[b])].text());
    };
    std::vector<std::size_t> byText(count);
    for (std::size_t d = 0; d < count; ++d)
        byText[d] = d;
    std::sort(byText.begin(), byText.end(), [&](std::size_t a, std::size_t b) { return compare(a, b) < 0; });
    // Texts the collator holds equal (differing in case only) share a rank,
    // so their rows keep their present order.
    std::vector<int> rank(count);
    int ranks = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The rank grows only where the collator sees a difference: for "a", "A", "b" with the
        // first two equal, the ranks are 0, 0, 1.
        if (i > 0 && compare(byText[i - 1], byText[i]) != 0)
            ++ranks;
        rank[byText[i]] = ranks;
    }
    // Turns the last rank into the number of ranks.
    ++ranks;

    // A stable counting sort of the rows by rank.
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    const auto slot = [&](int row) {
        const int r = rank[std::size_t(textOfRow[std::size_t(row)])];
        // Descending mirrors the rank, but the counting sort stays stable, so rows of equal rank
        // keep their present order in both directions.
        return std::size_t(descending ? ranks - 1 - r : r);
    };
    // Counts per rank shifted by one, then prefix sums give each rank's first position: counts 2
    // and 1 give starts 0, 2, 3.
    std::vector<int> start(std::size_t(ranks) + 1, 0);
    for (int row = 0; row < n; ++row)
        ++start[slot(row) + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row)
        order[std::size_t(start[slot(row)]++)] = row;

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> sorted(m_rows.size());
    std::vector<int> newPosition(static_cast<std::size_t>(n));
    for (int position = 0; position < n; ++position) {
        const int row = order[std::size_t(position)];
        sorted[std::size_t(position)] = m_rows[std::size_t(row)];
        newPosition[std::size_t(row)] = position;
    }
    m_rows.swap(sorted);
    // Persistent indexes still carry the old row numbers, which newPosition maps to the sorted
    // ones.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newPosition[std::size_t(old.row())], old.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int FilterTableModel::recordAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    const Row &entry = m_rows[std::size_t(row)];
    // A row made before the last baseReplaced, or naming an index the array no longer has or a
    // deleted book, names no record.
    if (entry.generation != m_generation || !m_base.books.isValidIndex(entry.record)
        || isDeleted(m_base.books[entry.record]))
        return -1;
    return entry.record;
}

QVector<int> FilterTableModel::rowRecords() const
{
    QVector<int> records;
    records.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        // A row whose book is gone is never exported as an empty one.
        if (const int record = recordAt(row); record >= 0)
            records.append(record);
    }
    return records;
}

void FilterTableModel::removeRowPositions(QList<int> rows)
{
    // Sorting and removing duplicates and out-of-range positions lets any caller's list be used as
    // given.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int row) { return row < 0 || row >= rowCount(); }),
               rows.end());
    if (rows.isEmpty())
        return;
    // Contiguous runs, removed from the bottom up so earlier positions hold.
    QList<std::pair<int, int>> runs;
    // Consecutive positions join into runs: 2, 3, 4, 7 gives (2, 4) and (7, 7).
    for (int row : rows) {
        if (!runs.isEmpty() && runs.last().second + 1 == row)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    // Many scattered runs (say, every other row) are cheaper as one reset
    // than as thousands of removals the view reacts to one by one.
    const bool reset = runs.size() > 64;
    if (reset)
        beginResetModel();
    // From the last run upward, so the positions of the runs still to remove stay correct.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        if (!reset)
            beginRemoveRows({}, run->first, run->second);
        m_rows.erase(m_rows.begin() + run->first, m_rows.begin() + run->second + 1);
        if (!reset)
            endRemoveRows();
    }
    if (reset)
        endResetModel();
}

void FilterTableModel::hideRows(const QList<int> &rows)
{
    const int before = rowCount();
    removeRowPositions(rows);
    // Counts only the rows actually removed, not the positions asked for.
    m_hiddenCount += before - rowCount();
}

QVector<int> FilterTableModel::deleteBooks(const QList<int> &rows)
{
    QVector<int> marked;
    for (int row : rows) {
        // Only live books are marked; row positions stay unchanged until removeRowPositions below.
        const int record = recordAt(row);
        if (record >= 0) {
            markDeleted(m_base.books[record]);
            marked.append(record);
        }
    }
    removeRowPositions(rows);
    // Other rows of the same books name deleted records now: they go too.
    if (!marked.isEmpty())
        dropDeadRows();
    return marked;
}

void FilterTableModel::showRecordsAgain()
{
    // Only the display role is announced as changed, for every cell.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void FilterTableModel::restoreRows(const QVector<int> &records, bool wereHidden)
{
    QVector<int> live;
    live.reserve(records.size());
    for (int record : records) {
        // Books deleted or gone meanwhile are not brought back.
        if (m_base.books.isValidIndex(record) && !isDeleted(m_base.books[record]))
            live.append(record);
    }
    // Rows already listed are not skipped, so a record can come back beside a row that names it.
    const FillResult result = fill(live, false);
    if (wereHidden)
        m_hiddenCount = std::max(0, m_hiddenCount - result.added);
}

void FilterTableModel::hideRecords(const QVector<int> &records)
{
    QHash<int, int> wanted; // record -> rows of it still to hide
    // A count per record: records {7, 7} hide two rows of book 7, while {7} hides only its first
    // row.
    for (int record : records)
        ++wanted[record];
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        const auto left = wanted.find(recordAt(row));
        if (left != wanted.end() && left.value() > 0) {
            --left.value();
            rows.append(row);
        }
    }
    hideRows(rows);
}

QVector<int> FilterTableModel::recordsOf(const QList<int> &rows) const
{
    QVector<int> records;
    records.reserve(rows.size());
    for (int row : rows) {
        if (const int record = recordAt(row); record >= 0)
            records.append(record);
    }
    return records;
}

int FilterTableModel::findRowStartingWith(const QString &text) const
{
    if (m_columns.isEmpty())
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        // A linear scan of the first column, case ignored.
        if (cellText(row, 0).startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

QString FilterTableModel::cellText(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const int record = recordAt(row);
    if (record < 0)
        return {};
    return itemText(m_base.books[record], m_columns.at(column));
}

int FilterTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FilterTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant FilterTableModel::data(const QModelIndex &index, int role) const
{
    // Any role other than display and RecordRole has no data.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == RecordRole)
        return recordAt(index.row());
    return {};
}

QVariant FilterTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Horizontal headers name each column's item; any other request goes to the base class.
    return ItemNames().at(m_columns.at(section));
}

/*
 * Records one undoable step over books and writers as snapshots kept per index, with a missing
 * side standing for the deleted form of the other side. The constructor notes the record counts.
 * keepBook and keepWriter must be called before a record changes, since they copy its current
 * state; keepAllWriters copies the whole writer array so finish can find which writers differ.
 * finish fills in the after states, adds records appended since the start, drops unchanged
 * snapshots and sorts by index. undo and redo then write back the before or after states, and
 * absorb merges a later one-record step into this one.
 */
#include "core/storage/RecordChange.h"

#include "core/items/ItemNames.h"
#include "core/storage/Numbers.h"

#include <algorithm>

namespace {

template <typename R>
R deletedForm(R record)
{
    markDeleted(record);
    return record;
}

template <typename S>
void sortByIndex(std::vector<S> &snapshots)
{
    std::sort(snapshots.begin(), snapshots.end(), [](const S &a, const S &b) { return a.index < b.index; });
}

template <typename S>
bool holds(const std::vector<S> &snapshots, int index)
{
    return std::any_of(snapshots.begin(), snapshots.end(), [index](const S &s) { return s.index == index; });
}

} // namespace

template <typename R>
R RecordChange::Snapshot<R>::stateBefore() const
{
    // A missing side is rebuilt as the deleted form of the side that is present, so a compacted
    // snapshot can still restore either state.
    return before ? *before : deletedForm(*after);
}

template <typename R>
R RecordChange::Snapshot<R>::stateAfter() const
{
    return after ? *after : deletedForm(*before);
}

template <typename R>
void RecordChange::compact(Snapshot<R> &snapshot)
{
    // A deletion or an addition needs one side only: a bulk delete of many
    // books then costs one record each.
    if (snapshot.before && snapshot.after) {
        // A side is dropped only when it equals the deleted form of the other. A step that also
        // edits other fields keeps both sides.
        if (*snapshot.after == deletedForm(*snapshot.before))
            snapshot.after.reset();
        else if (*snapshot.before == deletedForm(*snapshot.after))
            snapshot.before.reset();
    }
}

// The starting counts: indexes at or beyond them count as additions, which finish handles instead
// of the keep calls.
RecordChange::RecordChange(const BaseState &base, QString label)
    : m_label(std::move(label)), m_bookCount(base.books.count()), m_writerCount(base.writers.count())
{
}

RecordChange::~RecordChange() = default;

void RecordChange::keepBook(const BaseState &base, int index)
{
    // Invalid indexes, records added during this step, and repeated keeps of one index are
    // ignored. The first snapshot, taken before any change, is the one that stays.
    if (!base.books.isValidIndex(index) || index >= m_bookCount || holds(m_books, index))
        return;
    Snapshot<BookRecord> snapshot;
    snapshot.index = index;
    snapshot.before = std::make_unique<BookRecord>(base.books[index]);
    m_books.push_back(std::move(snapshot));
}

void RecordChange::keepWriter(const BaseState &base, int index)
{
    if (!base.writers.isValidIndex(index) || index >= m_writerCount || holds(m_writers, index))
        return;
    Snapshot<WriterRecord> snapshot;
    snapshot.index = index;
    snapshot.before = std::make_unique<WriterRecord>(base.writers[index]);
    m_writers.push_back(std::move(snapshot));
}

// Takes the before state from the caller instead of reading it from base.
void RecordChange::keepWriter(const BaseState &base, int index, const WriterRecord &before)
{
    if (!base.writers.isValidIndex(index) || index >= m_writerCount || holds(m_writers, index))
        return;
    Snapshot<WriterRecord> snapshot;
    snapshot.index = index;
    snapshot.before = std::make_unique<WriterRecord>(before);
    m_writers.push_back(std::move(snapshot));
}

void RecordChange::keepAllWriters(const BaseState &base)
{
    // Copies only the writers that existed at the start; finish picks up later ones as additions.
    m_allWriters.assign(base.writers.begin(), base.writers.begin() + m_writerCount);
}

void RecordChange::finish(const BaseState &base)
{
    // The whole array kept before: only the writers that differ now count.
    for (int index = 0; index < int(m_allWriters.size()); ++index) {
        // A writer kept one by one keeps that snapshot. Writers equal to their saved copy are
        // skipped, so only real differences get a snapshot.
        if (!base.writers.isValidIndex(index) || holds(m_writers, index)
            || base.writers[index] == m_allWriters[std::size_t(index)])
            continue;
        Snapshot<WriterRecord> snapshot;
        snapshot.index = index;
        // Moved out, because the array is freed right after this loop.
        snapshot.before = std::make_unique<WriterRecord>(std::move(m_allWriters[std::size_t(index)]));
        m_writers.push_back(std::move(snapshot));
    }
    m_allWriters.clear();
    m_allWriters.shrink_to_fit();

    // For the kept records, the current state becomes the after side and snapshots equal to their
    // before are dropped. compact then reduces additions and deletions to a single side.
    const auto settle = [](auto &snapshots, const auto &records) {
        using Record = std::decay_t<decltype(records[0])>;
        for (auto &snapshot : snapshots) {
            // An after state that is already present is kept and not read again.
            if (!snapshot.after)
                snapshot.after = std::make_unique<Record>(records[snapshot.index]);
        }
        snapshots.erase(std::remove_if(snapshots.begin(), snapshots.end(),
                                       [](const auto &s) { return s.before && *s.before == *s.after; }),
                        snapshots.end());
        for (auto &snapshot : snapshots)
            compact(snapshot);
    };
    const auto added = [](auto &snapshots, const auto &records, int from) {
        using Record = std::decay_t<decltype(records[0])>;
        // Every index from the starting count up was appended during the step. Example: going from
        // 5 books to 7 gives snapshots 5 and 6 with only an after side, so undo writes their
        // deleted form.
        for (int index = from; index < records.count(); ++index) {
            std::decay_t<decltype(snapshots[0])> snapshot;
            snapshot.index = index;
            // Its "before" is the deleted form: undone, the record is deleted.
            snapshot.after = std::make_unique<Record>(records[index]);
            if (isDeleted(*snapshot.after))
                snapshot.before = std::make_unique<Record>(records[index]); // added deleted: no change shown
            snapshots.push_back(std::move(snapshot));
        }
    };
    settle(m_books, base.books);
    settle(m_writers, base.writers);
    added(m_books, base.books, m_bookCount);
    added(m_writers, base.writers, m_writerCount);
    // An addition that was deleted again before the finish changes nothing.
    const auto unchanged = [](const auto &s) { return s.before && s.after && *s.before == *s.after; };
    m_books.erase(std::remove_if(m_books.begin(), m_books.end(), unchanged), m_books.end());
    m_writers.erase(std::remove_if(m_writers.begin(), m_writers.end(), unchanged), m_writers.end());
    // From here on, keep calls and another finish measure additions against the end state.
    m_bookCount = base.books.count();
    m_writerCount = base.writers.count();
    // Sorting makes books() and writers() return indexes in ascending order.
    sortByIndex(m_books);
    sortByIndex(m_writers);
}

void RecordChange::undo(BaseState &base) const
{
    for (const auto &snapshot : m_books) {
        // Indexes that are no longer valid are skipped. undo and redo are const, so a step can be
        // applied again and again.
        if (base.books.isValidIndex(snapshot.index))
            base.books[snapshot.index] = snapshot.stateBefore();
    }
    for (const auto &snapshot : m_writers) {
        if (base.writers.isValidIndex(snapshot.index))
            base.writers[snapshot.index] = snapshot.stateBefore();
    }
}

void RecordChange::redo(BaseState &base) const
{
    for (const auto &snapshot : m_books) {
        if (base.books.isValidIndex(snapshot.index))
            base.books[snapshot.index] = snapshot.stateAfter();
    }
    for (const auto &snapshot : m_writers) {
        if (base.writers.isValidIndex(snapshot.index))
            base.writers[snapshot.index] = snapshot.stateAfter();
    }
}

template <typename R>
bool RecordChange::absorbOne(std::vector<Snapshot<R>> &mine, std::vector<Snapshot<R>> &theirs)
{
    // Merges only when each step holds exactly one snapshot and both are for the same record. For
    // example, two edits to book 4 become one step from the first before state to the latest after
    // state.
    if (mine.size() != 1 || theirs.size() != 1 || mine.front().index != theirs.front().index)
        return false;
    Snapshot<R> &step = mine.front();
    // Both sides are made explicit first, since compact may have dropped one side in either step.
    step.before = std::make_unique<R>(step.stateBefore());
    step.after = std::make_unique<R>(theirs.front().stateAfter());
    // Typed back to where it started: the step changes nothing any more.
    if (*step.before == *step.after)
        mine.clear();
    else
        compact(step);
    // Returns true even when mine was emptied, so the later step counts as taken in either way.
    return true;
}

bool RecordChange::absorb(RecordChange &&later)
{
    // Both steps must touch only one kind of record; absorbOne then checks that the later step
    // also has a single snapshot of that kind.
    if (m_books.empty() && later.m_books.empty() && m_writers.size() == 1)
        return absorbOne(m_writers, later.m_writers);
    if (m_writers.empty() && later.m_writers.empty() && m_books.size() == 1)
        return absorbOne(m_books, later.m_books);
    return false;
}

QVector<int> RecordChange::books() const
{
    QVector<int> indexes;
    indexes.reserve(qsizetype(m_books.size()));
    for (const auto &snapshot : m_books)
        indexes.append(snapshot.index);
    return indexes;
}

QVector<int> RecordChange::writers() const
{
    QVector<int> indexes;
    indexes.reserve(qsizetype(m_writers.size()));
    for (const auto &snapshot : m_writers)
        indexes.append(snapshot.index);
    return indexes;
}

bool RecordChange::changesLiveRecords() const
{
    // A side left empty is the deleted form of the other: always a change.
    const auto flips = [](const auto &s) {
        // Counts deleting or restoring a record, not an edit that leaves a record live.
        return !s.before || !s.after || isDeleted(*s.before) != isDeleted(*s.after);
    };
    return std::any_of(m_books.begin(), m_books.end(), flips) || std::any_of(m_writers.begin(), m_writers.end(), flips);
}

bool RecordChange::changesBookTitlesOrAuthors() const
{
    return std::any_of(m_books.begin(), m_books.end(), [](const auto &s) {
        const BookRecord before = s.stateBefore();
        const BookRecord after = s.stateAfter();
        // The exact texts are compared too, because two texts differing only in letters the field
        // stores as '?' differ in their exact text alone.
        return before.title != after.title || before.author != after.author
            || before.exact.text(Item::Title) != after.exact.text(Item::Title)
            || before.exact.text(Item::Author) != after.exact.text(Item::Author);
    });
}

QVector<int> RecordChange::booksDeletedBy(bool undo) const
{
    QVector<int> deleted;
    for (const auto &snapshot : m_books) {
        // For undo the step runs backwards, so the two states swap. The result lists books that go
        // from live to deleted in the chosen direction.
        const BookRecord now = undo ? snapshot.stateAfter() : snapshot.stateBefore();
        const BookRecord then = undo ? snapshot.stateBefore() : snapshot.stateAfter();
        if (!isDeleted(now) && isDeleted(then))
            deleted.append(snapshot.index);
    }
    return deleted;
}

QString bookItemChangeLabel(int item, const QString &title)
{
    const QStringList &names = ItemNames();
    // An item outside the names list gives an empty name at the front of the label.
    const QString name = item >= 0 && item < names.size() ? names.at(item) : QString();
    return name + QStringLiteral(" knihy „") + title + u'“';
}

QString booksStepLabel(const QString &action, int count, const QString &firstTitle)
{
    // A single book is named by its title; several are given as a count.
    if (count == 1)
        return action + QStringLiteral(" knihy „") + firstTitle + u'“';
    return action + u' ' + NumberText(count) + QStringLiteral(" knih");
}

QString writerChangeLabel(const WriterRecord &before, const WriterRecord &after)
{
    // A deleted writer is named from the before state; otherwise the after state names it. The
    // remaining checks run in order, so the first field that differs (life dates, note, books,
    // photo) picks the label.
    const bool deleted = !isDeleted(before) && isDeleted(after);
    const QString name = CleanFixed(deleted ? before.name : after.name);
    QString what;
    if (deleted)
        what = QStringLiteral("Smazání");
    else if (isDeleted(before) && !isDeleted(after))
        what = QStringLiteral("Přidání");
    else if (before.lifeDates != after.lifeDates)
        what = QStringLiteral("Data");
    else if (before.note != after.note)
        what = QStringLiteral("Poznámka");
    else if (before.books != after.books)
        what = QStringLiteral("Tituly");
    else if (before.photo != after.photo)
        what = QStringLiteral("Fotografie");
    else
        what = QStringLiteral("Změna");
    return what + QStringLiteral(" autora „") + name + u'“';
}

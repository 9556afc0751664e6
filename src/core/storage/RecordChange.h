#pragma once

#include "core/storage/BaseState.h"

#include <QString>
#include <QVector>

#include <memory>
#include <vector>

// One step of the edit history: the book and writer records a change
// touched, each as it was before and after. Records keep their indexes while
// a base is open (adding fills the spare, deleting only marks), so undoing
// writes the "before" records back in place and redoing the "after" ones; an
// added record's "before" is its deleted form, so undoing an addition marks
// it deleted and no index ever shifts.
//
// Made before the change (it remembers the array sizes), told which
// existing records the change is about to touch, and finished after it:
// records that came out equal drop out, records added meanwhile join.
class RecordChange {
public:
    RecordChange() = default;
    RecordChange(const BaseState &base, QString label);
    RecordChange(RecordChange &&) noexcept = default;
    RecordChange &operator=(RecordChange &&) noexcept = default;
    ~RecordChange();

    // The record as it is now; a record kept twice keeps its first state.
    void keepBook(const BaseState &base, int index);
    void keepWriter(const BaseState &base, int index);
    // The same with the state it had before, remembered by the caller.
    void keepWriter(const BaseState &base, int index, const WriterRecord &before);
    // Every writer as it is now (a bulk change that may touch any of them).
    void keepAllWriters(const BaseState &base);
    // Reads the kept records as they are now, keeps those that differ and
    // adds the records appended since the change was made.
    void finish(const BaseState &base);

    // Writes every record's state before (undo) or after (redo) the change.
    void undo(BaseState &base) const;
    void redo(BaseState &base) const;

    // Takes a later change of the same single record into this one: this
    // keeps its "before", the later one gives its "after". False (nothing
    // taken) unless both changed exactly one and the same book or writer.
    bool absorb(RecordChange &&later);

    bool isEmpty() const { return m_books.empty() && m_writers.empty(); }
    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    // The records the change touched, in ascending order.
    QVector<int> books() const;
    QVector<int> writers() const;
    // True when some record turned from live to deleted or back: the lists
    // that leave deleted records out have to be made anew.
    bool changesLiveRecords() const;
    // True when some book's title or author differs between the two states.
    bool changesBookTitlesOrAuthors() const;
    // The books that undoing (or redoing) the change turns from live to
    // deleted: an undone addition, a redone deletion.
    QVector<int> booksDeletedBy(bool undo) const;

private:
    template <typename R>
    struct Snapshot {
        int index = -1;
        // A side left empty is the other side with the deleted mark: a
        // deletion keeps only "before", an addition only "after".
        std::unique_ptr<R> before;
        std::unique_ptr<R> after;
        R stateBefore() const;
        R stateAfter() const;
    };
    template <typename R>
    static void compact(Snapshot<R> &snapshot);
    template <typename R>
    static bool absorbOne(std::vector<Snapshot<R>> &mine, std::vector<Snapshot<R>> &theirs);

    QString m_label;
    int m_bookCount = 0;
    int m_writerCount = 0;
    std::vector<Snapshot<BookRecord>> m_books;
    std::vector<Snapshot<WriterRecord>> m_writers;
    // The whole writer array before a bulk change, until finish() compares.
    std::vector<WriterRecord> m_allWriters;
};

// The label of a change of one book item: "Vydavatelství knihy „Babička“".
QString bookItemChangeLabel(int item, const QString &title);
// The label of a step on books: "Smazání knihy „Babička“" for one book,
// "Smazání 3 knih" for more (the action in the genitive's company).
QString booksStepLabel(const QString &action, int count, const QString &firstTitle);
// The label of a change of one writer, named by what differs:
// "Poznámka autora „Jan Neruda“", "Tituly autora …", "Smazání autora …".
QString writerChangeLabel(const WriterRecord &before, const WriterRecord &after);

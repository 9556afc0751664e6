#pragma once

#include "core/storage/RecordsChanged.h"
#include "core/storage/Records.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QKeyEvent;
class QUndoCommand;
class QUndoStack;
class RecordChange;
struct AppState;
struct BaseState;

// The undo history of the open base: every record change since it was
// opened, as steps of a QUndoStack. Windows change the records through it
// (changeBook, changeWriter, changeRecords); undo and redo write the records
// back. Every change, undo and redo is announced once as recordsChanged(),
// and the windows that show those records refresh themselves from it. The
// history is not saved: opening another base or reverting empties it.
//
// It is the one keeper of the base's "changed" flag: the base is changed
// while the history stands away from the state of the last save or open, or
// when a change outside the history (a loan) happened since.
class EditHistory final : public QObject {
    Q_OBJECT

public:
    // What a step does beyond the records when it is undone or redone
    // (true: undone), such as putting rows back into a table.
    using StepHook = std::function<void(bool undone)>;

    // Asked before an undo or a redo deletes books (an undone addition, a
    // redone deletion) with those books' indexes; false leaves the step
    // where it stands.
    using DeletionGuard = std::function<bool(const QVector<int> &books)>;

    using Cause = RecordsChanged::Cause;
    // Changes the records; it tells `change` which existing records it is
    // about to touch (keepBook, keepWriter) and may name the step late.
    using RecordsEdit = std::function<void(RecordChange &change, BaseState &base)>;

    explicit EditHistory(AppState &state, QObject *parent = nullptr);
    ~EditHistory() override;

    QUndoStack &stack() { return *m_stack; }

    // One change of the records as one step: made, recorded and announced.
    // Changes of the same record with the same `typingKey` (>= 0) that follow
    // each other become one step until seal(). True when some record came
    // out different; a change that changed nothing is no step, `hook`
    // or not.
    bool changeRecords(const QString &label, const RecordsEdit &edit, int typingKey = -1, StepHook hook = {},
                       Cause cause = Cause::Edit);
    bool changeBook(int record, const QString &label, const std::function<void(BookRecord &book)> &edit,
                    int typingKey = -1, Cause cause = Cause::Edit);
    bool changeWriter(int record, const QString &label, const std::function<void(WriterRecord &writer)> &edit);

    // Records a change already made to the records (one gathered over a
    // while, as a fill of many books is); an empty one is dropped.
    void record(RecordChange &&change, int typingKey = -1, StepHook hook = {}, Cause cause = Cause::Edit);
    // A step that changes no record (hiding rows of the filter centre).
    void recordStep(const QString &label, StepHook hook);
    // The typing that grows the newest step ended (its box lost the focus).
    void seal();
    // Several changes recorded between the two are one step; nested pairs
    // count as one.
    void beginStep(const QString &label);
    void endStep();

    void undo();
    void redo();
    void setDeletionGuard(DeletionGuard guard) { m_deletionGuard = std::move(guard); }

    // A change of the base that the history does not hold (lending and
    // returning a book): the base stays changed until the next save or
    // open, whatever is undone.
    void noteChangeOutsideHistory();
    // A save wrote the base: this is the saved state.
    void markSaved();
    // The records were read from the base folder: the base is unchanged.
    void markOpened();
    // Another base was opened (or the base reverted, or given up as
    // damaged): nothing is undone into it.
    void clear();

    // The keys of "Zpět" and "Znovu": a box that would take them for its own
    // undo leaves them to the main window (its filter returns true on their
    // ShortcutOverride).
    static bool isUndoOrRedoKey(const QKeyEvent &key);

    // Recomputes the base's changed flag from the history.
    void updateModified();

Q_SIGNALS:
    // A step was recorded, undone or redone, or the history emptied.
    void changed();
    // Records changed: by an edit, a fill, an undo or a redo.
    void recordsChanged(const RecordsChanged &change);

private:
    friend class HistoryCommand;
    void announce(const RecordChange &change, Cause cause);
    // Nothing read since the last open or save counts as a change.
    void forgetChanges();
    // Some step between the saved state and now changes a record.
    bool standsAwayFromSaved() const;
    // False when the step at `index` would delete books the guard keeps.
    bool mayApply(int index, bool undo) const;

    AppState &m_state;
    QUndoStack *m_stack = nullptr;
    // The step being gathered between beginStep and endStep.
    QUndoCommand *m_group = nullptr;
    int m_stepDepth = 0;
    bool m_changedOutside = false;
    DeletionGuard m_deletionGuard;
    // The flag as this history last set it: a different value means a
    // change outside the history set it directly.
    bool m_lastModified = false;
};

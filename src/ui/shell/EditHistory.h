#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QKeyEvent;
class QUndoCommand;
class QUndoStack;
class RecordChange;
struct AppState;
class BookWindowOperations;

// The undo history of the open base: every record change since it was
// opened, as steps of a QUndoStack. Windows make their change to the records
// as before and then record it here; undo and redo write the records back
// and let every window show them again. The history is not saved: opening
// another base or reverting empties it.
//
// It also keeps the base's "changed" flag: the base is changed while the
// history stands away from the state of the last save or open, or when a
// change outside the history (a loan) happened since.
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

    // `windows` gives the operations that show the records again after an
    // undo or a redo; nullptr while there are no windows.
    EditHistory(AppState &state, std::function<BookWindowOperations *()> windows);
    ~EditHistory() override;

    QUndoStack &stack() { return *m_stack; }

    // Records a change already made to the records; an empty one is
    // dropped. Changes of the same book with the same `typingKey` (>= 0)
    // that follow each other become one step until seal().
    void record(RecordChange &&change, int typingKey = -1, StepHook hook = {});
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
    // Another base was opened (or the base reverted): nothing is undone
    // into it.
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

private:
    // Some step between the saved state and now changes a record.
    bool standsAwayFromSaved() const;
    // False when the step at `index` would delete books the guard keeps.
    bool mayApply(int index, bool undo) const;

    AppState &m_state;
    std::function<BookWindowOperations *()> m_windows;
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

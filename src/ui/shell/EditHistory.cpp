#include "ui/shell/EditHistory.h"

#include "core/storage/AppState.h"
#include "core/storage/RecordChange.h"

#include <QKeyEvent>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>

// One step of the history. The change was made before the step was
// recorded, so the stack's first redo (at the push) does nothing.
class HistoryCommand : public QUndoCommand {
public:
    HistoryCommand(EditHistory &history, RecordChange &&change, int typingKey, EditHistory::StepHook hook,
                   QUndoCommand *parent)
        : QUndoCommand(change.label(), parent), m_history(history), m_change(std::move(change)),
          m_typingKey(typingKey), m_hook(std::move(hook))
    {
    }
    HistoryCommand(EditHistory &history, const QString &label, EditHistory::StepHook hook, QUndoCommand *parent)
        : QUndoCommand(label, parent), m_history(history), m_typingKey(-1), m_hook(std::move(hook))
    {
    }

    void undo() override
    {
        m_change.undo(m_history.m_state.base);
        m_history.announce(m_change, EditHistory::Cause::Undo);
        if (m_hook)
            m_hook(true);
    }

    void redo() override
    {
        if (!m_applied) {
            m_applied = true;
            return;
        }
        m_change.redo(m_history.m_state.base);
        m_history.announce(m_change, EditHistory::Cause::Redo);
        if (m_hook)
            m_hook(false);
    }

    int id() const override { return m_typingKey >= 0 && !m_sealed ? 1 : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        auto *later = const_cast<HistoryCommand *>(static_cast<const HistoryCommand *>(other));
        if (later->m_typingKey != m_typingKey || later->m_hook || m_hook)
            return false;
        if (!m_change.absorb(std::move(later->m_change)))
            return false;
        // Typed back to the text it had: the step is gone.
        setObsolete(m_change.isEmpty());
        return true;
    }

    void seal() { m_sealed = true; }
    const RecordChange &change() const { return m_change; }
    bool changesRecords() const { return !m_change.isEmpty(); }

private:
    EditHistory &m_history; // outlives its steps
    RecordChange m_change;
    int m_typingKey;
    EditHistory::StepHook m_hook;
    bool m_applied = false;
    bool m_sealed = false;
};

namespace {

// Whether a step (or a step of several) changes a record; hiding rows does not.
bool changesRecords(const QUndoCommand *command)
{
    if (const auto *step = dynamic_cast<const HistoryCommand *>(command))
        return step->changesRecords();
    for (int k = 0; k < command->childCount(); ++k) {
        if (changesRecords(command->child(k)))
            return true;
    }
    return false;
}

// The books a step (or a step of several) deletes when undone or redone.
void collectDeletedBooks(const QUndoCommand *command, bool undo, QVector<int> &books)
{
    if (const auto *step = dynamic_cast<const HistoryCommand *>(command))
        books += step->change().booksDeletedBy(undo);
    for (int k = 0; k < command->childCount(); ++k)
        collectDeletedBooks(command->child(k), undo, books);
}

} // namespace

EditHistory::EditHistory(AppState &state, QObject *parent)
    : QObject(parent), m_state(state), m_stack(new QUndoStack(this))
{
    connect(m_stack, &QUndoStack::indexChanged, this, [this] {
        updateModified();
        Q_EMIT changed();
    });
    connect(m_stack, &QUndoStack::cleanChanged, this, &EditHistory::updateModified);
}

EditHistory::~EditHistory()
{
    delete m_group;
}

bool EditHistory::changeRecords(const QString &label, const RecordsEdit &edit, int typingKey, StepHook hook,
                                Cause cause)
{
    BaseState &base = m_state.base;
    RecordChange change(base, label);
    edit(change, base);
    change.finish(base);
    if (change.isEmpty())
        return false;
    record(std::move(change), typingKey, std::move(hook), cause);
    return true;
}

bool EditHistory::changeBook(int record, const QString &label, const std::function<void(BookRecord &book)> &edit,
                             int typingKey, Cause cause)
{
    return changeRecords(
        label,
        [record, &edit](RecordChange &change, BaseState &base) {
            change.keepBook(base, record);
            edit(base.books[record]);
        },
        typingKey, {}, cause);
}

bool EditHistory::changeWriter(int record, const QString &label,
                               const std::function<void(WriterRecord &writer)> &edit)
{
    return changeRecords(label, [record, &edit](RecordChange &change, BaseState &base) {
        change.keepWriter(base, record);
        edit(base.writers[record]);
    });
}

void EditHistory::record(RecordChange &&change, int typingKey, StepHook hook, Cause cause)
{
    if (change.isEmpty() && !hook)
        return;
    // The step owns the change from here; the fact is told from its copy there.
    const RecordsChanged fact = RecordsChanged::of(change, cause);
    const bool changesRecords = !change.isEmpty();
    if (m_group) {
        new HistoryCommand(*this, std::move(change), -1, std::move(hook), m_group);
    } else {
        m_stack->push(new HistoryCommand(*this, std::move(change), typingKey, std::move(hook), nullptr));
        updateModified();
    }
    if (changesRecords)
        Q_EMIT recordsChanged(fact);
}

void EditHistory::recordStep(const QString &label, StepHook hook)
{
    if (m_group) {
        new HistoryCommand(*this, label, std::move(hook), m_group);
        return;
    }
    m_stack->push(new HistoryCommand(*this, label, std::move(hook), nullptr));
    updateModified();
}

void EditHistory::announce(const RecordChange &change, Cause cause)
{
    if (!change.isEmpty())
        Q_EMIT recordsChanged(RecordsChanged::of(change, cause));
}

void EditHistory::seal()
{
    if (m_stack->index() == 0)
        return;
    const QUndoCommand *top = m_stack->command(m_stack->index() - 1);
    if (auto *command = dynamic_cast<const HistoryCommand *>(top))
        const_cast<HistoryCommand *>(command)->seal();
}

void EditHistory::beginStep(const QString &label)
{
    if (m_stepDepth++ == 0)
        m_group = new QUndoCommand(label); // its children are undone last to first
}

void EditHistory::endStep()
{
    if (m_stepDepth == 0 || --m_stepDepth > 0)
        return;
    QUndoCommand *group = m_group;
    m_group = nullptr;
    // A step in which nothing changed is no step.
    if (group->childCount() == 0) {
        delete group;
        return;
    }
    seal();
    m_stack->push(group);
    updateModified();
}

bool EditHistory::mayApply(int index, bool undo) const
{
    if (!m_deletionGuard || index < 0 || index >= m_stack->count())
        return true;
    QVector<int> books;
    collectDeletedBooks(m_stack->command(index), undo, books);
    return books.isEmpty() || m_deletionGuard(books);
}

void EditHistory::undo()
{
    seal();
    if (!mayApply(m_stack->index() - 1, true))
        return;
    m_stack->undo();
    // Typing after an undo starts a step of its own.
    seal();
}

void EditHistory::redo()
{
    if (!mayApply(m_stack->index(), false))
        return;
    m_stack->redo();
    seal();
}

void EditHistory::noteChangeOutsideHistory()
{
    m_changedOutside = true;
    updateModified();
}

void EditHistory::markSaved()
{
    forgetChanges();
    seal(); // typing after a save is a step of its own
    m_stack->setClean();
    updateModified();
}

void EditHistory::markOpened()
{
    forgetChanges();
    updateModified();
}

void EditHistory::clear()
{
    delete m_group;
    m_group = nullptr;
    m_stepDepth = 0;
    // Nothing of the base before, its changes outside the history neither,
    // carries over into the one read now.
    forgetChanges();
    m_stack->clear();
    updateModified();
    Q_EMIT changed();
}

void EditHistory::forgetChanges()
{
    m_state.BaseModified = false;
    m_lastModified = false;
    m_changedOutside = false;
}

void EditHistory::updateModified()
{
    bool &modified = m_state.BaseModified;
    // Set by a change that did not come through here: it stays until a save.
    if (modified && !m_lastModified)
        m_changedOutside = true;
    modified = m_changedOutside || standsAwayFromSaved();
    m_lastModified = modified;
}

bool EditHistory::standsAwayFromSaved() const
{
    const int clean = m_stack->cleanIndex();
    if (clean < 0)
        return true; // the saved state was undone and replaced by other steps
    const int index = m_stack->index();
    // The newest steps first: the one just recorded decides at once.
    for (int i = std::max(clean, index) - 1; i >= std::min(clean, index); --i) {
        if (changesRecords(m_stack->command(i)))
            return true;
    }
    return false;
}

bool EditHistory::isUndoOrRedoKey(const QKeyEvent &key)
{
    const QKeyCombination pressed = key.keyCombination();
    return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo)
        || pressed == QKeyCombination(Qt::CTRL, Qt::Key_Z) || pressed == QKeyCombination(Qt::CTRL, Qt::Key_Y)
        || pressed == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
}

#include "ui/shell/NoteEdit.h"

#include "core/storage/NoteText.h"

#include <QTextCursor>
#include <QTextDocument>

NoteEdit::NoteEdit(int limit, QWidget *parent) : QPlainTextEdit(parent), m_limit(limit)
{
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        m_insertedAt = position;
        m_inserted = added;
    });
    connect(document(), &QTextDocument::contentsChanged, this, &NoteEdit::fitLastInsertion);
}

void NoteEdit::fitLastInsertion()
{
    const int position = m_insertedAt;
    const int added = m_inserted;
    m_inserted = 0;
    if (added <= 0)
        return;
    // The document may report a wider span than was typed or pasted (a
    // paste reports the whole text); what was inserted ends at the cursor.
    const int end = qBound(position, textCursor().position(), position + added);
    const int excess = NoteText::insertionExcess(toPlainText(), position, end - position, m_limit);
    if (excess <= 0)
        return;
    // The document's positions are those of the plain text: one per
    // character, one per line break.
    QTextCursor cut(document());
    cut.setPosition(end - excess);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

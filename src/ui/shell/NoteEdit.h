#pragma once

#include <QPlainTextEdit>

// A multi-line box for a fixed-width note field: it takes no more text than
// the field holds, a line break counted as the two characters it takes in
// the record. Whatever goes beyond (typing into a full box, pasting or
// dropping a longer text) is cut from the end of that insertion, so the
// first characters of it stay and the user sees where the limit lies.
class NoteEdit final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit NoteEdit(int limit, QWidget *parent = nullptr);

    int limit() const { return m_limit; }

private:
    void fitLastInsertion();

    int m_limit;
    // The span the document's last change covers. The document may not be
    // changed while it reports that change, only once it has finished it.
    int m_insertedAt = 0;
    int m_inserted = 0;
};

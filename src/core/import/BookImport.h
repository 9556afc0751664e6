#pragma once

#include "core/import/ImportedBook.h"
#include "core/storage/BaseState.h"
#include "core/storage/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What an import did, for the window and the command line alike.
struct ImportSummary {
    struct Entry {
        int line = 0;
        QString title;
        QString detail; // the cut items' names, or why a cover was not kept
    };

    int added = 0;
    QList<Entry> duplicates; // skipped (or, when asked, added anyway)
    bool duplicatesAdded = false;
    QList<Entry> cut;     // texts cut to their field's width
    QList<Entry> covers;  // covers that could not be kept
    QList<ImportProblem> unreadable;
    bool cancelled = false;

    // The whole summary in Czech, one fact a line.
    QString text() const;
};

// Imported books into records of a base: each item stored as typing into
// the book window stores it (texts a field cannot hold go to the exact-text
// side, what even that cannot keep is reported as cut), books the base or
// the file already holds are skipped unless asked otherwise, and covers go
// into the base's picture folder under names of our own. The records are
// built aside first, so a cancelled import leaves the base as it was.
class BookImport {
public:
    enum class Duplicates { Skip, Add };
    // Told how many of the books are done; false cancels.
    using Progress = std::function<bool(int done, int total)>;

    BookImport(const BaseState &base, Duplicates duplicates);

    // Builds the records of the file's books; false when cancelled (nothing
    // is kept then).
    bool prepare(const ImportedFile &file, const Progress &progress = {});

    // Writes the covers into the picture folder of `base` and appends the
    // records; the indexes of the new books.
    QList<int> apply(BaseState &base);

    const ImportSummary &summary() const { return m_summary; }
    int bookCount() const { return int(m_pending.size()); }
    const BookRecord &book(int index) const { return m_pending[std::size_t(index)].record; }

private:
    struct Pending {
        BookRecord record;
        int line = 0;
        QByteArray cover;
        QString coverSuffix;
    };

    void storeItems(BookRecord &record, const ImportedBook &imported, QStringList *cutItems) const;
    QString keepCover(const QString &folder, const Pending &pending, int *counter);

    const BaseState &m_base;
    Duplicates m_duplicates;
    std::vector<Pending> m_pending;
    ImportSummary m_summary;
};

#pragma once

#include "core/import/CsvReader.h"
#include "core/import/ImportedBook.h"

#include <QHash>
#include <QList>
#include <QString>

// Which book item each column of a spreadsheet fills, found by its header:
// the program's own item names, common English names and the columns of
// Goodreads and LibraryThing exports, compared without case and diacritics.
// An explicit mapping (the command line's --map, the wizard's drop-downs)
// overrides what the header says.
namespace CsvColumns {

enum class Use {
    Ignore,
    Item,              // the cell is the item's text
    RatingOutOfFive,   // 0–5 stars (halves too) onto the base's 1–9
    AdditionalAuthors, // further authors, kept in the note
    NoteLine,          // kept in the note after `label`
};

struct Target {
    Use use = Use::Ignore;
    int item = -1;
    QString label; // NoteLine: the words before the text in the note
    // The program's own column (its item name as header). In a table of only
    // such columns, as the program's CSV export writes it, an author is taken
    // as the base writes it (surname first) instead of being turned round.
    bool asStored = false;

    bool operator==(const Target &other) const = default;
};

// What a header names; Ignore for a header nobody knows.
Target forHeader(const QString &header);

// The item a name given by the user stands for: an item's name ("Jméno
// knihy") or number ("0"), without case and diacritics; -1 for "-" or
// "nic"/"ignorovat" (the column is left out); false for an unknown name.
bool itemForName(const QString &name, int *item);

// Parses "HLAVIČKA=POLOŽKA,…" into header → item (-1: ignore), the headers
// folded; false with a Czech reason for a pair it cannot read.
bool parseMapping(const QString &text, QHash<QString, int> *mapping, QString *error);

// The target of every column: the explicit mapping where it names the
// column's header (folded), the header's own meaning otherwise.
QList<Target> targets(const QStringList &header, const QHash<QString, int> &mapping = {});

// The key a header is looked up by in an explicit mapping.
QString headerKey(const QString &header);

// The books of the table's rows. The first non-empty cell of the columns
// of one item counts; the note gathers every note column.
ImportedFile books(const CsvTable &table, const QList<Target> &targets);

} // namespace CsvColumns

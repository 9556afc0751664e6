/*
 * Builds the messages shown when a selection has more rows or columns than a worksheet holds, with
 * both counts formatted by NumberText, and turns a record index into the book an export writes.
 */
#include "export/ExportOptions.h"

#include "storage/Numbers.h"

namespace ExportTexts {

QString tooManyRows(int rows, int limit)
{
    return QStringLiteral("Tabulka má %1 řádků, ale list sešitu aplikace Excel jich pojme nejvýše %2. "
                          "Zužte prosím seznam, nebo jej uložte jako Html stránku.")
        .arg(NumberText(rows), NumberText(limit));
}

QString tooManyColumns(int columns, int limit)
{
    return QStringLiteral("Vybráno je %1 položek, ale list sešitu aplikace Excel pojme nejvýše %2 sloupců. "
                          "Vyberte prosím méně položek.")
        .arg(NumberText(columns), NumberText(limit));
}

} // namespace ExportTexts

// Returns null for an index outside the base or for a deleted record, and the exporters then write
// that row as a book with no values.
const BookRecord *exportedBook(const BaseState &base, int record)
{
    if (!base.books.isValidIndex(record) || isDeleted(base.books[record]))
        return nullptr;
    return &base.books[record];
}

/*
 * Builds the two messages about Excel sheet limits with Czech plural forms, and turns a table
 * row's record index into its book.
 */
#include "core/export/ExportOptions.h"

#include "core/storage/CzechPlural.h"
#include "core/storage/Numbers.h"

namespace ExportTexts {

QString tooManyRows(int rows, int limit)
{
    return QStringLiteral("Tabulka má %1, ale list sešitu aplikace Excel jich pojme nejvýše %2. "
                          "Zužte prosím seznam, nebo jej uložte jako Html stránku.")
        .arg(CzechPlural::counted(rows, CzechPlural::Row), NumberText(limit));
}

QString tooManyColumns(int columns, int limit)
{
    // The opening phrase is chosen by the same count as the item noun, so the two agree in number.
    static const CzechPlural::Forms chosen{QStringLiteral("Vybrána je"), QStringLiteral("Vybrány jsou"),
                                           QStringLiteral("Vybráno je")};
    return QStringLiteral("%1 %2, ale list sešitu aplikace Excel pojme nejvýše %3. "
                          "Vyberte prosím méně položek.")
        .arg(CzechPlural::pick(columns, chosen), CzechPlural::counted(columns, CzechPlural::Item),
             CzechPlural::counted(limit, CzechPlural::Column));
}

} // namespace ExportTexts

const BookRecord *exportedBook(const BaseState &base, int record)
{
    // An out-of-range index and a deleted book both give null, which the exporters turn into empty
    // values.
    if (!base.books.isValidIndex(record) || isDeleted(base.books[record]))
        return nullptr;
    return &base.books[record];
}

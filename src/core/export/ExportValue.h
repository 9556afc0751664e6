#pragma once

#include "core/storage/Records.h"

#include <QString>
#include <QStringView>

#include <optional>

// An item's value as the CSV and .xlsx exports write it: the book's exact
// text, nothing for an empty item (no missing-item text), so that reading
// the file back gives the same record.
namespace ExportValue {

// The item's text; empty for an empty item, for a rating, page count or part
// never given and for a row that names no live book. The part reads "3 z 5".
QString text(const BookRecord *book, int item);

// Items a workbook stores as numbers when their text is one: year, rating,
// edition number, pages and copies.
bool isNumberItem(int item);

// The value of a text written as a plain whole number: an optional minus and
// at most 15 digits without a leading zero ("0451" stays a text, so nothing
// is lost when it is read back).
std::optional<double> wholeNumber(QStringView text);

} // namespace ExportValue

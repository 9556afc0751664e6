#pragma once

#include "core/items/ItemNames.h"
#include "core/storage/Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// The book items, one unit in three parts: ItemNames says which items there
// are and what they are called; ItemText (here) reads an item of a record as
// text for the filter table, the search and the exports, one way only;
// ItemConversion carries a text both ways between a record and the book
// window's boxes, and with it a lookup's answer into a record.

// The text of one item of a book as the filter table and the exports show it:
// text items as storage/BookTexts gives them (a text kept exactly beside
// its field whole, the field's visible value otherwise), rating and pages as plain numbers, the part as
// "volume z count". The cover picture has no text (a null string).
QString itemText(const BookRecord &book, int item);

// True for every item that gets a column in the filter table and a value in
// an export; the cover picture never does.
inline bool itemHasText(int item)
{
    return Item::isValid(item) && item != Item::CoverImage;
}

// The rating, the page count and the part number: items whose text is a
// number made from the field, not the field's own characters.
inline bool itemIsNumber(int item)
{
    return item == Item::Rating || item == Item::Pages || item == Item::Part;
}

// The rating's or the page count's digits as itemText() gives them, written
// into `digits` without an allocation; passes over whole bases use it per cell.
using NumberDigits = std::array<char, 8>;
QByteArrayView numberDigits(const BookRecord &book, int item, NumberDigits &digits);

// The bytes CleanFixed keeps of a field, without copying them: a view into
// the field, unless a NUL stands inside the value; then a cleaned copy is
// made in `scratch` and viewed. Passes over whole bases use it per cell.
QByteArrayView visibleBytes(QByteArrayView field, QByteArray &scratch);

#pragma once

#include "core/items/ItemNames.h"
#include "core/storage/Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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

// The bytes CleanFixed keeps of a field, without copying them: a view into
// the field, unless a NUL stands inside the value; then a cleaned copy is
// made in `scratch` and viewed. Passes over whole bases use it per cell.
QByteArrayView visibleBytes(QByteArrayView field, QByteArray &scratch);

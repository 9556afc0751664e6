#pragma once

#include "core/storage/Records.h"

#include <QString>
#include <QStringList>

// The book items, one unit in three parts: ItemNames says which items there
// are and what they are called; ItemText reads an item of a record as text
// for the filter table, the search and the exports, one way only;
// ItemConversion (here) carries a text both ways between a record and the
// book window's boxes, and with it a lookup's answer into a record.

// How each book item goes from its record field into its control of the book
// window (shown) and back (stored). Texts go through storage/BookTexts, which
// keeps the exact text beside a field that cannot hold it; rating, part
// number and pages have rules of their own.
// The cover is handled by the cover panel.
namespace ItemConversion {

// The text a text box or drop-down box shows for an item: every item but the
// rating (6), the part number (8) and the cover (13).
QString shown(const BookRecord &book, int item);
// Stores a control's text into the item's field.
void store(BookRecord &book, int item, const QString &text);
// The characters a fixed-width text item keeps (the part number: both
// halves); 0 for the rating, the pages and the copies.
int fieldWidth(int item);

// The characters an item's box takes: a text kept exactly beside its field
// may run to BookTexts::MaxLength, a code keeps its field's width; 0 where
// the box has no limit of its own.
int boxLength(int item);

// The rating list's entries " 1" … " 9".
const QStringList &ratingEntries();
// The list position a rating selects: -1 for 0 (no rating); false when the
// rating is outside 0–9 and no position fits.
bool ratingRow(qint16 rating, int *row);
// The number written in a chosen rating entry.
qint16 ratingFromEntry(const QString &entry);

// The part number's two boxes.
struct PartTexts {
    QString volume;
    QString count;
};
PartTexts shownPart(const BookRecord &book);
// Each box's leading number (0 without one) as decimal text fitted into two
// characters; the halves are joined.
void storePart(BookRecord &book, const QString &volumeText, const QString &countText);

// A box text as the list shows a title: NULs dropped, trailing blanks cut.
QString cleanText(const QString &text);

// Genre and language lists the boxes hold when the window is created.
const QStringList &builtInGenres();
const QStringList &builtInLanguages();

} // namespace ItemConversion

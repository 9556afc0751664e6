#pragma once

#include "core/lookup/FoundBook.h"
#include "core/storage/RecordArray.h"
#include "core/storage/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which items of a book a found book fills: every item the source names,
// or only those the book leaves empty. The rating, the part number, the
// note and the cover are the user's own and are never filled.
namespace BookFill {

struct Change {
    int item;
    QString text;
};

enum class Mode { EmptyOnly, All };

// The items to write. What the fields cannot keep is not written silently:
// a number beyond the page count's range or an ISBN too long for its item
// is left out, a title that reads as the deletion mark is marked, and for
// each `notes` gets one Czech sentence.
QList<Change> changes(const BookRecord &book, const FoundBook &found, Mode mode, QStringList *notes = nullptr);
// Writes the changes into the book as the book window's boxes take a typed
// text: cut to the box's length, and an item that shows that text already
// is left as it is.
void apply(BookRecord &book, const QList<Change> &changes);
// True for a book waiting to be filled by its ISBN: a valid number and no
// title (as a scan without an answering source leaves it).
bool awaitsFilling(const BookRecord &book);
// The live books that await filling, in record order.
QList<int> booksAwaitingFilling(const RecordArray<BookRecord> &books);
// True when the item shows nothing (a page count of 0 included).
bool isEmptyItem(const BookRecord &book, int item);
// The records of the base (deleted ones left out) whose ISBN is the same
// number as `isbn`, whichever of its two lengths and hyphenation they use.
QList<int> booksWithIsbn(const RecordArray<BookRecord> &books, const QString &isbn);

} // namespace BookFill

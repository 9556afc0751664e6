#pragma once

#include "lookup/FoundBook.h"
#include "storage/RecordArray.h"
#include "storage/Records.h"

#include <QList>
#include <QString>

// Which items of a book a found book fills: every item the source names,
// or only those the book leaves empty. The rating, the part number, the
// note and the cover are the user's own and are never filled.
namespace BookFill {

struct Change {
    int item;
    QString text;
};

enum class Mode { EmptyOnly, All };

QList<Change> changes(const BookRecord &book, const FoundBook &found, Mode mode);
// True when the item shows nothing (a page count of 0 included).
bool isEmptyItem(const BookRecord &book, int item);
// The records of the base (deleted ones left out) whose ISBN is the same
// number as `isbn`, whichever of its two lengths and hyphenation they use.
QList<int> booksWithIsbn(const RecordArray<BookRecord> &books, const QString &isbn);

} // namespace BookFill

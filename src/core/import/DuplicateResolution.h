#pragma once

#include "core/storage/RecordArray.h"
#include "core/storage/Records.h"

#include <QString>
#include <QVector>

// What the duplicate search does with a group of books that are the same
// book: keep one and delete the others, or count the others as further
// copies of the one kept. The records are changed in place; the caller
// makes it one step of the history.
namespace DuplicateResolution {

// How many copies a book stands for: the number its "Počet výtisků" starts
// with, at least one (an empty or zero count is still the one book).
int copiesOf(const BookRecord &book);
// The kept book's copies text with its count set to `count`: the leading
// number replaced and what follows it kept ("2 ks" → "5 ks"); a text without
// a number gets the count in front.
QString copiesText(const QString &old, int count);

// Deletes every book of the group but `kept`.
void keepOnly(RecordArray<BookRecord> &books, const QVector<int> &group, int kept);
// Deletes every book of the group but `kept` and adds their copies to its
// "Počet výtisků".
void joinAsCopies(RecordArray<BookRecord> &books, const QVector<int> &group, int kept);

} // namespace DuplicateResolution

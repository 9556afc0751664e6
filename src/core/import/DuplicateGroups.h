#pragma once

#include "core/storage/RecordArray.h"
#include "core/storage/Records.h"

#include <QVector>

// The books of a base that are the same book by the one duplicate rule,
// gathered into groups: every live book whose ISBN, or (without an ISBN)
// whose title, author and part, it shares with another joins that book's
// group, whichever order the base holds them in. Deleted books take no part.
namespace DuplicateGroups {

// The groups of two or more books, each in ascending record order, the
// groups ordered by their first book.
QVector<QVector<int>> find(const RecordArray<BookRecord> &books);

} // namespace DuplicateGroups

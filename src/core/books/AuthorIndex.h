#pragma once

#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QStringList>

// The distinct author names of the live books, spelled as in the first live
// record that carries them and sorted in the shared Czech order. The author
// selector, the book window's author box and the author index window all
// show this one list, so position k of the index is entry k of the selector.
class AuthorIndex {
public:
    // Builds the names from the books. `progress` gets i × 100 / (n − 1) for
    // every record i when there are at least two books.
    static QStringList build(const BaseState &base, const ProgressFn &progress = {});
    // Where a name newly given to a book joins the built names (the row it
    // takes), or -1 when it is empty or already listed in any letter case.
    static int placeOf(const QStringList &names, const QString &name);
};

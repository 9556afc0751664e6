#pragma once

#include "core/lookup/FoundBook.h"

#include <QList>
#include <QString>
#include <QStringList>

// What one lookup gathered: the books of every source in the order the
// sources are asked, and for each source that failed one Czech sentence
// naming it and the reason.
struct LookupResult {
    QString isbn;
    QList<FoundBook> books;
    QStringList errors;
};

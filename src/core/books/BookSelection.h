#pragma once

#include "core/storage/BaseState.h"

#include <QString>
#include <QVector>

// Which books the book list holds for the author selector's state: every live
// book for the all-authors entry, otherwise the live books whose author equals
// the selector's text ignoring case and trailing blanks (a typed text or the
// search caption included, which may match nothing).
QVector<int> booksForSelector(const BaseState &base, bool allAuthors, const QString &selectorText);

// The entry of the author selector that stands for all authors.
inline const QString AllAuthorsEntry = QStringLiteral(" >>> Všichni autoři <<< ");

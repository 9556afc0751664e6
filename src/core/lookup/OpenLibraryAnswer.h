#pragma once

#include "core/lookup/FoundBook.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads Open Library's answer to /api/books?bibkeys=ISBN:…&format=json&jscmd=data:
// an object keyed by the requested bibkey whose value describes the book.
namespace OpenLibraryAnswer {

// The request path and query for one ISBN.
QString requestPath(const QString &isbn);
// The books of an answer, in its order; an empty object is no book. False,
// with a Czech reason, when the answer is no JSON object.
bool parse(const QByteArray &json, const QString &sourceName, QList<FoundBook> *books, QString *error);

} // namespace OpenLibraryAnswer

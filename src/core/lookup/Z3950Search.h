#pragma once

#include "core/lookup/FoundBook.h"
#include "core/lookup/LookupSource.h"

#include <QList>
#include <QString>

#include <atomic>

// One search of a Z39.50 catalogue by ISBN (Bib-1 use attribute 7, the
// number and its ISBN-10/13 twin), its MARC21 records decoded and mapped.
// It blocks: the lookup service runs it on a worker thread.
namespace Z3950Search {

struct Outcome {
    QList<FoundBook> books;
    QString error; // Czech, naming the source; empty on success
};

// At most this many records are fetched of one answer.
constexpr int MaxRecords = 10;

// `isbn` must be a valid ISBN. Stops early when `cancelled` is set (the
// outcome is then thrown away by the caller).
Outcome run(const LookupSource &source, const QString &isbn, int timeoutSeconds,
            const std::atomic_bool &cancelled);
// The PQF query for a valid ISBN.
QString query(const QString &isbn);

} // namespace Z3950Search

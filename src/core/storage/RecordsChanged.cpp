/*
 * Builds the announcement of a history step from the RecordChange it made, plus its cause.
 */
#include "core/storage/RecordsChanged.h"

#include "core/storage/RecordChange.h"

RecordsChanged RecordsChanged::of(const RecordChange &change, Cause cause)
{
    return {change.books(), change.writers(), change.changesLiveRecords(), change.changesBookTitlesOrAuthors(), cause};
}

#pragma once

#include "core/lookup/FoundBook.h"

#include <QHash>
#include <QString>
#include <QStringList>

// One entry of a Tellico book collection as the base keeps a book: the
// values of its fields by Tellico's field names ("title", "author",
// "pub_year", …; a field of many values lists them all) turned into the
// book items.
namespace TellicoBook {

struct RatingRange {
    int lowest = 1;
    int highest = 5;
};

using Values = QHash<QString, QStringList>;

// The first author stays the author, the others go into the note before
// the plot and the comments; authors, translators and editors are written
// surname first.
FoundBook map(const Values &values, const RatingRange &rating);

// A Tellico language ("English", "Czech", "čeština") as one of the base's
// languages; an unknown one as written.
QString languageName(const QString &language);
// Tellico's binding ("Hardback", "Paperback", …) as the base writes it.
QString bindingName(const QString &binding);
// A text field that may hold HTML (Tellico writes its long texts so) as
// plain text: line breaks kept, tags dropped, entities read.
QString plainText(const QString &text);

} // namespace TellicoBook

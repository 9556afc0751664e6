#pragma once

#include "core/lookup/FoundBook.h"
#include "core/lookup/MarcRecord.h"

#include <QString>

// Turns a MARC21 bibliographic record into the book items: title, author,
// translator, illustrator, editor, imprint, extent, language, edition,
// series, original title and genre, each in the form the program keeps.
namespace Marc21Mapping {

FoundBook map(const MarcRecord &record, const QString &sourceName);

// "Čapek, Karel, 1890-1938." → "Čapek Karel": surname first, no dates.
QString authorText(const QString &heading);
// A title part without the ISBD punctuation that closes it (" /", " :",
// " ;", " =", a final full stop or comma).
QString trimIsbd(const QString &text);
// The first four-digit year in a text ("c1999", "[2005?]").
QString firstYear(const QString &text);
// The page count of an extent (300 $a): the number written before "s." or
// "p." ("[8] s., 240 s." is 240; a bracketed count only when no other
// stands), empty when the extent names none.
QString pagesText(const QString &extent);
// A MARC language code as one of the built-in language names: a code
// outside the list becomes the list's "other language" entry; no code none.
QString languageName(const QString &code);
// The built-in genre a subject or form heading names, or empty.
QString genreName(const QString &heading);

} // namespace Marc21Mapping

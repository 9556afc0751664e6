#pragma once

#include <QString>
#include <QStringView>

// The room a note box's text takes in its fixed-width record field: the box
// keeps line breaks as single line feeds, the record as CR LF.
namespace NoteText {

// The record's text as the box shows it: every CR LF or lone CR becomes a
// line feed.
QString noteForBox(const QString &recordText);
// The box's text as the record keeps it: every line break becomes CR LF.
QString noteForRecord(const QString &boxText);

// The characters a box text takes in the record: a line break takes two.
int recordLength(QStringView boxText);

// An insertion of `added` characters at `position` made the box text
// `boxText`. Returns how many of the inserted characters, counted back from
// the insertion's end, must go so the whole text takes at most `limit`
// characters in the record: 0 when it fits, never more than `added`, and
// never half of a surrogate pair.
int insertionExcess(QStringView boxText, int position, int added, int limit);

} // namespace NoteText

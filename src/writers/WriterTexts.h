#pragma once

#include <QString>

// How the writer window's boxes and the writer record hand text to each
// other: the note's line ends and the name a picked photo is kept under.
namespace WriterTexts {

// The note box holds at most as many characters as the record's field.
constexpr int NoteBoxLength = 1024;

// The record keeps line ends as CR LF, the box as single line feeds.
QString noteForBox(const QString &recordText);
QString noteForRecord(const QString &boxText);

// The bare name under which a picked photo is kept and recorded: its file
// name as the record can hold it (cp1250, at most 256 characters), so the
// copy and the record always agree.
QString photoName(const QString &sourcePath);

} // namespace WriterTexts

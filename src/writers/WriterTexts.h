#pragma once

#include "storage/Records.h"

#include <QString>
#include <QStringView>

// How the writer window's boxes and the writer record hand text to each
// other: the note's line ends, the room a box may fill and the name a
// picked photo is kept under.
namespace WriterTexts {

// The widths of the fields the window's boxes edit.
constexpr int LifeDatesLength = int(decltype(WriterRecord::lifeDates)::width);
constexpr int NoteLength = int(decltype(WriterRecord::note)::width);
constexpr int TitleLength = int(decltype(WriterRecord::books)::value_type::width);

// The record keeps line ends as CR LF, the box as single line feeds.
QString noteForBox(const QString &recordText);
QString noteForRecord(const QString &boxText);

// The bare name under which a picked photo is kept and recorded: its file
// name as the record can hold it (cp1250, at most 256 characters), so the
// copy and the record always agree.
QString photoName(const QString &sourcePath);

} // namespace WriterTexts

#pragma once

#include "core/storage/Records.h"

// The room each of the writer window's boxes may fill in the writer record.
namespace WriterTexts {

// The widths of the fields the window's boxes edit.
constexpr int LifeDatesLength = int(decltype(WriterRecord::lifeDates)::width);
constexpr int NoteLength = int(decltype(WriterRecord::note)::width);
constexpr int TitleLength = int(decltype(WriterRecord::books)::value_type::width);

} // namespace WriterTexts

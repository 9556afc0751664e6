#pragma once

#include "core/import/ImportedBook.h"

// Reads a file of MARC 21 bibliographic records, ISO 2709 or MARCXML (a
// collection or a single record), mapped as the ISBN lookup maps records.
namespace MarcFileReader {

// False, with a Czech reason in `error`, when the bytes hold no MARC record
// at all; records that cannot be decoded become problems of `file`.
bool read(const QByteArray &bytes, ImportedFile *file, QString *error);

} // namespace MarcFileReader

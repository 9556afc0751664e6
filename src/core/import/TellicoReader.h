#pragma once

#include "core/import/ImportedBook.h"
#include "core/import/ZipReader.h"

#include <QByteArray>

// Reads a Tellico book collection: a .tc zip archive holding tellico.xml and
// its images/, or the plain XML.
namespace TellicoReader {

// The books of the collection at `path`. False, with a Czech reason in
// `error`, when the file is no Tellico book collection or is refused (an
// unsafe entry name, an archive that unpacks beyond a sane size).
bool read(const QString &path, ImportedFile *file, QString *error);

// The same for a collection already in memory, unpacked within `limits`.
bool readBytes(const QByteArray &bytes, ImportedFile *file, QString *error, const ZipReader::Limits &limits = {});

// The largest collection file the import opens at all.
constexpr qint64 MaxFileBytes = qint64(1) << 30;

} // namespace TellicoReader

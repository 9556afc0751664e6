/*
 * Reads an import file into books. The bytes are loaded within a size limit, and the format is
 * taken from the request or recognised from the first 8192 bytes. The matching reader then fills
 * the result. A CSV file is parsed into a cell table, kept for a preview, and then mapped to books
 * through the request's column targets. A Tellico file is read again from its path by its own
 * reader.
 */
#include "core/import/ImportSource.h"

#include "core/import/CsvColumns.h"
#include "core/import/MarcFileReader.h"
#include "core/import/TellicoReader.h"

#include <QFile>

namespace ImportSource {

bool readBytes(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Soubor „%1“ nelze otevřít: %2").arg(path, file.errorString());
        return false;
    }
    // Refused by its reported size, before anything is read.
    if (file.size() > MaxFileSize) {
        *error = QStringLiteral("Soubor „%1“ je pro import příliš velký (víc než %2 MB).")
                     .arg(path)
                     .arg(MaxFileSize >> 20);
        return false;
    }
    *bytes = file.read(MaxFileSize + 1);
    if (bytes->size() > MaxFileSize || file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Soubor „%1“ nelze přečíst.").arg(path);
        return false;
    }
    return true;
}

bool read(const Request &request, Result *result, QString *error)
{
    *result = Result();
    QByteArray bytes;
    if (!readBytes(request.path, &bytes, error))
        return false;
    // value_or evaluates recognise even when a format is given.
    result->format = request.format.value_or(ImportFormats::recognise(bytes.left(8192)));
    switch (result->format) {
    case ImportFormat::Tellico:
        // The loaded bytes are freed, since the Tellico reader opens the file itself.
        bytes.clear();
        return TellicoReader::read(request.path, &result->file, error);
    case ImportFormat::Marc:
        return MarcFileReader::read(bytes, &result->file, error);
    case ImportFormat::Csv:
        break;
    }
    if (!CsvReader::read(bytes, &result->table, error))
        return false;
    result->file = CsvColumns::books(result->table, CsvColumns::targets(result->table.header, request.columns));
    return true;
}

} // namespace ImportSource

#include "core/import/MarcFileReader.h"

namespace MarcFileReader {

bool read(const QByteArray &, ImportedFile *, QString *error)
{
    // Replaced by the MARC file reader.
    *error = QStringLiteral("Soubory MARC zatím nelze číst.");
    return false;
}

} // namespace MarcFileReader

#include "core/import/TellicoReader.h"


namespace TellicoReader {

bool read(const QString &, ImportedFile *, QString *error)
{
    // Replaced by the collection reader.
    *error = QStringLiteral("Sbírky programu Tellico zatím nelze číst.");
    return false;
}

} // namespace TellicoReader

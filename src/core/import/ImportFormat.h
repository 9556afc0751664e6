#pragma once

#include <QByteArray>
#include <QString>

// The kinds of file the import reads, recognised by their content.
enum class ImportFormat { Csv, Tellico, Marc };

namespace ImportFormats {

// The kind of the file whose first bytes are `head` (a few kilobytes are
// enough): a zip archive or XML with a Tellico root is a Tellico collection,
// MARCXML or an ISO 2709 leader is MARC, anything else is read as CSV.
ImportFormat recognise(const QByteArray &head);
// The format's name as the command line writes it ("csv", "tellico", "marc").
QString name(ImportFormat format);
// The format of a --format value; false for an unknown name.
bool fromName(const QString &name, ImportFormat *format);

} // namespace ImportFormats

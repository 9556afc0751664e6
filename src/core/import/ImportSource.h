#pragma once

#include "core/import/CsvReader.h"
#include "core/import/ImportFormat.h"
#include "core/import/ImportedBook.h"

#include <QHash>
#include <QString>

#include <optional>

// An import file read whole into books, whatever its format: the one way in
// for the command line and the wizard.
namespace ImportSource {

// Larger files are refused before they are read.
constexpr qint64 MaxFileSize = qint64(512) << 20;

// The file's bytes; false with a Czech reason when it cannot be read.
bool readBytes(const QString &path, QByteArray *bytes, QString *error);

struct Request {
    QString path;
    std::optional<ImportFormat> format;  // recognised by content when not given
    QHash<QString, int> columns;         // CSV: folded header → item (-1: left out)
};

struct Result {
    ImportFormat format = ImportFormat::Csv;
    CsvTable table; // the CSV's cells, for a preview
    ImportedFile file;
};

// False with a Czech reason when the file is no file of its format.
bool read(const Request &request, Result *result, QString *error);

} // namespace ImportSource

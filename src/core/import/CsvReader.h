#pragma once

#include "core/import/ImportedBook.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// A spreadsheet's rows as a CSV or TSV file holds them: the header line and
// the cells of every following row, with the physical line each row starts
// on. Rows that cannot be read are problems, not rows.
struct CsvTable {
    struct Row {
        int line = 0;
        QStringList cells;
    };

    QString encoding; // "UTF-8", "UTF-16LE", "UTF-16BE" or "windows-1250"
    QChar separator;
    QStringList header;
    QList<Row> rows;
    QList<ImportProblem> problems;
};

// Reads CSV and TSV files as spreadsheets and library programs write them:
// the encoding found (UTF-8 with or without a byte order mark, UTF-16 with
// one, otherwise cp1250, the Czech spreadsheet default), the separator found
// (comma, semicolon or tab) from the header line and the lines after it,
// RFC 4180 quoting with doubled quotes and line breaks inside quotes, and the
// spreadsheet's text form ="0451526538" read as its text.
namespace CsvReader {

// A cell longer than this makes its row unreadable; the file is read on
// without keeping the cell, so a hostile file cannot fill the memory.
constexpr qsizetype MaxCellLength = 65536;
constexpr int MaxColumns = 512;

// The table of the file's bytes. False, with a Czech reason in `error`, when
// the bytes are no text table at all (empty, binary, no header).
bool read(const QByteArray &bytes, CsvTable *table, QString *error);

// The file's text and the name of the encoding it was found in.
QString decode(const QByteArray &bytes, QString *encoding);

// The separator the text's header line and the lines after it agree on.
QChar findSeparator(QStringView text);

} // namespace CsvReader

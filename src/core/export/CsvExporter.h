#pragma once

#include "core/export/ExportOptions.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QByteArray>
#include <QStringView>
#include <QVector>

// Writes the filter table as a CSV file any spreadsheet or catalogue reads:
// UTF-8 with a byte order mark, the item names as the header row, one line
// per table row, fields separated by commas and quoted as RFC 4180 says,
// lines ended by CR LF. Values are the books' exact texts; an empty item
// stays empty. The file replaces the old one only once it is whole.
class CsvExporter {
public:
    CsvExporter(const BaseState &base, const ExportOptions &options, const AtomicFileFactory &factory = {});

    ExportResult ExportDoCsv(const QVector<int> &records, const ProgressFn &progress = {});

    // One field as the file holds it: quoted, with its quotes doubled, when
    // it holds a comma, a quote, a line break or blanks at either end.
    static void appendField(QByteArray &line, QStringView text);

private:
    void appendRow(const QStringList &values);
    bool flush(bool always);

    const BaseState &m_base;
    ExportOptions m_options;
    AtomicFileFactory m_factory;
    std::unique_ptr<AtomicFile> m_file;
    QByteArray m_block;
};

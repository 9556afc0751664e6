#pragma once

#include "core/export/ExportOptions.h"
#include "core/export/WorkbookWriter.h"
#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVector>

#include <vector>

// Writes the filter table into the first sheet of an Excel 97–2003 workbook:
// the title in B2, the item names in row 4 from column B, one row per table
// row below, every value a text.
class XlsExporter {
public:
    // Rows 1 to 4 hold the title and the names, so a sheet leaves room for
    // this many table rows; column A stays free.
    static constexpr int MaxTableRows = WorkbookWriter::MaxRows - 4;
    static constexpr int MaxItems = WorkbookWriter::MaxColumns - 1;

    // Room that cellText() reuses from cell to cell, so a pass over a whole
    // table makes no string per cell.
    struct CellBuffer
    {
        std::vector<char16_t> characters;
        QByteArray cleaned;
        QString number;
    };

    XlsExporter(const BaseState &base, const ExportOptions &options);

    // A table the sheet cannot hold is refused before anything is written.
    ExportResult ExportDoXls(const QVector<int> &records, const ProgressFn &progress = {});

    // The value of an item for a book: the note whole, an empty value as the
    // missing-item text; null for an item without a value (the cover). The
    // view points into `buffer` or the options and holds until the buffer's
    // next use.
    QStringView cellText(const BookRecord *book, int item, CellBuffer &buffer) const;

private:
    const BaseState &m_base;
    ExportOptions m_options;
};

#pragma once

#include "core/export/ExportOptions.h"
#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QString>
#include <QVector>

// Writes the filter table as an Excel 2007+ workbook (.xlsx) through
// libxlsxwriter: one sheet named after the base, the item names as a bold,
// frozen header row with an autofilter, one row per table row below, the
// numeric items as numbers, the columns as wide as their texts (up to a
// cap). The workbook is written under a temporary name in the target's
// folder and renamed into place only when whole.
class XlsxExporter {
public:
    // The format's own limits: a sheet of 1,048,576 rows (one of them the
    // header) and 16,384 columns; a cell of 32,767 characters.
    static constexpr int MaxTableRows = 1048576 - 1;
    static constexpr int MaxItems = 16384;
    static constexpr int MaxCellLength = 32767;
    // The widest a column is made, in characters.
    static constexpr int MaxColumnWidth = 60;

    XlsxExporter(const BaseState &base, const ExportOptions &options);

    ExportResult ExportDoXlsx(const QVector<int> &records, const ProgressFn &progress = {});

    // A sheet name Excel accepts made from the base's name: without
    // []:*?/\ and apostrophes at either end, at most 31 characters,
    // "Knihy" when nothing is left.
    static QString sheetName(const QString &baseName);

private:
    const BaseState &m_base;
    ExportOptions m_options;
};

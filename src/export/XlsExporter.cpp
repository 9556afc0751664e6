/*
 * Exports a book list as an Excel worksheet. Lists over MaxTableRows rows or MaxItems columns are
 * refused before anything is built. Otherwise it fills a WorkbookWriter with the title, a heading
 * row and one row per record, and writes the workbook in one step.
 */
#include "export/XlsExporter.h"

#include "search/ItemText.h"
#include "storage/ItemNames.h"

XlsExporter::XlsExporter(const BaseState &base, const ExportOptions &options) : m_base(base), m_options(options) {}

QString XlsExporter::value(const BookRecord *book, int item) const
{
    // An item without text gives an empty cell, while a missing book or an empty text gives the
    // missing text.
    if (!itemHasText(item))
        return {};
    const QString text = book ? itemText(*book, item) : QString();
    return text.isEmpty() ? m_options.missingText : text;
}

ExportResult XlsExporter::ExportDoXls(const QVector<int> &records, const ProgressFn &progress)
{
    ExportResult result;
    result.title = ExportTexts::FailureTitle;
    if (records.size() > MaxTableRows) {
        result.message = ExportTexts::tooManyRows(int(records.size()), MaxTableRows);
        return result;
    }
    if (m_options.items.size() > MaxItems) {
        result.message = ExportTexts::tooManyColumns(int(m_options.items.size()), MaxItems);
        return result;
    }

    WorkbookWriter workbook;
    // Reserves one cell per item for each record and for the heading row, plus one for the title.
    workbook.reserve(1 + m_options.items.size() * (records.size() + 1));
    // The title goes at row 1, column 1, the headings on row 3 and record k on row 4 + k, so row 2
    // stays empty and the tenth record (k = 9) lands on row 13.
    workbook.setCell(1, 1, m_options.title);
    for (int j = 0; j < m_options.items.size(); ++j) {
        const int item = m_options.items[j];
        workbook.setCell(3, 1 + j, Item::isValid(item) ? ItemNames().at(item) : QString());
    }
    const qsizetype n = records.size();
    for (qsizetype k = 0; k < n; ++k) {
        const BookRecord *book = exportedBook(m_base, records[k]);
        for (int j = 0; j < m_options.items.size(); ++j)
            workbook.setCell(4 + int(k), 1 + j, value(book, m_options.items[j]));
        if (progress)
            progress(double(k + 1) * 100.0 / double(n));
    }
    if (!workbook.write(m_options.resultFile)) {
        result.message = ExportTexts::CannotCreate;
        result.detail = m_options.resultFile + QStringLiteral(": ") + workbook.errorString();
        return result;
    }
    result.ok = true;
    result.message = ExportTexts::XlsSaved;
    result.title = ExportTexts::SuccessTitle;
    return result;
}

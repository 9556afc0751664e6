/*
 * Turns a list of record numbers into a one-sheet .xls workbook through WorkbookWriter: the title
 * in B2, the item names along row 4 from column B, and one row per record below, every value a
 * text. Both size limits are checked before any cell is set, so a table that is too large writes
 * nothing. cellText() fills one reused CellBuffer for every cell, so the row loop makes no string
 * per cell.
 */
#include "core/export/XlsExporter.h"

#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"

#include <array>

namespace {

// The code page's characters, looked up without a call per byte.
const std::array<char16_t, 256> &cp1250Characters()
{
    // Built on the first call only, by asking Cp1250 for each of the 256 byte values; later calls
    // return the same table.
    static const std::array<char16_t, 256> characters = [] {
        std::array<char16_t, 256> table{};
        for (int byte = 0; byte < 256; ++byte)
            table[std::size_t(byte)] = Cp1250::toUnicode(static_cast<unsigned char>(byte)).unicode();
        return table;
    }();
    return characters;
}

} // namespace

XlsExporter::XlsExporter(const BaseState &base, const ExportOptions &options) : m_base(base), m_options(options) {}

QStringView XlsExporter::cellText(const BookRecord *book, int item, CellBuffer &buffer) const
{
    // An item without a value gives an empty view, which leaves its cell empty.
    if (!itemHasText(item))
        return {};
    if (!book)
        return m_options.missingText;
    QStringView text;
    switch (item) {
    case Item::Rating:
    case Item::Pages:
    case Item::Part:
        buffer.number = itemText(*book, item);
        text = buffer.number;
        break;
    default: {
        // Exact text, when the book has it for this item, takes the place of the code-page bytes.
        if (!book->exact.isEmpty() && BookTexts::hasExactText(*book, item)) {
            buffer.number = BookTexts::text(*book, item);
            text = buffer.number;
            break;
        }
        // The text items read as itemText() reads them, decoded straight
        // into the buffer.
        const QByteArrayView bytes = visibleBytes(textItemBytes(*book, item), buffer.cleaned);
        // The buffer only ever grows, so once the longest text has passed no cell allocates; the
        // view below covers just this text's bytes.size() characters.
        if (buffer.characters.size() < std::size_t(bytes.size()))
            buffer.characters.resize(std::size_t(bytes.size()));
        const auto &characters = cp1250Characters();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            buffer.characters[std::size_t(i)] = characters[static_cast<unsigned char>(bytes[i])];
        text = QStringView(buffer.characters.data(), bytes.size());
        break;
    }
    }
    return text.isEmpty() ? QStringView(m_options.missingText) : text;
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
    // One title cell, one name per item, and one cell per item and record: 3 items and 10 records
    // reserve 1 + 3 × 11 = 34 cells.
    workbook.reserve(1 + m_options.items.size() * (records.size() + 1));
    workbook.setCell(1, 1, m_options.title);
    for (int j = 0; j < m_options.items.size(); ++j) {
        const int item = m_options.items[j];
        workbook.setCell(3, 1 + j, itemName(item));
    }
    CellBuffer buffer;
    const qsizetype n = records.size();
    for (qsizetype k = 0; k < n; ++k) {
        const BookRecord *book = exportedBook(m_base, records[k]);
        for (int j = 0; j < m_options.items.size(); ++j)
            workbook.setCell(4 + int(k), 1 + j, cellText(book, m_options.items[j], buffer));
        if (progress)
            progress(double(k + 1) * 100.0 / double(n));
    }
    // On failure the detail names the target file followed by the writer's own error text.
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

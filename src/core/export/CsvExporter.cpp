/*
 * Builds the CSV in a memory block that starts with the byte order mark and a header row of item
 * names, followed by one row per record. The block is written to the atomic file whenever it
 * reaches 1 MiB, and once more at the end before commit(). A failed open, write or commit cancels
 * the file and reports the path with the failure's description.
 */
#include "core/export/CsvExporter.h"

#include "core/export/ExportValue.h"
#include "core/items/ItemNames.h"

namespace {

// Written to the file whenever this much has gathered.
constexpr qsizetype BlockSize = 1 << 20;

bool needsQuotes(QStringView text)
{
    // An empty field stays unquoted; appendRow() handles the row made of one empty field.
    if (text.isEmpty())
        return false;
    // isSpace() also catches tabs and other Unicode blanks at either end.
    if (text.front().isSpace() || text.back().isSpace())
        return true;
    for (QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

} // namespace

CsvExporter::CsvExporter(const BaseState &base, const ExportOptions &options, const AtomicFileFactory &factory)
    : m_base(base), m_options(options), m_factory(factory ? factory : defaultAtomicFileFactory())
{
}

void CsvExporter::appendField(QByteArray &line, QStringView text)
{
    if (!needsQuotes(text)) {
        line += text.toUtf8();
        return;
    }
    line += '"';
    // The quote doubling works on the UTF-8 bytes, where a quote is a single byte: a"b becomes
    // "a""b".
    line += text.toUtf8().replace("\"", "\"\"");
    line += '"';
}

void CsvExporter::appendRow(const QStringList &values)
{
    // A line of one empty field would be a blank line, which readers skip.
    if (values.size() == 1 && values.first().isEmpty()) {
        m_block += "\"\"\r\n";
        return;
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_block += ',';
        appendField(m_block, values.at(i));
    }
    m_block += "\r\n";
}

bool CsvExporter::flush(bool always)
{
    if (m_block.isEmpty() || (!always && m_block.size() < BlockSize))
        return true;
    // The block is cleared even when the write fails; the caller then cancels the file.
    const bool written = m_file->write(m_block.constData(), m_block.size());
    m_block.clear();
    return written;
}

ExportResult CsvExporter::ExportDoCsv(const QVector<int> &records, const ProgressFn &progress)
{
    ExportResult result;
    result.title = ExportTexts::FailureTitle;
    if (m_options.items.isEmpty()) {
        result.message = ExportTexts::NoItems;
        return result;
    }
    const auto failed = [&] {
        m_file->cancel();
        result.message = ExportTexts::CannotCreate;
        result.detail = m_options.resultFile + QStringLiteral(": ") + m_file->failure().description;
        return result;
    };
    m_file = m_factory(m_options.resultFile);
    if (!m_file->open())
        return failed();

    // The extra quarter gives room for the row that pushes the block past the flush threshold, so
    // it rarely reallocates.
    m_block.reserve(BlockSize + BlockSize / 4);
    m_block = "\xEF\xBB\xBF";
    QStringList values;
    for (int item : std::as_const(m_options.items))
        values.append(itemName(item));
    appendRow(values);

    const qsizetype n = records.size();
    for (qsizetype k = 0; k < n; ++k) {
        // A null book gives an empty value in every column, so the row still appears.
        const BookRecord *book = exportedBook(m_base, records[k]);
        values.clear();
        for (int item : std::as_const(m_options.items))
            values.append(ExportValue::text(book, item));
        appendRow(values);
        if (!flush(false))
            return failed();
        if (progress)
            progress(double(k + 1) * 100.0 / double(n));
    }
    if (!flush(true) || !m_file->commit())
        return failed();
    result.ok = true;
    result.title = ExportTexts::SuccessTitle;
    result.message = ExportTexts::CsvSaved;
    return result;
}

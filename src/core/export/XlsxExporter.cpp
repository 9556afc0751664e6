/*
 * Writes the record table as an .xlsx workbook with libxlsxwriter, first under a temporary name
 * beside the target, which is renamed over the target only after workbook_close succeeds.
 * ExportDoXlsx checks the limits, writes a bold header in row 0 and then one row per record, while
 * tracking each column's longest text to size the columns at the end. Every write loop stops at
 * the first libxlsxwriter error, and that error becomes the failure detail. sheetName() turns the
 * base's name into a sheet name Excel accepts.
 */
#include "core/export/XlsxExporter.h"

#include "core/export/ExportValue.h"
#include "core/items/ItemNames.h"
#include "core/storage/FixedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Used when the cleaned base name leaves nothing, or leaves the name Excel reserves.
const QString DefaultSheetName = QStringLiteral("Knihy");
constexpr int SheetNameLength = 31;

// A cell's text as libxlsxwriter takes it; a text beyond the format's cell
// cut at the last whole character that fits.
QByteArray cellBytes(const QString &text)
{
    // The limit is counted in UTF-16 units; if unit 32767 would be the first half of a surrogate
    // pair, the cut moves back to 32766 so no half character is written.
    if (text.size() <= XlsxExporter::MaxCellLength)
        return text.toUtf8();
    qsizetype length = XlsxExporter::MaxCellLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length).toUtf8();
}

// Files the workbook may replace keep their permissions; new ones get the
// usual read for everyone, write for the owner.
void givePermissions(const QString &temporary, const QString &target)
{
    // When the target already exists, its permissions are copied, so replacing it changes none of
    // them.
    const QFileInfo existing(target);
    QFile::setPermissions(temporary, existing.exists()
                                         ? existing.permissions()
                                         : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                               QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

XlsxExporter::XlsxExporter(const BaseState &base, const ExportOptions &options) : m_base(base), m_options(options) {}

QString XlsxExporter::sheetName(const QString &baseName)
{
    // Besides these seven characters, every control character below 0x20 is dropped.
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    QString name;
    for (QChar c : baseName) {
        if (!forbidden.contains(c) && c.unicode() >= 0x20)
            name += c;
    }
    name = name.trimmed();
    // Leading apostrophes are removed after trimming, so "  'Moje knihy" starts with "M".
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    // Excel counts characters; a letter outside the basic plane is one.
    QString kept;
    int characters = 0;
    // `characters` counts code points, not units: a surrogate pair is copied whole and counts
    // once, so 31 emoji keep 62 UTF-16 units.
    for (qsizetype i = 0; i < name.size() && characters < SheetNameLength; ++i, ++characters) {
        kept += name.at(i);
        if (name.at(i).isHighSurrogate() && i + 1 < name.size())
            kept += name.at(++i);
    }
    // Cutting can leave a space or apostrophe at the end again, so both are chopped after the cut.
    while (kept.endsWith(u'\'') || kept.endsWith(u' '))
        kept.chop(1);
    // Excel keeps "History" for itself.
    if (kept.isEmpty() || kept.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0)
        return DefaultSheetName;
    return kept;
}

ExportResult XlsxExporter::ExportDoXlsx(const QVector<int> &records, const ProgressFn &progress)
{
    ExportResult result;
    result.title = ExportTexts::FailureTitle;
    // Without at least one item, the autofilter's last column below would be columns - 1 = -1.
    if (m_options.items.isEmpty()) {
        result.message = ExportTexts::NoItems;
        return result;
    }
    if (records.size() > MaxTableRows) {
        result.message = ExportTexts::tooManyRows(int(records.size()), MaxTableRows);
        return result;
    }
    if (m_options.items.size() > MaxItems) {
        result.message = ExportTexts::tooManyColumns(int(m_options.items.size()), MaxItems);
        return result;
    }
    const auto failed = [&](const QString &reason) {
        result.message = ExportTexts::CannotCreate;
        result.detail = m_options.resultFile + QStringLiteral(": ") + reason;
        return result;
    };

    // The workbook goes to a temporary name beside the target, so a failure
    // leaves nothing half-written under the target's name.
    const QFileInfo target(m_options.resultFile);
    // The template puts a hidden name in the target's own folder, so the final rename stays within
    // one directory; QTemporaryFile fills in the XXXXXX.
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() +
                                                            QStringLiteral(".XXXXXX")));
    if (!temporary.open())
        return failed(temporary.errorString());
    // Closed so libxlsxwriter can open the file by name; the QTemporaryFile object still owns the
    // file and deletes it on every failure return below.
    temporary.close();
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());

    lxw_workbook_options workbookOptions{};
    // In constant-memory mode libxlsxwriter writes each row as it comes, so rows must arrive in
    // ascending order, as the header-then-records loops keep them; zip64 allows a very large
    // archive.
    workbookOptions.constant_memory = LXW_TRUE;
    workbookOptions.use_zip64 = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(temporaryName.constData(), &workbookOptions);
    if (!workbook)
        return failed(QStringLiteral("libxlsxwriter"));

    // The properties point into this QByteArray, which lives until the function returns.
    const QByteArray title = m_options.title.toUtf8();
    lxw_doc_properties properties{};
    if (!title.isEmpty()) {
        properties.title = const_cast<char *>(title.constData());
        workbook_set_properties(workbook, &properties);
    }
    const QByteArray sheet = sheetName(CleanFixed(m_base.header.name)).toUtf8();
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheet.constData());
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);

    const int columns = int(m_options.items.size());
    // A column starts at its name's length + 1 and grows to its longest value; the width set later
    // adds 2 and is capped at 60. "Autor" with a longest value of 10 characters gives 12.
    std::vector<qsizetype> widths(std::size_t(columns), 0);
    lxw_error error = LXW_NO_ERROR;
    for (int j = 0; j < columns && error == LXW_NO_ERROR; ++j) {
        const QString name = itemName(m_options.items[j]);
        widths[std::size_t(j)] = name.size() + 1;
        error = worksheet_write_string(worksheet, 0, lxw_col_t(j), name.toUtf8().constData(), bold);
    }
    const qsizetype n = records.size();
    for (qsizetype k = 0; k < n && error == LXW_NO_ERROR; ++k) {
        const BookRecord *book = exportedBook(m_base, records[k]);
        const auto row = lxw_row_t(k + 1);
        for (int j = 0; j < columns && error == LXW_NO_ERROR; ++j) {
            const int item = m_options.items[j];
            // An empty value writes no cell and leaves the width unchanged.
            const QString text = ExportValue::text(book, item);
            if (text.isEmpty())
                continue;
            widths[std::size_t(j)] = std::max(widths[std::size_t(j)], text.size());
            // Only a number item whose text wholeNumber() accepts becomes a numeric cell; any
            // other text in such an item is written as a string.
            const std::optional<double> number =
                ExportValue::isNumberItem(item) ? ExportValue::wholeNumber(text) : std::nullopt;
            if (number)
                error = worksheet_write_number(worksheet, row, lxw_col_t(j), *number, nullptr);
            else
                error = worksheet_write_string(worksheet, row, lxw_col_t(j), cellBytes(text).constData(), nullptr);
        }
        if (progress)
            progress(double(k + 1) * 100.0 / double(n));
    }
    if (error == LXW_NO_ERROR) {
        worksheet_freeze_panes(worksheet, 1, 0);
        // Rows 0..n cover the header and every record row; columns 0..columns-1 cover every item.
        error = worksheet_autofilter(worksheet, 0, 0, lxw_row_t(n), lxw_col_t(columns - 1));
    }
    for (int j = 0; j < columns && error == LXW_NO_ERROR; ++j) {
        const double width = double(std::min<qsizetype>(widths[std::size_t(j)] + 2, MaxColumnWidth));
        error = worksheet_set_column(worksheet, lxw_col_t(j), lxw_col_t(j), width, nullptr);
    }
    // Closing writes the file; it frees the workbook whatever happened.
    const lxw_error closed = workbook_close(workbook);
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        return failed(QString::fromUtf8(lxw_strerror(error)));

    // Set before the rename, so the file never appears under the target's name with the
    // temporary's owner-only permissions.
    givePermissions(temporary.fileName(), target.absoluteFilePath());
    // When this fails, errno's text becomes the detail, and the temporary is removed as the
    // function returns.
    if (std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    // The file now lives under the target's name, so the temporary object is told not to remove
    // anything.
    temporary.setAutoRemove(false);
    result.ok = true;
    result.title = ExportTexts::SuccessTitle;
    result.message = ExportTexts::XlsxSaved;
    return result;
}

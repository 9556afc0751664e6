/*
 * Runs the four export commands through one function, runExport, which differs by format only in
 * the options it accepts and in the exporter it calls. The path is: parse the options, let
 * ExportedBooks::select open the base and choose the records and columns, fill ExportOptions, then
 * call one exporter and print its message.
 */
#include "cli/ExportCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/ExportedBooks.h"
#include "core/export/CsvExporter.h"
#include "core/export/HtmlExporter.h"
#include "core/export/XlsExporter.h"
#include "core/export/XlsxExporter.h"

namespace {

enum class Format { Html, Xls, Csv, Xlsx };

int runExport(const Command &command, Format format, const QStringList &args, QTextStream &out, QTextStream &err)
{
    // The accepted options follow the format. --title is refused for CSV, --missing is accepted
    // only for HTML and XLS, and --border with the three flags only for HTML. An option outside
    // the list ends in a "Neznámá volba" usage error.
    QStringList valueOptions = ExportedBooks::options();
    // CSV and .xlsx leave empty items empty; CSV has no place for a title.
    if (format != Format::Csv)
        valueOptions << QStringLiteral("title");
    if (format == Format::Html || format == Format::Xls)
        valueOptions << QStringLiteral("missing");
    QStringList flags{ForceOption};
    if (format == Format::Html) {
        valueOptions << QStringLiteral("border");
        flags << QStringLiteral("note-pages") << QStringLiteral("new-window") << QStringLiteral("back-link");
    }
    const CommandLine line(args, valueOptions, flags);
    if (!line.isValid())
        return usageError(command, line.error(), err);
    // Exactly two positional arguments: the base folder (read by select) and the result file.
    if (line.positional().size() != 2)
        return usageError(command, {}, err);

    BaseState base;
    ExportedBooks::Selection selection;
    if (const int refused = ExportedBooks::select(command, line, base, &selection, err); refused != Command::Success)
        return refused;

    ExportOptions options;
    options.items = selection.items;
    options.resultFile = line.positional().at(1);
    options.title = line.value(QStringLiteral("title"));
    // Options a format does not accept keep these defaults: the standard missing text and a border
    // of "1".
    options.missingText = line.value(QStringLiteral("missing"), ExportTexts::MissingNotAvailable);
    options.borderText = line.value(QStringLiteral("border"), QStringLiteral("1"));
    options.notePages = line.isSet(QStringLiteral("note-pages"));
    options.newWindow = line.isSet(QStringLiteral("new-window"));
    options.backLink = line.isSet(QStringLiteral("back-link"));

    const QVector<int> &records = selection.records;
    // The lambda lets the result stay const. Xlsx breaks out of the switch to the last return, so
    // every path returns a value.
    const ExportResult result = [&] {
        switch (format) {
        case Format::Html:
            return HtmlExporter(base, options).ExportDoHtml(records);
        case Format::Xls:
            return XlsExporter(base, options).ExportDoXls(records);
        case Format::Csv:
            return CsvExporter(base, options).ExportDoCsv(records);
        case Format::Xlsx:
            break;
        }
        return XlsxExporter(base, options).ExportDoXlsx(records);
    }();
    // On failure the message and any detail go to err with Failure; on success only the message
    // goes to out.
    if (!result.ok) {
        err << result.message << Qt::endl;
        if (!result.detail.isEmpty())
            err << result.detail << Qt::endl;
        return Command::Failure;
    }
    out << result.message << Qt::endl;
    return Command::Success;
}

} // namespace

int ExportHtmlCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return runExport(*this, Format::Html, args, out, err);
}

int ExportXlsCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return runExport(*this, Format::Xls, args, out, err);
}

int ExportCsvCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return runExport(*this, Format::Csv, args, out, err);
}

int ExportXlsxCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return runExport(*this, Format::Xlsx, args, out, err);
}

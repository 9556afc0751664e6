#include "cli/ExportCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "core/books/BookSelection.h"
#include "core/export/CsvExporter.h"
#include "core/export/HtmlExporter.h"
#include "core/export/XlsExporter.h"
#include "core/export/XlsxExporter.h"
#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/search/BookSearch.h"
#include "core/search/FilterTableModel.h"
#include "core/search/FilterTexts.h"
#include "core/storage/BaseLoader.h"

namespace {

enum class Format { Html, Xls, Csv, Xlsx };

// "N" or "N:desc" / "N:asc" naming an item that has a column.
bool parseSort(const QString &text, int *item, Qt::SortOrder *order)
{
    const QStringList parts = text.split(u':');
    if (parts.size() > 2)
        return false;
    bool ok = false;
    *item = parts.first().trimmed().toInt(&ok);
    if (!ok || !itemHasText(*item))
        return false;
    *order = Qt::AscendingOrder;
    if (parts.size() == 2) {
        const QString direction = parts.at(1).trimmed().toLower();
        if (direction == QStringLiteral("desc"))
            *order = Qt::DescendingOrder;
        else if (direction != QStringLiteral("asc"))
            return false;
    }
    return true;
}

int runExport(const Command &command, Format format, const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList valueOptions{QStringLiteral("items"), QStringLiteral("author"), QStringLiteral("search"),
                             QStringLiteral("in"), QStringLiteral("sort")};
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
    if (line.positional().size() != 2)
        return usageError(command, {}, err);

    bool ok = true;
    const bool chosenItems = line.isSet(QStringLiteral("items"));
    const QList<int> items = line.itemList(QStringLiteral("items"), &ok);
    if (!ok || items.contains(int(Item::CoverImage)))
        return usageError(command, QStringLiteral("Položky jsou čísla 0 až 25 oddělená čárkou; obal knihy (13) "
                                                  "se nevypisuje."), err);
    if (line.isSet(QStringLiteral("search")) != line.isSet(QStringLiteral("in")))
        return usageError(command, QStringLiteral("Volby --search a --in patří k sobě."), err);
    const QList<int> areas = line.itemList(QStringLiteral("in"), &ok);
    if (!ok || !std::all_of(areas.begin(), areas.end(), Item::isSearchable))
        return usageError(command, QStringLiteral("Hledat lze jen v položkách 0–5, 7, 9, 10, 12 a 15–25."), err);
    int sortItem = Item::Title;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    if (line.isSet(QStringLiteral("sort"))
        && !parseSort(line.value(QStringLiteral("sort")), &sortItem, &sortOrder))
        return usageError(command, QStringLiteral("Třídit lze podle čísla položky (mimo 13), "
                                                  "případně s dovětkem :desc."), err);

    BaseState base;
    base.folder = line.positional().at(0);
    if (const int refused = refuseUnopenable(base, err); refused != Command::Success)
        return refused;
    const BaseLoader::OpenResult opened = BaseLoader::openBase(base);
    if (opened.outcome != BaseLoader::OpenOutcome::Opened)
        return reportOpenFailure(opened, err);
    if (const int refused = refuseDamaged(opened, line.isSet(ForceOption), err); refused != Command::Success)
        return refused;

    // The book list: all authors or one, then narrowed by the search.
    const bool oneAuthor = line.isSet(QStringLiteral("author"));
    QVector<int> bookList = booksForSelector(base, !oneAuthor, line.value(QStringLiteral("author")));
    if (line.isSet(QStringLiteral("search")))
        BookSearch(line.value(QStringLiteral("search")), areas).narrow(base, bookList);

    // The filter table after "Nový seznam", sorted by the chosen column.
    FilterTableModel table(base);
    table.setColumnItems({sortItem});
    table.newList(bookList);
    if (table.rowCount() == 0) {
        err << FilterTexts::NothingToExport << Qt::endl;
        return Command::Failure;
    }
    table.sort(0, sortOrder);

    ExportOptions options;
    if (chosenItems) {
        options.items = items;
    } else {
        for (int i = 0; i < base.VisibleItems.upperBound(); ++i) {
            if (itemHasText(base.VisibleItems[i]))
                options.items.append(base.VisibleItems[i]);
        }
    }
    options.resultFile = line.positional().at(1);
    options.title = line.value(QStringLiteral("title"));
    options.missingText = line.value(QStringLiteral("missing"), ExportTexts::MissingNotAvailable);
    options.borderText = line.value(QStringLiteral("border"), QStringLiteral("1"));
    options.notePages = line.isSet(QStringLiteral("note-pages"));
    options.newWindow = line.isSet(QStringLiteral("new-window"));
    options.backLink = line.isSet(QStringLiteral("back-link"));

    const QVector<int> records = table.rowRecords();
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

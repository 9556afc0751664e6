#include "cli/PrintCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "core/books/BookSelection.h"
#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/print/PdfTableWriter.h"
#include "core/search/BookSearch.h"
#include "core/search/FilterTableModel.h"
#include "core/search/FilterTexts.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/FixedText.h"
#include "core/storage/Numbers.h"

#include <QDate>

#include <algorithm>

namespace {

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

} // namespace

int ExportPdfCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args,
                           {QStringLiteral("items"), QStringLiteral("title"), QStringLiteral("author"),
                            QStringLiteral("search"), QStringLiteral("in"), QStringLiteral("sort")},
                           {ForceOption});
    if (!line.isValid())
        return usageError(*this, line.error(), err);
    if (line.positional().size() != 2)
        return usageError(*this, {}, err);

    bool ok = true;
    const QList<int> chosenItems = line.itemList(QStringLiteral("items"), &ok);
    if (!ok || chosenItems.contains(int(Item::CoverImage)))
        return usageError(*this, QStringLiteral("Položky jsou čísla 0 až 25 oddělená čárkou; obal knihy (13) "
                                                "se nevypisuje."), err);
    if (line.isSet(QStringLiteral("search")) != line.isSet(QStringLiteral("in")))
        return usageError(*this, QStringLiteral("Volby --search a --in patří k sobě."), err);
    const QList<int> areas = line.itemList(QStringLiteral("in"), &ok);
    if (!ok || !std::all_of(areas.begin(), areas.end(), Item::isSearchable))
        return usageError(*this, QStringLiteral("Hledat lze jen v položkách 0–5, 7, 9, 10, 12 a 15–25."), err);
    int sortItem = Item::Title;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    if (line.isSet(QStringLiteral("sort")) && !parseSort(line.value(QStringLiteral("sort")), &sortItem, &sortOrder))
        return usageError(*this, QStringLiteral("Třídit lze podle čísla položky (mimo 13), "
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

    // The book list (all authors or one, narrowed by the search), then the
    // filter table after "Nový seznam", sorted by the chosen item.
    const bool oneAuthor = line.isSet(QStringLiteral("author"));
    QVector<int> bookList = booksForSelector(base, !oneAuthor, line.value(QStringLiteral("author")));
    if (line.isSet(QStringLiteral("search")))
        BookSearch(line.value(QStringLiteral("search")), areas).narrow(base, bookList);
    FilterTableModel sorted(base);
    sorted.setColumnItems({sortItem});
    sorted.newList(bookList);
    if (sorted.rowCount() == 0) {
        err << FilterTexts::NothingToExport << Qt::endl;
        return Command::Failure;
    }
    sorted.sort(0, sortOrder);

    QVector<int> items;
    if (line.isSet(QStringLiteral("items"))) {
        items = chosenItems;
    } else {
        for (int i = 0; i < base.VisibleItems.upperBound(); ++i) {
            if (itemHasText(base.VisibleItems[i]))
                items.append(base.VisibleItems[i]);
        }
    }

    PrintedTable table;
    table.baseName = CleanFixed(base.header.name).trimmed();
    table.date = QDate::currentDate();
    for (int item : items)
        table.columns.append(itemName(item));
    const QVector<int> records = sorted.rowRecords();
    table.rows.reserve(records.size());
    for (int record : records) {
        QStringList row;
        row.reserve(items.size());
        for (int item : items)
            row.append(itemText(base.books[record], item));
        table.rows.append(row);
    }
    const int books = int(table.rows.size());
    table.subject = line.isSet(QStringLiteral("title"))
        ? line.value(QStringLiteral("title"))
        : QStringLiteral("Seznam knih: ") + NumberText(books) + u' ' + CzechPlural::pick(books, CzechPlural::Book);

    const PdfResult result = PdfTableWriter::write(table, line.positional().at(1));
    if (!result.ok) {
        err << result.message << Qt::endl << result.detail << Qt::endl;
        return Command::Failure;
    }
    out << result.message << QStringLiteral(" Stran: ") << result.pages << Qt::endl;
    return Command::Success;
}

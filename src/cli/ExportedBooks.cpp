/*
 * Chooses what an export writes. select first checks every selection option, then opens the base
 * with the shared refusals and lists the books of all authors or of one. It narrows that list by a
 * search, runs it through a one-column filter table to sort it, and finally picks the columns. A
 * bad option returns a usage error before the base is read.
 */
#include "cli/ExportedBooks.h"

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "core/books/BookSelection.h"
#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/search/BookSearch.h"
#include "core/search/FilterTableModel.h"
#include "core/search/FilterTexts.h"
#include "core/storage/BaseLoader.h"

#include <algorithm>

namespace {

// "N" or "N:desc" / "N:asc" naming an item that has a column.
bool parseSort(const QString &text, int *item, Qt::SortOrder *order)
{
    // For example, "12:desc" gives item 12 descending and "12" ascending. "12:up" and "12:desc:x"
    // are refused, and so is any item for which itemHasText is false.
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

namespace ExportedBooks {

QStringList options()
{
    return {QStringLiteral("items"), QStringLiteral("author"), QStringLiteral("search"), QStringLiteral("in"),
            QStringLiteral("sort")};
}

int select(const Command &command, const CommandLine &line, BaseState &base, Selection *selection,
           QTextStream &err)
{
    bool ok = true;
    const QList<int> chosenItems = line.itemList(QStringLiteral("items"), &ok);
    // The cover image is a valid item number but is refused as a column.
    if (!ok || chosenItems.contains(int(Item::CoverImage)))
        return usageError(command, QStringLiteral("Položky jsou čísla 0 až 25 oddělená čárkou; obal knihy (13) "
                                                  "se nevypisuje."), err);
    // --search and --in must be given together or not at all.
    if (line.isSet(QStringLiteral("search")) != line.isSet(QStringLiteral("in")))
        return usageError(command, QStringLiteral("Volby --search a --in patří k sobě."), err);
    // Without --in the list is empty with ok true, and all_of over an empty list is true, so this
    // check passes.
    const QList<int> areas = line.itemList(QStringLiteral("in"), &ok);
    if (!ok || !std::all_of(areas.begin(), areas.end(), Item::isSearchable))
        return usageError(command, QStringLiteral("Hledat lze jen v položkách 0–5, 7, 9, 10, 12 a 15–25."), err);
    // Without --sort the books are sorted by title, ascending.
    int sortItem = Item::Title;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    if (line.isSet(QStringLiteral("sort"))
        && !parseSort(line.value(QStringLiteral("sort")), &sortItem, &sortOrder))
        return usageError(command, QStringLiteral("Třídit lze podle čísla položky (mimo 13), "
                                                  "případně s dovětkem :desc."), err);

    // All options have been checked by this point, so a wrong command line never opens the base.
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
    // With no --author every author's books are taken; otherwise only the books of the author
    // whose name --author gives.
    QVector<int> bookList = booksForSelector(base, !oneAuthor, line.value(QStringLiteral("author")));
    if (line.isSet(QStringLiteral("search")))
        BookSearch(line.value(QStringLiteral("search")), areas).narrow(base, bookList);

    // The filter table after "Nový seznam", sorted by the chosen column.
    FilterTableModel table(base);
    // The table gets a single column, the sort item, so sort(0, …) sorts by that item; the export
    // columns are chosen separately below.
    table.setColumnItems({sortItem});
    table.newList(bookList);
    // An empty list is a Failure, not a usage error: the command line was correct, but nothing
    // matched.
    if (table.rowCount() == 0) {
        err << FilterTexts::NothingToExport << Qt::endl;
        return Command::Failure;
    }
    table.sort(0, sortOrder);
    // rowRecords gives the record numbers in the order the table has just been sorted into.
    selection->records = table.rowRecords();

    selection->items.clear();
    if (line.isSet(QStringLiteral("items"))) {
        // Columns from --items are used as given, repeats included.
        selection->items = chosenItems;
    } else {
        // Without --items the columns are the base's visible items that have text, in their stored
        // order.
        for (int i = 0; i < base.VisibleItems.upperBound(); ++i) {
            if (itemHasText(base.VisibleItems[i]))
                selection->items.append(base.VisibleItems[i]);
        }
    }
    return Command::Success;
}

} // namespace ExportedBooks

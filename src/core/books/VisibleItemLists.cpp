/*
 * Builds the search, filter and export lists in one pass over the visible items and skips invalid
 * item numbers. The cover can still get a search area, but it gets no filter column and no export
 * entry.
 */
#include "core/books/VisibleItemLists.h"

#include "core/items/ItemNames.h"

VisibleItemLists VisibleItemLists::derive(const QVector<int> &visibleItems)
{
    VisibleItemLists lists;
    for (int item : visibleItems) {
        if (!Item::isValid(item))
            continue;
        const QString &name = ItemNames()[item];
        if (Item::isSearchable(item))
            lists.searchAreas.append({item, name, item + 1});
        if (item == Item::CoverImage)
            continue;
        lists.filterColumns.append({item, name, int(name.size()) * 210, item == Item::Title});
        lists.exportItems.append(name);
        lists.exportItemNumbers.append(item);
    }
    return lists;
}

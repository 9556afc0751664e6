#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The three item lists that follow a base's visible items besides the book
// window: the search window's areas, the filter centre's columns and the
// export wizard's items, each in the visible order.
struct SearchArea {
    int item = 0;
    QString name;  // from ItemNames
    int image = 0; // small image number: item + 1
};

struct FilterColumn {
    int item = 0;
    QString name;
    int width = 0;       // twips: characters of the name × 210
    bool sorted = false; // the title's column is the sort column, with the mark
};

struct VisibleItemLists {
    QVector<SearchArea> searchAreas;
    QVector<FilterColumn> filterColumns;
    QStringList exportItems;
    QVector<int> exportItemNumbers; // the items behind exportItems

    // The search areas are the searchable items (Item::isSearchable); the
    // cover has no column and no export entry.
    static VisibleItemLists derive(const QVector<int> &visibleItems);
};

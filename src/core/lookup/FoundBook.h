#pragma once

#include "core/items/ItemNames.h"

#include <QString>

#include <array>

// A book as a lookup source describes it: the text of each of the 26 items
// (empty where the source says nothing), before any field width applies.
struct FoundBook {
    QString source; // the name of the source that gave it
    std::array<QString, Item::Count> items;

    QString item(int number) const { return items[std::size_t(number)]; }
    void setItem(int number, const QString &text) { items[std::size_t(number)] = text.trimmed(); }
    bool isEmpty() const
    {
        for (const QString &text : items) {
            if (!text.isEmpty())
                return false;
        }
        return true;
    }
};

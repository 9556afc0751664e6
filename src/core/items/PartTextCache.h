#pragma once

#include "core/items/ItemText.h"
#include "core/storage/Records.h"

#include <QHash>

#include <cstring>

// The part number's text, made once per distinct part field: a base holds
// few of them, so a pass over every book converts each only once. `Text` is
// the form the caller keeps; `make` turns itemText()'s part text into it.
template <typename Text>
class PartTextCache {
public:
    template <typename Make>
    const Text &text(const BookRecord &book, Make make)
    {
        quint32 key = 0;
        std::memcpy(&key, book.part.bytes.data(), sizeof key);
        auto found = m_texts.constFind(key);
        if (found == m_texts.constEnd())
            found = m_texts.insert(key, make(itemText(book, Item::Part)));
        return found.value();
    }

private:
    QHash<quint32, Text> m_texts;
};

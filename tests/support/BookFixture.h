#pragma once

#include "core/items/ItemNames.h"
#include "core/storage/BaseState.h"
#include "core/storage/Cp1250.h"
#include "core/storage/Numbers.h"

#include <QList>
#include <QString>

#include <cstring>
#include <utility>

// Books made in memory for the tests, written as item → text pairs the way
// the book window stores them; items left out stay unassigned (NULs, zero).
namespace BookFixture {

using Items = QList<std::pair<int, QString>>;

inline BookRecord book(const Items &items)
{
    BookRecord record{};
    for (const auto &[item, text] : items) {
        if (item == Item::Rating) {
            record.rating = LeadingNumber16(text);
        } else if (item == Item::Pages) {
            record.pages = LeadingNumber16(text);
        } else if (item == Item::Copies) {
            record.copies = Cp1250::encode(text);
        } else {
            std::size_t width = 0;
            char *field = fixedItemField(record, item, &width);
            SetFixed(field, width, text);
        }
    }
    return record;
}

// Adds a book to the base as the book window's new book does; returns its
// record index. A null author stays unassigned.
inline int addBook(BaseState &base, const QString &title, const QString &author = {})
{
    Items items{{Item::Title, title}};
    if (!author.isNull())
        items.append({Item::Author, author});
    base.books.spare() = book(items);
    return base.books.commitSpare();
}

inline int addDeletedBook(BaseState &base, const QString &author)
{
    const int index = addBook(base, QStringLiteral("smazaná"), author);
    markDeleted(base.books[index]);
    return index;
}

// A field holding exactly these bytes, NULs and blanks included.
template <std::size_t N>
void setRaw(FixedText<N> &field, QByteArrayView bytes)
{
    field = {};
    std::memcpy(field.bytes.data(), bytes.data(), std::min<std::size_t>(N, std::size_t(bytes.size())));
}

// An open base holding the books in order, with the given visible items.
inline void fill(BaseState &base, const QList<BookRecord> &books, const QList<int> &visible = {0, 1})
{
    base.isOpen = true;
    base.VisibleItems.reset();
    for (int item : visible)
        base.VisibleItems.append(item);
    base.books.reset();
    for (const BookRecord &record : books)
        base.books.append(record);
}

// Every record index of the base, as the book list holds them for all authors.
inline QVector<int> allRecords(const BaseState &base)
{
    QVector<int> records;
    for (int i = 0; i < base.books.upperBound(); ++i)
        records.append(i);
    return records;
}

} // namespace BookFixture

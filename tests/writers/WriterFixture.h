#pragma once

#include "core/storage/BaseState.h"
#include "core/storage/Records.h"

#include <QString>
#include <QStringList>

// Small bases made in memory for the writer tests.
namespace WriterFixture {

inline int addBook(BaseState &base, const QString &title, const QString &author)
{
    BookRecord &book = base.books.spare();
    SetFixed(book.title, title);
    SetFixed(book.author, author);
    return base.books.commitSpare();
}

inline int addDeletedBook(BaseState &base, const QString &title, const QString &author)
{
    const int index = addBook(base, title, author);
    markDeleted(base.books[index]);
    return index;
}

// A writer as a file would hold it: only the fields given are assigned.
inline int addStoredWriter(BaseState &base, const QString &name, const QStringList &titles = {})
{
    WriterRecord &writer = base.writers.spare();
    SetFixed(writer.name, name);
    for (int slot = 0; slot < titles.size(); ++slot)
        SetFixed(writer.books[std::size_t(slot)], titles.at(slot));
    return base.writers.commitSpare();
}

// Every slot as CleanFixed shows it, slot 100 included.
inline QStringList slotTexts(const WriterRecord &writer)
{
    QStringList texts;
    for (const auto &slot : writer.books)
        texts.append(CleanFixed(slot));
    return texts;
}

// Slot texts up to the last one that is not empty.
inline QStringList usedSlots(const WriterRecord &writer)
{
    QStringList texts = slotTexts(writer);
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return texts;
}

} // namespace WriterFixture

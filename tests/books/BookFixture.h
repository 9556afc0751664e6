/*
 * Adds books to an in-memory BaseState for tests, through the books table's spare record and
 * commitSpare, and can mark a book deleted.
 */
#pragma once

#include "storage/BaseState.h"
#include "storage/Records.h"

#include <QString>

// Small bases made in memory for the book tests.
namespace BookFixture {

inline int addBook(BaseState &base, const QString &title, const QString &author = {})
{
    BookRecord &book = base.books.spare();
    // Resets the slot so the new record starts from default values, whatever spare() held before.
    book = BookRecord{};
    SetFixed(book.title, title);
    if (!author.isNull())
        SetFixed(book.author, author);
    return base.books.commitSpare();
}

inline int addDeletedBook(BaseState &base, const QString &author)
{
    const int index = addBook(base, QStringLiteral("smazaná"), author);
    markDeleted(base.books[index]);
    return index;
}

} // namespace BookFixture

/*
 * Lists, in record order, the numbers of non-deleted books: all of them, or only those whose
 * author matches the selector text after both are cleaned and lower-cased the same way.
 */
#include "books/BookSelection.h"

#include "storage/Cp1250.h"

QVector<int> booksForSelector(const BaseState &base, bool allAuthors, const QString &selectorText)
{
    QVector<int> listed;
    const QByteArray wanted = Cp1250::toLower(CleanFixedBytes(Cp1250::encode(selectorText)));
    const int upper = base.books.upperBound();
    for (int i = 0; i < upper; ++i) {
        const BookRecord &book = base.books[i];
        if (isDeleted(book))
            continue;
        if (allAuthors || Cp1250::toLower(CleanFixedBytes(book.author)) == wanted)
            listed.append(i);
    }
    return listed;
}

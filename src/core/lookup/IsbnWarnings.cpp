/*
 * Builds one Czech warning for each live book whose ISBN is neither blank nor valid, naming the
 * book's title and the number; the scan runs up to books.upperBound().
 */
#include "core/lookup/IsbnWarnings.h"

#include "core/lookup/Isbn.h"
#include "core/storage/BaseState.h"

QStringList invalidIsbnWarnings(const BaseState &base)
{
    QStringList warnings;
    for (int i = 0; i < base.books.upperBound(); ++i) {
        const BookRecord &book = base.books[i];
        if (isDeleted(book))
            continue;
        const QString isbn = CleanFixed(book.isbn);
        if (Isbn::isBlank(isbn) || Isbn::isValid(isbn))
            continue;
        warnings.append(QStringLiteral("Varování: kniha „%1“ má neplatné ISBN „%2“ – kontrolní číslice nesouhlasí.")
                            .arg(CleanFixed(book.title), isbn));
    }
    return warnings;
}

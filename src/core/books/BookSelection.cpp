#include "core/books/BookSelection.h"

#include "core/storage/Cp1250.h"

namespace {

// Whether a fixed field's visible text (NULs dropped, trailing blanks cut),
// lowered, equals `wanted`, which is lowered and has no trailing blanks.
// Walks the bytes once without building the text, as it runs for every book.
bool sameLowered(QByteArrayView field, QByteArrayView wanted)
{
    qsizetype matched = 0;
    for (char byte : field) {
        if (byte == '\0')
            continue;
        if (matched < wanted.size()) {
            if (Cp1250::toLower(byte) != wanted[matched])
                return false;
            ++matched;
        } else if (byte != ' ') {
            return false;
        }
    }
    return matched == wanted.size();
}

} // namespace

QVector<int> booksForSelector(const BaseState &base, bool allAuthors, const QString &selectorText)
{
    QVector<int> listed;
    const QByteArray wanted = Cp1250::toLower(CleanFixedBytes(Cp1250::encode(selectorText)));
    const int upper = base.books.upperBound();
    for (int i = 0; i < upper; ++i) {
        const BookRecord &book = base.books[i];
        if (isDeleted(book))
            continue;
        if (allAuthors || sameLowered(book.author.view(), wanted))
            listed.append(i);
    }
    return listed;
}

#include "core/storage/DeletionMark.h"

namespace DeletionMark {

bool isMark(QStringView title)
{
    // The test the book file's writer skips by, on the field as stored.
    BookRecord book;
    SetFixed(book.title, title);
    return isDeleted(book);
}

QString keptTitle()
{
    return u'(' + DeletedMark + u')';
}

bool keepBook(BookRecord &book)
{
    if (!isDeleted(book))
        return false;
    SetFixed(book.title, keptTitle());
    return true;
}

QString keptNote()
{
    return QStringLiteral("Název knihy „%1“ je značka smazané knihy; kniha je uložena pod názvem „%2“, aby se "
                          "při uložení neztratila.")
        .arg(DeletedMark, keptTitle());
}

} // namespace DeletionMark

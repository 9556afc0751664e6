/*
 * Decides which found values go into a book record and finds the records that share an ISBN. ISBNs
 * are compared after compacting, and a valid ten-digit number is first turned into its
 * thirteen-digit twin, so both forms of one book match.
 */
#include "lookup/BookFill.h"

#include "books/ItemConversion.h"
#include "lookup/Isbn.h"

namespace BookFill {

namespace {

bool isFillable(int item)
{
    return item != Item::Rating && item != Item::Part && item != Item::Note && item != Item::CoverImage;
}

// One number whatever its length: the ISBN-13 form where there is one.
QString canonical(const QString &isbn)
{
    const QString number = Isbn::compact(isbn);
    // A number that is not a valid ten-digit ISBN is compared exactly as it compacts.
    if (number.size() == 10 && Isbn::isValid(number))
        return Isbn::twin(number);
    return number;
}

} // namespace

bool isEmptyItem(const BookRecord &book, int item)
{
    // The page count is judged by its value, so 0 counts as empty whatever it shows as.
    if (item == Item::Pages)
        return book.pages == 0;
    return ItemConversion::shown(book, item).trimmed().isEmpty();
}

QList<Change> changes(const BookRecord &book, const FoundBook &found, Mode mode)
{
    QList<Change> list;
    for (int item = 0; item < Item::Count; ++item) {
        const QString text = found.item(item);
        if (text.isEmpty() || !isFillable(item))
            continue;
        if (mode == Mode::EmptyOnly && !isEmptyItem(book, item))
            continue;
        // An ISBN is reformatted by Isbn::forStorage to fit the record's field width, and every
        // other value goes in as found.
        list.append({item, item == Item::Isbn ? Isbn::forStorage(text, ItemConversion::fieldWidth(item)) : text});
    }
    return list;
}

QList<int> booksWithIsbn(const RecordArray<BookRecord> &books, const QString &isbn)
{
    QList<int> records;
    const QString wanted = canonical(isbn);
    // An ISBN that compacts to nothing matches no record, rather than every record with an empty
    // ISBN.
    if (wanted.isEmpty())
        return records;
    for (int i = 0; i < books.upperBound(); ++i) {
        if (!isDeleted(books[i]) && canonical(CleanFixed(books[i].isbn)) == wanted)
            records.append(i);
    }
    return records;
}

} // namespace BookFill

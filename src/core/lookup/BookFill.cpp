/*
 * Merges a lookup's found book into a record: changes() chooses the items to fill and fits each
 * text to its field, and apply() stores them through ItemConversion. Rating, part, note and cover
 * image are never filled. The remaining functions find records by ISBN: live records with a blank
 * title and a valid ISBN that await a lookup, and live records whose ISBN equals a given one in
 * either of its lengths.
 */
#include "core/lookup/BookFill.h"

#include "core/items/ItemConversion.h"
#include "core/items/ItemNames.h"
#include "core/lookup/Isbn.h"
#include "core/storage/DeletionMark.h"

#include <limits>

namespace BookFill {

namespace {

bool isFillable(int item)
{
    // These four items are never taken from a found book.
    return item != Item::Rating && item != Item::Part && item != Item::Note && item != Item::CoverImage;
}

// One number whatever its length: the ISBN-13 form where there is one.
QString canonical(const QString &isbn)
{
    const QString number = Isbn::compact(isbn);
    // A valid ten-digit number becomes its thirteen-digit twin, so both forms of one book compare
    // equal; anything else stays as compacted.
    if (number.size() == 10 && Isbn::isValid(number))
        return Isbn::twin(number);
    return number;
}

} // namespace

bool isEmptyItem(const BookRecord &book, int item)
{
    // Pages are kept as a number, so 0 is the empty value.
    if (item == Item::Pages)
        return book.pages == 0;
    return ItemConversion::shown(book, item).trimmed().isEmpty();
}

namespace {

// The text an item is filled with, or empty with a note when the field
// cannot keep it. Numbers and codes have no place for a longer text, so
// they are never cut in silence.
QString fitted(int item, const QString &text, QStringList *notes)
{
    const auto note = [notes](const QString &line) {
        if (notes)
            notes->append(line);
    };
    const QString name = ItemNames().at(item);
    switch (item) {
    case Item::Isbn: {
        const QString stored = Isbn::forStorage(text, ItemConversion::fieldWidth(item));
        // forStorage() gives an empty text when the number does not fit the width, and then
        // nothing is filled.
        if (stored.isEmpty())
            note(QStringLiteral("%1 „%2“ je delší, než položka pojme (%3); nevyplněno.")
                     .arg(name, text)
                     .arg(ItemConversion::fieldWidth(item)));
        return stored;
    }
    case Item::Pages: {
        bool ok = false;
        const qlonglong pages = text.toLongLong(&ok);
        // Accepts 0 to 32767, the range of qint16; for example, "40000" or "abc" is refused with a
        // note.
        if (!ok || pages < 0 || pages > std::numeric_limits<qint16>::max()) {
            note(QStringLiteral("%1 „%2“ je mimo rozsah položky (0 až %3); nevyplněno.")
                     .arg(name, text)
                     .arg(std::numeric_limits<qint16>::max()));
            return {};
        }
        return QString::number(pages);
    }
    case Item::Year:
    case Item::AccessionNumber:
    case Item::ShelfMark: {
        const int width = ItemConversion::fieldWidth(item);
        // The text is returned uncut; the note names its first `width` characters as the part that
        // is kept.
        if (text.size() > width) {
            note(QStringLiteral("%1 „%2“ je delší, než položka pojme (%3); uloženo jen „%4“.")
                     .arg(name, text)
                     .arg(width)
                     .arg(text.left(width)));
        }
        return text;
    }
    case Item::Title:
        // A title equal to the deletion mark is replaced by DeletionMark::keptTitle(), with that
        // replacement noted.
        if (DeletionMark::isMark(text)) {
            note(DeletionMark::keptNote());
            return DeletionMark::keptTitle();
        }
        return text;
    default:
        return text;
    }
}

} // namespace

QList<Change> changes(const BookRecord &book, const FoundBook &found, Mode mode, QStringList *notes)
{
    QList<Change> list;
    for (int item = 0; item < Item::Count; ++item) {
        const QString text = found.item(item);
        // An empty found text never clears an item.
        if (text.isEmpty() || !isFillable(item))
            continue;
        // In EmptyOnly mode, items that already hold text are left alone.
        if (mode == Mode::EmptyOnly && !isEmptyItem(book, item))
            continue;
        const QString stored = fitted(item, text, notes);
        // An empty fitted text means the value was refused, so it yields no change.
        if (!stored.isEmpty())
            list.append({item, stored});
    }
    return list;
}

void apply(BookRecord &book, const QList<Change> &changes)
{
    for (const Change &change : changes) {
        const int length = ItemConversion::boxLength(change.item);
        // The text is cut to the box length; a length of 0 or less means no limit.
        const QString text = length > 0 ? change.text.left(length) : change.text;
        // An unchanged text is not stored, so the record's bytes stay as they were.
        if (text != ItemConversion::shown(book, change.item))
            ItemConversion::store(book, change.item, text);
    }
}

bool awaitsFilling(const BookRecord &book)
{
    // The title must be blank after cleaning and trimming, and the stored ISBN must be valid.
    return !isDeleted(book) && CleanFixed(book.title).trimmed().isEmpty() && Isbn::isValid(CleanFixed(book.isbn));
}

QList<int> booksAwaitingFilling(const RecordArray<BookRecord> &books)
{
    QList<int> records;
    // Every index below upperBound() is checked; deleted records are skipped by awaitsFilling().
    for (int i = 0; i < books.upperBound(); ++i) {
        if (awaitsFilling(books[i]))
            records.append(i);
    }
    return records;
}

QList<int> booksWithIsbn(const RecordArray<BookRecord> &books, const QString &isbn)
{
    QList<int> records;
    const QString wanted = canonical(isbn);
    // An empty query returns nothing, so records with a blank ISBN are never all matched.
    if (wanted.isEmpty())
        return records;
    for (int i = 0; i < books.upperBound(); ++i) {
        if (!isDeleted(books[i]) && canonical(CleanFixed(books[i].isbn)) == wanted)
            records.append(i);
    }
    return records;
}

} // namespace BookFill

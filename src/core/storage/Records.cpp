/*
 * Marks deleted records by writing DeletedMark into the book's title or the writer's name, and
 * recognises them by that field. It also reaches a book's text fields by item number.
 * visitFixedItem maps each fixed text item to its field and runs a visitor on it. textItemBytes
 * uses it for read-only views and fixedItemField for writable pointers with their widths. Rating
 * and pages have no text, and copies is not a fixed field: only textItemBytes gives a view of
 * copies.
 */
#include "core/storage/Records.h"

#include "core/items/ItemNames.h"

namespace {

const QByteArray &deletedBytes()
{
    // The bytes are built once and reused for every comparison.
    static const QByteArray bytes = DeletedMark.toLatin1();
    return bytes;
}

template <std::size_t N>
bool holdsDeletedMark(const FixedText<N> &field)
{
    // Fast path first: a live record rarely starts with '#'.
    const char first = field.bytes[0];
    // No other first byte can begin the mark, so cleaning and comparing the field is skipped.
    if (first != '#' && first != '\0')
        return false;
    return CleanFixedBytes(field) == deletedBytes();
}

} // namespace

bool isDeleted(const BookRecord &book)
{
    return holdsDeletedMark(book.title);
}

bool isDeleted(const WriterRecord &writer)
{
    return holdsDeletedMark(writer.name);
}

void markDeleted(BookRecord &book)
{
    // Only the title is overwritten; the record's other fields keep their contents.
    SetFixed(book.title, DeletedMark);
}

void markDeleted(WriterRecord &writer)
{
    SetFixed(writer.name, DeletedMark);
}

namespace {

// Templated on the book type so the same switch serves const and writable records. Every case must
// return the same type, so the visitor has to turn fields of different widths into one type, such
// as a view or a char pointer.
template <typename Book, typename Visitor>
auto visitFixedItem(Book &book, int item, Visitor &&visit)
{
    switch (item) {
    case Item::Title: return visit(book.title);
    case Item::Author: return visit(book.author);
    case Item::Publisher: return visit(book.publisher);
    case Item::Genre: return visit(book.genre);
    case Item::Language: return visit(book.language);
    case Item::Year: return visit(book.year);
    case Item::Isbn: return visit(book.isbn);
    case Item::Part: return visit(book.part);
    case Item::Collection: return visit(book.collection);
    case Item::Translator: return visit(book.translator);
    case Item::EditionNumber: return visit(book.editionNumber);
    case Item::Note: return visit(book.note);
    case Item::CoverImage: return visit(book.coverImage);
    case Item::OriginalTitle: return visit(book.originalTitle);
    case Item::Editor: return visit(book.editor);
    case Item::SeriesName: return visit(book.seriesName);
    case Item::CoverAuthor: return visit(book.coverAuthor);
    case Item::Illustrator: return visit(book.illustrator);
    case Item::OriginalPublisher: return visit(book.originalPublisher);
    case Item::PlaceOfPublication: return visit(book.placeOfPublication);
    case Item::ShelfMark: return visit(book.shelfMark);
    case Item::AccessionNumber: return visit(book.accessionNumber);
    case Item::Binding: return visit(book.binding);
    default: return visit(book.title); // never reached: callers check the kind
    }
}

bool isFixedTextItem(int item)
{
    // Rating and pages are integers and copies has variable length, so none of them has a fixed
    // text field.
    return Item::isValid(item) && item != Item::Rating && item != Item::Pages && item != Item::Copies;
}

} // namespace

QByteArrayView textItemBytes(const BookRecord &book, int item)
{
    // Copies is checked first because isFixedTextItem rejects it.
    if (item == Item::Copies)
        return QByteArrayView(book.copies);
    // Rating, pages and item numbers outside the range give an empty view.
    if (!isFixedTextItem(item))
        return {};
    return visitFixedItem(book, item, [](const auto &field) { return field.view(); });
}

char *fixedItemField(BookRecord &book, int item, std::size_t *width)
{
    // The width is set even on failure, so callers can rely on it.
    if (!isFixedTextItem(item)) {
        *width = 0;
        return nullptr;
    }
    return visitFixedItem(book, item, [width](auto &field) {
        *width = field.width;
        return field.bytes.data();
    });
}

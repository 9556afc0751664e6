#pragma once

#include <QString>
#include <QStringList>

// The book items, one unit in three parts: ItemNames (here) says which items
// there are and what they are called; ItemText reads an item of a record as
// text for the filter table, the search and the exports, one way only;
// ItemConversion carries a text both ways between a record and the book
// window's boxes, and with it a lookup's answer into a record.

// The 26 book items: number, display name and kind. The number of an item is
// its index here, its place in a book record and the value kept in the items
// file.
namespace Item {
enum : int {
    Title = 0,
    Author = 1,
    Publisher = 2,
    Genre = 3,
    Language = 4,
    Year = 5,
    Rating = 6,
    Isbn = 7,
    Part = 8,
    Collection = 9,
    Translator = 10,
    EditionNumber = 11,
    Note = 12,
    CoverImage = 13,
    Pages = 14,
    OriginalTitle = 15,
    Editor = 16,
    SeriesName = 17,
    CoverAuthor = 18,
    Illustrator = 19,
    OriginalPublisher = 20,
    PlaceOfPublication = 21,
    ShelfMark = 22,
    AccessionNumber = 23,
    Binding = 24,
    Copies = 25,
};
constexpr int Count = 26;

inline bool isValid(int item) { return item >= 0 && item < Count; }
// Items the search looks in, which also get a search area: all but rating,
// part number, edition number, cover picture and pages.
inline bool isSearchable(int item)
{
    switch (item) {
    case Rating:
    case Part:
    case EditionNumber:
    case CoverImage:
    case Pages:
        return false;
    default:
        return isValid(item);
    }
}
} // namespace Item

// Display names indexed by item number, built by splitting one text at "'".
const QStringList &ItemNames();
// The display name of one item; empty for a number outside the items.
QString itemName(int item);

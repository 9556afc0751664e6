/*
 * Turns one item of a book record into display text: counts become formatted numbers, the part two
 * numbers, the cover nothing, and other valid items their cleaned stored text.
 */
#include "search/ItemText.h"

#include "storage/ItemNames.h"
#include "storage/Numbers.h"

namespace {

// The four bytes hold two two-byte fields, each read as a leading number and joined as "first z
// second".
QString partText(const FixedText<4> &part)
{
    const auto half = [&part](int offset) {
        return NumberText(LeadingNumber(CleanFixed(QByteArrayView(part.bytes.data() + offset, 2))));
    };
    return half(0) + QStringLiteral(" z ") + half(2);
}

} // namespace

QString itemText(const BookRecord &book, int item)
{
    switch (item) {
    case Item::Rating:
        return NumberText(int(book.rating));
    case Item::Pages:
        return NumberText(int(book.pages));
    case Item::Part:
        return partText(book.part);
    case Item::CoverImage:
        return {};
    default:
        if (!Item::isValid(item))
            return {};
        return CleanFixed(textItemBytes(book, item));
    }
}

/*
 * Turns a book's item into the exact text that the CSV and workbook exports store, and decides
 * when such a text can be stored as a number instead.
 */
#include "core/export/ExportValue.h"

#include "core/items/ItemText.h"
#include "core/storage/FixedText.h"

namespace ExportValue {

QString text(const BookRecord *book, int item)
{
    if (!book || !itemHasText(item))
        return {};
    // A rating or page count of 0 counts as never given.
    if ((item == Item::Rating && book->rating == 0) || (item == Item::Pages && book->pages == 0))
        return {};
    // A part never given would read "0 z 0", which no one typed.
    if (item == Item::Part && CleanFixedBytes(book->part).isEmpty())
        return {};
    return itemText(*book, item);
}

bool isNumberItem(int item)
{
    switch (item) {
    case Item::Year:
    case Item::Rating:
    case Item::EditionNumber:
    case Item::Pages:
    case Item::Copies:
        return true;
    default:
        return false;
    }
}

std::optional<double> wholeNumber(QStringView text)
{
    const QStringView digits = text.startsWith(u'-') ? text.mid(1) : text;
    // For example, "-12" gives digits "12", then 12, then -12. "007" is rejected for its leading
    // zero, and 16 digits are rejected, which keeps every value within the integers a double holds
    // exactly.
    if (digits.isEmpty() || digits.size() > 15 || (digits.size() > 1 && digits.front() == u'0'))
        return std::nullopt;
    double value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value == 0 && digits.size() != text.size())
        return std::nullopt; // "-0" is a text
    // A text without a minus has as many digits as characters, so "0" comes back as 0.
    return digits.size() == text.size() ? value : -value;
}

} // namespace ExportValue

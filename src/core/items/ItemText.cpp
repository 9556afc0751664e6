#include "core/items/ItemText.h"

#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"
#include "core/storage/Numbers.h"

#include <charconv>
#include <cstring>

namespace {

// One half of the part field as text: its leading number. Halves of one or
// two digits (all the book window writes) are read directly.
QString partHalf(const char *half)
{
    char kept[2];
    int length = 0;
    for (int i = 0; i < 2; ++i) {
        if (half[i] != '\0')
            kept[length++] = half[i];
    }
    while (length > 0 && kept[length - 1] == ' ')
        --length;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (length == 1 && digit(kept[0]))
        return QString(QLatin1Char(kept[0]));
    if (length == 2 && digit(kept[0]) && digit(kept[1]))
        return QString::number((kept[0] - '0') * 10 + (kept[1] - '0'));
    return NumberText(LeadingNumber(Cp1250::decode(QByteArrayView(kept, length))));
}

QString partText(const FixedText<4> &part)
{
    return partHalf(part.bytes.data()) + QStringLiteral(" z ") + partHalf(part.bytes.data() + 2);
}

} // namespace

QByteArrayView visibleBytes(QByteArrayView field, QByteArray &scratch)
{
    const char *data = field.data();
    qsizetype end = field.size();
    // Fields are mostly padding: skip it eight bytes at a time. A byte is a
    // blank or a NUL exactly when it has no bit but 0x20 set.
    constexpr quint64 notPadding = 0xDFDFDFDFDFDFDFDFull;
    while (end >= 8) {
        quint64 word;
        std::memcpy(&word, data + end - 8, sizeof word);
        if ((word & notPadding) != 0)
            break;
        end -= 8;
    }
    while (end > 0 && (data[end - 1] == ' ' || data[end - 1] == '\0'))
        --end;
    if (end == 0 || !std::memchr(data, 0, std::size_t(end)))
        return QByteArrayView(data, end);
    scratch = CleanFixedBytes(QByteArrayView(data, end));
    return scratch;
}

QByteArrayView numberDigits(const BookRecord &book, int item, NumberDigits &digits)
{
    const int value = item == Item::Rating ? book.rating : book.pages;
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return QByteArrayView(digits.data(), written.ptr - digits.data());
}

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
    default: {
        if (!Item::isValid(item))
            return {};
        if (!book.exact.isEmpty())
            return BookTexts::text(book, item);
        QByteArray scratch;
        return Cp1250::decode(visibleBytes(textItemBytes(book, item), scratch));
    }
    }
}

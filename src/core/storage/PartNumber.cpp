/*
 * Writes volume and count as the two-character halves of the part field. Each half is read back as
 * its leading number, truncated, and SetFixed cuts a wider number, so 123 would be stored as "12".
 */
#include "core/storage/PartNumber.h"

#include "core/storage/Numbers.h"

#include <cmath>

FixedText<4> EncodePart(int volume, int count)
{
    FixedText<4> field;
    SetFixed(field.bytes.data(), 2, NumberText(volume));
    SetFixed(field.bytes.data() + 2, 2, NumberText(count));
    return field;
}

PartNumber DecodePart(const FixedText<4> &field)
{
    const auto half = [&field](int offset) {
        const QString text = CleanFixed(QByteArrayView(field.bytes.data() + offset, 2));
        return int(std::trunc(LeadingNumber(text)));
    };
    return {half(0), half(2)};
}

/*
 * Turns fixed-width cp1250 fields into visible text and back. Reading drops NULs and trailing
 * spaces; writing encodes the text and pads the rest of the field with spaces.
 */
#include "core/storage/FixedText.h"

#include "core/storage/Cp1250.h"

#include <cstring>

QByteArray CleanFixedBytes(QByteArrayView field)
{
    QByteArray kept;
    // When there is no NUL, the bytes are copied whole.
    if (field.indexOf('\0') < 0) {
        kept = field.toByteArray();
    } else {
        kept.reserve(field.size());
        for (char c : field) {
            if (c != '\0')
                kept.append(c);
        }
    }
    qsizetype end = kept.size();
    while (end > 0 && kept.at(end - 1) == ' ')
        --end;
    kept.truncate(end);
    return kept;
}

QString CleanFixed(QByteArrayView field)
{
    return Cp1250::decode(CleanFixedBytes(field));
}

void SetFixed(char *field, std::size_t width, QStringView text)
{
    const std::size_t used = std::size_t(Cp1250::encodeInto(field, qsizetype(width), text));
    // The padding fills width - used bytes, so it relies on encodeInto writing at most width
    // bytes.
    std::memset(field + used, ' ', width - used);
}

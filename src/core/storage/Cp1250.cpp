/*
 * Converts between code page bytes and UTF-16 through three tables built on first use: byte to
 * character, character to byte, and byte to lower-case byte. Encoding first checks whether every
 * character already has a byte. If one does not, it composes the text (NFC) before mapping and
 * writes '?' for whatever still has no byte. Decoding and lower-casing map byte for byte, so their
 * output has the input's length.
 */
#include "core/storage/Cp1250.h"

#include <algorithm>
#include <array>

namespace {

// UTF-16 units for bytes 128 to 255; bytes below 128 map to the same code point.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    std::array<char, 256> lower{};
    // Indexed by every UTF-16 unit, so any QChar can be looked up without a bounds check.
    std::array<unsigned char, 0x10000> fromUnicode{}; // 0 = not representable (except U+0000)

    Tables()
    {
        for (int b = 0; b < 128; ++b)
            toUnicode[b] = char16_t(b);
        for (int b = 128; b < 256; ++b)
            toUnicode[b] = kHighHalf[b - 128];
        // Filled from the byte table, so only characters that some byte decodes to get a nonzero
        // entry; byte 0 maps to U+0000 and stores 0 too, so 0 alone cannot tell an unknown
        // character from NUL.
        for (int b = 0; b < 256; ++b)
            fromUnicode[toUnicode[b]] = static_cast<unsigned char>(b);
        for (int b = 0; b < 256; ++b) {
            const QChar lowered = QChar(toUnicode[b]).toLower();
            const unsigned char back = fromUnicode[lowered.unicode()];
            // A lower-case form outside the code page leaves the byte as it is; NUL is the one
            // character whose entry 0 is a real byte.
            const bool representable = back != 0 || lowered.unicode() == 0;
            lower[b] = static_cast<char>(representable ? back : b);
        }
    }
};

const Tables &tables()
{
    // A function-local static, so the tables are built once, on first use, even with several
    // threads.
    static const Tables instance;
    return instance;
}

} // namespace

namespace Cp1250 {

QChar toUnicode(unsigned char byte)
{
    return QChar(tables().toUnicode[byte]);
}

char fromUnicode(QChar ch)
{
    const char16_t code = ch.unicode();
    if (code == 0)
        return '\0';
    // An unmapped character becomes '?', the same byte a literal '?' gives.
    const unsigned char byte = tables().fromUnicode[code];
    return byte == 0 ? '?' : static_cast<char>(byte);
}

QString decode(QByteArrayView bytes)
{
    const auto &table = tables().toUnicode;
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(table[static_cast<unsigned char>(bytes[i])]);
    return text;
}

namespace {

// Whether every character has a byte of its own. Such text is already
// composed as far as the code page goes: it holds no combining marks, and
// none of its characters has a canonical decomposition that NFC would change.
bool allRepresentable(QStringView text)
{
    const auto &table = tables().fromUnicode;
    for (const QChar c : text) {
        if (table[c.unicode()] == 0 && c.unicode() != 0)
            return false;
    }
    return true;
}

qsizetype encodeComposed(char *out, qsizetype width, QStringView text)
{
    // Writes at most `width` bytes, one per character; anything past that is cut.
    const qsizetype used = std::min(width, text.size());
    for (qsizetype i = 0; i < used; ++i)
        out[i] = fromUnicode(text[i]);
    return used;
}

} // namespace

qsizetype encodeInto(char *out, qsizetype width, QStringView text)
{
    // Fast path: text whose characters all have bytes skips normalisation.
    if (allRepresentable(text))
        return encodeComposed(out, width, text);
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    return encodeComposed(out, width, composed);
}

QByteArray encode(QStringView text)
{
    // The buffer holds one byte per input character, and encodeComposed never writes beyond it
    // even if composition changes the length; truncate keeps only the bytes written.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.truncate(encodeInto(bytes.data(), bytes.size(), text));
    return bytes;
}

char toLower(char byte)
{
    // Indexing by unsigned char keeps bytes above 127 from giving negative indices.
    return tables().lower[static_cast<unsigned char>(byte)];
}

QByteArray toLower(QByteArrayView bytes)
{
    const auto &table = tables().lower;
    QByteArray lowered(bytes.size(), Qt::Uninitialized);
    char *out = lowered.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = table[static_cast<unsigned char>(bytes[i])];
    return lowered;
}

} // namespace Cp1250

#include "books/TitleOrder.h"

#include "storage/Cp1250.h"

#include <cstring>

namespace {

// Primary weights: blank, digits, then the Czech alphabet with č, ch, ř, š
// and ž as letters of their own. Accented letters that are no letters of
// their own weigh as their base letter, as the collator orders them before it
// looks at accents.
struct Table {
    std::array<std::uint8_t, 256> weight{};
    std::array<char, 256> lower{};
    std::uint8_t c = 0;
    std::uint8_t h = 0;
    std::uint8_t ch = 0;

    void set(const char *bytes, std::uint8_t w)
    {
        for (const char *p = bytes; *p; ++p)
            weight[static_cast<unsigned char>(*p)] = w;
    }

    Table()
    {
        std::uint8_t next = 1;
        weight[' '] = next++;
        for (int d = '0'; d <= '9'; ++d)
            weight[std::size_t(d)] = next++;
        // Each string holds the cp1250 bytes of one primary letter, both cases.
        const char *letters[] = {
            "aA\xe1\xc1\xe4\xc4\xe2\xc2\xe3\xc3\xb9\xa5", // a á ä â ă ą
            "bB",
            "cC\xe6\xc6\xe7\xc7",                         // c ć ç
            "\xe8\xc8",                                   // č
            "dD\xef\xcf",                                 // d ď
            "eE\xe9\xc9\xec\xcc\xeb\xcb\xea\xca",         // e é ě ë ę
            "fF",
            "gG",
            "hH",
            nullptr,                                      // ch
            "iI\xed\xcd\xee\xce",                         // i í î
            "jJ",
            "kK",
            "lL\xe5\xc5\xbe\xbc",                         // l ĺ ľ
            "mM",
            "nN\xf2\xd2\xf1\xd1",                         // n ň ń
            "oO\xf3\xd3\xf4\xd4\xf6\xd6\xf5\xd5",         // o ó ô ö ő
            "pP",
            "qQ",
            "rR\xe0\xc0",                                 // r ŕ
            "\xf8\xd8",                                   // ř
            "sS\x9c\x8c\xba\xaa",                         // s ś ş
            "\x9a\x8a",                                   // š
            "tT\x9d\x8d\xfe\xde",                         // t ť ţ
            "uU\xfa\xda\xf9\xd9\xfc\xdc\xfb\xdb",         // u ú ů ü ű
            "vV",
            "wW",
            "xX",
            "yY\xfd\xdd",                                 // y ý
            "zZ\x9f\x8f\xbf\xaf",                         // z ź ż
            "\x9e\x8e",                                   // ž
        };
        for (const char *letter : letters) {
            if (letter)
                set(letter, next);
            else
                ch = next;
            ++next;
        }
        c = weight['c'];
        h = weight['h'];
        for (int b = 0; b < 256; ++b)
            lower[std::size_t(b)] = Cp1250::toLower(char(b));
    }
};

const Table &table()
{
    static const Table instance;
    return instance;
}

} // namespace

std::uint8_t TitleOrder::weightOf(unsigned char byte)
{
    return table().weight[byte];
}

TitleOrder::Weights TitleOrder::weigh(QByteArrayView field)
{
    const Table &t = table();
    Weights w;
    qsizetype end = field.size();
    while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0'))
        --end;
    bool pendingC = false; // a plain 'c' that may start "ch"
    const auto put = [&w](std::uint8_t unit, char letter) {
        if (w.length == MaxUnits) {
            w.complete = false;
            return false;
        }
        w.units[w.length] = unit;
        w.letters[w.length] = letter;
        ++w.length;
        return true;
    };
    for (qsizetype i = 0; i < end && w.complete; ++i) {
        const unsigned char byte = static_cast<unsigned char>(field[i]);
        if (byte == 0)
            continue; // NULs are no part of the visible text
        const std::uint8_t unit = t.weight[byte];
        if (unit == 0) {
            // Unknown to the table; a 'c' just before it stays out too, as
            // what follows might still join it.
            w.complete = false;
            break;
        }
        if (pendingC) {
            pendingC = false;
            if (unit == t.h) {
                put(t.ch, 'h');
                continue;
            }
            if (!put(t.c, 'c'))
                break;
        }
        if (byte == 'c' || byte == 'C') { // only a plain c starts "ch"
            pendingC = true;
            continue;
        }
        put(unit, t.lower[byte]);
    }
    if (pendingC && w.complete)
        put(t.c, 'c');

    const auto pack = [&w](int first) {
        std::uint64_t head = 0;
        for (int i = first; i < first + HeadUnits; ++i) {
            head <<= 6;
            if (i < w.length)
                head |= w.units[std::size_t(i)];
        }
        return head << 4;
    };
    w.head = pack(0);
    w.head2 = pack(HeadUnits);
    return w;
}

int TitleOrder::compareUnits(const Weights &a, const Weights &b, bool *decided)
{
    const std::size_t common = std::min(a.length, b.length);
    const int order = std::memcmp(a.units.data(), b.units.data(), common);
    *decided = true;
    if (order != 0)
        return order;
    // One sequence is a beginning of the other: a complete shorter title
    // comes first; where an unknown character follows, the collator decides.
    if (a.length < b.length && a.complete)
        return -1;
    if (b.length < a.length && b.complete)
        return 1;
    // Same weights throughout: the same letters mean the same title to the
    // case-blind collator; other accents are its to order.
    if (a.length == b.length && a.complete && b.complete
        && std::memcmp(a.letters.data(), b.letters.data(), common) == 0)
        return 0;
    *decided = false;
    return 0;
}

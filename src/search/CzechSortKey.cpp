#include "search/CzechSortKey.h"

#include "storage/Cp1250.h"
#include "storage/CzechCollator.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace {

// Primary weights by code page byte (0: the byte ends a key, the collator
// decides from there), and of the four spellings of the letter "ch".
struct Weights {
    std::array<unsigned char, 256> single{};
    std::array<unsigned char, 4> ch{}; // ch, cH, Ch, CH

    Weights()
    {
        const QCollator &collator = czechCollator();
        QList<QString> units;
        QList<int> codes; // byte, or 256 + spelling of "ch"
        for (int byte = 0x20; byte < 256; ++byte) {
            const QChar c = Cp1250::toUnicode(static_cast<unsigned char>(byte));
            // Letters and plain ASCII carry one primary weight each; other
            // signs may expand or be ignored, so keys stop at them.
            const bool plain = byte < 0x7F || (c.isLetter() && c != QChar(0xDF));
            if (!plain)
                continue;
            units << QString(c);
            codes << byte;
        }
        const QString spellings[4] = {QStringLiteral("ch"), QStringLiteral("cH"), QStringLiteral("Ch"),
                                      QStringLiteral("CH")};
        for (int s = 0; s < 4; ++s) {
            // Only a spelling that sorts as a letter between h and i is one.
            if (collator.compare(spellings[s], QStringLiteral("h")) > 0
                && collator.compare(spellings[s], QStringLiteral("i")) < 0) {
                units << spellings[s];
                codes << 256 + s;
            }
        }
        QList<int> order(units.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return collator.compare(units[a], units[b]) < 0; });
        // Neighbours share a primary weight when a following letter outranks
        // them: "ab" after "áa" means a and á differ only below the primary level.
        int weight = 0;
        for (int i = 0; i < order.size(); ++i) {
            if (i == 0
                || collator.compare(units[order[i - 1]] + u'b', units[order[i]] + u'a') < 0)
                ++weight;
            const int code = codes[order[i]];
            if (code < 256)
                single[std::size_t(code)] = static_cast<unsigned char>(weight);
            else
                ch[std::size_t(code - 256)] = static_cast<unsigned char>(weight);
        }
    }
};

const Weights &weights()
{
    static const Weights table;
    return table;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

void CzechSortKey::make(QByteArrayView text, Key &key)
{
    const Weights &table = weights();
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype i = 0;
    int length = 0;
    while (i < size && length < MaxWeights) {
        const char c = data[i];
        unsigned char w;
        if ((c == 'c' || c == 'C') && i + 1 < size && (data[i + 1] == 'h' || data[i + 1] == 'H')) {
            w = table.ch[std::size_t((c == 'C' ? 2 : 0) + (data[i + 1] == 'H' ? 1 : 0))];
            if (w == 0)
                break;
            i += 2;
        } else {
            w = table.single[static_cast<unsigned char>(c)];
            if (w == 0)
                break;
            ++i;
        }
        key.weights[std::size_t(length++)] = w;
    }
    key.length = static_cast<unsigned char>(length);
    key.complete = i == size;
}

int CzechSortKey::compare(const Key &a, QByteArrayView aText, const Key &b, QByteArrayView bText)
{
    const int common = std::min(a.length, b.length);
    if (const int order = std::memcmp(a.weights.data(), b.weights.data(), std::size_t(common)); order != 0)
        return sign(order);
    // One whole text's weights begin the other's: the shorter sorts first.
    if (a.length < b.length && a.complete)
        return -1;
    if (b.length < a.length && b.complete)
        return 1;
    if (aText == bText)
        return 0;
    return sign(czechCollator().compare(Cp1250::decode(aText), Cp1250::decode(bText)));
}

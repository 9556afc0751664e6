#include "core/storage/CzechSortKey.h"

#include "core/storage/Cp1250.h"
#include "core/storage/CzechCollator.h"

#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

// Primary weights by code page byte (0: the byte ends a key, the collator
// decides from there), and of the four spellings of the letter "ch".
struct Weights {
    std::array<unsigned char, 256> single{};
    std::array<unsigned char, 4> ch{}; // ch, cH, Ch, CH
    std::array<char, 256> lower{};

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
        for (int byte = 0; byte < 256; ++byte)
            lower[std::size_t(byte)] = Cp1250::toLower(char(byte));
    }
};

const Weights &weightTable()
{
    static const Weights table;
    return table;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

std::uint64_t packHead(const CzechSortKey &key, int first)
{
    std::uint64_t head = 0;
    for (int i = first; i < first + CzechSortKey::HeadWeights; ++i)
        head = (head << 8) | (i < key.length ? key.weights[std::size_t(i)] : 0u);
    return head;
}

CzechSortKey make(const char *data, qsizetype size)
{
    const Weights &table = weightTable();
    CzechSortKey key;
    qsizetype i = 0;
    int length = 0;
    while (i < size && length < CzechSortKey::MaxWeights) {
        const char c = data[i];
        unsigned char weight;
        char letter;
        if ((c == 'c' || c == 'C') && i + 1 < size && (data[i + 1] == 'h' || data[i + 1] == 'H')) {
            weight = table.ch[std::size_t((c == 'C' ? 2 : 0) + (data[i + 1] == 'H' ? 1 : 0))];
            letter = 'h'; // the weight alone tells "ch" from "h"
            if (weight == 0)
                break;
            i += 2;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            weight = table.single[byte];
            letter = table.lower[byte];
            if (weight == 0)
                break;
            ++i;
        }
        key.weights[std::size_t(length)] = weight;
        key.letters[std::size_t(length)] = letter;
        ++length;
    }
    key.length = static_cast<unsigned char>(length);
    key.complete = i == size;
    key.head = packHead(key, 0);
    key.head2 = packHead(key, CzechSortKey::HeadWeights);
    return key;
}

} // namespace

unsigned char CzechSortKey::weightOf(unsigned char byte)
{
    return weightTable().single[byte];
}

CzechSortKey CzechSortKey::ofText(QByteArrayView cp1250)
{
    return make(cp1250.data(), cp1250.size());
}

CzechSortKey CzechSortKey::ofField(QByteArrayView field)
{
    qsizetype end = field.size();
    while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0'))
        --end;
    QVarLengthArray<char, 64> visible;
    for (qsizetype i = 0; i < end; ++i) {
        if (field[i] != '\0')
            visible.append(field[i]);
    }
    return make(visible.constData(), visible.size());
}

CzechSortKey CzechSortKey::ofText(const QString &text)
{
    const QByteArray bytes = Cp1250::encode(text);
    if (Cp1250::decode(bytes) != text)
        return {};
    return ofText(QByteArrayView(bytes));
}

int CzechSortKey::compareWeights(const CzechSortKey &a, const CzechSortKey &b, bool *decided)
{
    const std::size_t common = std::min(a.length, b.length);
    *decided = true;
    if (const int order = std::memcmp(a.weights.data(), b.weights.data(), common); order != 0)
        return sign(order);
    // One whole text's weights begin the other's: the shorter sorts first;
    // where a character the table does not know follows, the collator decides.
    if (a.length < b.length && a.complete)
        return -1;
    if (b.length < a.length && b.complete)
        return 1;
    // Same weights throughout: the same letters mean the same text to the
    // case-blind collator; other accents are its to order.
    if (a.length == b.length && a.complete && b.complete
        && std::memcmp(a.letters.data(), b.letters.data(), common) == 0)
        return 0;
    *decided = false;
    return 0;
}

int CzechSortKey::compare(const CzechSortKey &a, QByteArrayView aText, const CzechSortKey &b, QByteArrayView bText)
{
    bool decided = false;
    const int order = compare(a, b, &decided);
    // Keys that cannot decide say 0, which is right for the same text.
    if (decided || aText == bText)
        return order;
    return sign(czechCollator().compare(Cp1250::decode(aText), Cp1250::decode(bText)));
}

int CzechSortKey::compare(const CzechSortKey &a, const QString &aText, const CzechSortKey &b, const QString &bText)
{
    bool decided = false;
    const int order = compare(a, b, &decided);
    return decided || aText == bText ? order : sign(czechCollator().compare(aText, bText));
}

#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

// Orders texts exactly as the shared Czech collator orders them while asking
// it only about the few pairs it alone can settle. A key holds the primary
// weights (letter, digit, sign; case and the accents that make no letter of
// their own left out, "ch" as one letter) of a text's start, read from a
// table derived from the collator itself, and the text's letters in lower
// case. Where two keys differ, that difference decides; texts with the same
// letters are equal; anything else is handed to the collator.
class CzechSortKey {
public:
    static constexpr int MaxWeights = 56; // a title has 50 characters
    static constexpr int HeadWeights = 8; // weights packed in each head

    std::array<unsigned char, MaxWeights> weights{};
    std::array<char, MaxWeights> letters{}; // the lower-case byte of each weight
    // The first 2 × HeadWeights weights, one byte each, highest first, so one
    // or two integer comparisons order most texts.
    std::uint64_t head = 0;
    std::uint64_t head2 = 0;
    unsigned char length = 0;
    bool complete = false; // the weights cover the whole text

    // The key of a code page text as it is.
    static CzechSortKey ofText(QByteArrayView cp1250);
    // The key of a fixed field's visible text (NULs dropped, trailing blanks
    // cut, as CleanFixed shows it).
    static CzechSortKey ofField(QByteArrayView cp1250Field);
    // The key of a text held in Unicode; a text the code page cannot hold
    // gets an empty key, so the collator decides every comparison with it.
    static CzechSortKey ofText(const QString &text);

    // <0, 0 or >0 where the keys decide; `decided` false when the collator
    // must compare the texts.
    static int compare(const CzechSortKey &a, const CzechSortKey &b, bool *decided)
    {
        const int common = a.length < b.length ? a.length : b.length;
        int order = 0;
        if (compareHeads(a.head, b.head, common, &order)
            || compareHeads(a.head2, b.head2, common - HeadWeights, &order)) {
            *decided = true;
            return order;
        }
        return compareWeights(a, b, decided);
    }

    // <0, 0 or >0 as the collator compares the two texts, each the text its
    // key was made of (a field's visible text for ofField).
    static int compare(const CzechSortKey &a, QByteArrayView aText, const CzechSortKey &b, QByteArrayView bText);
    static int compare(const CzechSortKey &a, const QString &aText, const CzechSortKey &b, const QString &bText);

    // Orders two packed heads when they part at a weight both texts have
    // (`count` of them are in this head).
    static bool compareHeads(std::uint64_t a, std::uint64_t b, int count, int *order)
    {
        const std::uint64_t differ = a ^ b;
        if (differ == 0 || __builtin_clzll(differ) / 8 >= count)
            return false;
        *order = a < b ? -1 : 1;
        return true;
    }

    // The primary weight of one code page byte; 0 for a byte a key stops at.
    static unsigned char weightOf(unsigned char byte);

private:
    static int compareWeights(const CzechSortKey &a, const CzechSortKey &b, bool *decided);
};

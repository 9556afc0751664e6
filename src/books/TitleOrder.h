#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstdint>

// Sorts record texts (titles, author names) in the shared Czech order without
// asking the collator about every pair. Each text is turned once into its
// sequence of primary letter weights (Czech alphabet with "ch" after "h";
// case and the accents that make no letter of their own do not count at this
// level) and the sequence of its letters in lower case. Texts whose weights differ are
// ordered by them, which is what the collator decides too; texts with the
// same lower-case letters are equal to it. Only texts that differ in accents
// alone, or hold a character the table does not know, are left to the
// collator.
class TitleOrder {
public:
    static constexpr int MaxUnits = 56; // a title has 50 characters

    struct Weights {
        // The first 2 × HeadUnits units packed six bits each, highest first,
        // so one or two integer comparisons order most titles.
        std::uint64_t head = 0;
        std::uint64_t head2 = 0;
        std::uint8_t length = 0;
        bool complete = true; // false: cut at a character the table does not know
        std::array<std::uint8_t, MaxUnits> units{};
        std::array<char, MaxUnits> letters{}; // lower-case byte of each unit
    };
    static constexpr int HeadUnits = 10;

    // The weights of a fixed field's visible text (NULs dropped, trailing
    // blanks cut, as CleanFixed shows it).
    static Weights weigh(QByteArrayView cp1250Field);

    // <0, 0 or >0 when the weights decide; `decided` false when the collator
    // must compare the texts.
    static int compare(const Weights &a, const Weights &b, bool *decided)
    {
        const int common = std::min(a.length, b.length);
        int order = 0;
        if (compareHeads(a.head, b.head, common, &order)
            || compareHeads(a.head2, b.head2, common - HeadUnits, &order)) {
            *decided = true;
            return order;
        }
        return compareUnits(a, b, decided);
    }

    // Orders two packed heads when they part at a unit both titles have
    // (`units` of them are in this head).
    static bool compareHeads(std::uint64_t a, std::uint64_t b, int units, int *order)
    {
        const std::uint64_t differ = a ^ b;
        if (differ == 0 || __builtin_clzll(differ) / 6 >= units)
            return false;
        *order = a < b ? -1 : 1;
        return true;
    }

    // The weight of one cp1250 byte, 0 for a byte the table does not know.
    static std::uint8_t weightOf(unsigned char byte);

private:
    static int compareUnits(const Weights &a, const Weights &b, bool *decided);
};

#pragma once

#include <QByteArrayView>

#include <array>

// Orders code page texts exactly as the shared Czech collator orders them,
// while asking the collator only for the few pairs it alone can settle. A
// key holds the primary weights (letter, digit, sign; case and accents left
// out, "ch" as one letter) of the start of a text, read from a table derived
// from the collator itself. Where two keys differ, that difference decides;
// texts whose keys cannot decide are handed to the collator.
class CzechSortKey {
public:
    static constexpr int MaxWeights = 48;

    struct Key {
        std::array<unsigned char, MaxWeights> weights;
        unsigned char length = 0;
        bool complete = false; // the weights cover the whole text
    };

    static void make(QByteArrayView text, Key &key);
    // <0, 0 or >0 as the collator compares the two texts.
    static int compare(const Key &a, QByteArrayView aText, const Key &b, QByteArrayView bText);
};

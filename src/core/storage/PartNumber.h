#pragma once

#include "core/storage/FixedText.h"

// The four-character part field: volume number in characters 1–2, number of
// volumes in 3–4, each half written as a number fitted into two characters.
struct PartNumber {
    int volume = 0;
    int count = 0;
};

FixedText<4> EncodePart(int volume, int count);
PartNumber DecodePart(const FixedText<4> &field);

// oxr::IntKeyFromText: a 4-byte number's text read into the key form a column value of type int or
// unsigned stores, the one reading both the value and the direct key look-up use.
#pragma once
#include <cstdint>

#include "rtl/CScan.h"

namespace oxr {

// Reads text as a number of the type (int: the sign bit flipped, so that negative numbers sort first)
// into key; false, key left as it was, when the text holds no number (the value stores the error marker).
inline bool IntKeyFromText(bool isInt, const char* text, uint32_t& key) {
    uint32_t bits;
    if (!CScanInt32(text, bits)) return false;
    key = isInt ? bits ^ 0x80000000u : bits;
    // The greatest number would read as the error marker; the next smaller one is stored instead.
    if (key == 0xFFFFFFFFu) --key;
    return true;
}

}  // namespace oxr

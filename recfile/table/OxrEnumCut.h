// The cut of enumeration texts to a maximum length in bytes. A cut never ends inside a double-byte
// Shift_JIS character: when the last byte kept would be the lead byte of one, the character stays whole
// and the cut text is one byte longer than the maximum.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"

class COxrValue;
class COxrValueList;

namespace oxr {

// Longest enumeration text when no maximum is given, and the dictionary's stored-text limit.
constexpr int kEnumMaxDefault = 200;

// Bytes kept when text (len bytes) is cut to max bytes (max >= 1): max, or max + 1 when byte max
// (counted from 1) is the lead byte of a double-byte character; never more than len.
int EnumCutLength(const char* text, int len, int max);

// Cuts text to max bytes when it is longer than max (atMax: also when it is exactly max bytes long, which
// then counts as cut without losing a byte). Returns whether it counts as cut.
bool EnumCut(AnsiString& text, int max, bool atMax);

// The object of an output item: 1 when its text was cut, else 0.
inline void* CutMark(bool cut) { return reinterpret_cast<void*>(static_cast<intptr_t>(cut ? 1 : 0)); }

// The texts a value enumerates: its keyword words, or (without words) a copy of the value itself.
void EnumWords(const COxrValue& value, COxrValueList& words);

}  // namespace oxr

// Cutting enumeration texts at a character boundary.
#include "recfile/table/OxrEnumCut.h"

#include <algorithm>

#include "recfile/values/OxrValue.h"

namespace oxr {

int EnumCutLength(const char* text, int len, int max) {
    int n = max;
    // With max 200, byte 200 sits at offset 199; if it is a lead byte, 201 bytes are kept so its
    // trail byte stays.
    if (max >= 1 && max < len && COxrValue::MultiByteType(text, max - 1) == 1) ++n;
    return std::min(n, len);
}

bool EnumCut(AnsiString& text, int max, bool atMax) {
    int len = text.Length();
    if (len < max || (len == max && !atMax)) return false;
    int n = EnumCutLength(text.c_str(), len, max);
    // SubString counts from 1. A text exactly max long skips this but still reports true under
    // atMax.
    if (n < len) text = text.SubString(1, n);
    return true;
}

void EnumWords(const COxrValue& value, COxrValueList& words) {
    words.ClearObj();
    value.GetKeywordList(&words);
    if (words.Count() == 0) words.Add(value.Clone());
}

}  // namespace oxr

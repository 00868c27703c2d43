// The font text: writing and reading the six escaped values.
#include "recfile/values/FontText.h"

#include <cstdio>
#include <vector>

#include "recfile/values/CardEscape.h"
#include "rtl/CodePage.h"

AnsiString FontTextFrom(const TFontTextValues& f) {
    char nums[80];
    std::snprintf(nums, sizeof nums, "%d|%d|", f.Charset & 0xFF, f.Color);
    char tail[80];
    std::snprintf(tail, sizeof tail, "|%d|%d|%d", f.Pitch & 0xFF, f.Size, f.Style & 0xF);
    return CardEscapeStr(AnsiString(nums) + CardEscapeStr(f.Name) + AnsiString(tail));
}

int ReadFontText(const AnsiString& text, TFontTextValues& font) {
    const std::string s = CardUnescapeStr(text).str();
    // The separators outside double-byte characters, at most five.
    std::vector<size_t> bars;
    for (size_t i = 0; i < s.size() && bars.size() < 5; ++i) {
        if (IsLeadByte(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        if (s[i] == '|') bars.push_back(i);
    }
    if (bars.size() < 5) return 0;
    std::vector<AnsiString> fields;
    size_t start = 0;
    for (size_t b : bars) {
        fields.push_back(AnsiString(s.substr(start, b - start)));
        start = b + 1;
    }
    if (start < s.size()) {
        // The sixth field runs to the next separator outside a double-byte character, or to the end.
        size_t end = start;
        while (end < s.size() && s[end] != '|') end += IsLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1;
        fields.push_back(AnsiString(s.substr(start, std::min(end, s.size()) - start)));
    }
    font.Charset = fields[0].ToIntDef(1) & 0xFF;
    font.Color = fields[1].ToIntDef(0);
    font.Name = CardUnescapeStr(fields[2]);
    font.Pitch = fields[3].ToIntDef(0) & 0xFF;
    font.Size = fields[4].ToIntDef(0);
    if (fields.size() > 5) font.Style = fields[5].ToIntDef(0) & 0xF;
    return static_cast<int>(fields.size());
}

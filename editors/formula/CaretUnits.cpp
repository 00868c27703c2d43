// Position conversions between Shift_JIS bytes, UTF-16 units and memo positions.
#include "editors/formula/CaretUnits.h"

#include <algorithm>

#include "rtl/CodePage.h"

namespace {
// Turns a caret position from one way of counting into another, by converting the text in front of
// it and measuring the result, or by counting its line breaks. Positions outside the text are
// pulled to its nearest end, and a character cut in half is left out.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

int Utf16LengthOfSjis(const AnsiString& text, int bytes) {
    bytes = std::clamp(bytes, 0, text.Length());
    int cut = MbcsCutLength(text.c_str(), text.Length(), bytes);
    return static_cast<int>(Cp932ToUtf16(AnsiString(text.c_str(), cut)).size());
}

int SjisLengthOfUtf16(const UnicodeString& text, int units) {
    units = std::clamp(units, 0, static_cast<int>(text.size()));
    // A pair cut after its first unit would be converted as a lone surrogate.
    if (units > 0 && IsHighSurrogate(text[static_cast<size_t>(units - 1)])) --units;
    return Utf16ToCp932(text.substr(0, static_cast<size_t>(units))).Length();
}

int MemoPosOfLfPos(const UnicodeString& lfText, int pos) {
    pos = std::clamp(pos, 0, static_cast<int>(lfText.size()));
    return pos + static_cast<int>(std::count(lfText.begin(), lfText.begin() + pos, u'\n'));
}

int LfPosOfMemoPos(const UnicodeString& lfText, int memoPos) {
    int memo = 0;
    for (size_t i = 0; i < lfText.size(); ++i) {
        int width = lfText[i] == u'\n' ? 2 : 1;
        // In "a\nb" memo position 2 lies inside the break, as 1 + 2 > 2, and gives 1; position 3
        // gives 2. A negative position gives 0.
        if (memo + width > memoPos) return static_cast<int>(i);
        memo += width;
    }
    return static_cast<int>(lfText.size());
}

UnicodeString CrLfText(const UnicodeString& lfText) {
    UnicodeString out;
    out.reserve(lfText.size() + lfText.size() / 16);
    for (char16_t c : lfText) {
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

UnicodeString FirstUnencodableChar(const UnicodeString& text) {
    // One conversion of the whole text decides; only a text that does not come back is walked by character.
    if (Cp932ToUtf16(Utf16ToCp932(text)) == text) return UnicodeString();
    for (size_t i = 0; i < text.size(); ++i) {
        // A surrogate without its partner is tested alone, as one unit.
        size_t n = (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ? 2 : 1;
        UnicodeString ch = text.substr(i, n);
        if (Cp932ToUtf16(Utf16ToCp932(ch)) != ch) return ch;
        i += n - 1;
    }
    return UnicodeString();
}

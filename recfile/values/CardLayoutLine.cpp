// Reading one card layout line.
#include "recfile/values/CardLayoutLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "recfile/values/CardEscape.h"
#include "rtl/CodePage.h"

namespace {
// Field 7 bits that select a show mode, in the order the reader tests them.
struct TModeBit {
    int bit;
    TCMShowMode mode;
};
// The table order decides when several bits are set: flags 0x30 give cmBarcode, not cmImage. The
// order is not numeric, so sorting the entries would change how such lines are shown.
const TModeBit kModeBits[] = {
    {0x10, cmBarcode},      {0x20, cmImage},        {0x40, cmButton},       {0x80, cmGrid},
    {0x100, cmTransparent}, {0x800, cmCheckBox},    {0x20000, cmDropList},  {0x200000, cmListBox},
    {0x40000, cmSumFrame},  {0x80000, cmExpandFrame}, {0x100000, cmGraphFrame}, {0x400, cmBalloon},
};
constexpr int kMinFields = 7;
constexpr int kTextField = 6;
constexpr int kFlagsField = 7;

bool ReadInt(const AnsiString& text, int& value) {
    if (text.IsEmpty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number that fits an int: "12px" is refused. value is written only
    // on success, so callers keep their default.
    if (*end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}
}  // namespace

TCMShowMode TCardLayoutLine::ShowMode() const {
    if (Kind != "Memo" || !HasFlags) return cmText;
    for (const TModeBit& m : kModeBits)
        if (Flags & m.bit) return m.mode;
    return cmText;
}

int TCardLayoutLine::Number(int i, int def) const {
    int v = def;
    if (i < 0 || i >= static_cast<int>(Fields.size()) || !ReadInt(Fields[static_cast<size_t>(i)], v)) return def;
    return v;
}

int TCardLayoutLine::Coordinate(int i, int def) const {
    // The default is clamped as well as the field: 40000 becomes 32767 from either source.
    return std::clamp(Number(i, def), -kMaxCoordinate, kMaxCoordinate);
}

bool ReadCardLayoutLine(const AnsiString& line, TCardLayoutLine& out) {
    std::vector<AnsiString> fields;
    const char* p = line.c_str();
    const char* end = p + line.Length();
    const char* start = p;
    bool lastDouble = false;
    while (p < end) {
        if (*p == '|') {
            fields.emplace_back(start, static_cast<int>(p - start));
            start = ++p;
            lastDouble = false;
            continue;
        }
        // Stepping by whole characters keeps a trail byte of 0x7C from being taken for a
        // separator.
        int n = MbcsCharLen(p, end);
        lastDouble = n == 2;
        p += n;
    }
    // The part after the last "|" counts unless it is empty or ends in a double-byte character.
    if (p > start && !lastDouble) fields.emplace_back(start, static_cast<int>(p - start));
    // Seven fields guarantee that the text at index 6 exists; the flags at index 7 remain
    // optional.
    if (static_cast<int>(fields.size()) < kMinFields) return false;
    // Built apart and moved into out at the end, so a refused line leaves out untouched.
    TCardLayoutLine read;
    read.Fields = std::move(fields);
    read.Kind = read.Fields[0];
    // Unescaped only after the split, because "%b" turns into "|" and would otherwise cut the text
    // in two. Fields keeps the escaped form.
    read.Text = CardUnescapeStr(read.Fields[kTextField]);
    read.HasFlags = static_cast<int>(read.Fields.size()) > kFlagsField;
    // Flags that are not a number read as 0 while HasFlags stays true.
    if (read.HasFlags) read.Flags = read.Number(kFlagsField, 0);
    out = std::move(read);
    return true;
}

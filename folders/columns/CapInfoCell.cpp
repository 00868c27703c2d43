// Cell text of a column: the display form (decorations kept, numbers formatted and grouped, a mark for an
// empty number), the stored form of an edited text, finding and reading numbers, and the comparison of two
// cells by the column's kind.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "query/select/RecSelect.h"
#include "rtl/CScan.h"
#include "rtl/CodePage.h"
#include "rtl/FormatFloat.h"

namespace {

constexpr char Esc = 0x1B;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Full-width forms that number reading folds to ASCII.
struct Fold {
    const char* wide;  // one double-byte character
    char ascii;
};
// Each entry is matched on its first two bytes, so these literals must be stored in the same
// double-byte encoding as the cell text. Three different dashes fold to "-", and the ideographic
// comma and full stop count as separator and point.
const Fold FullWidthFolds[] = {
    {"０", '0'}, {"１", '1'}, {"２", '2'}, {"３", '3'}, {"４", '4'}, {"５", '5'}, {"６", '6'},
    {"７", '7'}, {"８", '8'}, {"９", '9'}, {"＋", '+'}, {"－", '-'}, {"―", '-'}, {"ー", '-'},
    {"、", ','}, {"，", ','}, {"．", '.'}, {"。", '.'}, {"　", ' '},
};

// The character at p (len bytes) folded to one ASCII byte, or 0 when it has no fold.
char FoldChar(const char* p, int len) {
    // A single-byte character comes back as it is, digit or not, so callers still have to test
    // what they got; 0 marks a double-byte character outside the table.
    if (len == 1) return *p;
    for (const Fold& f : FullWidthFolds)
        if (p[0] == f.wide[0] && p[1] == f.wide[1]) return f.ascii;
    return 0;
}

// Reads "%d.%d.%d.%d%c" and answers how many fields it took: exactly 4 is an address.
int ScanAddress(const char* p, int parts[4]) {
    for (int k = 0; k < 4; ++k) {
        // The separator is consumed only before the second and later fields, so "1.2.3" stops here
        // with 3.
        if (k > 0 && *p++ != '.') return k;
        uint32_t bits = 0;
        p = CScanInt32At(p, bits);
        if (!p) return k;
        parts[k] = static_cast<int>(bits);
    }
    return *p ? 5 : 4;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Plain byte order, with no regard to language or letter case. Only the sign of the result means
// anything.
int ByteCompare(const AnsiString& a, const AnsiString& b) { return std::strcmp(a.c_str(), b.c_str()); }

// The labels of a domain name from the top-level label down.
std::vector<AnsiString> LabelsFromTop(const AnsiString& name) {
    const AnsiString text = "." + name.Trim().UpperCase();
    std::vector<AnsiString> labels;
    int end = text.Length();
    for (int i = text.Length(); i >= 1; --i)
        if (text[i] == '.') {
            labels.push_back(text.SubString(i + 1, end - i));
            end = i - 1;
        }
    return labels;
}

// The plain number that s is as a whole: blanks around it, a currency mark and a sign in front, thousands
// separators among the whole digits, and for real columns a fraction and an exponent, full-width forms
// folded; empty when anything else is in s (the text is then no number of the column).
AnsiString WholeNumberStr(const AnsiString& s, bool real) {
    std::string folded;
    const char* p = s.c_str();
    const char* end = p + s.Length();
    while (p < end) {
        const int width = MbcsCharLen(p, end);
        char c = FoldChar(p, width);
        // Both currency marks become "$" here because the fold table lacks them and would leave 0,
        // which rejects the whole text two lines further down.
        if (width == 2 && (std::memcmp(p, "￥", 2) == 0 || std::memcmp(p, "＄", 2) == 0)) c = '$';
        if (c == '\\') c = '$';  // the yen sign of the single-byte set
        if (c == 0) return AnsiString();
        folded += c;
        p += width;
    }
    size_t i = 0;
    const size_t n = folded.size();
    const auto blanks = [&] {
        while (i < n && (folded[i] == ' ' || folded[i] == '\t')) ++i;
    };
    blanks();
    std::string out;
    bool currency = false, sign = false;
    // Currency mark and sign may come in either order, each at most once. A repeated one ends the
    // loop, and the text then fails for want of a digit. Only the sign reaches the result.
    for (; i < n; ++i) {
        const char c = folded[i];
        if (c == '$' && !currency) {
            currency = true;
        } else if ((c == '+' || c == '-') && !sign) {
            sign = true;
            out += c;
        } else {
            break;
        }
    }
    const size_t first = i;
    // Separators are dropped wherever they stand after the first digit; group sizes are not
    // checked, so "12,34" reads as 1234.
    for (; i < n && (IsDigit(folded[i]) || (folded[i] == ',' && i > first)); ++i)
        if (folded[i] != ',') out += folded[i];
    bool digits = i > first;
    // A separator must be followed by a digit: "1," and "1,.5" are refused.
    if (digits && folded[i - 1] == ',') return AnsiString();
    if (real && i < n && folded[i] == '.') {
        out += folded[i++];
        for (; i < n && IsDigit(folded[i]); ++i) {
            out += folded[i];
            digits = true;
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." alone does
    // not.
    if (!digits) return AnsiString();
    if (real && i < n && (folded[i] == 'e' || folded[i] == 'E')) {
        out += folded[i++];
        if (i < n && (folded[i] == '+' || folded[i] == '-')) out += folded[i++];
        if (i == n || !IsDigit(folded[i])) return AnsiString();
        for (; i < n && IsDigit(folded[i]); ++i) out += folded[i];
    }
    blanks();
    // Whatever is left over makes the text no number: "12kg" in any column, or "1.5" in an integer
    // column, where the scan stopped at the point.
    return i == n ? AnsiString(out.c_str()) : AnsiString();
}

const char* const WeekdayKanji[] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const WeekdayNames[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

}  // namespace

bool CCapInfo::HasES(std::string_view s) {
    // A closed decoration: ESC, bytes up to "!", bytes up to the next "!". A text that merely begins with
    // ESC is a value of its own and stays whole.
    if (s.size() < 4 || s[0] != Esc) return false;
    const size_t first = s.find('!', 1);
    return first != std::string_view::npos && s.find('!', first + 1) != std::string_view::npos;
}

// Each new run of plain text replaces the one before, so ESC a!b!12 ESC c!d!34 (written here with
// spaces round ESC) yields 34. A later sequence without both "!" swallows the rest of the text.
AnsiString CCapInfo::StripES(const AnsiString& s) {
    if (!HasES(s.str())) return s;
    const char* text = s.c_str();
    const int n = s.Length();
    AnsiString result;
    int runStart = 0, runLength = 0;
    int i = 0;
    while (i < n) {
        if (text[i] != Esc) {
            if (runLength == 0) runStart = i;
            ++runLength;
            ++i;
            continue;
        }
        if (runLength > 0) {
            result = AnsiString(text + runStart, runLength);
            runLength = 0;
        }
        // Past the first "!" after the ESC, then past the next one.
        const char* bang = std::strchr(text + i + 1, '!');
        const char* close = bang ? std::strchr(bang + 1, '!') : nullptr;
        i = close ? static_cast<int>(close - text) + 1 : n;
    }
    if (runLength > 0) result = AnsiString(text + runStart, runLength);
    return result;
}

// A small state machine over single bytes. It knows ASCII digits only, unlike PureNumberStr, which
// folds full-width forms. In "abt 1,234.5 kg" it enters Digits at the 1, passes the comma, goes
// through Dot and back to Digits, and stops at the blank: position 5, length 7.
int CCapInfo::NumberPos(const AnsiString& s, int& len) {
    enum { Before, Sign, Digits, Dot } state = Before;
    // j counts the bytes seen in state Digits after the one that entered it, and k becomes nonzero
    // once a decimal digit is read. In state Dot, j is therefore above 0 exactly when a digit
    // stood before the point.
    int start = 0, j = 0, k = 0;
    const int n = s.Length();
    for (int i = 0; i < n; ++i) {
        const char c = s.c_str()[i];
        switch (state) {
            case Before:
                if (c == '+' || c == '-') state = Sign;
                else if (IsDigit(c)) state = Digits;
                else if (c == '.') state = Dot;
                else break;
                start = i;
                break;
            case Sign:
                if (IsDigit(c)) state = Digits;
                else if (c == '.') state = Dot;
                else return 0;  // a sign before anything but a number: no number at all
                break;
            case Digits:
                ++j;
                if (IsDigit(c)) break;
                // Once a decimal digit has been read, a comma or second point ends the number:
                // "1.5,2" gives "1.5".
                if (k == 0 && c == ',') break;
                if (k == 0 && c == '.') {
                    state = Dot;
                    break;
                }
                len = i - start;
                return start + 1;
            case Dot:
                if (IsDigit(c)) {
                    ++k;
                    state = Digits;
                    break;
                }
                // A point with no digit on either side is no number, and the search does not go on
                // to later digits. With digits before it, the point belongs to the number, so
                // "5.x" has length 2.
                if (j == 0) return 0;
                len = i - start;
                return start + 1;
        }
    }
    if (state == Digits || (state == Dot && j > 0)) {
        len = n - start;
        return start + 1;
    }
    return 0;
}

// Skips ahead to the first usable character, then stops at the first one that cannot continue the
// number: "abc-1,234.5kg" gives "-1234.5", or "-1234" without allowDot. The result may be empty or
// a lone sign or point, so callers must still check that it parses.
AnsiString CCapInfo::PureNumberStr(const AnsiString& s, bool allowDot) {
    AnsiString result;
    bool dotTaken = false;
    const char* p = s.c_str();
    const char* end = p + s.Length();
    while (p < end) {
        const int width = MbcsCharLen(p, end);
        const char c = FoldChar(p, width);
        p += width;
        if (IsDigit(c)) {
            result += c;
        } else if (c == ',') {
            if (dotTaken) break;
        } else if (c == '.') {
            if (!allowDot || dotTaken) break;
            result += c;
            dotTaken = true;
        } else if (c == '+' || c == '-') {
            if (!result.IsEmpty()) break;
            result += c;
        } else if (!result.IsEmpty()) {
            break;
        }
    }
    return result;
}

// On failure *out keeps its value; out may be null when only the test is wanted.
bool CCapInfo::Str2Double(double* out, const AnsiString& s) {
    const AnsiString number = PureNumberStr(s, true);
    double v = 0;
    if (!CScanDouble(number.c_str(), v)) return false;
    if (out) *out = v;
    return true;
}

AnsiString CCapInfo::DecimalPoint(const AnsiString& s) const {
    if (!(Flags & FlagNumberFormat)) return s;
    int len = 0;
    const int pos = NumberPos(s, len);
    if (pos == 0) return s;
    const AnsiString number = PureNumberStr(s.SubString(pos, len), true);
    double v = 0;
    AnsiString shown;
    if (!CScanDouble(number.c_str(), v)) {
        shown = number;
    } else if (Type == TypeInteger && !(Flags & FlagSumExtension)) {
        shown = FormatFloat("0", v);
    } else if (Decimals >= 0) {
        shown = FormatFloat(Format, v);
    } else {
        // With Decimals -3, "abt 1234567 yen" in a real column becomes 1234.567, and is shown as
        // "abt 1235 yen".
        for (int i = 0; i < -Decimals; ++i) v /= 10;
        shown = FormatFloat("0", v);
    }
    return s.SubString(1, pos - 1) + shown + s.SubString(pos + len, s.Length());
}

AnsiString CCapInfo::CookedStr_a(const AnsiString& s) const {
    if (Type != TypeInteger && Type != TypeReal) return s;
    // This comes before the comma test, so an empty value gets its mark whether or not separators
    // are switched on.
    if (s.IsEmpty()) return NonNumMark;
    if (!(Flags & FlagComma)) return s;
    AnsiString result;
    const char* p = s.c_str();
    const int n = s.Length();
    int i = 0;
    while (i < n) {
        if (!IsDigit(p[i])) {
            result += p[i++];
            continue;
        }
        int runEnd = i;
        while (runEnd < n && IsDigit(p[runEnd])) ++runEnd;
        // Digits right after a point are not grouped: "1234567.8912" becomes "1,234,567.8912".
        // Text that already has separators stays the same, since each run between commas is at
        // most three digits long.
        const bool fraction = i > 0 && p[i - 1] == '.';
        for (int d = i; d < runEnd; ++d) {
            result += p[d];
            // Digits still to come in this run; a comma follows whenever that is a nonzero
            // multiple of three, so 1234567 gets one with 6 left and one with 3 left.
            const int left = runEnd - d - 1;
            if (!fraction && left > 0 && left % 3 == 0) result += ',';
        }
        i = runEnd;
    }
    return result;
}

AnsiString CCapInfo::CookedStr(const AnsiString& s) const {
    AnsiString value = StripES(s);
    // Taken by length: when the value ends the cell, everything before it is decoration.
    const AnsiString prefix = s.SubString(1, s.Length() - value.Length());
    const bool numeric = Type == TypeInteger || Type == TypeReal || (Flags & FlagSumExtension);
    // Must run before the separators are put in, because DecimalPoint rewrites the number from its
    // plain form and would drop them.
    if (numeric && (Flags & FlagNumberFormat) && !(Flags2 & Flag2NoDecimals)) value = DecimalPoint(value);
    return prefix + CookedStr_a(value);
}

AnsiString CCapInfo::UnCookedStr(const AnsiString& s) const {
    if ((Type != TypeInteger && Type != TypeReal) || s.IsEmpty()) return s;
    // Tested before the number check, so that a mark which is itself a number, such as "0", still
    // turns back into the empty value.
    if (!NonNumMark.IsEmpty() && s == NonNumMark) return AnsiString();
    const AnsiString number = WholeNumberStr(s, Type == TypeReal);
    return number.IsEmpty() ? s : number;
}

double CCapInfo::RoundValue(double x) const {
    if (!(Flags & FlagNumberFormat) || Decimals >= 0) return x;
    double divisor = 1;
    for (int i = 0; i < -Decimals; ++i) divisor *= 10;
    // The result stays in the larger unit and is not multiplied back. Halves go towards positive
    // infinity: with Decimals -3, 1500 gives 2 and -1500 gives -1.
    return std::floor(x / divisor + 0.5);
}

int CCapInfo::Compare(const AnsiString& a, const AnsiString& b) const {
    const AnsiString sa = StripES(a);
    const AnsiString sb = StripES(b);
    // The type decides first, so the sort kind in Flags matters only for columns that are not
    // numeric.
    if (Type == TypeInteger || Type == TypeReal) {
        double va = 0, vb = 0;
        const bool na = Str2Double(&va, sa);
        const bool nb = Str2Double(&vb, sb);
        if (na && nb) {
            if (Type == TypeInteger) {
                va = std::trunc(va);
                vb = std::trunc(vb);
            }
            if (va > vb) return 1;
            if (va < vb) return -1;
            // Equal values with different spelling, such as "1" and "1.0", still get a fixed
            // order; only identical texts compare as 0.
            return ByteCompare(sa, sb);
        }
        if (na) return 1;  // numbers after non-numbers
        if (nb) return -1;
        return ByteCompare(sa, sb);
    }
    switch (Flags & FlagSortKindMask) {
        case FlagSortDomain:
        case FlagSortIpAddress: return cmp_ip(sa, sb);
        case FlagSortWeekday: return int_youbi(sa) - int_youbi(sb);
        default: return ByteCompare(sa, sb);
    }
}

int CCapInfo::SortCompare(const AnsiString& a, const AnsiString& b) const {
    const int c = Compare(a, b);
    // The temporary reversal flips whichever direction SortAsc gives and leaves SortAsc itself
    // alone.
    const bool ascending = (Flags & FlagSortReversed) ? !SortAsc : SortAsc;
    return ascending ? c : -c;
}

int CCapInfo::SortCompare(const TStringList* rowA, const TStringList* rowB) const {
    // A column whose CellIndex is still -1 treats all rows as equal.
    if (!rowA || !rowB || CellIndex < 0 || CellIndex >= rowA->Count() || CellIndex >= rowB->Count()) return 0;
    return SortCompare(rowA->Strings(CellIndex), rowB->Strings(CellIndex));
}

int CCapInfo::cmp_ip(const AnsiString& a, const AnsiString& b) {
    // Texts of blanks only are not empty here and go on to the label comparison. SortCompare
    // negates the result for a descending column, which brings empty cells to the front.
    if (a.IsEmpty()) return b.IsEmpty() ? 0 : 100;
    if (b.IsEmpty()) return -100;
    const AnsiString ta = a.Trim();
    const AnsiString tb = b.Trim();
    int pa[4], pb[4];
    if (ScanAddress(ta.c_str(), pa) == 4 && ScanAddress(tb.c_str(), pb) == 4) {
        for (int i = 0; i < 4; ++i)
            if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
        return 0;
    }
    const std::vector<AnsiString> la = LabelsFromTop(a);
    const std::vector<AnsiString> lb = LabelsFromTop(b);
    for (size_t i = 0; i < la.size(); ++i) {
        if (i >= lb.size()) return 1;
        const int c = Sign(ByteCompare(la[i], lb[i]));
        if (c != 0) return c;
    }
    return lb.size() > la.size() ? -1 : 0;
}

int CCapInfo::int_youbi(const AnsiString& s) {
    if (s.IsEmpty()) return 8;
    const AnsiString t = s.Trim();
    if (t.Length() >= 2)
        for (int i = 0; i < 7; ++i)
            if (t[1] == WeekdayKanji[i][0] && t[2] == WeekdayKanji[i][1]) return i + 1;
    // Only the first three letters count, in any case: "Monday" and "mon" both rank 2.
    const AnsiString head = t.UpperCase().SubString(1, 3);
    for (int i = 0; i < 7; ++i)
        if (head == WeekdayNames[i]) return i + 1;
    return 8;
}

// ---- The column's colour prefix.

namespace {
// The escape a colour escape function makes of a colour, written as red, green, blue in six hexadecimal
// digits (system colours resolved first); empty for no colour.
AnsiString ColourEscape(TColor color, AnsiString (*escape)(TStringList*)) {
    // Must come before the colour is resolved, since clNone stands for the absence of a colour and
    // has no RGB value to write.
    if (color == clNone) return AnsiString();
    const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(color));
    // TColor keeps red in the lowest byte, while the text wants it first: 0x0000FF, pure red, is
    // written as "FF0000".
    const uint32_t red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
    AnsiString hex;
    hex.sprintf("%06X", red * 65536 + green * 256 + blue);
    TStringList args;
    args.Add(hex);
    return escape(&args);
}
}  // namespace

AnsiString CCapInfo::GetColorStr() const {
    return ColourEscape(BgColor, &CRecSelect::QvFuncBgColor) + ColourEscape(FontColor, &CRecSelect::QvFuncFontColor);
}

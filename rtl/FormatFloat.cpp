// Picture formatting of real numbers: sections, digit placeholders, grouping and scientific notation.
#include "rtl/FormatFloat.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "rtl/CodePage.h"
#include "rtl/DecimalDigits.h"

namespace {

// Caps the zero padding of the exponent, not its digits.
const int kMaxExponentDigits = 4;

// What one section of a picture asks for.
struct PictureLayout {
    int intPlaces = 0;     // digit placeholders before the decimal point
    int fracPlaces = 0;    // digit placeholders after it
    int forcedInt = 0;     // integer digits always written: from the first "0" to the point
    int forcedFrac = 0;    // fraction digits always written: up to the last "0" after the point
    bool thousands = false;
    bool scientific = false;
};

// Steps over a quoted run starting at p (the quote); returns the position after the closing quote.
size_t SkipQuoted(const std::string& s, size_t p) {
    // Precondition: s[p] is the opening quote. The other kind of quote inside the run is plain
    // text, and an unclosed run reaches to the end of s. Splitting, scanning and rendering all
    // step with this function, so they agree on what is literal.
    char quote = s[p++];
    while (p < s.size() && s[p] != quote) p += static_cast<size_t>(MbcsCharLen(s.data() + p, s.data() + s.size()));
    return p < s.size() ? p + 1 : p;
}

size_t CharLenAt(const std::string& s, size_t p) {
    return static_cast<size_t>(MbcsCharLen(s.data() + p, s.data() + s.size()));
}

// True when s[p] starts an exponent marker "E+", "E-", "e+" or "e-".
bool IsExponentAt(const std::string& s, size_t p) {
    // Only meaningful at the start of a character: the trail byte of a CP932 character can equal
    // 'E' or 'e', which is why the callers advance by CharLenAt.
    return (s[p] == 'E' || s[p] == 'e') && p + 1 < s.size() && (s[p + 1] == '+' || s[p + 1] == '-');
}

// Cuts at semicolons outside quotes and keeps the quotes for the later passes. The result has one
// to three sections, so sections[0] exists even for an empty picture.
std::vector<std::string> SplitSections(const std::string& pic) {
    std::vector<std::string> out(1);
    size_t p = 0;
    while (p < pic.size()) {
        if (pic[p] == '"' || pic[p] == '\'') {
            size_t q = SkipQuoted(pic, p);
            out.back().append(pic, p, q - p);
            p = q;
        } else if (pic[p] == ';') {
            if (out.size() == 3) break;  // a fourth section is ignored
            out.emplace_back();
            ++p;
        } else {
            size_t n = CharLenAt(pic, p);
            out.back().append(pic, p, n);
            p += n;
        }
    }
    return out;
}

// Counts what Compose must know before any digit is written. "#,##0.00" gives intPlaces 4,
// forcedInt 1 (the first "0" is placeholder 3, 4 - 3 = 1), fracPlaces 2, forcedFrac 2 and
// thousands set.
PictureLayout ScanLayout(const std::string& sec) {
    PictureLayout lay;
    bool point = false;
    int firstZero = -1;
    size_t p = 0;
    while (p < sec.size()) {
        char c = sec[p];
        if (c == '"' || c == '\'') {
            p = SkipQuoted(sec, p);
            continue;
        }
        if (c == '#' || c == '0') {
            if (point) {
                ++lay.fracPlaces;
                // The last "0" wins: "0.0#" forces one fraction digit, "0.#0" two.
                if (c == '0') lay.forcedFrac = lay.fracPlaces;
            } else {
                if (c == '0' && firstZero < 0) firstZero = lay.intPlaces;
                ++lay.intPlaces;
            }
        } else if (c == '.') {
            point = true;
        } else if (c == ',') {
            lay.thousands = true;
        } else if (IsExponentAt(sec, p) && !lay.scientific) {
            lay.scientific = true;
            // The zeros after the marker set the exponent's width and must not be counted as digit
            // placeholders.
            p += 2;
            while (p < sec.size() && sec[p] == '0') ++p;
            continue;
        }
        p += CharLenAt(sec, p);
    }
    if (firstZero >= 0) lay.forcedInt = lay.intPlaces - firstZero;
    return lay;
}

// Positions outside the stored digits read as zero, on both sides. With digits "5" and pointPos -1
// (0.05), two fraction places read indexes -1 and 0 and give "05".
char DigitAt(const DecimalDigits& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0';
}

// The number laid out for one section: integer digits (no leading zeros beyond the forced ones), fraction
// digits (no trailing zeros beyond the forced ones) and, in scientific form, the exponent.
struct Number {
    std::string intPart;
    std::string fracPart;
    int exponent = 0;
    bool zero = true;
};

// Takes a magnitude; the sign is left to FormatFloat. pointPos is the number of digits before the
// decimal point, and is negative when zeros follow the point.
Number Compose(double av, const PictureLayout& lay) {
    DecimalDigits d = ToDecimalDigits(av);
    Number n;
    int intCount;
    if (lay.scientific) {
        int significant = lay.intPlaces + lay.fracPlaces;
        if (significant < 1) significant = 1;
        RoundDigits(d, significant);
        // With "0.00E+00", 1234.5 keeps three digits, "123", and has pointPos 4, so the exponent
        // is 4 - 1 = 3. Moving the point to intPlaces then gives 1.23. Zero has no magnitude to
        // scale and keeps exponent 0.
        n.exponent = av == 0 ? 0 : d.pointPos - lay.intPlaces;
        d.pointPos = lay.intPlaces;
        intCount = lay.intPlaces;
    } else {
        RoundDigits(d, d.pointPos + lay.fracPlaces);
        // Read after rounding, because a carry can add an integer digit: 9.96 to one place is
        // 10.0.
        intCount = d.pointPos;
    }
    for (int i = 0; i < intCount; ++i) n.intPart += DigitAt(d, i);
    for (int i = 0; i < lay.fracPlaces; ++i) n.fracPart += DigitAt(d, d.pointPos + i);
    // Judged on the rounded digits, before trimming: 0.004 under "0.00" counts as zero, which
    // decides the minus sign and the choice of the third section.
    n.zero = n.intPart.find_first_not_of('0') == std::string::npos &&
             n.fracPart.find_first_not_of('0') == std::string::npos;
    size_t lead = n.intPart.find_first_not_of('0');
    n.intPart.erase(0, lead == std::string::npos ? n.intPart.size() : lead);
    // Puts back only what the picture demands: 0.5 has no integer digits under "#.0" and gives
    // ".5", while "0.0" gives "0.5".
    if (static_cast<int>(n.intPart.size()) < lay.forcedInt)
        n.intPart.insert(0, static_cast<size_t>(lay.forcedInt) - n.intPart.size(), '0');
    while (static_cast<int>(n.fracPart.size()) > lay.forcedFrac && n.fracPart.back() == '0') n.fracPart.pop_back();
    return n;
}

// Writes integer digits from..to-1 of n, with thousands separators when asked.
void PutIntDigits(std::string& out, const Number& n, const PictureLayout& lay, int from, int to) {
    int len = static_cast<int>(n.intPart.size());
    for (int i = from < 0 ? 0 : from; i < to; ++i) {
        out += n.intPart[static_cast<size_t>(i)];
        // Counted from the right end of the whole number, so grouping stays right when the digits
        // come out over several calls: 1234567 gets commas where 6 and 3 digits are left.
        int left = len - 1 - i;
        if (lay.thousands && left > 0 && left % 3 == 0) out += ',';
    }
}

// Walks the section again and merges literals with the digits of n. lay must be the scan of this
// same sec, since digits are matched to placeholders by its counts. The minus comes first, before
// any literal text.
std::string Render(const std::string& sec, const PictureLayout& lay, const Number& n, bool minus) {
    std::string out;
    if (minus) out += '-';
    int len = static_cast<int>(n.intPart.size());
    int intSeen = 0, fracSeen = 0;
    bool point = false, intDone = false;
    size_t p = 0;
    while (p < sec.size()) {
        char c = sec[p];
        if (c == '"' || c == '\'') {
            size_t q = SkipQuoted(sec, p);
            // Leaves out the closing quote; an unclosed run has none and is written to its end.
            size_t endText = (q > p + 1 && sec[q - 1] == c) ? q - 1 : q;
            out.append(sec, p + 1, endText - p - 1);
            p = q;
            continue;
        }
        if ((c == '#' || c == '0') && !point) {
            // Integer placeholder k takes digit k + (len - intPlaces); the first takes every extra digit too.
            int index = intSeen + (len - lay.intPlaces);
            // Digits are aligned to the right: "000-0000" turns 1234567 into "123-4567". Under
            // "#0", 12345 has index 3 at the first placeholder, which writes "1234", and the
            // second writes "5". With fewer digits than placeholders the index is negative and
            // nothing is written.
            if (intSeen == 0) PutIntDigits(out, n, lay, 0, index + 1);
            else if (index >= 0) PutIntDigits(out, n, lay, index, index + 1);
            ++intSeen;
            intDone = true;
        } else if ((c == '#' || c == '0') && point) {
            // Trimmed zeros have no digit here, so their placeholders write nothing.
            if (fracSeen < static_cast<int>(n.fracPart.size())) out += n.fracPart[static_cast<size_t>(fracSeen)];
            ++fracSeen;
        } else if (c == '.' && !point) {
            point = true;
            // A picture such as ".00" has no integer placeholder, so the integer digits go out at
            // the point: 12.5 gives "12.50".
            if (!intDone) {
                PutIntDigits(out, n, lay, 0, len);
                intDone = true;
            }
            // No point is left dangling: 5 under "0.##" gives "5".
            if (!n.fracPart.empty()) out += '.';
        } else if (c == ',') {
            // grouping is written with the digits
        } else if (lay.scientific && IsExponentAt(sec, p)) {
            out += c;
            // "E+" writes either sign, "E-" only a minus.
            if (n.exponent < 0) out += '-';
            else if (sec[p + 1] == '+') out += '+';
            p += 2;
            int width = 0;
            while (p < sec.size() && sec[p] == '0') {
                ++p;
                ++width;
            }
            if (width > kMaxExponentDigits) width = kMaxExponentDigits;
            std::string e = std::to_string(std::abs(n.exponent));
            // The width is a minimum: exponent 3 under "E+00" gives "E+03", and 12 under "E+0"
            // still gives "E+12".
            if (static_cast<int>(e.size()) < width) e.insert(0, static_cast<size_t>(width) - e.size(), '0');
            out += e;
            continue;
        } else {
            out.append(sec, p, CharLenAt(sec, p));
        }
        p += CharLenAt(sec, p);
    }
    return out;
}

}  // namespace

// Picks a section by the sign of value, lays out the magnitude and renders it. Values that are not
// finite, and a picture whose first section is empty, fall back to FloatToStr.
AnsiString FormatFloat(const AnsiString& picture, double value) {
    if (std::isnan(value) || std::isinf(value)) return FloatToStr(value);
    std::vector<std::string> sections = SplitSections(picture.str());
    if (sections[0].empty()) return FloatToStr(value);
    auto has = [&](size_t i) { return sections.size() > i && !sections[i].empty(); };
    size_t chosen = 0;
    // An empty section counts as absent, so -5 under "0;;none" uses the first section and gives
    // "-5".
    if (value < 0 && has(1)) chosen = 1;
    if (value == 0 && has(2)) chosen = 2;
    PictureLayout lay = ScanLayout(sections[chosen]);
    double av = std::fabs(value);
    // Fixed notation stops below 1e18; larger values are written by FloatToStr, picture or not.
    if (!lay.scientific && av >= 1e18) return FloatToStr(value);
    Number n = Compose(av, lay);
    // A value that rounds to zero is shown as zero: 0.01 under "0.0;;none" gives "none". The
    // layout must be scanned again, since it belongs to the section.
    if (n.zero && value != 0 && has(2)) {
        chosen = 2;
        lay = ScanLayout(sections[chosen]);
        n = Compose(0.0, lay);
    }
    // The second section expresses the sign itself: -2.5 under "0.0;(0.0)" gives "(2.5)". Testing
    // n.zero keeps -0.001 under "0.00" from becoming "-0.00".
    bool minus = value < 0 && chosen == 0 && !n.zero;
    return AnsiString(Render(sections[chosen], lay, n, minus));
}

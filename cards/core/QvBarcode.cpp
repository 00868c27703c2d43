// TQvBarcode: NW-7 and JAN drawing; see QvBarcode.h.
#include "cards/core/QvBarcode.h"

#include <algorithm>
#include <cstring>

namespace {

// NW-7 characters in pattern order, then their seven elements (bar, space, bar, ...), '1' marking a wide one.
const char kNw7Chars[] = "0123456789ABCD.+:/$-";
// Entry n belongs to character n of kNw7Chars, so the two tables must keep the same order and
// length.
const char* const kNw7Patterns[] = {
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001", "0100100", "0110000",
    "1001000", "0011010", "0101001", "0001011", "0001110", "1010100", "0010101", "1000101", "1010001",
    "0011000", "0001100"};

// JAN number sets A (odd parity), B (even parity) and C (right half); '1' is a dark module.
const char* const kSetA[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                             "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kSetB[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                             "0111001", "0000101", "0010001", "0001001", "0010111"};
// Each entry is the kSetA entry of the same digit with dark and light swapped, and kSetB holds
// these entries read backwards, so the three tables have to change together.
const char* const kSetC[] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                             "1001110", "1010000", "1000100", "1001000", "1110100"};
// Parity of the six left-half digits of EAN-13, chosen by the first digit.
const char* const kEan13Parity[] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

const int kEan8QuietModules = 11;

// Truncates: at 96 dpi 5.0 mm is 18.9 and gives 18, while 0.25 mm gives 0, which is why the
// callers hold widths to at least 1.
int mm_to_px(double mm, int dpi) { return static_cast<int>(mm * dpi / 25.4); }

// Character i (0-based) of a JAN text, "0" past its end. Characters other than digits draw as "0".
char jan_digit(const AnsiString& text, int i) {
    if (i >= text.Length()) return '0';
    char c = text[i + 1];
    return (c >= '0' && c <= '9') ? c : '0';
}

}  // namespace

TQvBarcode::TQvBarcode(TQvBarSurface* surface) : surface_(surface) {
    DpiX = surface->DpiX();
    DpiY = surface->DpiY();
    ModuleWidth = std::max(1, mm_to_px(0.33, DpiX));
    NarrowWidth = std::max(1, mm_to_px(0.25, DpiX));
    WideWidth = 3 * NarrowWidth;
    BarHeight = mm_to_px(5.0, DpiX);
    GuardHeight = mm_to_px(8.0, DpiX);
}

// Scales the current values, not the constructor's, so repeated calls compound. The wide width is
// derived again from the truncated narrow one to keep the ratio at exactly 3 to 1.
void TQvBarcode::SetRatio(double xRatio, double yRatio) {
    BarHeight = static_cast<int>(BarHeight * yRatio);
    GuardHeight = static_cast<int>(GuardHeight * yRatio);
    ModuleWidth = std::max(1, static_cast<int>(ModuleWidth * xRatio));
    NarrowWidth = std::max(1, static_cast<int>(NarrowWidth * xRatio));
    WideWidth = 3 * NarrowWidth;
}

// Runs the ordinary drawing from x = 0 with output suppressed, so the final X is the width. X and
// Y are overwritten on the way.
void TQvBarcode::GetSize(const AnsiString& text, int& width, int& height) {
    Measuring = true;
    Print(0, 0, text);
    Measuring = false;
    width = X;
    height = BarHeight + (ShowText ? surface_->GlyphHeight() : 0);
}

void TQvBarcode::Print(int x, int y, const AnsiString& text) {
    if (Kind == kNw7)
        PrintNW7(x, y, text);
    else if (Kind == kJan)
        PrintJAN(x, y, text);
}

void TQvBarcode::print_nw7_quiet() { X += 5 * NarrowWidth + 2 * WideWidth; }

// Adds the start and stop "A" itself, so text holds the data characters alone.
void TQvBarcode::PrintNW7(int x, int y, const AnsiString& text) {
    Y = y;
    X = x;
    print_nw7_quiet();
    print_nw7('A');
    for (int i = 1; i <= text.Length(); ++i) print_nw7(text[i]);
    print_nw7('A');
    print_nw7_quiet();
}

void TQvBarcode::print_nw7(char ch) {
    if (ShowText) glyph(X, Y + BarHeight, ch);
    // strchr would also find the terminating zero, whose index has no pattern, hence the test of
    // ch.
    const char* hit = ch ? std::strchr(kNw7Chars, ch) : nullptr;
    if (!hit) return;  // outside the alphabet: the glyph only
    const char* pattern = kNw7Patterns[hit - kNw7Chars];
    X += NarrowWidth;  // the gap before every character
    for (int e = 0; e < 7; ++e) {
        int w = pattern[e] == '1' ? WideWidth : NarrowWidth;
        // Even elements are bars and odd ones spaces, so a character starts and ends with a bar
        // and needs the gap to part it from its neighbour.
        if (e % 2 == 0)
            black_line(1, BarHeight, w);
        else
            white_line(1, BarHeight, w);
    }
}

char TQvBarcode::check_char_make(const AnsiString& text) {
    // Weights run 3, 1, 3, ... from the last data position of the symbol, whatever the text's length.
    int n = text.Length() <= 7 ? 7 : 12;
    int s = 0;
    for (int i = 0; i < n; ++i) s += ((n - 1 - i) % 2 == 0 ? 3 : 1) * (jan_digit(text, i) - '0');
    // The outer remainder turns 10 into 0: "1234567" sums to 3+2+9+4+15+6+21 = 60, so its check
    // digit is "0".
    return static_cast<char>('0' + (10 - s % 10) % 10);
}

void TQvBarcode::PrintJAN(int x, int y, const AnsiString& text) {
    Y = y;
    X = x;
    if (text.Length() <= 7)
        bar_small_print(text);
    else
        bar_stand_print(text);
}

void TQvBarcode::gard_bar() {
    black_line(1, GuardHeight, ModuleWidth);
    white_line(1, GuardHeight, ModuleWidth);
    black_line(1, GuardHeight, ModuleWidth);
}

void TQvBarcode::center_bar() {
    white_line(1, GuardHeight, ModuleWidth);
    black_line(1, GuardHeight, ModuleWidth);
    white_line(1, GuardHeight, ModuleWidth);
    black_line(1, GuardHeight, ModuleWidth);
    white_line(1, GuardHeight, ModuleWidth);
}

// Draws the seven modules as runs from the current X. A "0" in set A, 0001101, becomes a space of
// 3, a bar of 2, a space of 1 and a bar of 1.
void TQvBarcode::char_bar(char digit, char set) {
    if (ShowText) glyph(X, Y + BarHeight, digit);
    int d = (digit - '0') & 0x0F;
    if (d > 9) d = 0;
    const char* modules = set == 'A' ? kSetA[d] : set == 'B' ? kSetB[d] : kSetC[d];
    // Adjacent equal modules make one rectangle.
    for (int m = 0; m < 7;) {
        int run = 1;
        while (m + run < 7 && modules[m + run] == modules[m]) ++run;
        if (modules[m] == '1')
            black_line(run, BarHeight, ModuleWidth);
        else
            white_line(run, BarHeight, ModuleWidth);
        m += run;
    }
}

// The first digit gets no bars; it is carried by the choice of sets for the next six. A leading
// "4" selects ABAABB, so the second digit uses set A and the third set B. Characters past the
// twelfth are ignored.
void TQvBarcode::bar_stand_print(const AnsiString& text) {
    char first = jan_digit(text, 0);
    if (ShowText) glyph(X - 10, Y + BarHeight, first);
    gard_bar();
    const char* parity = kEan13Parity[first - '0'];
    for (int i = 1; i <= 6; ++i) char_bar(jan_digit(text, i), parity[i - 1]);
    center_bar();
    for (int i = 7; i <= 11; ++i) char_bar(jan_digit(text, i), 'C');
    char_bar(check_char_make(text), 'C');
    gard_bar();
}

// Four digits in set A, then three and the check digit in set C: 67 modules between the quiet
// zones.
void TQvBarcode::bar_small_print(const AnsiString& text) {
    X += kEan8QuietModules * ModuleWidth;
    gard_bar();
    for (int i = 0; i < 4; ++i) char_bar(jan_digit(text, i), 'A');
    center_bar();
    for (int i = 4; i < 7; ++i) char_bar(jan_digit(text, i), 'C');
    char_bar(check_char_make(text), 'C');
    gard_bar();
    X += kEan8QuietModules * ModuleWidth;
}

// Paints nothing and only moves X, so the surface's background shows as the space.
void TQvBarcode::white_line(int count, int height, int width) { X += count * width; }

// X advances even while measuring; GetSize depends on it.
void TQvBarcode::black_line(int count, int height, int width) {
    if (!Measuring) surface_->FillBar(X, Y, X + count * width, Y + height);
    X += count * width;
}

void TQvBarcode::glyph(int x, int y, char ch) {
    if (!Measuring) surface_->WriteGlyph(x, y, ch);
}

// TQvBarcode: draws a bar code of a text onto a surface, or only measures it. Two symbologies: NW-7
// (Codabar, start and stop "A", quiet zones on both sides) and JAN (EAN-13, or EAN-8 for texts of at most
// seven characters, the check digit always computed). Element widths and bar heights follow the surface's
// resolution; SetRatio stretches them.
#pragma once

#include "cards/core/BarSurface.h"
#include "rtl/AnsiString.h"

class TQvBarcode {
public:
    enum { kJan = 0, kNw7 = 1 };

    // The caller keeps ownership of surface, which must outlive the painter.
    explicit TQvBarcode(TQvBarSurface* surface);

    // Bar heights times yRatio, module and element widths times xRatio (each truncated, widths at least 1).
    void SetRatio(double xRatio, double yRatio);
    // Size of the code of text with the current kind: width up to the trailing quiet zone, height of the
    // bars plus the glyphs' height when ShowText.
    void GetSize(const AnsiString& text, int& width, int& height);
    // Draws text with its top-left corner at (x, y); a kind other than JAN or NW-7 draws nothing.
    void Print(int x, int y, const AnsiString& text);
    void PrintNW7(int x, int y, const AnsiString& text);
    void PrintJAN(int x, int y, const AnsiString& text);

    // JAN check digit of text: over the first twelve characters padded with "0" to twelve (EAN-13), or the
    // first seven padded to seven when the text has at most seven characters (EAN-8).
    static char check_char_make(const AnsiString& text);

    bool Measuring = false;
    int X = 0;
    int Y = 0;
    int DpiX = 96;
    int DpiY = 96;
    int ModuleWidth = 1;
    int NarrowWidth = 1;
    int WideWidth = 3;
    int Kind = kNw7;
    bool ShowText = true;
    int BarHeight = 18;
    int GuardHeight = 30;

private:
    void print_nw7(char ch);
    void print_nw7_quiet();
    void gard_bar();
    void center_bar();
    // Seven modules of a digit from a JAN number set: 'A' odd parity, 'B' even parity, 'C' right half.
    void char_bar(char digit, char set);
    void bar_small_print(const AnsiString& text);
    void bar_stand_print(const AnsiString& text);
    void white_line(int count, int height, int width);
    void black_line(int count, int height, int width);
    void glyph(int x, int y, char ch);

    TQvBarSurface* surface_;
};

// One line of a card layout text, read without building a control: the "|"-separated fields kind, left,
// top, width, height, font, text (escaped field text), flags, colour, x, y and, for text frames, z. The
// card window builds its controls from what this reads; the formula editors read the button frames of
// stored layouts with it.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

// Show modes of a card text frame, as a layout line's flags select them (the int base lets a frame carry
// a mode beyond the known ones, which shows its text).
enum TCMShowMode : int {
    cmText, cmBarcode, cmImage, cmButton, cmGrid, cmTransparent, cmChart,
    cmBalloon, cmCheckBox, cmDropList, cmSumFrame, cmExpandFrame, cmGraphFrame, cmListBox
};

struct TCardLayoutLine {
    std::vector<AnsiString> Fields;  // the raw fields, split at "|" outside double-byte characters
    AnsiString Kind;                 // field 0: "Memo", "Edit", "StrGrid", "Label", "QvCardBox", "Form", "Ctrl"
    AnsiString Text;                 // field 6 with its escapes read back
    bool HasFlags = false;           // field 7 exists
    int Flags = 0;                   // field 7 (0 when not a number)
    // The show mode of a "Memo" line: the first set show-mode bit of the flags in the reader's order;
    // cmText without one (and for other kinds).
    TCMShowMode ShowMode() const;
    // Field i as a number, def when it is missing or not a number.
    int Number(int i, int def) const;
    // Field i as a position or size in pixels (left, top, width, height, a balloon's point): Number held
    // within -kMaxCoordinate to kMaxCoordinate, beyond any form the designers make, so that sums of
    // positions and sizes never overflow.
    int Coordinate(int i, int def) const;
    static constexpr int kMaxCoordinate = 32767;
};

// Reads line into out. False (out untouched) when the line has fewer than seven fields.
bool ReadCardLayoutLine(const AnsiString& line, TCardLayoutLine& out);

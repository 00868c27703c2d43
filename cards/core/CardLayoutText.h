// Writing card layout lines, without controls: the eleven or twelve "|"-separated fields of one control,
// the flags of a text frame (border, alignment, show mode, balloon body, HTML escaping), the show-mode codes
// that column descriptors keep in bits 8-11 of their flags, and the replacement of a text frame's text in
// a stored line. Reading a line is ReadCardLayoutLine (recfile/values/CardLayoutLine.h).
#pragma once
#include "cards/core/QvBalloon.h"
#include "recfile/values/CardLayoutLine.h"
#include "rtl/AnsiString.h"

// The values of one layout line. Font is a font text (or empty), Text the control's text before escaping.
struct TCardLineValues {
    AnsiString Kind;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    AnsiString Font;
    AnsiString Text;
    int Flags = 0;
    int Color = 0;
    int X = 0, Y = 0;
    int Z = 0;  // a text frame's ItemState; written as a twelfth field only when not 0
};

// The line of values: "%s|%d|%d|%d|%d|%s|%s|%d|%d|%d|%d" (and "|%d" for a Z not 0), the text escaped.
AnsiString CardLayoutLineText(const TCardLineValues& v);

// Bits of a "Memo" line's flags.
namespace CardFrameFlags {
constexpr int Border = 0x1;
constexpr int Centre = 0x2;
constexpr int Right = 0x4;
constexpr int NoHtmlEscape = 0x200;
constexpr int BodyMask = 0xF000;
constexpr int BodyRoundRect = 0x1000;
constexpr int BodyRect = 0x2000;
constexpr int BodyEllipse = 0x3000;
}  // namespace CardFrameFlags

// Alignment of a frame as the flags keep it.
enum TCardAlign { caLeft = 0, caCentre = 1, caRight = 2 };

// The flags of a card text frame: exactly one show-mode bit (none for cmText and cmChart) and always one
// of the three body values (ellipse, rectangle, else round rectangle).
int CardFrameFlagsOf(bool border, TCardAlign align, TCMShowMode mode, TQvBalloon::TBody body, bool htmlEscape);
// The bits of a multi-line edit that is not a card text frame: border and alignment only.
int CardEditFlagsOf(bool border, TCardAlign align);
// The balloon body the flags name: ellipse for 3, rectangle for 2, round rectangle otherwise.
TQvBalloon::TBody CardBodyOfFlags(int flags);
// The show mode the flags select (first set bit in the reader's order), cmText without one.
TCMShowMode CardShowModeOfFlags(int flags);

// The show-mode code of a column descriptor (bits 8-11 of its flags): 1-5 cmBarcode..cmTransparent,
// 6 / 7 / 8 a balloon with a round-rectangle / rectangle / ellipse body, 9-14 cmCheckBox..cmListBox,
// 0 for cmText and cmChart.
int CardKindCodeOf(TCMShowMode mode, TQvBalloon::TBody body);
// The mode of a code; false for 0 and 15 (the mode stays). body is set for the balloon codes only.
bool CardModeOfKindCode(int code, TCMShowMode& mode, TQvBalloon::TBody& body);

// A "Memo" line of at least seven fields rebuilt with its text field holding text (escaped); a final field
// the reader drops is not written back. When the text field ends the line and the reader would drop it
// (empty, or ending in a double-byte character), a "|" closes it. False, out untouched, for any other line.
bool ExchCardLineText(const AnsiString& line, const AnsiString& text, AnsiString& out);

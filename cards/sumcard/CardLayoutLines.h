// The card layout lines the summary and chart card windows read and write: a text frame made from a
// "Memo" line and written back as one, the looks of a card grid from and to a "StrGrid" line, the card
// box's "QvCardBox" line and the window's "Form" line. Fields are read by the HTML layout reader, which
// shares the card layout's field rules. A font field is the font text; the writers leave it empty when the
// font equals the window's font (windowFont), and an empty field leaves the control's own font.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/Color.h"

class QWidget;
class TFont;
class TQvCardBox;
class TQvCardMemo;
class TQvStrGrid;

namespace CardLines {
// A new text frame on parent from a "Memo" line (bounds, text, flags, colour, balloon point, item state);
// null for any other line or a line of fewer than seven fields. The caller owns the frame.
TQvCardMemo* MemoFromLine(QWidget* parent, const AnsiString& line);
// The "Memo" line of a frame; positions in content coordinates of the scrolling parent (scrollX, scrollY).
AnsiString LineFromMemo(const TQvCardMemo* memo, int scrollX, int scrollY, const TFont& windowFont);

// The bounds and looks of a grid line ("StrGrid" or "QvStrGrid"): bounds into left, top, width, height;
// colour, stripe colour, fixed colour, font and the hidden heading row onto grid when it is given. False
// when the line has fewer than seven fields.
bool ReadGridLine(const AnsiString& line, int& left, int& top, int& width, int& height, TQvStrGrid* grid);
// The "StrGrid" line of a grid at the given bounds.
AnsiString LineFromGrid(const TQvStrGrid* grid, int left, int top, int width, int height, const TFont& windowFont);

// The card box line: its colour, and whether it takes its parent's colour instead (flags field not 0).
bool ReadCardBoxLine(const AnsiString& line, TColor& color, bool& parentColor);
AnsiString LineFromCardBox(TColor color);
// The "Memo" line with its text field (field 6) replaced by text, escaped; false (out untouched) when the
// line is no "Memo" line of at least seven fields. An empty field after the last "|" is not written back.
bool ReplaceMemoText(const AnsiString& line, const AnsiString& text, AnsiString& out);
// Whether the line is of the kind ("Memo", "QvCardBox", "Form", ...).
bool IsKind(const AnsiString& line, const char* kind);

// The window line: width, height and tag.
bool ReadFormLine(const AnsiString& line, int& width, int& height, int& tag);
AnsiString LineFromForm(int left, int top, int width, int height, int tag);
}  // namespace CardLines

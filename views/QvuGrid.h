// The grid helpers of the shared utilities: one font for a whole extended grid, and a cell text that makes
// its spanned rows and columns grow until it fits. Rows and columns only ever grow.
#pragma once
#include "rtl/AnsiString.h"

class TFont;
class TStringGridEx;

// Gives grid, each of its first ColCount column items (data and fixed cells) and its canvas the font, then
// sets the default row height to the height of "A" plus 4 (below 14 pixels) or plus 6.
void QvuSetGridFont(TStringGridEx* grid, const TFont& font);
// Sets the text of a cell and enlarges the rows and columns the cell spans so that the text fits: when the
// spanned rows are too low, the line breaks beyond one per spanned row (counted from the end of the text)
// become blanks, and the rows grow if still needed. A cell covered by another cell's span stays untouched.
void QvuSetCellText(TStringGridEx* grid, int col, int row, const AnsiString& text);

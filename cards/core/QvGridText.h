// The grid text of a card text frame's grid: an optional line of column widths, a line of captions, then
// one line per row. Each line is comma text; a row's line is escaped (EscapeStr) so that values keep their
// line breaks. Captions are written as comma text too, so one holding a comma or a blank reads back whole.
#pragma once

#include "rtl/AnsiString.h"

class CCapInfoList;
class CStringsList;
class TStringList;

// Reads the header from lines into caps: no line gives one column with an empty caption; one line the
// captions; with two or more, a first line whose first item is an integer above 0 holds the widths and the
// second the captions. Descriptors are reused in order or added visible; a width that is not an integer
// above 0 leaves the descriptor's own; descriptors beyond the captions are removed. Returns the number of
// header lines (0, 1 or 2). Every descriptor's CellIndex becomes its index.
int MakeGridCaps(CCapInfoList& caps, const TStringList& lines);
// Reads a whole grid text: the header into caps, the rows (new, owned by rows) after emptying rows.
void ReadGridText(const AnsiString& text, CCapInfoList& caps, CStringsList& rows);
// The grid text of caps and rows: with columns, the widths and the captions lines (without, one empty
// captions line), then the escaped rows, lines joined by CR LF with none after the last unless it is empty
// (the reading drops an empty last line that no line break ends).
AnsiString WriteGridText(const CCapInfoList& caps, const CStringsList& rows);

// What the relation check dialog reads and writes of its captions and failing rows, apart from the windows
// (whose font type never meets the column descriptor's): the columns its editing sheet shows, and the
// write-back of the edited values through the table folder.
#pragma once
#include <functional>
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfoList;
class CRuleFolder;
class CStringsList;

namespace KensaRows {

// One shown caption: its index in the list, heading, width, alignment (0 left, 1 centred, 2 right) and
// whether it may be edited.
struct Column {
    int Index;
    AnsiString Heading;
    int Width;
    int Align;
    bool Editable;
};
std::vector<Column> Shown(CCapInfoList* caps);

// The edited text of a cell: false when caption index capIndex of the row is not shown.
using CellText = std::function<bool(int row, int capIndex, AnsiString& text)>;

// The refusal of the first edited value that differs from its row's and that its column cannot hold (the
// message naming the column and the value); empty when every one fits.
AnsiString Refusal(CCapInfoList* caps, CStringsList* rows, const CellText& cell);

// Writes back the failing rows: for every row r, each caption index i whose edited text (cell(r, i), line
// breaks as LF) in its stored form (a number of a numeric column without separators) differs from the
// row's value replaces it, and a row with a replaced value is updated through folder (UpdateData).
// Returns the rows written; failed counts the updates that failed.
int WriteBack(CRuleFolder* folder, CCapInfoList* caps, CStringsList* rows, const CellText& cell, int& failed);

}  // namespace KensaRows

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

// Writes back the failing rows: for every row r, each caption index i whose edited text (cell(r, i), line
// breaks as LF) differs from the row's value replaces it, and a row with a replaced value is updated
// through folder (UpdateData). Returns the rows written; failed counts the updates that failed.
int WriteBack(CRuleFolder* folder, CCapInfoList* caps, CStringsList* rows,
              const std::function<bool(int row, int capIndex, AnsiString& text)>& cell, int& failed);

}  // namespace KensaRows

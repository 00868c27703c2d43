// What the analysis windows do to summaries and folders, in a file of its own without the window layer
// (the column descriptor's header and the window layer's font never meet in one unit).
#pragma once
#include <cstdint>
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfoList;
class CRuleFolder;
class CSummaryMod;

namespace AnalysisModel {

// Whether the first shown column of sum is a viewpoint.
bool FirstIsViewpoint(CSummaryMod* sum);
// Fills out (an owning list, emptied first) with copies of sum's summary columns, the flag bits of clear
// taken off.
void CopySumCaps(CSummaryMod* sum, CCapInfoList* out, uint32_t clear);
// The first viewpoint of caps and the column part of its stored name; -1 when there is none.
int FirstViewpoint(CCapInfoList* caps, AnsiString& column);
// The stored name and the display name of column col of caps ("" past the end), and whether it is shown.
AnsiString DbName(CCapInfoList* caps, int col);
bool Visible(CCapInfoList* caps, int col);
int CellIndex(CCapInfoList* caps, int col);

// 条件フォルダ作成: a new condition folder under sum's folder named after the change column + "で検索"
// (made unique), with the change column in its summary columns, the change column shown from the
// summary table in its display columns, and the condition of the selected class rows (labels and
// selection of the table's data rows). Null when sum has no folder or no such value column.
CRuleFolder* MakeChangeClassFolder(CSummaryMod* sum, int threshold, int column, int mode, int comparison,
                                   const std::vector<AnsiString>& labels, const std::vector<bool>& selected);

}  // namespace AnalysisModel

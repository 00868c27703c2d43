// SaveSumColumns: the pairing of summary columns with table columns in the save dialog, without windows.
// Position c pairs target[c] (a table column, or none) with sources[c] (summary column c, or none); both
// vectors have the grid's column count.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "summary/save/SumSaveHooks.h"

class CCapInfo;
class CCapInfoList;

namespace SaveSumColumns {

struct TTarget {
    AnsiString Text;           // the heading shown
    CCapInfo* Cap = nullptr;   // the table column; null: the summary column below is not saved
};

// The summary's columns as the save dialog shows them: heading and descriptor, in order.
std::vector<TTarget> SourceColumns(const CCapInfoList* caps);

// Adjusts the targets to the summary columns: a timestamp column "登録日時" that fills itself (an automatic
// default applied when empty) is taken out, so the table fills it. When some table column is headed like a
// summary column (as in a table made for the summary), each summary column takes the table column of its
// heading, the summary columns left take the table columns left in order, and the table columns still
// left stand past the summary columns. Otherwise the pairing is by position, and every aggregate standing
// before the last viewpoint gets an empty target (the targets from there move one place right, growing the
// row when the last one is taken). Trailing positions with neither side are dropped.
void CheckTopRow(std::vector<TTarget>& targets, std::vector<CCapInfo*>& sources);

// The pairs the save writes: per position, the target column and the summary column when both exist.
TSumSaveMapping Mapping(const std::vector<TTarget>& targets, const std::vector<CCapInfo*>& sources);

}  // namespace SaveSumColumns

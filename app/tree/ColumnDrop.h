// What a result grid's heading or cell dropped on a folder of the tree makes there: an enumeration folder
// for a viewpoint or a string column, a search folder for an aggregate, a number or computed column, or a
// cell's value; nothing when the folder has no such column. Kept apart from the window code, whose window
// layer has a font type of its own that never meets the descriptor's.
#pragma once

class CCapInfo;
class CCapInfoList;

namespace ColumnDrop {
enum TMake { MakeNone = 0, MakeEnum = 1, MakeSearch = 2 };
// column: the dragged column's descriptor from a list of listKind (2 summary columns, else record
// columns); heading: its heading was dragged, else a data cell. targetCaps and targetSumCaps: the folder's
// column and summary column lists (either may be null).
TMake Decide(const CCapInfo* column, int listKind, bool heading, const CCapInfoList* targetCaps,
             const CCapInfoList* targetSumCaps);
}  // namespace ColumnDrop

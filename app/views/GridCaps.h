// What the main window's views ask of column descriptors and their lists: the sort keys a heading click
// makes, widths kept alike across the columns made from one descriptor, the columns a drop adds or moves,
// and the facts the menus are enabled by. Kept apart from the window code, whose window layer has a font
// type of its own that never meets the descriptor's.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class CStringsList;

namespace GridCaps {
// The pseudo table of summary columns added to a list.
extern const char* const SummaryTable;

// Frees a descriptor the caller owns; a deep copy the caller owns.
void DeleteCap(CCapInfo* cap);
CCapInfo* CloneCap(const CCapInfo* cap);
// A column of the list belongs to the pseudo table of summary columns.
bool HasSummaryTableColumn(const CCapInfoList* caps);
// Some column shown in the list holds document names.
bool HasShownDocumentColumn(const CCapInfoList* caps);
// The column holds names of documents to open.
bool IsDocumentColumn(const CCapInfo* cap);
// The heading a menu names a column by: its display name.
AnsiString DisplayName(const CCapInfo* cap);
// The descriptor a summary column was made from, or the column's own.
CCapInfo* LinkedOrSelf(CCapInfo* cap);
bool HasSubtotalRows(const CCapInfo* cap);
bool IsViewpoint(const CCapInfo* cap);
bool IsExtension(const CCapInfo* cap);
// The date-column commands apply: a string column, neither an extension nor a summary extension column,
// whose text reads as a date (an extension column first takes its display type as its data type).
bool DateCommandsApply(CCapInfo* cap, const AnsiString& text);

// The descriptor of caps with cap's stored name: the one at cap's cell index when its name matches, else
// the first of that name; null when none has it.
CCapInfo* SameColumn(CCapInfoList* caps, const CCapInfo* cap);
// The descriptor of caps headed as cap; null when none is.
CCapInfo* SameHeading(CCapInfoList* caps, const CCapInfo* cap);
// to sorts in from's direction.
void TakeSortDirection(CCapInfo* to, const CCapInfo* from);
// A copy's widths into the list it was copied from: each descriptor of own with the stored name and heading
// of caps[c] takes widths[c]; answers the number of changes.
int KeepWidthsIn(CCapInfoList* own, const std::vector<CCapInfo*>& caps, const std::vector<int>& widths);

// A heading click: cap becomes the only key (add: a further key); a key already there is reversed.
void AddSortKey(CCapInfoList* keys, CCapInfo* cap, bool add);

// Widths after a column was sized: grid column c (from the first data column) shows caps[c]; the
// descriptors take the grid's widths (and their linked ones, unless not shared), then every column takes
// its linked descriptor's width. widths is updated for the grid; answers the number of descriptor changes.
int KeepWidths(const std::vector<CCapInfo*>& caps, std::vector<int>& widths);

// Descriptors of drops. The results are new descriptors the caller hands to an owning list.
// A copy of a list column for a summary: an extension column takes its display type; an integer or real
// column becomes a sum aggregate named "<name>の合計", any other a viewpoint.
CCapInfo* SummaryColumnOf(const CCapInfo* listCap);
// A copy of a summary column for a list, named "__集計表__.<display name>", not editable, plain.
CCapInfo* ListColumnOfSummary(const CCapInfo* sumCap);
// A copy of an extension column of another list, its data type its display type.
CCapInfo* ListColumnOfExtension(CCapInfo* extCap);
// The stored name a summary column gets in a list.
AnsiString SummaryColumnDbName(const CCapInfo* sumCap);
// Some descriptor of caps has the stored name.
bool HasDbName(const CCapInfoList* caps, const AnsiString& dbName);
// target (or its linked descriptor) becomes a copy of source, keeping the target's width and aggregate kind
// when keepShape; its name reset to the default when resetName.
void ReplaceColumn(CCapInfo* target, const CCapInfo* source, bool keepShape);
// The index in caps of the summary column that displayed column shown stands for; -1 when none.
int IndexOfShown(const CCapInfoList* all, const CCapInfoList* shown, int index);
// The list positions, among the columns shown in the list, of grid columns from and to (counted from
// first); false when either is not found.
bool ShownPositions(const CCapInfoList* caps, int first, int from, int to, int& fromIndex, int& toIndex);
}  // namespace GridCaps

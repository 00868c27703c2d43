// SumColumns: which captions of a folder the record layer cannot fill. A caption whose stored name has the
// table part "__集計表__" shows a value of the folder's summary; a computed caption ("__拡張項目__") whose
// formula uses a column function ("列." or "col." names followed by "(") needs the whole row list, and one
// that names a summary column, or another such computed caption, needs the summary values in place first.
// The searches over such columns (SumColSearch) and the derived searches (DerivedSearch) sort captions here.
#pragma once
#include <vector>

#include "query/conditions/CondTreeNode.h"
#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;

// True when name begins with "列." (the double-byte character and the point) or with "col." (exactly,
// case-sensitive).
bool IsRetuFuncName(const AnsiString& name);
// True for a computed caption whose formula, read with the condition lexer, holds a column-function name
// directly followed by "(".
bool IsRetuFunc(const CCapInfo* cap);
// True for a caption whose stored name has the table part "__集計表__".
bool IsSumColumn(const CCapInfo* cap);
// True when any caption of caps is a summary column.
bool HasSumColumn(const CCapInfoList* caps);
// True when any caption of caps is a column-function column.
bool HasRetuFunc(const CCapInfoList* caps);
// A summary column, or a computed caption whose formula reaches a "__集計表__" name or a column-function
// call before its end: a caption the full search computes after the listing.
bool IsSpecialCap(const CCapInfo* cap);
// Appends to positions the indexes in caps of the summary-dependent computed captions, each after the
// captions it depends on (positions already there are kept and skipped); returns how many positions the
// buffer then holds.
int CountSumCols(std::vector<int>& positions, const CCapInfoList* caps);
// The number of operands of the comparison leaves of tree that name "__集計表__" columns (left and right
// counted separately).
int CountSumCol(const CCondTreeNode* tree);
// True when a comparison of a resolved tree names a "__集計表__" column that was resolved neither against
// sumCaps (no shown summary caption carries its heading) nor, when given, against caps (the rows' own
// summary cells); name receives the first such name.
bool FindUnknownSumColumn(const CCondTreeNode* tree, const CCapInfoList* sumCaps, const CCapInfoList* caps = nullptr,
                          AnsiString* name = nullptr);
// True when a comparison of a resolved tree was resolved against sumCaps.
bool NamesSumCaps(const CCondTreeNode* tree, const CCapInfoList* sumCaps);

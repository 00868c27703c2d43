// What the column-to-folder and summary-column commands do to definitions and column descriptors, apart
// from the window code (whose window layer has a font type of its own that never meets the descriptor's):
// new search and enumeration folders, the shared rule that adds a condition to a folder, the pseudo
// column of a summary value, placing a new folder beside its drop target, and the few descriptor facts the
// commands read or change.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class CRuleFolder;

namespace ColumnFolderRules {
// A new search folder with condition as parent's last child, named by the condition's sentence
// (CondPrintStr) made unique among its siblings.
CRuleFolder* NewSearchFolder(CRuleFolder* parent, const AnsiString& condition);
// A new enumeration folder on column as parent's last child: no condition, no length or count limit,
// fiscal start "1", named after the column as table's folders name it.
CRuleFolder* NewEnumFolder(CRuleFolder* parent, const CCapInfo* column, const AnsiString& table);
// A new condition folder without condition as parent's last child, named name made unique among its
// siblings.
CRuleFolder* NewConditionFolder(CRuleFolder* parent, const AnsiString& name);
// Wraps the enumeration folder enumFolder (a child of parent) in a new condition folder without condition
// and of the same name, which takes its place as parent's last child; answers the wrapper.
CRuleFolder* WrapInConditionFolder(CRuleFolder* parent, CRuleFolder* enumFolder);
// Moves child to just before (position 0) or after (1) target when target is another child of parent.
void PlaceBeside(CRuleFolder* parent, CRuleFolder* child, CRuleFolder* target, int position);

// How a condition can go into def itself: 1 it can (a heading folder that is no table folder becomes a
// condition folder here), 0 it cannot (a new search folder must take it).
bool TakesCondition(CRuleFolder* def);
// Joins condition to def's own: "(" old ") AND " new, or the new one alone; one change counted.
void AddCondition(CRuleFolder* def, const AnsiString& condition);

// def gets pseudo (a summary column's copy for lists, GridCaps::ListColumnOfSummary) in its display list (its own list, made as a copy of the inherited one when missing)
// unless a list it sees already has that stored name; then pseudo is freed. True when added.
bool AddPseudoColumn(CRuleFolder* def, CCapInfo* pseudo);
// The plain number of a summary cell's text (style prefix stripped, decimals kept); "0" when none.
AnsiString SummaryValue(const AnsiString& cell);

// Descriptor facts and changes.
// The visible column at index among the visible ones of caps; null when none.
CCapInfo* VisibleAt(CCapInfoList* caps, int index);
// Every column of caps sorts ascending.
void SetAscending(CCapInfoList* caps);
}  // namespace ColumnFolderRules

// What the record command tests do with definitions and tables, apart from the windows (whose font type
// never meets the column descriptor's): a joined column added to a folder's display list, a shortcut
// folder, a log table folder, and a table's rows read directly.
#pragma once
#include <string>
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfo;
class CRuleFolder;
class CTopRuleFolder;

namespace recordtest {
// Appends a shown, editable column of stored name dbName (heading name) to the folder's display list.
void AddColumn(CRuleFolder* folder, const char* dbName, const char* name);
// Gives the summary column at index of the folder's own summary list the heading name.
void SetSumHeading(CRuleFolder* folder, int index, const char* name);
// Shows the column's numbers with thousands separators.
void ShowThousands(CCapInfo* cap);
// Gives cap the sort priority order (0: not a sort key).
void SetSortOrder(CCapInfo* cap, int order);
// A shortcut folder named name under parent, to the folder at path.
CRuleFolder* AddShortcut(CRuleFolder* parent, const char* name, const char* path);
// A table folder for the operation log's table in dir.
bool AddLogTable(CTopRuleFolder* root, const AnsiString& dir, const char* table);
// The rows of table (file dir/table.oxr) under cond, past every rights filter, the columns joined by "|" per row.
std::vector<std::string> Rows(const AnsiString& dir, const char* table, const char* cols, const char* cond);
}  // namespace recordtest

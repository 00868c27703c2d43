// Tables kept beside a folder's source table for the summary analyses (the mark table "%s_QvmarK", the
// simulation table "%s_QvsimU"): their file names, their table folders under the root of the tree, the
// rights checked before they are written, and the one-column conditions they are read with.
#pragma once
#include <utility>
#include <vector>

#include "rtl/AnsiString.h"

class CDbHandle;
class CRuleFolder;
class CRuleFolderTbl;

namespace SideTable {

// The data file of a side table: sourceFile's directory, its base name up to the first '.', the suffix,
// then the rest from that '.' on ("d/売上.oxr" with "_QvmarK" gives "d/売上_QvmarK.oxr").
AnsiString FileName(const AnsiString& sourceFile, const char* suffix);
// The nearest table folder at or above folder; null when none.
CRuleFolderTbl* SourceFolder(CRuleFolder* folder);
// The outermost ancestor of folder (folder itself without parent).
CRuleFolder* RootOf(CRuleFolder* folder);
// The table folder of the tree under root whose table is table, searched from the last; null when none.
CRuleFolderTbl* Find(CRuleFolder* root, const AnsiString& table);
// A new table folder named after table, with source's access settings, its file made from source's and
// created unless it exists (a file left by a folder that was lost is used again with its rows), entered
// as the last child of root. Null, nothing entered, when the table cannot be opened or created.
CRuleFolderTbl* Create(CRuleFolder* root, CRuleFolderTbl* source, const AnsiString& table, const char* suffix);
// "column = 'value'" with the value quoted by the one quoting helper.
AnsiString EqCond(const AnsiString& column, const AnsiString& value);
// Whether the current user holds the rights of mode (0x01 add, 0x10 delete) on the source table of
// folder; a refusal shows "アクセス権がありません。" titled "アクセス権なし". True without a source table
// handle (nothing to check against).
bool CheckRights(CRuleFolder* folder, int mode);

// The rows of a select of cols (comma text) on table under cond, each as its cells; false when the select
// cannot start.
bool Select(CDbHandle* handle, const AnsiString& cols, const AnsiString& table, const AnsiString& cond,
            std::vector<std::vector<AnsiString>>& rows);
// The record ids of the rows of table under cond.
std::vector<AnsiString> RecIds(CDbHandle* handle, const AnsiString& table, const AnsiString& cond);
// Deletes the rows of table under cond whose record ids are not in keep: what a failed write put in.
void TakeBack(CDbHandle* handle, const AnsiString& table, const AnsiString& cond, const std::vector<AnsiString>& keep);
// Adds the columns (name, type name; record-layer width 16) the table lacks, in order; added[i] tells
// which were added. False when an addition failed (the later ones are not tried).
bool Complete(CDbHandle* handle, const AnsiString& table, const std::vector<std::pair<const char*, const char*>>& columns,
              std::vector<bool>& added);
// Deletes the rows whose record ids are ids; true when every one went (or there were none).
bool DeleteIds(CDbHandle* handle, const AnsiString& table, const std::vector<AnsiString>& ids);

}  // namespace SideTable

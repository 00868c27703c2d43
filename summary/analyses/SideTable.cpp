// SideTable: the files, folders and rights of the tables kept beside a source table.
#include "summary/analyses/SideTable.h"

#include <algorithm>
#include <memory>

#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TableRights.h"
#include "query/handle/DbHandle.h"
#include "rtl/ErrorReport.h"
#include "rtl/List.h"
#include "script/QvStrMacro.h"

namespace SideTable {

// Finds or makes companion tables of a source table in the folder tree, and moves rows in and out
// of them. Find looks a companion up under the root; Create builds one from the source folder,
// copying its owner, group and access mode. The row helpers keep no state and work on the handle
// they are given: Select gathers rows, RecIds reduces them to ids, and TakeBack and DeleteIds
// delete by id. A writer must collect the ids of the old rows before it inserts, because TakeBack
// undoes a write by deleting whatever is not in that list.
AnsiString FileName(const AnsiString& sourceFile, const char* suffix) {
    const std::string file = sourceFile.str();
    const size_t slash = file.find_last_of("\\/");
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    // Searching from base keeps a dot in a directory name out of it: "a.b/data" has none after the
    // slash, so the suffix goes at the end. The first dot counts, not the last: "d/x.y.oxr"
    // becomes "d/x_QvmarK.y.oxr".
    const size_t dot = file.find('.', base);
    if (dot == std::string::npos) return AnsiString((file + suffix).c_str());
    return AnsiString((file.substr(0, dot) + suffix + file.substr(dot)).c_str());
}

CRuleFolderTbl* SourceFolder(CRuleFolder* folder) {
    for (CRuleFolder* f = folder; f; f = f->Parent)
        if (f->GetClassNameW() == "table") return dynamic_cast<CRuleFolderTbl*>(f);
    return nullptr;
}

CRuleFolder* RootOf(CRuleFolder* folder) {
    while (folder && folder->Parent) folder = folder->Parent;
    return folder;
}

CRuleFolderTbl* Find(CRuleFolder* root, const AnsiString& table) {
    if (!root) return nullptr;
    TList list;
    root->GetTableFolderList(&list);
    for (int i = list.Count() - 1; i >= 0; --i) {
        auto* folder = static_cast<CRuleFolder*>(list.Items(i));
        auto* tbl = folder && folder->GetClassNameW() == "table" ? dynamic_cast<CRuleFolderTbl*>(folder) : nullptr;
        if (tbl && tbl->TableName == table) return tbl;
    }
    return nullptr;
}

CRuleFolderTbl* Create(CRuleFolder* root, CRuleFolderTbl* source, const AnsiString& table, const char* suffix) {
    if (!root || !source) return nullptr;
    if (ReportRefusal(TableCreateRefusal(root))) return nullptr;
    // The unique_ptr owns the folder until the table is known to exist, so a return before
    // release() deletes it and AddChild is not reached.
    std::unique_ptr<CRuleFolderTbl> folder(new CRuleFolderTbl(root));
    folder->Name = table;
    folder->TableName = table;
    folder->FileName = FileName(source->FileName, suffix);
    AnsiString id;
    // The variable id is reused for three settings; each setter runs only when its getter
    // succeeded, so a value left from the previous one is not copied.
    if (source->GetAcTableId(id)) folder->SetAcTableId(id);
    if (source->GetOwnerId(id)) folder->SetOwnerId(id);
    if (source->GetGroupId(id)) folder->SetGroupId(id);
    int masks[3];
    if (source->GetAccMode(masks)) folder->SetAccMode(masks);
    CDbHandle* handle = folder->GetDbHandle();
    if (!folder->InitTable() || !handle) return nullptr;
    if (!handle->TableExists(table) && !handle->CreateTable(table)) return nullptr;
    folder->CapInfoList = std::make_unique<CCapInfoList>();
    CRuleFolderTbl* made = folder.release();
    root->AddChild(made);
    made->UpdateCapInfoList();
    made->SumCapInfoList = std::make_unique<CCapInfoList>();
    return made;
}

AnsiString EqCond(const AnsiString& column, const AnsiString& value) {
    // Only the value is quoted; column goes in as it stands, so pass a fixed column name.
    return column + " = " + TQvStrMacro::CondStr(value);
}

bool CheckRights(CRuleFolder* folder, int mode) {
    CRuleFolderTbl* source = SourceFolder(folder);
    CDbHandle* handle = source ? source->GetDbHandle() : nullptr;
    if (!handle || handle->CheckAccess(source->TableName, mode)) return true;
    QvMessageBox("アクセス権がありません。", "アクセス権なし", MB_OK);
    return false;
}

bool Select(CDbHandle* handle, const AnsiString& cols, const AnsiString& table, const AnsiString& cond,
            std::vector<std::vector<AnsiString>>& rows) {
    // Cleared before the handle is tested, so a caller that reuses one vector finds no rows of an
    // earlier select after a failure.
    rows.clear();
    CRecFileList* files = handle ? handle->GetRecFileList() : nullptr;
    if (!files || !files->Select(cols, table, cond)) return false;
    TStringList row;
    while (files->Fetch(&row)) {
        std::vector<AnsiString> cells;
        for (int i = 0; i < row.Count(); ++i) cells.push_back(row.Strings(i));
        rows.push_back(std::move(cells));
    }
    return true;
}

std::vector<AnsiString> RecIds(CDbHandle* handle, const AnsiString& table, const AnsiString& cond) {
    std::vector<AnsiString> ids;
    std::vector<std::vector<AnsiString>> rows;
    Select(handle, "__REC__ID__", table, cond, rows);
    for (const auto& r : rows)
        if (!r.empty()) ids.push_back(r[0]);
    return ids;
}

void TakeBack(CDbHandle* handle, const AnsiString& table, const AnsiString& cond, const std::vector<AnsiString>& keep) {
    std::vector<AnsiString> fresh;
    for (const AnsiString& id : RecIds(handle, table, cond))
        if (std::find(keep.begin(), keep.end(), id) == keep.end()) fresh.push_back(id);
    DeleteIds(handle, table, fresh);
}

bool Complete(CDbHandle* handle, const AnsiString& table, const std::vector<std::pair<const char*, const char*>>& columns,
              std::vector<bool>& added) {
    // Sized before the first return, so callers may index added even when this fails.
    added.assign(columns.size(), false);
    if (!handle) return false;
    TStringList names, types;
    handle->GetCols2(table, &names, &types);
    for (size_t i = 0; i < columns.size(); ++i) {
        // A column that is already there is left alone; its type is not compared.
        if (names.IndexOf(columns[i].first) >= 0) continue;
        if (!handle->AddColumn(table, columns[i].first, columns[i].second, 16)) return false;
        added[i] = true;
    }
    return true;
}

bool DeleteIds(CDbHandle* handle, const AnsiString& table, const std::vector<AnsiString>& ids) {
    // Having nothing to delete is success, and is decided before the handle is looked at.
    if (ids.empty()) return true;
    TStringList list;
    for (const AnsiString& id : ids) list.Add(id);
    return handle && handle->DeleteRecByIds(table, &list);
}

}  // namespace SideTable

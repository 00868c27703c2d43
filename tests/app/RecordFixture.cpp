// Definitions and tables for the record command tests.
#include "tests/app/RecordFixture.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"

namespace recordtest {

// Helpers that change folder and column definitions through the pointers passed in, and read a
// table's rows back as text. The definition helpers check neither pointers nor indexes, so callers
// pass valid ones. AddLogTable and Rows build the same path from dir and table, so a table set up
// by the first can be read by the second.
void ShowThousands(CCapInfo* cap) { cap->Flags |= CCapInfo::FlagComma; }

void SetSortOrder(CCapInfo* cap, int order) { cap->SortOrder = order; }

void SetSumHeading(CRuleFolder* folder, int index, const char* name) { folder->SumCapInfoList->Get(index)->Name = name; }

void AddColumn(CRuleFolder* folder, const char* dbName, const char* name) {
    auto* cap = new CCapInfo;
    cap->DbName = dbName;
    cap->Name = name;
    cap->Visible = true;
    cap->Editable = true;
    folder->CapInfoList->Add(cap);
}

CRuleFolder* AddShortcut(CRuleFolder* parent, const char* name, const char* path) {
    CRuleFolder* folder = parent->CreateChild();
    folder->Name = name;
    folder->Type = CRuleFolder::TypeLink;
    folder->LinkPath = path;
    return folder;
}

bool AddLogTable(CTopRuleFolder* root, const AnsiString& dir, const char* table) {
    auto* folder = new CRuleFolderTbl(nullptr);
    folder->Name = table;
    folder->TableName = table;
    folder->FileName = dir + "/" + table + ".oxr";
    // The folder joins root before InitTable runs, so it stays there even when the result is
    // false.
    root->AddChild(folder);
    return folder->InitTable();
}

std::vector<std::string> Rows(const AnsiString& dir, const char* table, const char* cols, const char* cond) {
    CDbHandle handle;
    std::vector<std::string> out;
    // An empty result can mean that the file was not added, that the select failed or that no row
    // matched.
    if (!handle.AddFile(dir + "/" + table + ".oxr", table)) return out;
    CRecFileList* files = handle.GetRecFileList();
    // Every record, whoever is logged in.
    files->SetOnFetch([](CRecSelect*, int) { return true; });
    if (!files->Select(cols, table, cond)) return out;
    TStringList row;
    while (files->Fetch(&row)) {
        std::string line;
        // The bar precedes each column but the first, so an empty one keeps its place: "a", "",
        // "c" give "a||c".
        for (int i = 0; i < row.Count(); ++i) line += (i ? "|" : "") + row[i].str();
        out.push_back(line);
    }
    return out;
}

}  // namespace recordtest

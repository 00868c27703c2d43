// A real table under a real table folder for the listing, writing and deletion tests: table T (a int,
// name string) of n records with a = 0 .. n-1 and name "n<a>" (or as chosen), in a scratch folder, registered on the
// table folder's own data handle; the table folder has a display list of T's columns (the record id
// hidden) and a run-time node bound to it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace tabletree {

struct TableTree {
    // handle (optional) replaces the table folder's own handle before the table is registered; name
    // (optional) gives the name of record i.
    explicit TableTree(int n, std::unique_ptr<CDbHandle> handle = nullptr,
                       const std::function<std::string(int)>& name = nullptr) {
        SilentPrintErr = true;
        const std::string file = dir.File("T.oxr");
        auto t = condtest::MakeTable(file, {{"a", OxrTypeInt}, {"name", OxrTypeString}});
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < n; ++i) rows.push_back({std::to_string(i), name ? name(i) : "n" + std::to_string(i)});
        condtest::InsertRows(*t, rows);
        t.reset();
        table.TableName = "T";
        table.FileName = file.c_str();
        if (handle) table.DbHandle = std::move(handle);
        table.InitTable();
        table.CapInfoList = std::make_unique<CCapInfoList>();
        table.UpdateCapInfoList();
        node.RuleFolder = &table;
        node.Name = "T";
    }
    ~TableTree() { SilentPrintErr = false; }

    CCapInfoList* Caps() { return node.GetCapInfoList(); }
    int Col(const char* dbName) { return Caps()->GetByDbName(dbName); }
    // Every row of a listing of the node under cond, drained through ListNextNB and ended.
    std::vector<TStringList> List(const AnsiString& cond) {
        node.ListStart2(cond);
        std::vector<TStringList> rows;
        TStringList row;
        for (int r; (r = node.ListNextNB(&row)) >= 0;)
            if (r == 1) rows.push_back(row);
        node.ListEnd();
        return rows;
    }
    // The cell dbName of each row.
    std::vector<std::string> Cells(const std::vector<TStringList>& rows, const char* dbName) {
        std::vector<std::string> cells;
        const int c = Col(dbName);
        for (const TStringList& row : rows) cells.push_back(row.Strings(c).str());
        return cells;
    }

    oxtest::TempDir dir;
    CRuleFolderTbl table{nullptr};
    CDbFolder node{nullptr};
};

}  // namespace tabletree

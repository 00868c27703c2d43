// Test helper: a real table of chosen columns and rows in a scratch folder, under a new table folder of the
// same name added to a folder tree and registered on its own data handle.
#pragma once
#include <string>
#include <vector>

#include "folders/defs/RuleFolderTbl.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace tablefolder {

inline CRuleFolderTbl* Add(CRuleFolder& parent, const oxtest::TempDir& dir, const char* name,
                           const std::vector<condtest::Column>& columns,
                           const std::vector<std::vector<std::string>>& rows) {
    const std::string file = dir.File(std::string(name) + ".oxr");
    auto t = condtest::MakeTable(file, columns);
    condtest::InsertRows(*t, rows);
    t.reset();
    auto* folder = new CRuleFolderTbl(nullptr);
    folder->Name = name;
    folder->TableName = name;
    folder->FileName = AnsiString(file);
    parent.AddChild(folder);
    EXPECT_TRUE(folder->InitTable());
    return folder;
}

}  // namespace tablefolder

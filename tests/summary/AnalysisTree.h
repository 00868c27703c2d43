// A folder tree for the analyses' side tables: a root over a real table 売上 (担当者, 金額) in a scratch
// folder, with a child folder below the table folder as the summary's folder.
#pragma once
#include <memory>
#include <string>

#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/ErrorReport.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace analysistest {

struct Tree {
    Tree() {
        SilentPrintErr = true;
        condtest::MakeTable(dir.File("売上.oxr"), {{"担当者", OxrTypeString}, {"金額", OxrTypeInt}}).reset();
        table = new CRuleFolderTbl(nullptr);
        table->Name = "売上";
        table->TableName = "売上";
        table->FileName = dir.File("売上.oxr").c_str();
        top.AddChild(table);
        table->InitTable();
        table->CapInfoList = std::make_unique<CCapInfoList>();
        table->UpdateCapInfoList();
        folder = table->CreateChild();
        folder->Name = "担当者別";
    }
    ~Tree() { SilentPrintErr = false; }
    // The table folder of the root named name, or null.
    CRuleFolderTbl* TableFolder(const char* name) {
        for (int i = 0; i < top.Children.Count(); ++i)
            if (top.Children.Get(i)->Name == name) return dynamic_cast<CRuleFolderTbl*>(top.Children.Get(i));
        return nullptr;
    }

    oxtest::TempDir dir;
    CTopRuleFolder top;
    CRuleFolderTbl* table = nullptr;
    CRuleFolder* folder = nullptr;
};

}  // namespace analysistest

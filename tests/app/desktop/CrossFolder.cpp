// The summary folders of the search-road check: a cross table, and a plain summary for the total view.
#include "tests/app/desktop/CrossFolder.h"

#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"

namespace {
// A table folder over the sales table whose summary groups by 担当者 and 商品コード with the sum of 金額.
CRuleFolderTbl* AddSalesSummary(CTopRuleFolder& top, const std::string& tableFile, const char* name) {
    auto* folder = new CRuleFolderTbl(nullptr);
    folder->Name = name;
    folder->TableName = "売上";
    folder->FileName = tableFile.c_str();
    folder->SumCapInfoList = std::make_unique<CCapInfoList>();
    struct Column {
        const char* name;
        bool viewpoint;
    };
    for (const Column& c : {Column{"担当者", true}, Column{"商品コード", true}, Column{"金額", false}}) {
        auto* cap = new CCapInfo;
        cap->DbName = AnsiString("売上.") + c.name;
        cap->Name = c.name;
        cap->Visible = true;
        cap->Viewpoint = c.viewpoint;
        cap->SumType = c.viewpoint ? 0 : 4;
        cap->Align = c.viewpoint ? 0 : 2;
        folder->SumCapInfoList->Add(cap);
    }
    top.AddChild(folder);
    return folder;
}
}  // namespace

void AddCrossFolder(CTopRuleFolder& top, const std::string& tableFile) {
    CRuleFolderTbl* cross = AddSalesSummary(top, tableFile, "売上クロス");
    cross->ActionFlags |= 0x10000000u;  // cross summary, first form
    cross->CrossNum = 1;
}

void AddTotalFolder(CTopRuleFolder& top, const std::string& tableFile) { AddSalesSummary(top, tableFile, "売上伸縮"); }

// The cross-table folder of the search-road check.
#include "tests/app/desktop/CrossFolder.h"

#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"

void AddCrossFolder(CTopRuleFolder& top, const std::string& tableFile) {
    auto* cross = new CRuleFolderTbl(nullptr);
    cross->Name = "売上クロス";
    cross->TableName = "売上";
    cross->FileName = tableFile.c_str();
    cross->ActionFlags |= 0x10000000u;  // cross summary, first form
    cross->CrossNum = 1;
    cross->SumCapInfoList = std::make_unique<CCapInfoList>();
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
        cross->SumCapInfoList->Add(cap);
    }
    top.AddChild(cross);
}

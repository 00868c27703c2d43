// A definition change made without a new search: with NoSearchEdit and TreeRefreshOff the tree rebuild
// summarises the rows at hand again (the result keeps its rows), the folder's node is expanded, and the
// user's "検索しないで更新" option is as it was afterwards; a plain change searches again.
#include <gtest/gtest.h>

#include <QApplication>

#include "SampleWindowFixture.h"
#include "app/tree/NoSearchRefresh.h"
#include "app/tree/TreeNodeData.h"
#include "editors/folders/FolCreateDlg.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SummaryMod.h"

namespace {

struct NoSearch : SampleWindow {
    // A new condition folder below the listed table folder.
    CRuleFolder* AddChild(const char* name) {
        CRuleFolder* sales = NodeRuleFolder(Node("売上"));
        CRuleFolder* child = sales->CreateChild();
        child->Name = name;
        child->Cond = "売上.金額 >= 1";
        return sales;
    }
};

}  // namespace

TEST_F(NoSearch, AChangeWithoutSearchSummarisesTheShownRowsAgain) {
    List("売上");
    // A mark on the first row: only a new search brings a row without it.
    auto marked = [&] {
        const TStringList* row = w->ResultList->Get(0);
        return row->Count() > 0 && row->Strings(row->Count() - 1) == "#mark#";
    };
    w->ResultList->Get(0)->Add("#mark#");
    const int rows = w->ResultList->Count();
    Node("売上")->Collapse(false);
    QApplication::processEvents();
    ASSERT_FALSE(NoSearchEdit);

    RuleFolderChange_ns(w.get(), AddChild("検索なしの子"));
    QApplication::processEvents();
    ASSERT_NE(Node("検索なしの子"), nullptr);
    EXPECT_TRUE(Node("売上")->Expanded());
    EXPECT_EQ(w->ResultList->Count(), rows);
    EXPECT_TRUE(marked());  // the rows at hand, not a new search
    EXPECT_GT(w->SumMod->GetAllCaps() ? w->SumMod->GetAllCaps()->Count() : 0, 0);
    EXPECT_FALSE(NoSearchEdit);
    EXPECT_FALSE(w->TreeRefreshOff);

    // The user's option stays on through such a change.
    NoSearchEdit = true;
    RuleFolderChange_ns(w.get(), AddChild("検索なしの子2"));
    EXPECT_TRUE(NoSearchEdit);
    NoSearchEdit = false;

    // A plain change searches again.
    w->RuleFolderChange(AddChild("検索ありの子"));
    QApplication::processEvents();
    ASSERT_NE(Node("検索ありの子"), nullptr);
    EXPECT_EQ(w->ResultList->Count(), rows);
    EXPECT_FALSE(marked());
}

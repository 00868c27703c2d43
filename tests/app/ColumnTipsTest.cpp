// What the window code asks of column descriptors and definitions, kept apart from the window layer: the
// folder a dropped heading or cell makes, and the texts of the tips of folder nodes and headings.
#include <gtest/gtest.h>

#include "app/tree/ColumnDrop.h"
#include "app/tree/TreeHints.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"

TEST(ColumnDropDecision, HeadingsAndCellsMakeTheFolderTheirColumnAsks) {
    CCapInfoList target, targetSum;
    // The list keeps the pointer it is given; the returned one is for use only while that list
    // lives.
    auto add = [](CCapInfoList& list, const char* name, const char* db, int src, uint32_t flags = 0) {
        auto* cap = new CCapInfo();
        cap->Name = name;
        cap->DbName = db;
        cap->SrcType = src;
        cap->Flags = flags;
        list.Add(cap);
        return cap;
    };
    CCapInfo* person = add(target, "担当者", "売上.担当者", 0);
    CCapInfo* amount = add(target, "金額", "売上.金額", 1);
    // SrcType is 0 as for person, but the extension flag makes its heading a search folder, not an
    // enumeration.
    CCapInfo* computed = add(target, "税込", "__拡張項目__.税込", 0, CCapInfo::FlagExtension);
    CCapInfo* sum = add(targetSum, "金額の合計", "売上.金額", 1);
    CCapInfoList other;
    CCapInfo* stranger = add(other, "仕入先", "仕入.仕入先", 0);
    // Stands in no list and shares only its DbName with person, so the match with the target's
    // column has to go by that name, not by pointer.
    CCapInfo viewpoint;
    viewpoint.DbName = "売上.担当者";
    viewpoint.Viewpoint = true;
    using namespace ColumnDrop;
    const int list = CCapInfoList::KindDisplay, summary = CCapInfoList::KindSummary;
    struct Case { const CCapInfo* column; int kind; bool heading; TMake make; };
    // The same column can give different folders: person makes an enumeration as a list heading, a
    // search as a cell, and nothing as a summary heading, where it is no viewpoint and targetSum
    // lacks it. stranger is in neither list and makes nothing.
    for (const Case c : {Case{person, list, true, MakeEnum}, Case{amount, list, true, MakeSearch},
                         Case{computed, list, true, MakeSearch}, Case{stranger, list, true, MakeNone},
                         Case{person, list, false, MakeSearch}, Case{stranger, list, false, MakeNone},
                         Case{&viewpoint, summary, true, MakeEnum}, Case{sum, summary, true, MakeSearch},
                         Case{sum, summary, false, MakeSearch}, Case{person, summary, true, MakeNone}})
        EXPECT_EQ(Decide(c.column, c.kind, c.heading, &target, &targetSum), c.make)
            << c.column->Name.c_str() << " " << c.kind << " " << c.heading;
}

TEST(TreeHints, TipsNameTheFolderKindAndTheColumn) {
    CRuleFolder root(nullptr);
    CRuleFolder* sales = root.CreateChild();
    sales->Name = "売上";
    CRuleFolder* notice = root.CreateChild();
    notice->Name = "通知";
    // Without a folder the tip is the bare text passed in.
    EXPECT_EQ(TreeHints::NodeHint("在庫", nullptr), "在庫");
    EXPECT_EQ(TreeHints::NodeHint("売上", sales), "売上\n 種類 : 見出しフォルダ\n 表示書式 : なし  集計書式 : なし");
    notice->Type = CRuleFolder::TypeLink;
    notice->Note = "毎朝の通知";
    // An empty list is enough for 集計書式 to read あり: what counts is that the list exists, not that
    // it has columns.
    notice->SumCapInfoList = std::make_unique<CCapInfoList>();
    EXPECT_EQ(TreeHints::NodeHint("通知", notice),
              "通知\n 種類 : ショートカットフォルダ\n 表示書式 : なし  集計書式 : あり\n[説明] 毎朝の通知");
    CCapInfo amount;
    amount.Name = "金額";
    amount.DbName = "売上.金額";
    amount.Type = CCapInfo::TypeInteger;
    // A display heading has no 種類 part; the summary kind below adds it and calls the column 対象カラム.
    EXPECT_EQ(TreeHints::HeadingHint(&amount, CCapInfoList::KindDisplay),
              "見出し名 : 金額\nカラム名 : 売上.金額\n型:整数  ソート:無し");
    amount.SortOrder = 1;
    amount.SumType = 6;
    EXPECT_EQ(TreeHints::HeadingHint(&amount, CCapInfoList::KindSummary),
              "見出し名 : 金額\n対象カラム : 売上.金額\n種類:拡張  型:整数  ソート:有り");
    // SumType is still 6, yet the tip now says 視点 instead of 拡張: the viewpoint flag goes first.
    // SortOrder also stays 1, hence 有り again.
    amount.Viewpoint = true;
    amount.Type = CCapInfo::TypeText;
    EXPECT_EQ(TreeHints::HeadingHint(&amount, CCapInfoList::KindSummary),
              "見出し名 : 金額\n対象カラム : 売上.金額\n種類:視点  型:文字列  ソート:有り");
}


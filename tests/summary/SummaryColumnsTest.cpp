// Editing a summary's definition through its columns: derived columns added behind a column, columns
// inserted, deleted, moved and copied, the definition entry behind a shown or crossed column, the editor
// hook, and the viewpoint and drill-down caption lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SummaryFormulaFixture.h"
#include "summary/SumColumnHooks.h"

using namespace sumtest;

namespace {

// Shop, a quantity and an amount: viewpoint "店", the sums "数量" and "金額".
void ShopSums(Fixture& f) {
    f.Source("店");
    f.Source("数量", 2);
    f.Source("金額", 1);
    f.View("店");
    f.Agg("数量", kSum, "数量");
    f.Agg("金額", kSum, "金額");
    f.Reset();
}

std::vector<std::string> Headings(const CCapInfoList* caps) {
    std::vector<std::string> names;
    for (int i = 0; i < caps->Count(); ++i) names.push_back(caps->Get(i)->Name.str());
    return names;
}

// Installs column hooks for a test and removes them afterwards.
struct HookScope {
    explicit HookScope(TSumColumnHooks hooks) { SumColumnHooks() = std::move(hooks); }
    ~HookScope() { SumColumnHooks() = TSumColumnHooks(); }
};

}  // namespace

TEST(SummaryColumns, ColAddMakesEachKindBehindItsSource) {
    struct Case {
        int kind;
        const char* heading;
        int method, type, align;
        const char* formula;
        uint32_t flags;  // the formula and decimal-format bits
        const char* format;
    };
    const uint32_t formula = CCapInfo::FlagSumExtension, decimals = CCapInfo::FlagNumberFormat;
    const Case cases[] = {
        {0, "件数", 0, CCapInfo::TypeReal, 2, "", 0, ""},
        {1, "数量の最小", 1, CCapInfo::TypeReal, 2, "", 0, ""},
        {4, "数量の合計", 4, CCapInfo::TypeReal, 2, "", 0, ""},
        {7, "数量の標準偏差", 9, CCapInfo::TypeReal, 2, "", 0, ""},
        {8, "順位", 6, CCapInfo::TypeReal, 2, "集計順位('数量')", formula, ""},
        {10, "構成比", 6, CCapInfo::TypeReal, 2, "集計構成比('数量')", formula | decimals, "0.0"},
        {12, "増減比率", 6, CCapInfo::TypeReal, 2, "増減比率('数量',1,0)", formula | decimals, "0.0"},
        // Made an integer column; the working captions give a column over a source column its type.
        {13, "増減回数", 6, CCapInfo::TypeReal, 2, "増減回数('数量',1,0)", formula, ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        ShopSums(f);
        ASSERT_TRUE(f.sum.ColAdd(1, c.kind)) << c.kind;
        EXPECT_EQ(Headings(&f.caps), (std::vector<std::string>{"店", "数量", c.heading, "金額"})) << c.kind;
        const CCapInfo* added = f.caps.Get(2);
        EXPECT_EQ(added->SumType, c.method) << c.kind;
        EXPECT_EQ(added->Type, c.type) << c.kind;
        EXPECT_EQ(added->Align, c.align) << c.kind;
        EXPECT_EQ(added->Formula.str(), c.formula) << c.kind;
        EXPECT_EQ(added->Flags & (formula | decimals), c.flags) << c.kind;
        EXPECT_EQ(added->Format.str(), c.format) << c.kind;
        EXPECT_TRUE(added->Visible);
        EXPECT_FALSE(added->Viewpoint);
        EXPECT_EQ(added->SortOrder, 0);
        EXPECT_EQ(f.sum.Caps->Get(2), added);  // the working captions are rebuilt
    }
    Fixture f;
    ShopSums(f);
    f.caps.Get(1)->Flags |= CCapInfo::FlagComma;
    ASSERT_TRUE(f.sum.ColAdd(1, 10));
    EXPECT_EQ(f.caps.Get(2)->Decimals, 1);
    EXPECT_TRUE(f.caps.Get(2)->Flags & CCapInfo::FlagComma);  // a copy keeps the source's settings
    ASSERT_TRUE(f.sum.ColAdd(1, 12));
    EXPECT_EQ(f.caps.Get(2)->Flags & ~CCapInfo::FlagExtension, formula | decimals);  // every other bit cleared
    // Bad kinds and columns change nothing.
    const int count = f.caps.Count();
    EXPECT_FALSE(f.sum.ColAdd(1, 14));
    EXPECT_FALSE(f.sum.ColAdd(1, -1));
    EXPECT_FALSE(f.sum.ColAdd(f.sum.Caps->Count(), 4));
    EXPECT_EQ(f.caps.Count(), count);
    // A heading holding a quote stays one literal in the formula, never formula text of its own.
    f.caps.Get(1)->Name = "数'量";
    ASSERT_TRUE(f.sum.ColAdd(1, 8));
    EXPECT_EQ(f.caps.Get(2)->Formula.str(), "集計順位('数''量')");
}

TEST(SummaryColumns, ColInsPlacesCopiesAndDialogColumns) {
    Fixture f;
    ShopSums(f);
    CCapInfo extra;
    extra.Name = "単価";
    extra.DbName = "T.金額";
    extra.Visible = true;
    ASSERT_TRUE(f.sum.ColIns(1, &extra));
    EXPECT_EQ(Headings(&f.caps), (std::vector<std::string>{"店", "単価", "数量", "金額"}));
    EXPECT_NE(f.caps.Get(1), &extra);
    ASSERT_TRUE(f.sum.ColIns(-1, &extra));
    EXPECT_EQ(f.caps.Count(), 5);
    EXPECT_EQ(f.caps.Get(4)->Name.str(), "単価#1");  // appended; the working heading made unique

    CCapInfo view;
    view.Name = "地域";
    view.DbName = "T.地域";
    view.Visible = true;
    view.Viewpoint = true;
    ASSERT_TRUE(f.sum.ColIns(-1, &view));
    EXPECT_EQ(f.caps.Get(1)->Name.str(), "地域");  // behind the last viewpoint
    ASSERT_TRUE(f.sum.ColIns(f.sum.Caps->Count(), &view));
    EXPECT_EQ(f.caps.Get(f.caps.Count() - 1)->Viewpoint, true);  // past the end: at the very end

    // Without a caption the dialog makes the column; without a dialog, or cancelled, nothing changes.
    const int count = f.caps.Count();
    EXPECT_FALSE(f.sum.ColIns(0, nullptr));
    {
        HookScope hooks({[](CSummaryMod*) -> CCapInfo* { return nullptr; }, nullptr});
        EXPECT_FALSE(f.sum.ColIns(0, nullptr));
    }
    EXPECT_EQ(f.caps.Count(), count);
    HookScope hooks({[](CSummaryMod*) {
                         auto* cap = new CCapInfo;
                         cap->Name = "新";
                         cap->Visible = true;
                         return cap;
                     },
                     nullptr});
    ASSERT_TRUE(f.sum.ColIns(0, nullptr));
    EXPECT_EQ(f.caps.Get(0)->Name.str(), "新");
}

TEST(SummaryColumns, DeleteMoveAndCopy) {
    Fixture f;
    ShopSums(f);
    EXPECT_FALSE(f.sum.ColDelete(3));
    EXPECT_FALSE(f.sum.ColDelete(-1));
    ASSERT_TRUE(f.sum.ColDelete(1));
    EXPECT_EQ(Headings(&f.caps), (std::vector<std::string>{"店", "金額"}));

    Fixture g;
    ShopSums(g);
    g.sum.MoveCaps(1, 1, true);  // onto itself: nothing
    g.sum.MoveCaps(1, 1, false);
    g.sum.MoveCaps(0, 9, false);
    EXPECT_EQ(Headings(&g.caps), (std::vector<std::string>{"店", "数量", "金額"}));
    g.sum.MoveCaps(0, 1, true);  // a copy onto a later column goes behind it
    EXPECT_EQ(Headings(&g.caps), (std::vector<std::string>{"店", "数量", "店#1", "金額"}));
    g.sum.MoveCaps(3, 0, false);
    EXPECT_EQ(Headings(&g.caps), (std::vector<std::string>{"金額", "店", "数量", "店#1"}));
    g.sum.MoveCaps(2, 0, true);  // a copy onto an earlier column goes in front of it
    EXPECT_EQ(Headings(&g.caps), (std::vector<std::string>{"数量", "金額", "店", "数量#1", "店#1"}));
}

TEST(SummaryColumns, OrgCapAndTheEditorOnTheDefinitionEntry) {
    Fixture f;
    Folder folder;
    f.sum.SetRuleFolder(&folder, UnicodeString());
    f.Source("店");
    f.Source("期");
    f.Source("金額", 1);
    f.View("店");
    f.View("期");
    CCapInfo* amount = f.Agg("金額", kSum, "金額");
    f.Reset();
    f.Add({"a", "Q1", "1"});
    f.Add({"a", "Q2", "2"});
    f.sum.Sort();
    f.sum.PostSort();

    CCapInfo derived;
    derived.Origin = amount;
    EXPECT_EQ(f.sum.GetOrgCap(&derived), amount);
    CCapInfo alike;
    alike.Name = amount->Name;
    alike.DbName = amount->DbName;
    alike.SrcType = amount->SrcType;
    alike.SumType = amount->SumType;
    EXPECT_EQ(f.sum.GetOrgCap(&alike), amount);
    alike.SumType = kMax;
    EXPECT_EQ(f.sum.GetOrgCap(&alike), nullptr);
    EXPECT_EQ(f.sum.GetOrgCap(nullptr), nullptr);

    // Without an editor nothing is edited.
    EXPECT_FALSE(f.sum.ColEdit(2));
    std::vector<CCapInfo*> edited;
    HookScope hooks({nullptr, [&](CRuleFolder*, CCapInfo* cap) {
                         edited.push_back(cap);
                         return 1;
                     }});
    EXPECT_TRUE(f.sum.ColEdit(2));
    EXPECT_FALSE(f.sum.ColEdit(7));
    // A crossed column edits the definition entry of its aggregate.
    f.sum.CrossNum = 1;
    f.sum.SetFlagCross(1);
    CCapInfoList* grid = f.sum.GetGridCaps();
    int crossed = -1;
    for (int i = 0; i < grid->Count() && crossed < 0; ++i)
        if (!grid->Get(i)->Viewpoint) crossed = i;
    ASSERT_GE(crossed, 0);
    EXPECT_TRUE(f.sum.ColEdit(crossed));
    EXPECT_EQ(f.sum.EditCol, crossed);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[0], amount);
    EXPECT_EQ(edited[1], amount);
}

TEST(SummaryColumns, ViewpointsAndDrillCaptions) {
    Fixture f;
    f.Source("地域");
    f.Source("店");
    f.Source("金額", 1);
    f.Source("備考");
    f.View("地域");
    f.Agg("金額", kSum, "地域計");
    f.View("店");
    f.Agg("金額", kSum, "金額");
    f.Agg("備考", kMax, "備考");
    f.Reset();
    TStringList views;
    ASSERT_EQ(f.sum.GetViewCols(&views), &views);
    ASSERT_EQ(views.Count(), 2);
    EXPECT_EQ(views.Strings(0).str(), "地域");
    EXPECT_EQ(views.Objects(1), f.caps.Get(2));
    EXPECT_EQ(f.sum.GetViewCols(nullptr), nullptr);

    CCapInfoList out;
    ASSERT_EQ(f.sum.MakeDrillCaps(f.sum.Caps, &out), &out);
    EXPECT_EQ(Headings(&out), (std::vector<std::string>{"地域", "金額", "店", "金額"}));
    EXPECT_EQ(out.Get(3)->DstIndex, 3);
    EXPECT_EQ(out.Get(3)->SrcIndex, 3);
    // Drill-down mode lists the viewpoints of the rebuilt drill captions.
    f.sum.SetFlagDrillDown(true);
    ASSERT_EQ(f.sum.GetViewCols(&views), &views);
    EXPECT_EQ(views.Count(), 2);
    EXPECT_EQ(f.sum.DrillCaps.Count(), 4);
}

// Filters of a summary: the selection with its one step back, key-list filters, grid rows among subtotal
// rows, the total view's groups, chart drills with their history and path, taking over another summary's
// selection, and the viewpoints a chart moves to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SummaryTestUtil.h"

using namespace sumtest;

namespace {
typedef std::vector<std::string> SummaryFilterTexts;

// Areas (地域), prefectures (県) and shops (店) with the amount's sum (売上). Rows sort by their bytes:
// 西日本 (京都 e, 大阪 d), then 東日本 (千葉 c, 東京 a and b).
struct Areas : Fixture {
    Areas() {
        Source("地域");
        Source("県");
        Source("店");
        Source("金額", 1);
        View("地域");
        View("県");
        View("店");
        Agg("金額", kSum, "売上");
        Reset();
        Add({"東日本", "東京", "a", "1"});
        Add({"東日本", "東京", "b", "2"});
        Add({"東日本", "千葉", "c", "4"});
        Add({"西日本", "大阪", "d", "8"});
        Add({"西日本", "京都", "e", "16"});
        sum.Sort();
        sum.PostSort();
    }
    // The shops of the rows in view.
    SummaryFilterTexts Shops() {
        SummaryFilterTexts out;
        CStringsList* rows = sum.GetDst();
        for (int r = 0; r < rows->Count(); ++r) out.push_back(rows->Get(r)->Strings(2).str());
        return out;
    }
    CStringsList* Pick(const SummaryFilterTexts& shops) {
        auto* list = new CStringsList;
        for (int r = 0; r < sum.CurDst->Count(); ++r)
            for (const std::string& shop : shops)
                if (sum.CurDst->Get(r)->Strings(2).str() == shop) list->Add(sum.CurDst->Get(r));
        return list;
    }
};
}  // namespace

TEST(SummaryFilter, SelectionStepsBackAndForth) {
    Areas f;
    f.sum.SetVisList(f.Pick({"a"}));
    f.sum.SetVisList(f.Pick({"d", "e"}));
    f.sum.BackVisList();
    EXPECT_EQ(f.Shops(), (SummaryFilterTexts{"a"}));
    f.sum.BackVisList();
    EXPECT_EQ(f.Shops(), (SummaryFilterTexts{"e", "d"}));
    // Clearing keeps the former selection for the back command and empties the history.
    f.sum.GetFilterList()->Add("x");
    f.sum.SetVisList(nullptr);
    EXPECT_FALSE(f.sum.IsFiltered());
    EXPECT_EQ(f.sum.GetFilterList()->Count(), 0);
    ASSERT_NE(f.sum.GetPreDstVis(), nullptr);
    f.sum.BackVisList();
    EXPECT_EQ(f.Shops(), (SummaryFilterTexts{"e", "d"}));
}

TEST(SummaryFilter, KeyListsMatchLeadingViewpoints) {
    struct Case {
        SummaryFilterTexts keys;
        SummaryFilterTexts shops;  // empty: the selection stays as it was (no filter)
    };
    const std::vector<Case> cases = {
        {{"東日本\n東京"}, {"a", "b"}},
        {{"西日本", "東日本\n千葉"}, {"e", "d", "c"}},
        {{"北日本"}, {}},                          // nothing matches
        {{"東日本\n東京\na\nmore"}, {}},            // more lines than viewpoints
        {{""}, {"e", "d", "c", "a", "b"}},          // no line matches every row
    };
    for (const Case& c : cases) {
        Areas f;
        TStringList keys;
        for (const std::string& k : c.keys) keys.Add(AnsiString(k));
        f.sum.SetFilter(&keys);
        EXPECT_EQ(f.sum.IsFiltered(), !c.shops.empty()) << c.keys.front();
        if (!c.shops.empty()) { EXPECT_EQ(f.Shops(), c.shops) << c.keys.front(); }
    }
}

TEST(SummaryFilter, GridRowsSkipSubtotalsAndCountOnce) {
    Areas f;
    ASSERT_TRUE(f.sum.ColToggleSubTot(0));
    ASSERT_GT(f.sum.InsertSubTotRows(), 0);
    CStringsList* grid = f.sum.GetGridData();
    ASSERT_EQ(grid, &f.sum.GridDst);
    auto* sel = new CStringsList;
    for (int n = 0; n < grid->Count(); ++n) {
        const bool subtotal = f.sum.SubTotDst.IndexOf(grid->Get(n)) >= 0;
        f.sum.SetVisible(sel, n);
        f.sum.SetVisible(sel, n);
        if (subtotal) continue;
        ASSERT_EQ(sel->Get(sel->Count() - 1), grid->Get(n));
    }
    f.sum.SetVisible(sel, -1);
    f.sum.SetVisible(sel, grid->Count());
    EXPECT_EQ(sel->Count(), 5);
    f.sum.SetVisList(sel);
    EXPECT_EQ(f.sum.GridDst.Count(), 0);  // the derived rows were dropped
}

TEST(SummaryFilter, TotalViewGroupsSelectTheirRowsAndTheGrandTotalNothing) {
    Areas f;
    f.sum.FlagTotal = true;
    CStringsList* outline = f.sum.GetTotalVisible();
    ASSERT_GE(outline->Count(), 3);
    // Row 0 is the grand total; the first region's row follows it.
    int region = -1;
    for (int r = 1; r < outline->Count() && region < 0; ++r)
        if (CCapInfo::StripES(outline->Get(r)->Strings(0)).str() == "東日本") region = r;
    ASSERT_GE(region, 0);
    auto* list = new CStringsList;
    list->Add(outline->Get(region));
    f.sum.SetVisList(list);
    EXPECT_EQ(f.Shops(), (SummaryFilterTexts{"c", "a", "b"}));

    Areas g;
    g.sum.FlagTotal = true;
    CStringsList* all = g.sum.GetTotalVisible();
    auto* both = new CStringsList;
    both->Add(all->Get(0));
    both->Add(all->Get(1));
    g.sum.SetVisList(both);
    EXPECT_FALSE(g.sum.IsFiltered());
}

TEST(SummaryFilter, ChartDrillHistoryPathAndBack) {
    Areas f;
    EXPECT_EQ(f.sum.BackFilter(), -1);
    f.sum.SetFilter(0, u"東日本");  // no chart columns chosen yet: nothing changes
    EXPECT_FALSE(f.sum.IsFiltered());
    EXPECT_EQ(f.sum.GetFilterList()->Count(), 0);

    f.sum.SetGraphParam(0, 0, 0);
    ASSERT_TRUE(f.sum.CanFilter());
    f.sum.SetFilter(0, u"東日本");
    EXPECT_EQ(f.Shops(), (SummaryFilterTexts{"c", "a", "b"}));
    const int next = f.sum.GetNextViewIndex(0);
    EXPECT_EQ(next, 1);
    f.sum.SetGraphParam(next, 0, 0);
    f.sum.SetFilter(next, u"東京");
    EXPECT_EQ(f.Shops(), (SummaryFilterTexts{"a", "b"}));
    EXPECT_EQ(f.sum.GetFilterList()->Strings(1).str(), "東日本\n東京");
    EXPECT_EQ(f.sum.GetFilterStr().str(), "東日本 > 東京");
    EXPECT_TRUE(f.sum.CanBackFilter());
    EXPECT_EQ(f.sum.BackFilter(), 1);
    EXPECT_EQ(f.Shops(), (SummaryFilterTexts{"c", "a", "b"}));
    EXPECT_EQ(f.sum.GetFilterStr().str(), "東日本");
    EXPECT_EQ(f.sum.BackFilter(), 0);
    EXPECT_FALSE(f.sum.IsFiltered());
    EXPECT_FALSE(f.sum.CanBackFilter());

    // A label no row has gives an empty selection until the user goes back.
    f.sum.SetGraphParam(0, 0, 0);
    f.sum.SetFilter(0, u"北日本");
    EXPECT_TRUE(f.sum.IsFiltered());
    EXPECT_EQ(f.sum.GetDst()->Count(), 0);
    EXPECT_EQ(f.sum.GetFilterStr().str(), "");
}

TEST(SummaryFilter, AnotherSummarysSelectionIsTakenOverByKey) {
    Areas chart, main;
    chart.sum.SetGraphParam(0, 0, 0);
    chart.sum.SetFilter(0, u"西日本");
    main.sum.SyncVisList(&chart.sum);
    EXPECT_EQ(main.Shops(), (SummaryFilterTexts{"e", "d"}));
    EXPECT_EQ(main.sum.GetFilterStr().str(), "西日本");
    chart.sum.BackFilter();
    main.sum.SyncVisList(&chart.sum);
    EXPECT_FALSE(main.sum.IsFiltered());
}

TEST(SummaryFilter, NextViewpointIsTheFirstOfTheNextRun) {
    Fixture f;
    f.Source("a");
    f.Source("n", 1);
    f.View("a");
    f.View("a");
    f.Agg("n", kSum);
    f.View("a");
    f.Agg("n", kSum);
    f.Reset();
    EXPECT_EQ(f.sum.GetNextViewIndex(0), 2);
    EXPECT_EQ(f.sum.GetNextViewIndex(2), 2);
    EXPECT_EQ(f.sum.GetValidViewIndex(), 0);
    Fixture g;
    g.Source("a");
    g.Source("n", 1);
    g.View("a");
    g.View("a");
    g.Agg("n", kSum);
    g.Reset();
    EXPECT_EQ(g.sum.GetNextViewIndex(0), 1);
}

TEST(SummaryFilter, CrossRowsSelectTheirSummaryRows) {
    Areas f;
    f.sum.SetFlagCross(1);
    CStringsList* cross = f.sum.GetCrossVisible();
    ASSERT_EQ(cross->Count(), 4);  // 地域 and 県 stay rows; the shops became columns
    auto* list = new CStringsList;
    list->Add(cross->Get(3));  // 東日本 / 東京
    f.sum.SetVisList(list);
    EXPECT_EQ(f.Shops(), (SummaryFilterTexts{"a", "b"}));
    EXPECT_EQ(f.sum.GetCrossVisible()->Count(), 1);  // the cross table rebuilt from the selection
    f.sum.BackVisList();
    EXPECT_FALSE(f.sum.IsFiltered());
    EXPECT_EQ(f.sum.GetCrossVisible()->Count(), 4);
}

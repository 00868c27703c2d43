// Cross tables of a summary: the cross columns and their owning list, the choice of crossed viewpoints,
// kinds 1 and 2, empty column groups, subtotal columns, header totals, the filter, the size question,
// overflow, and the selectors and services over a built cross table. The large case is checked against
// SQLite's GROUP BY.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "SummaryTestUtil.h"
#include "SummaryTexts.h"
#include "rtl/CFormat.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SumCapFlags.h"

using namespace sumtest;

namespace {
std::vector<std::string> CrossLines(CSummaryMod& s) { return Lines(s.GetVisibleData(), s.CrossCaps.Count()); }

int AnswerNo(const AnsiString& text, const AnsiString& caption, int) {
    Boxes().push_back(caption.str() + "|" + text.str());
    return IDNO;
}

// Shops (店) by year (年) and quarter (四半期), the amount summed; 2024's third quarter never occurs.
struct Quarters : Fixture {
    CCapInfo *shop, *before = nullptr, *year, *quarter, *amount;
    explicit Quarters(bool withBefore = false, uint32_t quarterFlags = 0) {
        Source("shop");
        Source("year");
        Source("quarter");
        Source("amount", 1);
        shop = View("shop");
        shop->Name = "店";
        if (withBefore) before = Agg("amount", kSum, "全体");
        year = View("year");
        year->Name = "年";
        quarter = View("quarter");
        quarter->Name = "四半期";
        quarter->Flags |= quarterFlags;
        amount = Agg("amount", kSum, "金額");
        Reset();
        for (const char* shopName : {"a", "b"})
            for (const char* y : {"2023", "2024"})
                for (const char* q : {"Q1", "Q2", "Q3", "Q4"}) {
                    if (std::string(y) == "2024" && std::string(q) == "Q3") continue;
                    const int value = (shopName[0] == 'a' ? 1 : 100) * (y[3] == '3' ? 1 : 10) * (q[1] - '0');
                    Add({shopName, y, q, std::to_string(value)});
                }
        sum.CrossNum = 2;
        sum.Sort();
        sum.PostSort();
        sum.SetFlagCross(1);
    }
};
}  // namespace

TEST(CrossCaps, TheListFreesItsColumnsButNeverTheCaptionsTheyName) {
    CCapInfo aggregate, viewpoint;
    aggregate.Name = "金額";
    viewpoint.Name = "月";
    viewpoint.Viewpoint = true;
    {
        CCroCapList list;
        auto* col = new CCroCap(&aggregate);
        col->Origin = &aggregate;
        col->Sources()->Add(&aggregate);
        col->Sources()->Add(&viewpoint);
        list.Add(col);
        auto* copy = new CCroCap(&viewpoint);
        EXPECT_TRUE(copy->Ditto);  // ditto follows the viewpoint flag
        EXPECT_EQ(copy->SourceCount(), 0);
        list.Add(copy);
        EXPECT_EQ(list.Get(0), col);
        EXPECT_EQ(list.Get(-1), nullptr);
        EXPECT_EQ(list.Get(2), nullptr);
        EXPECT_FALSE(col->Ditto);
    }  // the columns go, with their source lists
    EXPECT_EQ(aggregate.Name, "金額");
    EXPECT_EQ(viewpoint.Name, "月");
}

// 2,000 records of 5 regions over 12 months, crossed on the month: every cell equals GROUP BY region, month.
TEST(CrossTable, RegionByMonthEqualsGroupByInBothKinds) {
    Fixture f;
    f.Source("region");
    f.Source("month", 1);
    f.Source("amount", 1);
    f.View("region");
    CCapInfo* month = f.View("month");
    month->Type = CCapInfo::TypeInteger;  // months in their numeric order
    f.Agg("amount", kSum, "合計");
    f.Agg("amount", kCount, "件数");
    f.Reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(region TEXT, month INTEGER, amount INTEGER)", nullptr, nullptr, nullptr);
    const char* const regions[] = {"北海道", "東北", "関東", "近畿", "九州"};
    std::mt19937 random(51);
    std::string insert = "INSERT INTO t VALUES";
    for (int i = 0; i < 2000; ++i) {
        const std::string region = regions[random() % 5];
        const int m = 1 + static_cast<int>(random() % 12);
        const int amount = static_cast<int>(random() % 10000) - 1000;
        f.Add({region, std::to_string(m), std::to_string(amount)});
        insert += CFormat("%s('%s', %d, %d)", i ? "," : "", region.c_str(), m, amount).str();
    }
    ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    f.sum.Sort();
    f.sum.PostSort();

    std::map<std::string, std::pair<std::string, std::string>> expected;  // "region|month" -> sum, count
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT region, month, SUM(amount), COUNT(amount) FROM t GROUP BY 1, 2", -1, &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW)
        expected[std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) + "|" +
                 std::to_string(sqlite3_column_int(query, 1))] = {
            FloatToStr(static_cast<double>(sqlite3_column_int64(query, 2))).str(), std::to_string(sqlite3_column_int(query, 3))};
    sqlite3_finalize(query);
    sqlite3_close(db);
    ASSERT_EQ(expected.size(), 60u);

    CSummaryMod& s = f.sum;
    s.SetFlagCross(1);
    CStringsList* rows = s.GetVisibleData();
    ASSERT_EQ(rows->Count(), 5);
    CCroCapList& caps = s.CrossCaps;
    ASSERT_EQ(caps.Count(), 1 + 24);
    EXPECT_EQ(s.CrossNum, 1);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(Head(caps.Get(m)), "合計/" + std::to_string(m));
        EXPECT_EQ(Head(caps.Get(12 + m)), "件数/" + std::to_string(m));
        EXPECT_EQ(caps.Get(m)->SumNameIndex, m);
        EXPECT_EQ(caps.Get(m)->SourceCount(), 2);
        EXPECT_EQ(caps.Get(m)->Source(1), month);
    }
    EXPECT_EQ(caps.GetColSpan(1, 0), 12);  // the aggregate's heading spans its twelve columns
    for (int r = 0; r < 5; ++r) {
        const TStringList* row = rows->Get(r);
        for (int m = 1; m <= 12; ++m) {
            const auto& cell = expected.at(row->Strings(0).str() + "|" + std::to_string(m));
            EXPECT_EQ(row->Strings(m).str(), cell.first) << row->Strings(0).str() << " " << m;
            EXPECT_EQ(row->Strings(12 + m).str(), cell.second) << row->Strings(0).str() << " " << m;
        }
    }
    // The hashed matching agrees with the column test over every summary row and column.
    for (int r = 0; r < s.CurDst->Count(); ++r) {
        TStringList* summaryRow = s.CurDst->Get(r);
        for (int c = 1; c < caps.Count(); ++c)
            EXPECT_EQ(s.GetCrossIndex(c, 0, summaryRow) == c,
                      summaryRow->Strings(1) == caps.Get(c)->RowNames->Strings(1));
    }
    std::vector<std::string> kind1 = CrossLines(s);

    // Kind 2: twelve groups of (sum, count), the month in the upper heading row, the same cells.
    s.SetFlagCross(2);
    rows = s.GetVisibleData();
    ASSERT_EQ(caps.Count(), 25);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(Head(caps.Get(2 * m - 1)), std::to_string(m) + "/合計");
        EXPECT_EQ(Head(caps.Get(2 * m)), std::to_string(m) + "/件数");
        EXPECT_EQ(caps.Get(2 * m)->Source(0), month);
        for (int r = 0; r < 5; ++r) {
            const TStringList* row = rows->Get(r);
            const auto& cell = expected.at(row->Strings(0).str() + "|" + std::to_string(m));
            EXPECT_EQ(row->Strings(2 * m - 1).str(), cell.first);
            EXPECT_EQ(row->Strings(2 * m).str(), cell.second);
        }
    }
    EXPECT_EQ(caps.GetColSpan(1, 0), 2);
    EXPECT_EQ(s.GetVisibleCaps(), &s.CrossCaps);
    EXPECT_EQ(s.GetGridCaps(), &s.CrossCaps);
    EXPECT_EQ(kind1.size(), 5u);
}

TEST(CrossTable, TwoLevelsDropPairsThatNeverOccurUnlessShowAllIsSet) {
    {
        Quarters f;
        CSummaryMod& s = f.sum;
        EXPECT_EQ(s.MakeCrossDst(), 2);
        EXPECT_EQ(s.CrossNum, 2);
        // 2023 has four quarters, 2024 three: the (2024, Q3) column is gone.
        EXPECT_EQ(Heads(&s.CrossCaps), (std::vector<std::string>{"店", "金額/2023/Q1", "金額/2023/Q2", "金額/2023/Q3",
                                                                 "金額/2023/Q4", "金額/2024/Q1", "金額/2024/Q2",
                                                                 "金額/2024/Q4"}));
        EXPECT_EQ(CrossLines(s), (std::vector<std::string>{"a|1|2|3|4|10|20|40", "b|100|200|300|400|1000|2000|4000"}));
        for (int i = 0; i < s.CrossCaps.Count(); ++i) EXPECT_EQ(s.CrossCaps.Get(i)->DstIndex, i);
        EXPECT_EQ(s.CrossCaps.GetColSpan(1, 1), 4);
        EXPECT_EQ(s.CrossCaps.GetColSpan(5, 1), 3);
    }
    {
        Quarters f(false, SumFlags::ShowAllValues);
        CSummaryMod& s = f.sum;
        EXPECT_EQ(s.MakeCrossDst(), 2);
        ASSERT_EQ(s.CrossCaps.Count(), 9);
        EXPECT_EQ(Head(s.CrossCaps.Get(7)), "金額/2024/Q3");
        EXPECT_EQ(CrossLines(s), (std::vector<std::string>{"a|1|2|3|4|10|20||40", "b|100|200|300|400|1000|2000||4000"}));
    }
    {
        // An aggregate before the first crossed viewpoint is not crossed: it holds each row's total.
        Quarters f(true);
        CSummaryMod& s = f.sum;
        EXPECT_EQ(s.MakeCrossDst(), 2);
        EXPECT_EQ(Heads(&s.CrossCaps)[1], "全体");
        EXPECT_EQ(s.CrossCaps.Get(1)->SourceCount(), 0);
        EXPECT_EQ(Lines(&s.CrossDst, 3), (std::vector<std::string>{"a|80|1", "b|8000|100"}));
    }
}

TEST(CrossTable, WhatIsCrossedAndWhatEndsTheColumns) {
    // One viewpoint: never crossed, the same columns and rows as the plain summary.
    {
        Fixture f;
        f.Source("shop");
        f.Source("amount", 1);
        f.View("shop");
        f.Agg("amount", kSum, "金額");
        f.Reset();
        f.Add({"b", "2"});
        f.Add({"a", "1"});
        f.Add({"b", "3"});
        f.sum.Sort();
        f.sum.PostSort();
        f.sum.SetFlagCross(1);
        EXPECT_EQ(f.sum.MakeCrossDst(), 2);
        EXPECT_EQ(f.sum.CrossNum, 0);
        EXPECT_EQ(Heads(&f.sum.CrossCaps), (std::vector<std::string>{"shop", "金額"}));
        EXPECT_EQ(CrossLines(f.sum), f.Rows());
        EXPECT_TRUE(f.sum.CrossCaps.Get(0)->Ditto);
        EXPECT_FALSE(f.sum.CrossCaps.Get(1)->Ditto);
    }
    // No rows: the selectors answer the empty cross rows and build nothing.
    {
        Fixture f;
        f.Source("shop");
        f.Source("item");
        f.View("shop");
        f.View("item");
        f.Agg("item", kCount, "件数");
        f.Reset();
        f.sum.Sort();
        f.sum.SetFlagCross(1);
        EXPECT_EQ(f.sum.GetVisibleData()->Count(), 0);
        EXPECT_EQ(f.sum.GetGridCaps()->Count(), 0);
    }
    // No aggregate: the crossed viewpoint goes, the rows stay one per value of the others.
    {
        Fixture f;
        f.Source("shop");
        f.Source("item");
        f.View("shop");
        f.View("item");
        f.Reset();
        f.Add({"a", "x"});
        f.Add({"a", "y"});
        f.Add({"b", "x"});
        f.sum.Sort();
        f.sum.PostSort();
        f.sum.SetFlagCross(2);
        EXPECT_EQ(Heads(f.sum.GetGridCaps()), std::vector<std::string>{"shop"});
        EXPECT_EQ(CrossLines(f.sum), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(f.sum.CapsSum->Count(), 1);
    }
    // The cross-viewpoint bit chooses; a viewpoint behind a crossed aggregate ends the columns.
    {
        Fixture f;
        f.Source("a");
        f.Source("b");
        f.Source("c");
        f.Source("n", 1);
        f.View("a");
        CCapInfo* b = f.View("b");
        b->Flags |= SumFlags::CrossViewpoint;
        f.Agg("n", kSum, "X");
        f.View("c");
        f.Agg("n", kCount, "Y");
        f.Reset();
        f.Add({"p", "1", "u", "5"});
        f.Add({"p", "2", "v", "6"});
        f.Add({"p", "2", "w", "7"});
        f.Add({"q", "1", "u", "8"});
        f.sum.Sort();
        f.sum.PostSort();
        f.sum.SetFlagCross(1);
        EXPECT_EQ(f.sum.MakeCrossDst(), 2);
        EXPECT_EQ(Heads(&f.sum.CrossCaps), (std::vector<std::string>{"a", "X/1", "X/2"}));
        // The dropped viewpoint c no longer splits the rows: p's b=2 total takes both of its rows.
        EXPECT_EQ(CrossLines(f.sum), (std::vector<std::string>{"p|5|13", "q|8|"}));
    }
}

TEST(CrossTable, SubtotalColumnHeadsTheAggregateAndHeaderTotalsStandOnce) {
    Quarters f;
    f.amount->Flags |= CCapInfo::FlagSubtotal;
    f.Reset();
    for (const char* shopName : {"a", "b"})
        for (const char* q : {"Q1", "Q2"})
            for (const char* y : {"2023", "2024"}) f.Add({shopName, y, q, shopName[0] == 'a' ? "1" : "5"});
    f.sum.Sort();
    f.sum.PostSort();
    CSummaryMod& s = f.sum;
    s.SetFlagCross(1);
    EXPECT_EQ(s.MakeCrossDst(), 2);
    EXPECT_EQ(Heads(&s.CrossCaps), (std::vector<std::string>{"店", "金額/小計", "金額/2023/Q1", "金額/2023/Q2",
                                                             "金額/2024/Q1", "金額/2024/Q2"}));
    const CCapInfo* subtotal = s.CrossCaps.Get(1);
    EXPECT_NE(subtotal->Flags & CCapInfo::FlagDerived, 0u);
    EXPECT_EQ(subtotal->Name, "金額\r\n小計");
    EXPECT_EQ(subtotal->Origin, f.amount);
    EXPECT_EQ(s.CrossCaps.GetColSpan(1, 0), 5);  // the aggregate's heading spans its subtotal too
    EXPECT_EQ(CrossLines(s), (std::vector<std::string>{"a|4|1|1|1|1", "b|20|5|5|5|5"}));

    // Header totals: the bottom row per column, the year per year, the aggregate at the top.
    ASSERT_NE(s.CapsSum, nullptr);
    ASSERT_EQ(s.CapsSum->Count(), 3);
    AnsiString text;
    auto total = [&](int headRow, int col) {
        CSumVal* val = s.CapsSum->Get(headRow)->Get(col);
        text = AnsiString();
        return val && val->GetString(s.CrossCaps.Get(col), text) ? text.str() : std::string("-");
    };
    EXPECT_EQ(total(2, 2), "6");
    EXPECT_EQ(total(1, 2), "12");  // 2023: Q1 and Q2
    EXPECT_EQ(total(1, 4), "12");
    EXPECT_EQ(total(1, 3), "-");
    EXPECT_EQ(total(0, 2), "24");
    EXPECT_EQ(total(0, 4), "-");
    EXPECT_EQ(total(2, 1), "24");  // the subtotal column's own total

    // A lone column's total stands once, at the highest heading row where it is alone: 2024 has one
    // quarter. Marked cross viewpoints may include the first one.
    Fixture g;
    g.Source("year");
    g.Source("quarter");
    g.Source("amount", 1);
    g.View("year")->Flags |= SumFlags::CrossViewpoint;
    g.View("quarter")->Flags |= SumFlags::CrossViewpoint;
    g.Agg("amount", kSum, "金額");
    g.Reset();
    g.Add({"2023", "Q1", "1"});
    g.Add({"2023", "Q2", "2"});
    g.Add({"2024", "Q1", "10"});
    g.sum.Sort();
    g.sum.PostSort();
    g.sum.SetFlagCross(1);
    CSummaryMod& t = g.sum;
    EXPECT_EQ(t.MakeCrossDst(), 1);  // no row viewpoint: one row
    ASSERT_EQ(Heads(&t.CrossCaps), (std::vector<std::string>{"金額/2023/Q1", "金額/2023/Q2", "金額/2024/Q1"}));
    ASSERT_EQ(t.CapsSum->Count(), 3);
    auto at = [&](int headRow, int col) {
        CSumVal* val = t.CapsSum->Get(headRow)->Get(col);
        text = AnsiString();
        return val && val->GetString(t.CrossCaps.Get(col), text) ? text.str() : std::string("-");
    };
    EXPECT_EQ(at(2, 2), "-");
    EXPECT_EQ(at(1, 2), "10");
    EXPECT_EQ(at(1, 0), "3");
    EXPECT_EQ(at(0, 0), "13");
    EXPECT_EQ(at(2, 0), "1");
}

TEST(CrossTable, FilterNarrowsRowsNotTheChoiceOfColumns) {
    Quarters f;
    CSummaryMod& s = f.sum;
    // Only shop b's 2023 rows pass the filter.
    s.DstVis = new CStringsList;
    for (int r = 0; r < s.CurDst->Count(); ++r) {
        TStringList* row = s.CurDst->Get(r);
        if (row->Strings(0) == "b" && row->Strings(1) == "2023") s.DstVis->Add(row);
    }
    EXPECT_EQ(s.MakeCrossDst(), 1);
    // The 2024 columns were chosen from all rows but only filtered-out rows had them: removed.
    EXPECT_EQ(Heads(&s.CrossCaps), (std::vector<std::string>{"店", "金額/2023/Q1", "金額/2023/Q2", "金額/2023/Q3",
                                                             "金額/2023/Q4"}));
    EXPECT_EQ(CrossLines(s), (std::vector<std::string>{"b|100|200|300|400"}));
    s.ResetVisible();
}

TEST(CrossTable, SizeQuestionFromTheAlertCountAndDeclinedLeavesNoRows) {
    for (int values : {SmCrossAlertCount - 2, SmCrossAlertCount - 1}) {
        Fixture f;
        f.Source("a");
        f.Source("b");
        f.View("a");
        f.View("b");
        f.Agg("b", kCount, "件数");
        f.Reset();
        for (int v = 0; v < values; ++v) f.Add({"x", std::to_string(v)});
        f.sum.Sort();
        f.sum.PostSort();
        f.sum.SetFlagCross(1);
        BoxCapture boxes;
        SetMessageBoxHook(AnswerNo);
        const int result = f.sum.MakeCrossDst();
        const int columns = values + 1;
        if (columns < SmCrossAlertCount) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(result, 1);
            continue;
        }
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "クロス集計の確認|クロス集計のカラム数が 3000 で時間がかかります。続けますか？");
        EXPECT_EQ(result, -1);
        EXPECT_EQ(f.sum.CrossDst.Count(), 0);
        EXPECT_EQ(f.sum.CrossCaps.Count(), 3000);
        // Nothing rebuilds (or asks again) until the next reset; the plain summary is as it was.
        EXPECT_EQ(f.sum.GetVisibleData()->Count(), 0);
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(f.sum.CurDst->Count(), values);
        f.sum.SetFlagCross(0);
        EXPECT_EQ(f.sum.GetVisibleData(), f.sum.CurDst);
    }
}

TEST(CrossTable, OverflowWhileMergingIsReportedAndLeavesNoRows) {
    // The viewpoint c behind the crossed aggregate is dropped, so its two rows meet in one cell.
    Fixture f;
    f.Source("a");
    f.Source("b");
    f.Source("c");
    f.Source("n", 2);
    f.View("a");
    f.View("b")->Flags |= SumFlags::CrossViewpoint;
    f.Agg("n", kSum, "X");
    f.View("c");
    f.Reset();
    const std::string big = "1" + std::string(308, '0');  // 1E308
    f.Add({"p", "1", "u", big});
    f.Add({"p", "1", "v", big});
    BoxCapture boxes;
    f.sum.Sort();
    f.sum.PostSort();
    f.sum.SetFlagCross(1);
    Boxes().clear();
    EXPECT_EQ(f.sum.MakeCrossDst(), -1);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"EOverflow|MakeCrossDst():オーバーフロー例外が発生しました"});
    EXPECT_EQ(f.sum.CrossDst.Count(), 0);
    EXPECT_EQ(f.sum.GetVisibleData()->Count(), 0);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST(CrossTable, FlatCopySubtotalRowsAndResetsWorkOverTheBuiltTable) {
    Quarters f;
    CSummaryMod& s = f.sum;
    {
        CSummaryMod flat;
        s.CrossToDst(&flat);  // builds the table first
        EXPECT_EQ(flat.Caps, &s.CrossCaps);
        EXPECT_EQ(flat.GetDst()->Count(), 2);
        EXPECT_EQ(flat.CapsSumRef, s.CapsSum);
        EXPECT_EQ(flat.ColCount, 8);
    }
    EXPECT_EQ(s.CrossDst.Count(), 2);
    // Subtotal rows over the cross rows: the total row adds both shops.
    EXPECT_EQ(s.InsertSubTotRows(), 3);
    EXPECT_EQ(Lines(s.GetGridData(), 8).back(), "*総計|*101|*202|*303|*404|*1010|*2020|*4040");
    // Toggling the shop's subtotal mark reaches the definition caption.
    EXPECT_TRUE(s.ColToggleSubTot(0));
    EXPECT_NE(f.shop->Flags & CCapInfo::FlagSubtotal, 0u);
    EXPECT_EQ(s.GridDst.Count(), 0);
    // A different number of levels or kind rebuilds on the next demand.
    s.SetCrossNum(1);
    EXPECT_EQ(s.CrossCaps.Count(), 0);
    EXPECT_EQ(Heads(s.GetVisibleCaps())[2], "金額/Q1");
    EXPECT_EQ(CrossLines(s).front(), "a|2023|1|2|3|4");
    EXPECT_EQ(s.CrossDst.Count(), 4);  // shop and year stay as rows
    s.SetFlagCross(0);
    EXPECT_EQ(s.CrossCaps.Count(), 0);
    EXPECT_EQ(s.GetGridCaps(), s.Caps);
}

TEST(CrossTable, HeadingsCarryTheHeaderTotalsWhenTheFolderShowsThem) {
    Quarters f;
    CSummaryMod& s = f.sum;
    s.GetCrossVisible();
    CCapInfo* q1 = s.CrossCaps.Get(1);
    ASSERT_EQ(Head(q1), "金額/2023/Q1");
    EXPECT_EQ(s.GetRowName(q1, 2), "Q1");
    CRuleFolder folder(nullptr);
    folder.EditMask = CRuleFolder::EditCrossSubtotalOn;
    s.RuleFolder = &folder;
    // 2023's Q1 of shops a and b; the year's total stands once, under its first column.
    EXPECT_EQ(s.GetRowName(q1, 2), "Q1\n(101)");
    EXPECT_EQ(s.GetRowName(q1, 1), "2023\n(1010)");
    EXPECT_EQ(s.GetRowName(s.CrossCaps.Get(2), 1), "2023");
    folder.EditMask = CRuleFolder::EditCrossSubtotalOff;
    EXPECT_EQ(s.GetRowName(q1, 2), "Q1");
    s.RuleFolder = nullptr;
}

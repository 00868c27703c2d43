// CSummaryMod views: the row and caption selectors, the flat copy of a cross table, the copy of display
// settings, sum rows, and the drill-down and chart services.
#include <gtest/gtest.h>

#include "SummaryTestUtil.h"
#include "rtl/CodePage.h"

using namespace sumtest;

namespace {
struct SummaryViewsShops : Fixture {
    CCapInfo *year, *shop, *amount, *count;
    SummaryViewsShops() {
        Source("date");
        Source("shop");
        Source("amount", 1);
        year = View("date", CCapInfo::BucketYear);
        shop = View("shop");
        amount = Agg("amount", kSum, "金額");
        amount->Type = CCapInfo::TypeInteger;
        count = Agg("shop", kCount, "件数");
        Reset();
        Add({"2023/01/05", "a", "1"});
        Add({"2023/02/05", "b", "2"});
        Add({"2024/03/01", "a", "4"});
        Add({"2024/04/01", "a", "8"});
        sum.Sort();
        sum.PostSort();
    }
};
}  // namespace

TEST(SummaryViews, SelectorsPickTheRowsByTheViewFlags) {
    SummaryViewsShops f;
    CSummaryMod& s = f.sum;
    EXPECT_EQ(s.GetDst(), s.CurDst);
    EXPECT_EQ(s.GetVisibleData(), s.CurDst);
    EXPECT_EQ(s.GetGridData(), s.CurDst);
    EXPECT_EQ(s.GetVisibleCaps(), s.Caps);
    // A filter applies to plain rows.
    auto* filtered = new CStringsList;
    s.DstVis = filtered;
    EXPECT_TRUE(s.IsFiltered());
    EXPECT_EQ(s.GetGridData(), filtered);
    // The mixed view wins over the filter, subtotal rows win over the mixed view.
    s.FlagMix = true;
    EXPECT_EQ(s.GetGridData(), &s.MixDst);
    s.GridDst.Add(s.CurDst->Get(0));
    EXPECT_EQ(s.GetGridData(), &s.GridDst);
    // The cross table stands under both; the total view wins over everything.
    s.FlagMix = false;
    s.ClearSubTotRows();
    s.FlagCross = 1;
    EXPECT_EQ(s.GetGridData(), &s.CrossDst);
    EXPECT_EQ(s.GetVisibleCaps(), &s.CrossCaps);
    EXPECT_FALSE(s.IsPlural());
    s.FlagTotal = true;
    CStringsList* total = s.GetGridData();
    ASSERT_NE(s.TotalSum, nullptr);  // the total view of a cross table lives in its flat copy
    EXPECT_EQ(total, &s.TotalSum->TotalVisDst);
    s.ResetVisible();
    EXPECT_FALSE(s.IsFiltered());
    // Before the first Reset a summary has no shown captions.
    CSummaryMod empty;
    EXPECT_EQ(empty.GetDispCaps(), nullptr);
    EXPECT_EQ(empty.GetDst(), nullptr);
}

TEST(SummaryViews, FlatCopyOfACrossTableBorrowsEverything) {
    SummaryViewsShops f;
    CSummaryMod& s = f.sum;
    // A small cross table standing in for the built one: a viewpoint and two value columns.
    for (const char* heading : {"店", "2023", "2024"}) {
        auto* cap = new CCroCap;
        cap->Name = heading;
        cap->Viewpoint = std::string(heading) == "店";
        cap->CellIndex = cap->DstIndex = s.CrossCaps.Count();
        s.CrossCaps.Add(cap);
    }
    s.CrossCaps.Get(0)->Origin = f.shop;
    for (const char* shop : {"a", "b"}) {
        TStringList* row = CSummaryMod::NewSumList(&s.CrossCaps, &s.CrossValueLists, Cp932ToUtf16(shop));
        s.CrossDst.Add(row);
    }
    s.FilterList.Add("a");
    s.FlagRatio = true;
    {
        CSummaryMod flat;
        s.CrossToDst(&flat);
        EXPECT_EQ(flat.GetDst(), &s.CrossDst);
        EXPECT_EQ(flat.Caps, &s.CrossCaps);
        EXPECT_EQ(flat.SrcCaps, s.Caps);
        EXPECT_EQ(flat.ColCount, 3);
        EXPECT_EQ(flat.FlagCross, 0);
        EXPECT_TRUE(flat.FlagRatio);
        EXPECT_EQ(flat.FilterList.Count(), 1);
        EXPECT_EQ(flat.ViewIdx, std::vector<int>{0});
        EXPECT_EQ(flat.GetGridData()->Get(1)->Strings(0), "b");
    }  // the copy frees nothing of the cross table
    EXPECT_EQ(s.CrossDst.Count(), 2);
    EXPECT_EQ(s.CrossCaps.Count(), 3);

    // Toggling a subtotal mark on a cross table reaches the definition caption behind the cross caption.
    s.FlagCross = 1;
    EXPECT_FALSE(s.ColToggleSubTot(1));
    EXPECT_TRUE(s.ColToggleSubTot(0));
    EXPECT_NE(s.CrossCaps.Get(0)->Flags & CCapInfo::FlagSubtotal, 0u);
    EXPECT_NE(f.shop->Flags & CCapInfo::FlagSubtotal, 0u);
    EXPECT_EQ(s.CrossDst.Count(), 2);
}

TEST(SummaryViews, PluralCapInfoCopiesDisplaySettingsOnly) {
    CCapInfo src, dst;
    src.Align = 2;
    src.UpMark = "▲";
    src.Format = "0.0";
    src.CompareWith = "-1";
    src.BandJudge = 2;
    src.Flags = CCapInfo::FlagComma | CCapInfo::FlagPercent | CCapInfo::FlagSubtotal | CCapInfo::FlagDerived;
    src.Bands = std::make_unique<CObjList<CBorderInfo>>();
    src.Bands->Add(new CBorderInfo{true, clRed, clNone, 0});
    src.Bands->Add(new CBorderInfo{false, clNone, clBlue, 10});
    dst.Name = "残す";
    dst.Flags = CCapInfo::FlagRatio | CCapInfo::FlagExtension;
    CSummaryMod::SetPluralCapInfo(&dst, &src);
    EXPECT_EQ(dst.Align, 2);
    EXPECT_EQ(dst.UpMark, "▲");
    EXPECT_EQ(dst.Format, "0.0");
    EXPECT_EQ(dst.CompareWith, "-1");
    EXPECT_EQ(dst.BandJudge, 2);
    EXPECT_EQ(dst.Name, "残す");
    // The display bits follow src; the others stay.
    EXPECT_EQ(dst.Flags, CCapInfo::FlagComma | CCapInfo::FlagPercent | CCapInfo::FlagSubtotal | CCapInfo::FlagExtension);
    ASSERT_TRUE(dst.Bands);
    ASSERT_EQ(dst.Bands->Count(), 2);
    EXPECT_NE(dst.Bands->Get(1), src.Bands->Get(1));
    EXPECT_EQ(dst.Bands->Get(1)->Start, 10);
    src.Bands.reset();
    CSummaryMod::SetPluralCapInfo(&dst, &src);
    EXPECT_FALSE(dst.Bands);
}

TEST(SummaryViews, SumRowsAddHeadsAndReferences) {
    SummaryViewsShops f;
    CSummaryMod& s = f.sum;
    TStringList* row = s.NewSumList(AnsiString("－"));
    ASSERT_EQ(row->Count(), s.ColCount + 1);
    EXPECT_EQ(row->Strings(0), "－");
    EXPECT_EQ(row->Strings(2), "");
    CSumValList* group = s.RowValues(row);
    s.AddSumVal(group, s.RowValues(s.CurDst->Get(0)), f.amount);
    s.AddSumVal(group, s.RowValues(s.CurDst->Get(2)), f.amount);
    AnsiString text;
    ASSERT_TRUE(group->Get(2)->GetString(f.amount, text));
    EXPECT_EQ(text, "13");
    // A reference list is made on first need and takes the source's reference values.
    CSumValList* source = s.RowValues(s.CurDst->Get(1));
    TStringList* refRow = s.NewSumList(AnsiString());
    source->Ref = s.RowValues(refRow);
    source->Ref->Get(2)->Add("7");
    s.AddSumVal(group, source, f.amount);
    ASSERT_NE(group->Ref, nullptr);
    EXPECT_EQ(group->Ref->Get(2)->Count, 1);
    // A column of the mixed view is never added.
    f.amount->Flags |= CCapInfo::FlagMixColumn;
    s.AddSumVal(group, source, f.amount);
    EXPECT_EQ(group->Ref->Get(2)->Count, 1);
    EXPECT_FALSE(CSummaryMod::GetIsSubTot(row));
    CSummaryMod::SetIsSubTot(row, true);
    EXPECT_TRUE(CSummaryMod::GetIsSubTot(row));
    EXPECT_FALSE(CSummaryMod::GetIsSubTot(nullptr));
    delete row;  // its value list is in ValueLists
    delete refRow;
}

TEST(SummaryViews, DrillDownTotalsTheInnerNumbersAtEveryLevel) {
    SummaryViewsShops f;
    CSummaryMod& s = f.sum;
    EXPECT_EQ(s.MakeDrillDst(s.Caps, s.GetDst()), 3);
    // year, amount, count, shop, amount, count
    ASSERT_EQ(s.DrillCaps.Count(), 6);
    EXPECT_EQ(s.DrillCaps.Get(0)->Name, "date");
    EXPECT_EQ(s.DrillCaps.Get(1)->Name, "金額");
    EXPECT_EQ(s.DrillCaps.Get(3)->Name, "shop");
    EXPECT_EQ(s.DrillCaps.Get(4)->SrcIndex, 2);
    EXPECT_EQ(s.DrillCaps.Get(5)->DstIndex, 5);
    std::vector<std::string> rows;
    for (int r = 0; r < s.DrillDst.Count(); ++r) {
        std::string line;
        for (int c = 0; c < 6; ++c) line += (c ? "|" : "") + s.DrillDst.Get(r)->Strings(c).str();
        rows.push_back(line);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"2023|3|2|a|1|1", "2023|3|2|b|2|1", "2024|12|2|a|12|2"}));
    // The summary's own rows and captions are back in place.
    EXPECT_EQ(s.Caps->Count(), 4);
    EXPECT_EQ(s.ColCount, 4);

    // The chart's captions come from the drill-down captions while drill-down is on.
    CCapInfo* chart[3];
    s.GetGraphCaps(chart);
    EXPECT_EQ(chart[0], nullptr);
    s.GraphIdx[0] = 0;
    s.GraphIdx[1] = 1;
    s.GraphIdx[2] = 9;
    s.GetGraphCaps(chart);
    EXPECT_EQ(chart[1], s.Caps->Get(1));
    EXPECT_EQ(chart[2], nullptr);
    s.SetFlagDrillDown(true);
    s.GetGraphCaps(chart);
    EXPECT_EQ(chart[1], s.DrillCaps.Get(1));
    s.ResetDrill();
    s.GetGraphCaps(chart);  // rebuilt on demand
    EXPECT_EQ(s.DrillCaps.Count(), 6);
}

TEST(SummaryViews, DateTestSamplesTheKeptSourceRecords) {
    SummaryViewsShops f;
    CSummaryMod& s = f.sum;
    const CCapInfo* dates = f.year;
    const CCapInfo* shops = f.shop;
    EXPECT_TRUE(s.IsDate(dates));
    EXPECT_FALSE(s.IsDate(shops));
    EXPECT_FALSE(s.IsDate(nullptr));
    // A date first and a non-date after it is no date column.
    f.records[2]->Put(0, "不明");
    EXPECT_FALSE(s.IsDate(dates));
    // Without the kept source records there is no sample.
    f.records[2]->Put(0, "2024/03/01");
    s.SetSrcListValid(false);
    EXPECT_FALSE(s.IsDate(dates));
}

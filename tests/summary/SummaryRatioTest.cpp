// The ratio view: block columns of one aggregate compared with their comparison column, as a mark, a
// difference and a ratio in the cell itself or in derived columns behind it, the ratio switch, the values
// kept on the accumulators, and the comparison column's choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SummaryFormulaFixture.h"

using namespace sumtest;

namespace {

// Shops with an April and a May amount, summed in two block columns of the aggregate "売上" (their common
// parent); flags are the May column's options.
struct Blocks {
    FormulaFixture f;
    CCapInfo amount;  // the definition entry both blocks come from
    CCapInfo* april = nullptr;
    CCapInfo* may = nullptr;

    explicit Blocks(uint32_t flags, int method = kSum, const std::vector<uint32_t>& derivedKinds = {}) {
        amount.Name = "売上";
        amount.SumType = method;
        amount.Type = CCapInfo::TypeInteger;
        f.Source("店");
        f.Source("四月", 1);
        f.Source("五月", 1);
        f.View("店");
        april = f.Agg("四月", method, "4月");
        may = f.Agg("五月", method, "5月");
        for (CCapInfo* cap : {april, may}) {
            cap->Origin = &amount;
            cap->CompareWith = "-1";
        }
        may->Flags |= flags;
        may->SumNameIndex = 1;
        for (uint32_t kind : derivedKinds)
            if (CCapInfo* derived = f.sum.MkSlaveCap(may, static_cast<int>(kind))) f.caps.Add(derived);
        f.Reset();
    }
    void Add(const char* shop, const char* april, const char* may) { f.Add({shop, april, may}); }
};

typedef std::vector<std::string> SummaryRatioTexts;

}  // namespace

TEST(SummaryRatio, SameCellTextsByOption) {
    struct Case {
        uint32_t flags;
        bool ratioSwitch;
        SummaryRatioTexts april, may;  // shops a (200 -> 240), b (100 -> 50), c (0 -> 30)
    };
    const uint32_t ratio = CCapInfo::FlagRatio, percent = CCapInfo::FlagPercent, mark = CCapInfo::FlagUpDownMark,
                   diff = CCapInfo::FlagDifference;
    const Case cases[] = {
        {0, false, {"200", "100", "0"}, {"240", "50", "30"}},
        {ratio, false, {"200", "100", "0"}, {"240 (1.200)", "50 (0.500)", "30"}},
        {ratio | percent, false, {"200", "100", "0"}, {"240 (120.0)", "50 (50.0)", "30"}},
        // A comparison value of 0 gives a difference and no ratio.
        {mark | diff | ratio, false, {"200", "100", "0"}, {"240 (↑40[1.200])", "50 (↓-50[0.500])", "30 (↑30)"}},
        // The switch replaces the values by their comparison; the first block compares with itself.
        {0, true, {"1.000", "1.000", ""}, {"1.200", "0.500", ""}},
        {percent, true, {"100.0", "100.0", ""}, {"120.0", "50.0", ""}},
        // With the switch the other options still add their texts.
        {diff, true, {"1.000", "1.000", ""}, {"40", "-50", "30"}},
    };
    for (const Case& c : cases) {
        Blocks b(c.flags);
        b.april->Flags |= c.flags & CCapInfo::FlagPercent;
        b.f.sum.FlagRatio = c.ratioSwitch;
        b.Add("a", "200", "240");
        b.Add("b", "100", "50");
        b.Add("c", "0", "30");
        b.f.Finish();
        EXPECT_EQ(b.f.Column(1), c.april) << c.flags << c.ratioSwitch;
        EXPECT_EQ(b.f.Column(2), c.may) << c.flags << c.ratioSwitch;
    }
}

TEST(SummaryRatio, ComparedValuesStayOnTheAccumulator) {
    Blocks b(CCapInfo::FlagRatio);
    b.Add("a", "200", "250");
    b.Add("b", "0", "30");
    b.f.Finish();
    const CSumVal* a = b.f.sum.GetDstSumVal(2, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Flags & 0xF, 0xF);
    EXPECT_EQ(a->Value, 250);
    EXPECT_EQ(a->RefValue, 200);
    EXPECT_EQ(a->Diff, 50);
    EXPECT_EQ(a->Ratio, 1.25);
    const CSumVal* c = b.f.sum.GetDstSumVal(2, 1);
    EXPECT_EQ(c->Flags & 0xF, 0x7);  // no ratio against 0
    // The first block has no comparison column.
    EXPECT_EQ(b.f.sum.GetTargetCap(b.f.sum.Caps, 1, b.f.sum.RowValues(b.f.sum.CurDst->Get(0))), nullptr);
    EXPECT_EQ(b.f.sum.GetTargetCap(b.f.sum.Caps, 2, b.f.sum.RowValues(b.f.sum.CurDst->Get(0))), b.april);
}

TEST(SummaryRatio, SeparateColumnsGetTheirTextsByKind) {
    const uint32_t all = CCapInfo::FlagAddOnColumn | CCapInfo::FlagUpDownMark | CCapInfo::FlagDifference |
                         CCapInfo::FlagRatio | CCapInfo::FlagPercent;
    Blocks b(all, kSum, {0, 1, 2});
    b.Add("a", "200", "250");
    b.f.Finish();
    ASSERT_EQ(b.f.sum.Caps->Count(), 6);
    EXPECT_EQ(b.f.Rows(), (SummaryRatioTexts{"a|200|250|↑|50|125.0"}));

    // Columns that exist only for the ratio show it in the first derived column.
    Blocks r(CCapInfo::FlagAddOnColumn | CCapInfo::FlagRatio, kSum, {0, 1, 2});
    ASSERT_EQ(r.f.sum.Caps->Count(), 4);
    r.Add("a", "200", "250");
    r.f.Finish();
    EXPECT_EQ(r.f.Rows(), (SummaryRatioTexts{"a|200|250|1.250"}));
}

TEST(SummaryRatio, RangeColumnsCompareMinimumAndMaximum) {
    Blocks b(CCapInfo::FlagDifference, kRange);
    b.Add("a", "100", "150");
    b.Add("a", "300", "250");
    b.f.Finish();
    const std::string own = b.f.Column(2)[0];
    EXPECT_EQ(own.substr(own.find(" (")), " (50 ～ -50)");
}

TEST(SummaryRatio, SwitchRecomputesAndMaxBlock) {
    Blocks b(0);
    b.Add("a", "200", "240");
    b.f.Finish();
    EXPECT_EQ(b.f.Column(2), (SummaryRatioTexts{"240"}));
    b.f.sum.SetFlagRatio(true);
    EXPECT_TRUE(b.f.sum.GetFlagRatio());
    EXPECT_EQ(b.f.Column(2), (SummaryRatioTexts{"1.200"}));
    b.f.sum.SetFlagRatio(false);
    EXPECT_EQ(b.f.Column(2), (SummaryRatioTexts{"240"}));
    EXPECT_EQ(b.f.sum.GetMaxCpIndex(1), 1);
    EXPECT_EQ(b.f.sum.GetMaxCpIndex(2), 1);
    EXPECT_EQ(b.f.sum.GetMaxCpIndex(9), 0);
}

TEST(SummaryRatio, DerivedHeadingsAreMeasuredByTheInstalledMeasure) {
    const uint32_t flags = CCapInfo::FlagUpDownMark | CCapInfo::FlagRatio | CCapInfo::FlagPercent;
    CSummaryMod sum;
    CCapInfo cap;
    cap.Flags = flags;
    auto widthOf = [&](int kind) {
        std::unique_ptr<CCapInfo> derived(sum.MkSlaveCap(&cap, kind));
        return derived ? derived->Width : -1;
    };
    // Without a measure: 12 pixels per byte ("比率(%)" is 7 bytes).
    EXPECT_EQ(widthOf(0), 4 * 12);
    EXPECT_EQ(widthOf(2), 7 * 12);
    // The process-wide measure, unless the summary's own is installed; "AA" is added as a margin.
    CSummaryMod::DefaultMeasureText = [](const AnsiString& text) { return text.Length(); };
    EXPECT_EQ(widthOf(2), 7 + 2);
    sum.MeasureText = [](const AnsiString& text) { return 5 * text.Length(); };
    EXPECT_EQ(widthOf(0), 5 * 4 + 5 * 2);
    CSummaryMod::DefaultMeasureText = nullptr;
}

// Plural summaries: the folders' summaries side by side as blocks, records reaching only the newest
// block, the two-row headings, subtotal and derived columns laid out by the caption adjustment, appending a
// folder whose captions fit, and the cell text of a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SummaryTestUtil.h"

using namespace sumtest;

namespace {

typedef std::vector<std::string> SummaryPluralTexts;

// Shops with an amount: viewpoint "店", then "売上" (sum) and "件数" (count), folder by folder.
struct Plural : Fixture {
    CCapInfo* amount = nullptr;
    CCapInfo* count = nullptr;
    Plural() {
        Source("店");
        Source("金額", 1);
        View("店");
        amount = Agg("金額", kSum, "売上");
        count = Agg("金額", kCount, "件数");
    }
    void Start(const char* folder) {
        sum.SetName(folder);
        Reset();
    }
    SummaryPluralTexts Headings(int row) const {
        SummaryPluralTexts names;
        for (int i = 0; i < sum.Caps->Count(); ++i) {
            const CCapInfo* cap = sum.Caps->Get(i);
            names.push_back(cap->RowNames && row < cap->RowNames->Count() ? cap->RowNames->Strings(row).str()
                                                                            : (row == 0 ? cap->Name.str() : ""));
        }
        return names;
    }
};

// A shown viewpoint caption of another folder's summary over the source column name.
CCapInfo* ShownViewpoint(const char* name) {
    auto* view = new CCapInfo;
    view->Name = name;
    view->DbName = std::string("T.") + name;
    view->Visible = true;
    view->Viewpoint = true;
    return view;
}

}  // namespace

TEST(SummaryPlural, BlocksStandSideBySideAndRecordsReachTheNewest) {
    Plural f;
    f.Start("4月");
    f.Add({"a", "10"});
    f.Add({"b", "20"});
    f.sum.AppendSum("5月");
    f.Add({"a", "1"});
    f.Add({"c", "2"});
    ASSERT_TRUE(f.sum.IsPlural());
    EXPECT_EQ(f.Headings(0), (SummaryPluralTexts{"店", "売上", "売上", "件数", "件数"}));
    EXPECT_EQ(f.Headings(1), (SummaryPluralTexts{"", "4月", "5月", "4月", "5月"}));
    f.sum.AppendSum("6月");
    f.Add({"a", "100"});
    f.sum.Sort();
    f.sum.PostSort();
    EXPECT_EQ(f.Headings(0), (SummaryPluralTexts{"店", "売上", "売上", "売上", "件数", "件数", "件数"}));
    EXPECT_EQ(f.Headings(1), (SummaryPluralTexts{"", "4月", "5月", "6月", "4月", "5月", "6月"}));
    EXPECT_EQ(f.sum.ColCount, 7);
    EXPECT_EQ(f.sum.Caps->Get(3)->SumNameIndex, 2);
    EXPECT_EQ(f.sum.Caps->Get(1)->SumType, kSum - 10000);  // a closed block
    EXPECT_EQ(f.sum.Caps->Get(3)->SumType, kSum);
    const SummaryPluralTexts rows = f.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].substr(0, rows[0].find("|", 0)), "a");
    // Shop a: 10, 1, 100 and one record in each block.
    EXPECT_EQ(CSummaryMod::GetStrVal(f.sum.CurDst->Get(0), f.sum.Caps->Get(1)).str(), "10");
    EXPECT_EQ(CSummaryMod::GetStrVal(f.sum.CurDst->Get(0), f.sum.Caps->Get(2)).str(), "1");
    EXPECT_EQ(CSummaryMod::GetStrVal(f.sum.CurDst->Get(0), f.sum.Caps->Get(3)).str(), "100");
    EXPECT_EQ(CSummaryMod::GetStrVal(f.sum.CurDst->Get(0), f.sum.Caps->Get(6)).str(), "1");
    // Shop c came with the second folder only.
    EXPECT_EQ(CSummaryMod::GetStrVal(f.sum.CurDst->Get(2), f.sum.Caps->Get(2)).str(), "2");
    EXPECT_EQ(f.sum.CurDst->Get(2)->Strings(2).str(), "2");
    CCapInfo outside;
    outside.DstIndex = 40;
    EXPECT_EQ(CSummaryMod::GetStrVal(f.sum.CurDst->Get(0), &outside).str(), "");
}

TEST(SummaryPlural, SubtotalAndSeparateDerivedColumns) {
    Plural f;
    f.amount->Flags |= CCapInfo::FlagSubtotal;
    f.count->Flags |= CCapInfo::FlagAddOnColumn | CCapInfo::FlagDifference;
    f.Start("4月");
    f.Add({"a", "10"});
    f.sum.AppendSum("5月");
    f.Add({"a", "5"});
    f.Add({"a", "6"});
    f.sum.Sort();
    f.sum.PostSort();
    EXPECT_EQ(f.Headings(0), (SummaryPluralTexts{"店", "売上", "売上", "売上", "件数", "件数", "件数"}));
    EXPECT_EQ(f.Headings(1), (SummaryPluralTexts{"", "小計", "4月", "5月", "4月", "5月", "差分"}));
    // The subtotal totals the aggregate's block columns; the difference compares with the block before.
    EXPECT_EQ(f.Rows(), (SummaryPluralTexts{"a|21|10|11|1|2|1"}));
}

TEST(SummaryPlural, AppendingNeedsCaptionsThatFit) {
    Fixture bare;
    EXPECT_EQ(bare.sum.AppendSum("x"), 0);
    EXPECT_FALSE(bare.sum.IsPlural());

    Plural f;
    f.Start("4月");
    f.Add({"a", "10"});
    // The next folder groups by two viewpoints: it does not fit.
    CCapInfoList wider;
    for (const char* name : {"店", "地域"}) wider.Add(ShownViewpoint(name));
    EXPECT_FALSE(f.sum.AppendSum_a("5月", &wider, &f.src));
    EXPECT_FALSE(f.sum.IsPlural());

    // One that fits: its amount column is read by the new block, which takes its method.
    CCapInfoList next;
    next.Add(ShownViewpoint("店"));
    auto* max = new CCapInfo;
    max->Name = "売上";
    max->DbName = "T.金額";
    max->Visible = true;
    max->SumType = kMin;
    next.Add(max);
    ASSERT_TRUE(f.sum.AppendSum_a("5月", &next, &f.src));
    ASSERT_TRUE(f.sum.IsPlural());
    EXPECT_EQ(f.sum.Caps->Get(2)->SumType, kMin);
    f.sum.Caps->Get(2)->SumType = kSum;
    EXPECT_EQ(f.sum.Caps->Get(2)->SrcIndex, 1);
    EXPECT_EQ(f.sum.Caps->Get(0)->SrcIndex, 0);
    // The count has no counterpart in the appended folder and reads nothing.
    EXPECT_EQ(f.sum.Caps->Get(4)->SrcIndex, -1);
    f.Add({"a", "3"});
    f.Add({"a", "8"});
    f.sum.Sort();
    f.sum.PostSort();
    EXPECT_EQ(f.Rows(), (SummaryPluralTexts{"a|10|11|1|"}));
}

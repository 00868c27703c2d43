// Copying a summary: the copy's captions, rows and accumulators are its own, with the same group heads,
// filtered rows and plural blocks as the summary copied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SummaryTestUtil.h"

using namespace sumtest;

namespace {

typedef std::vector<std::string> SummaryAssignTexts;

// A summary of its own to copy into: its own caption and row lists, as the result frames keep them.
struct Copy {
    CCapInfoList caps;
    CStringsList rows;
    CSummaryMod sum;
    explicit Copy(CCapInfoList* srcCaps) { sum.Reset(&rows, &caps, srcCaps); }
    SummaryAssignTexts Rows() const {
        SummaryAssignTexts out;
        for (int r = 0; r < sum.CurDst->Count(); ++r) {
            std::string line;
            for (int c = 0; c < sum.ColCount; ++c) line += (c ? "|" : "") + sum.CurDst->Get(r)->Strings(c).str();
            out.push_back(line);
        }
        return out;
    }
};

void RegionsAndShops(Fixture& f) {
    RegionTotals(f);
    f.Reset();
    f.Add({"東", "a", "3"});
    f.Add({"東", "b", "4"});
    f.Add({"西", "c", "5"});
    f.sum.Sort();
    f.sum.PostSort();
}

}  // namespace

TEST(SummaryAssign, CopyKeepsCellsHeadsAndFilter) {
    Fixture f;
    RegionsAndShops(f);
    f.sum.DstVis = new CStringsList;
    f.sum.DstVis->Add(f.sum.Dst->Get(0));
    f.sum.DstVis->Add(f.sum.Dst->Get(2));

    Copy c(&f.src);
    c.sum.Assign(&f.sum);
    EXPECT_FALSE(c.sum.GetSrcListValid());
    EXPECT_TRUE(c.sum.Sorted);
    EXPECT_EQ(c.Rows(), f.Rows());
    ASSERT_EQ(c.sum.CurDst->Count(), 3);
    EXPECT_NE(c.sum.CurDst->Get(0), f.sum.CurDst->Get(0));
    // The group total of the second row is merged into the copy's head, as in the original.
    const int row = f.sum.GetDstSumVal(1, 1)->MergedInto ? 1 : 2;
    const CSumVal* merged = c.sum.GetDstSumVal(1, row);
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(merged->MergedInto, nullptr);
    EXPECT_EQ(merged->MergedInto, c.sum.GetDstSumVal(1, row - 1));
    c.sum.RecalcSum();
    EXPECT_EQ(c.Rows(), f.Rows());
    // The same rows in view.
    ASSERT_TRUE(c.sum.IsFiltered());
    ASSERT_EQ(c.sum.DstVis->Count(), 2);
    EXPECT_EQ(c.sum.DstVis->Get(1), c.sum.Dst->Get(2));
    // The captions are the copy's own.
    const int count = f.caps.Count();
    ASSERT_TRUE(c.sum.ColDelete(3));
    EXPECT_EQ(f.caps.Count(), count);
    EXPECT_EQ(c.caps.Count(), count - 1);

    // A summary without rows leaves the source records valid.
    Fixture empty;
    empty.Source("店");
    empty.View("店");
    empty.Reset();
    Copy e(&empty.src);
    e.sum.Assign(&empty.sum);
    EXPECT_TRUE(e.sum.GetSrcListValid());
    EXPECT_EQ(e.sum.CurDst->Count(), 0);
}

TEST(SummaryAssign, PluralBlocksPointAtTheCopysDefinition) {
    Fixture f;
    f.Source("店");
    f.Source("金額", 1);
    f.View("店");
    f.Agg("金額", kSum, "売上");
    f.sum.SetName("4月");
    f.Reset();
    f.Add({"a", "10"});
    f.sum.AppendSum("5月");
    f.Add({"a", "4"});
    f.sum.Sort();
    f.sum.PostSort();

    Copy c(&f.src);
    c.sum.Assign(&f.sum);
    ASSERT_TRUE(c.sum.IsPlural());
    EXPECT_EQ(c.Rows(), f.Rows());
    ASSERT_EQ(c.sum.Caps->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const CCapInfo* cap = c.sum.Caps->Get(i);
        EXPECT_EQ(cap->Origin, c.caps.Get(i == 0 ? 0 : 1)) << i;
        if (!cap->RowNames) continue;
        for (int k = 0; k < cap->RowNames->Count(); ++k)
            EXPECT_TRUE(cap->RowNames->Objects(k) == cap || cap->RowNames->Objects(k) == cap->Origin) << i;
    }
    c.sum.RecalcSum();
    EXPECT_EQ(c.Rows(), f.Rows());
}

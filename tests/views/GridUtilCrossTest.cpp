// The grid filler over a summary's cross table and mixed view: headings of several rows with their spans,
// the cells of the cross rows, and the spanned headings as they are drawn.
#include <gtest/gtest.h>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "tests/QtTestSupport.h"
#include "tests/views/CrossSummaryFixture.h"
#include "views/GridUtil.h"
#include "views/StringGridEx.h"

namespace {
struct CrossFill : ::testing::Test {
    TStringGridEx grid;
    CGridUtil util;
    void Fill(CrossSummaryFixture& summary) {
        util.Grid = &grid;
        grid.resize(640, 240);
        util.SetListViewData(gcfSummary, summary.GridCaps(), summary.GridData());
        for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
            util.DrawCell(gcfSummary, 0, r, grid.CellRect(0, r), {}, summary.GridCaps(), summary.GridData());
    }
    QRect Area(int c, int r) const {
        TRect rc = grid.CellRect(c, r);
        return QRect(rc.Left, rc.Top, rc.Width(), rc.Height());
    }
};
}  // namespace

TEST_F(CrossFill, AggregateOverYearOverQuarter) {
    CrossSummaryFixture summary(1, false);
    Fill(summary);
    // 店 and six crossed columns under three heading rows; two shops.
    ASSERT_EQ(grid.FixedRows(), 3);
    ASSERT_EQ(grid.ColCount(), 7);
    ASSERT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cells(0, 0), "店");
    EXPECT_EQ(grid.GetRowSpan(0, 0), 3);
    EXPECT_EQ(grid.Cells(1, 0), "金額");
    EXPECT_EQ(grid.GetColSpan(1, 0), 6);
    EXPECT_EQ(grid.Cells(1, 1), "2023");
    EXPECT_EQ(grid.GetColSpan(1, 1), 3);
    EXPECT_EQ(grid.Cells(4, 1), "2024");
    EXPECT_EQ(grid.Cells(3, 2), "Q3");
    EXPECT_EQ(grid.Cells(0, 3), "大阪");
    EXPECT_EQ(grid.Cells(3, 3), "6");
    EXPECT_EQ(grid.Cells(6, 4), "3");

    // Drawn: "金額" once over its six columns (aligned as the aggregate, to the right), "2023" once over
    // its three; no column line inside a spanned heading.
    ShowAndWait(&grid);
    QImage img = Picture(grid.viewport());
    auto inside = [&](int c1, int c2, int r) {
        QRect a = Area(c1, r).united(Area(c2, r));
        return a.adjusted(2, 2, -2, -2);
    };
    EXPECT_GT(CountPixels(img, inside(6, 6, 0), IsDark), 20);
    EXPECT_EQ(CountPixels(img, inside(1, 5, 0), IsDark), 0);
    EXPECT_GT(CountPixels(img, inside(3, 3, 1), IsDark), 20);
    EXPECT_EQ(CountPixels(img, inside(1, 2, 1), IsDark), 0);
    for (int c = 1; c <= 6; ++c) EXPECT_GT(CountPixels(img, Area(c, 2), IsDark), 5) << c;
}

TEST_F(CrossFill, ValueFirstAndMixedView) {
    {
        CrossSummaryFixture summary(2, false);
        Fill(summary);
        EXPECT_EQ(grid.Cells(1, 0), "2023");
        EXPECT_EQ(grid.GetColSpan(1, 0), 3);
        EXPECT_EQ(grid.Cells(1, 1), "Q1");
        EXPECT_EQ(grid.Cells(1, 2), "金額");
    }
    {
        CrossSummaryFixture summary(1, true);
        Fill(summary);
        ASSERT_EQ(grid.FixedRows(), 3);
        EXPECT_EQ(grid.Cells(1, 0), "集計方法");
        EXPECT_EQ(grid.Cells(2, 0), "amount");  // the target column's name
        EXPECT_EQ(grid.Cells(2, 2), "Q1");
        EXPECT_EQ(grid.Cells(1, 3), "合計");
    }
}

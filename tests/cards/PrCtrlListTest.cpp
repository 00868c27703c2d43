// The page-break walk of a summary card's printable items: grids grown and split at row boundaries, what
// lies below moved down once per page, items moved whole to the next page, an item ending on a break kept
// on its page, a row taller than a page; and the place plan of card printing.
#include <gtest/gtest.h>

#include "cards/core/CardPrPlan.h"
#include "cards/core/PrCtrlList.h"

namespace {

TPrCtrl Item(int index, int top, int bottom, std::shared_ptr<const TPrGridRows> rows = nullptr) {
    TPrCtrl item;
    item.Index = index;
    item.Rect = TRect{0, top, 100, bottom};
    item.Rows = std::move(rows);
    return item;
}

// With ends, the heights are summed up beforehand (as the printer does); without, walked per cut.
std::shared_ptr<const TPrGridRows> Rows(int count, int height, int lineWidth = 1, bool ends = false) {
    auto rows = std::make_shared<TPrGridRows>();
    rows->LineWidth = lineWidth;
    rows->Heights.assign(static_cast<size_t>(count), height);
    if (ends) rows->MakeEnds();
    return rows;
}

}  // namespace

TEST(PrCtrlList, AGridContinuesOnTheNextPageAndWhatLiesBelowMovesDown) {
    // Pages 100 high; a grid of 8 rows of 19 (20 with the line) from 10: 5 rows would end at 111 > 100,
    // so 4 rows (to 91) stay and 4 go on from 100.
    TPrCtrlList list{Item(0, 10, 10 + 1 + 160, Rows(8, 19)), Item(1, 175, 185)};
    PrCtrlPages::BreakPages(list, 100, 1.0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Index, 0);
    EXPECT_EQ(list[0].FirstRow, 0);
    EXPECT_EQ(list[0].RowCount, 4);
    EXPECT_EQ(list[0].Rect.Bottom, 91);
    EXPECT_EQ(list[1].Index, 0);
    EXPECT_EQ(list[1].FirstRow, 4);
    EXPECT_EQ(list[1].RowCount, 4);
    EXPECT_EQ(list[1].Rect.Top, 100);
    EXPECT_EQ(list[1].Rect.Bottom, 100 + 1 + 80);
    // The grid ended at 171 and now ends at 181: the label below moved 10 down.
    EXPECT_EQ(list[2].Index, 1);
    EXPECT_EQ(list[2].Rect.Top, 185);
    EXPECT_EQ(list[2].Rect.Bottom, 195);
    EXPECT_EQ(PrCtrlPages::PageCount(list, 100), 2);

    // A rest that crosses the next break too is cut again; every row lands on some page once.
    TPrCtrlList longer{Item(0, 10, 10 + 1 + 400, Rows(20, 19, 1, true))};
    PrCtrlPages::BreakPages(longer, 100, 2.0);
    int rows = 0;
    for (const TPrCtrl& piece : longer) {
        rows += piece.RowCount;
        EXPECT_EQ(piece.Rect.Top / 100, (piece.Rect.Bottom - 1) / 100);
    }
    EXPECT_EQ(rows, 20);
}

TEST(PrCtrlList, ItemsCrossingABreakMoveWholeOrStayWhenTheyEndOnIt) {
    struct Case {
        int top, bottom;
        int newTop, newBottom;
    };
    const Case cases[] = {
        {40, 100, 40, 100},    // ends exactly on the break: its page keeps it
        {90, 130, 100, 140},   // crosses: moved whole to the next page
        {50, 400, 100, 199},   // taller than a page: at most a page less one dot
        {0, 0, 0, 0},          // empty
    };
    for (const Case& c : cases) {
        TPrCtrlList list{Item(0, c.top, c.bottom)};
        PrCtrlPages::BreakPages(list, 100, 1.0);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Rect.Top, c.newTop) << c.top;
        EXPECT_EQ(list[0].Rect.Bottom, c.newBottom) << c.top;
    }
}

TEST(PrCtrlList, GrowthOnOnePageCountsOnceAndTallRowsStillEnd) {
    // Two items side by side crossing the same break move to it and grow by 30 and 15; the item below
    // moves 30.
    TPrCtrlList list{Item(0, 70, 110), Item(1, 85, 105), Item(2, 150, 160)};
    PrCtrlPages::BreakPages(list, 100, 1.0);
    PrCtrlPages::SortByIndex(list);
    EXPECT_EQ(list[0].Rect.Top, 100);
    EXPECT_EQ(list[1].Rect.Top, 100);
    EXPECT_EQ(list[2].Rect.Top, 180);

    // A grid whose rows are each taller than a page: one row per page, the walk ends.
    TPrCtrlList tall{Item(0, 0, 1000, Rows(3, 250))};
    PrCtrlPages::BreakPages(tall, 100, 1.0);
    ASSERT_GE(tall.size(), 3u);
    for (const TPrCtrl& piece : tall) EXPECT_EQ(piece.RowCount, 1);
}

TEST(PrCtrlList, GrowDownMovesOnlyWhatLiesBelow) {
    TPrCtrlList list{Item(0, 0, 50), Item(1, 20, 40), Item(2, 50, 60), Item(3, 80, 90)};
    PrCtrlPages::GrowDown(list, 0, 30);
    EXPECT_EQ(list[0].Rect.Bottom, 80);
    EXPECT_EQ(list[1].Rect.Top, 20);
    EXPECT_EQ(list[2].Rect.Top, 80);
    EXPECT_EQ(list[3].Rect.Top, 110);
}

TEST(CardPrPlan, PlacesPagesAndTheLastPage) {
    TCardPrPlan plan{2, 2, 1, 2, 3};
    EXPECT_EQ(plan.PlaceCount(), 7);
    EXPECT_EQ(plan.PageCount(), 2);
    const int cards[] = {0, 1, 1, 2, 2, 3, 3};
    for (int p = 1; p <= 7; ++p) EXPECT_EQ(plan.CardAt(p), cards[p - 1]) << p;
    EXPECT_EQ(plan.LastPage(9), 2);
    EXPECT_EQ(plan.LastPage(-1), 2);
    EXPECT_EQ(plan.LastPage(1), 1);
}

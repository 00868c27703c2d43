// The print settings text: written from the printer's ten settings, read back item by item.
#include <gtest/gtest.h>

#include "cards/core/CardPrPlan.h"
#include "cards/core/PrInfo.h"
#include "rtl/Exceptions.h"

// Checks TPrInfo's text form, written by ToText and read by FromText: four margins, Orientation,
// Scale, SplitX, SplitY, SkipNum, RepeatNum. A margin that is no number throws, an integer that is
// none takes its default, and out-of-range values are clamped. The clamped counts then go into
// TCardPrPlan, whose page arithmetic must stay in range.
TEST(PrInfo, DefaultsWriteTheTenValuesAndAShortTextChangesOnlyItsItems) {
    TPrInfo info;
    EXPECT_EQ(info.ToText(), AnsiString("10,10,5,10,0,100,1,1,0,1"));
    info.FromText("12.5,10");
    EXPECT_EQ(info.ToText(), AnsiString("12.5,10,5,10,0,100,1,1,0,1"));
    info.FromText("1,2,3,4,1,150,3,2,4,5,99,98");  // past the tenth: ignored
    EXPECT_EQ(info.ToText(), AnsiString("1,2,3,4,1,150,3,2,4,5"));
}

TEST(PrInfo, IntegerItemsThatAreNoNumbersTakeTheirDefaults) {
    TPrInfo info;
    info.Orientation = 1;
    info.Scale = 70;
    // An unreadable item is reset, so the 1 and 70 set above go back to 0 and 100; a missing item
    // would keep them.
    info.FromText("10,10,5,10,x,y,a,b,c,d");
    EXPECT_EQ(info.ToText(), AnsiString("10,10,5,10,0,100,1,1,0,1"));
}

TEST(PrInfo, AMarginThatIsNoNumberThrowsAndChangesNothing) {
    TPrInfo info;
    info.Scale = 70;
    // The valid 12 is not kept either, so no margin may be stored before all four have been read.
    EXPECT_THROW(info.FromText("12,abc,5,10,1,50"), EConvertError);
    EXPECT_EQ(info.ToText(), AnsiString("10,10,5,10,0,70,1,1,0,1"));
}

TEST(PrInfo, ValuesBeyondWhatThePreviewOffersAreClampedAndPlansStayInRange) {
    const struct {
        const char* text;
        const char* read;
    } cases[] = {
        {"10,10,5,10,1,100,65536,65536,2147483647,2147483647", "10,10,5,10,1,100,99,99,99,99"},
        {"10,10,5,10,7,1,0,-5,-1,0", "10,10,5,10,1,30,1,1,0,1"},
        {"10,10,5,10,-1,99999,99,1,0,99", "10,10,5,10,0,200,99,1,0,99"},
        {"-3,1e300,5,10", "0,1000,5,10,0,100,1,1,0,1"},
    };
    for (const auto& c : cases) {
        TPrInfo info;
        info.FromText(c.text);
        EXPECT_EQ(info.ToText(), AnsiString(c.read)) << c.text;
        TCardPrPlan plan;
        // Unclamped, 65536 x 65536 places would wrap to 0 in a 32-bit int.
        plan.SplitX = info.SplitX;
        plan.SplitY = info.SplitY;
        plan.SkipNum = info.SkipNum;
        plan.RepeatNum = info.RepeatNum;
        plan.Cards = 1000000;
        EXPECT_GE(plan.PageCount(), 1) << c.text;
        EXPECT_EQ(plan.LastPage(0), plan.PageCount()) << c.text;
    }
    TPrInfo info;
    // NaN compares false with both limits, so clamping alone would let it through.
    EXPECT_THROW(info.FromText("nan,10"), EConvertError);
    EXPECT_THROW(info.FromText("10,inf"), EConvertError);
    EXPECT_EQ(info.ToText(), AnsiString("10,10,5,10,0,100,1,1,0,1"));
    // Counts of a plan made from other settings are held at the largest int, never overflowed.
    TCardPrPlan wide;
    wide.SplitX = wide.SplitY = 65536;
    wide.SkipNum = 5;
    wide.RepeatNum = 2147483647;
    wide.Cards = 3;
    // The true product is 4294967296.
    EXPECT_EQ(wide.PlacesPerPage(), 2147483647);
    EXPECT_EQ(wide.PlaceCount(), 2147483647);
    EXPECT_EQ(wide.PageCount(), 1);
}

// The print settings text: written from the printer's ten settings, read back item by item.
#include <gtest/gtest.h>

#include "cards/core/PrInfo.h"
#include "rtl/Exceptions.h"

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
    info.FromText("10,10,5,10,x,y,a,b,c,d");
    EXPECT_EQ(info.ToText(), AnsiString("10,10,5,10,0,100,1,1,0,1"));
}

TEST(PrInfo, AMarginThatIsNoNumberThrowsAndChangesNothing) {
    TPrInfo info;
    info.Scale = 70;
    EXPECT_THROW(info.FromText("12,abc,5,10,1,50"), EConvertError);
    EXPECT_EQ(info.ToText(), AnsiString("10,10,5,10,0,70,1,1,0,1"));
}

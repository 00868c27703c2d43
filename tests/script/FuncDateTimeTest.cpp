/*
 * Checks the date-time handlers by passing literal texts through Call and comparing the text that
 * comes back. Arguments and results are texts throughout, so bad input shows in the returned text.
 * The same instant, 2018/04/01 12:00:30, is taken through the second count in both directions.
 */
#include <gtest/gtest.h>

#include "FuncTestUtil.h"
#include "script/functions/FuncDate.h"
#include "script/functions/FuncDateTime.h"

namespace {
using T = TQvFuncDateTime;
}

TEST(FuncDateTime, SerialsAndDateTexts) {
    EXPECT_EQ(Call(T::FuncExcelDateTime, {"43191.5"}), "2018/04/01 12:00:00");
    EXPECT_EQ(Call(T::FuncExcelDateTime, {"20180401"}), "2018/04/01");
    EXPECT_EQ(Call(T::FuncExcelDateTime, {"2018-4-1 9:05"}), "2018/04/01 9:05");
    EXPECT_EQ(Call(T::FuncExcelDateTime, {"no date here"}), "no date here");
    EXPECT_EQ(Call(T::FuncExcelDateTime, {"9999999"}), "9999999");  // beyond the date-time range
    EXPECT_EQ(Call(T::FuncExcelDateTime, {}).Length(), 19);
}

TEST(FuncDateTime, SecondsOfTheDay) {
    EXPECT_EQ(Call(T::FuncSeconds, {"12:30:15"}), "45015");
    EXPECT_EQ(Call(T::FuncSeconds, {"123015"}), "45015");
    EXPECT_EQ(Call(T::FuncSeconds, {"12:30"}), "0");
    // 90000 seconds are 25 hours: this handler lets the hours run on, while FuncSecTime drops the
    // full day of 86400 and keeps 3600.
    EXPECT_EQ(Call(T::FuncSecondsTime, {"90000"}), "25:00:00");
    EXPECT_EQ(Call(T::FuncSecTime, {"90000"}), "01:00:00");
    EXPECT_EQ(Call(T::FuncSecondsTime, {"45015"}), "12:30:15");
}

TEST(FuncDateTime, SecondCounts) {
    // 736785 days of 86400 seconds, with 0001/01/01 counted as day 1.
    EXPECT_EQ(Call(T::FuncDTSec, {"2018/04/01"}), "63658224000");
    EXPECT_EQ(Call(T::FuncDTSec, {"2018/04/01 12:00", "30"}), "63658267230");
    EXPECT_EQ(Call(T::FuncDTSec, {"2018/04/01 12"}), "63658267200");
    // The last two arguments add an hour and a day, 3600 + 86400 = 90000 seconds.
    EXPECT_EQ(Call(T::FuncDTSec, {"2018/04/01", "0", "0", "1", "1"}), "63658314000");
    EXPECT_EQ(Call(T::FuncDTSec, {"abc"}), "");
    EXPECT_EQ(Call(T::FuncSecDT, {"63658267230"}), "2018/04/01 12:00:30");
    EXPECT_EQ(Call(T::FuncSecDate, {"63658267230"}), "2018/04/01");
    EXPECT_EQ(Call(T::FuncSecTime, {"63658267230"}), "12:00:30");
    EXPECT_EQ(Call(T::FuncSecDT, {"1e300"}), "");
    EXPECT_EQ(Call(T::FuncSecDate, {}), Call(TQvFuncDate::FuncDate, {}));
}

TEST(FuncDateTime, DurationPictures) {
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"90061", "D日HH時間MM分SS秒"}), "1日01時間01分01秒");
    // 5430 seconds are 90.5 minutes; with minutes as the smallest field they round to 91, hence
    // 01:31.
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"5430", "HH:MM"}), "01:31");
    // The largest field present takes the whole amount, so minutes may pass 59.
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"5400", "M分"}), "90分");
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"5400", "SS"}), "5400");
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"5400", "abc"}), "abc");
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"90061", "D-S"}), "1-0");  // S lies beyond the rounded unit
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"61", "M:SS M"}), "1:01 ");
    // A double-byte character is copied whole even when its second byte is "D" (0x44).
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"3600", "\x83\x44 H"}), "\x83\x44 1");
    // 百 ends in "D", ゴ and ４ in "S": none of them is a field, nor does it hide the real letter after it.
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"90061", "百D日ゴHH時４MMSS"}), "百1日ゴ01時４0101");
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"61", "ゴ４百"}), "ゴ４百");
    EXPECT_EQ(Call(T::FuncSecTimeVal, {"5400"}), "");
}

/*
 * Checks the conversion between date texts, calendar parts and day numbers, where 0001/01/01 is
 * day 1, and the functions built on it: eras, weekdays, ages and fiscal periods. Argument texts go
 * in through Call and the returned text is compared; where a result depends on today, DateText
 * builds the expected text from a day number. The fiscal start and the call counters are
 * process-wide, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include "FuncTestUtil.h"
#include "rtl/CFormat.h"
#include "script/functions/FuncDate.h"
#include "script/core/MacroGlobals.h"
#include "script/QvStrMacro.h"

namespace {
using D = TQvFuncDate;

AnsiString DateText(int days) {
    int y, m, d;
    D::days2ymd(days, y, m, d);
    return CFormat("%04d/%02d/%02d", y, m, d);
}

// Restores the process-wide fiscal start after a test changes it.
class FiscalStart : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a start such as 4/1 cannot reach later tests. With 1/1
    // the fiscal year is the calendar year.
    void TearDown() override { TQvStrMacro::SetNendoMD("1/1"); }
};
}  // namespace

TEST(FuncDate, DayCountConversions) {
    EXPECT_EQ(D::ymd2days(1, 1, 1), 1);
    EXPECT_EQ(D::ymd2days(1899, 12, 30), 693594);
    EXPECT_EQ(D::ymd2days(2018, 4, 1), 736785);
    // Month 13 is January 2019, and its day 45 lies 14 days past the 31st, which gives February
    // 14.
    EXPECT_EQ(D::ymd2days(2018, 13, 45), D::ymd2days(2019, 2, 14));
    EXPECT_EQ(D::ymd2days(2018, 0, 1), D::ymd2days(2017, 12, 1));
    // Month 0 is December of the year before, so month -12 is December one year earlier still.
    EXPECT_EQ(D::ymd2days(2018, -12, 1), D::ymd2days(2016, 12, 1));
    EXPECT_EQ(DateText(0), "0000/12/30");
    EXPECT_EQ(D::ymd2days(0, 12, 30), 0);
    // The values sit at edges: 59 and 60 are the end of February and the first of March in year 1,
    // 365 and 366 the turn of that year, and 3652059 is 9999/12/31. The negative ones test days
    // before year 1.
    for (int n : {1, 59, 60, 365, 366, 693594, 736785, 3652059, -1, -400, -146097}) {
        int y, m, d;
        D::days2ymd(n, y, m, d);
        EXPECT_EQ(D::ymd2days(y, m, d), n) << n;
    }
    int y, m, d;
    D::days2ymd(0x7FFFFFFF, y, m, d);  // extremes convert without overflow
    EXPECT_EQ(D::ymd2days(y, m, d), 0x7FFFFFFF);
    // The smallest int is written as a subtraction because its magnitude does not fit an int
    // literal.
    D::days2ymd(-0x7FFFFFFF - 1, y, m, d);
    EXPECT_EQ(D::ymd2days(y, m, d), -0x7FFFFFFF - 1);
}

TEST(FuncDate, ReadsEveryAcceptedForm) {
    // All of these mean the same day. 1/4/2018 is read day first, and the year 18, even as 0018,
    // becomes 2018.
    const char* forms[] = {"2018/4/1",     "2018-04-01 12:00", "2018年4月1日",  "平成30年4月1日",
                           "１８／４／１", "01/APR/2018",      "1/apr/18",      "20180401",
                           "180401",       "1/4/2018",         " 2018.04.01 ",  "0018/04/01"};
    for (const char* f : forms) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Call(D::FuncDate, {f}), "2018/04/01");
    }
    EXPECT_EQ(Call(D::FuncDate, {"99/1/1"}), "1999/01/01");
    // Two-digit years split between centuries: 49 is still 2049, while 98 and 99 belong to the
    // 1900s.
    EXPECT_EQ(Call(D::FuncDate, {"49/1/1"}), "2049/01/01");
    EXPECT_EQ(Call(D::FuncDate, {"980401"}), "1998/04/01");
    EXPECT_EQ(Call(D::FuncDate, {"2018/13/45"}), "2019/02/14");
    EXPECT_EQ(Call(D::FuncDate, {"2018/02/30"}), "2018/03/02");
    EXPECT_EQ(Call(D::FuncDate, {"令和2年1月1日"}), "2020/01/01");
    EXPECT_EQ(Call(D::FuncDate, {"昭和64年1月7日"}), "1989/01/07");
}

TEST(FuncDate, OffsetsAndToday) {
    int today = D::curdays();
    // After a date the offsets are years, months and days, in that order.
    EXPECT_EQ(Call(D::FuncDate, {"2018/4/1", "1", "1", "1"}), "2019/05/02");
    // One month on is February 31, which rolls over to March 3 instead of stopping at the month's
    // last day.
    EXPECT_EQ(Call(D::FuncDate, {"2018/01/31", "0", "1"}), "2018/03/03");
    EXPECT_EQ(Call(D::FuncDate, {}), DateText(today));
    EXPECT_EQ(Call(D::FuncDate, {"1"}), DateText(today + 1));  // a lone integer is a day offset
    int y, m, d;
    D::days2ymd(today, y, m, d);
    // With an empty date the base is today and 5 counts months, whereas the second argument after
    // a date text counts years.
    EXPECT_EQ(Call(D::FuncDate, {"", "5"}), DateText(D::ymd2days(y, m + 5, d)));
}

TEST(FuncDate, TextThatIsNoDateGivesEmpty) {
    for (const char* f : {"H30.4.1", "平成元年1月8日", "abc", "2018/xyz/1", "32/FOO/2018"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Call(D::FuncDate, {f}), "");
        EXPECT_EQ(Call(D::FuncNengou, {f}), "");
        EXPECT_EQ(Call(D::FuncDayOfWeek, {f}), "");
        EXPECT_EQ(Call(D::FuncDays, {f}), "");
        EXPECT_EQ(Call(D::FuncNendo, {"4/1", f}), "");
        EXPECT_EQ(Call(D::FuncNenrei, {f}), "");
    }
    bool ok = true;
    TStringList l = ArgList({"abc"});
    // Unreadable text yields today's number, so callers must look at ok to tell it from a real
    // date; the functions above turn that into an empty text.
    EXPECT_EQ(D::Days_a(ok, true, &l), D::curdays());  // the reader itself keeps its meaning
    EXPECT_FALSE(ok);
}

// A day of the calendar in any accepted form; texts whose month or day would roll over are none.
TEST(FuncDate, CalendarDatesAreToldApartFromRolledOverOnes) {
    for (const char* text : {"2024/02/29", "2024-1-5", "20240105", "令和6年2月29日", "01/APR/2018", "31/12/2023"})
        EXPECT_TRUE(D::IsCalendarDate(text)) << text;
    // The reader would roll 2023/02/29 over to March 1 and take a lone 7 as a day offset, so being
    // readable is not enough here.
    for (const char* text : {"2024/13/45", "2023/02/29", "2024/04/31", "2024/00/10", "2024/01/00", "", "abc", "7"})
        EXPECT_FALSE(D::IsCalendarDate(text)) << text;
}

TEST(FuncDate, ErasAroundTheirBoundaries) {
    // Each pair holds the last day of one era and the first of the next. Era years, months and
    // days are padded with a blank to two places, and 1700 keeps its western year.
    struct Case {
        const char* date;
        const char* era;
    } cases[] = {
        {"1926/12/24", "大正15年12月24日"}, {"1926/12/25", "昭和 1年12月25日"},
        {"1989/01/07", "昭和64年 1月 7日"}, {"1989/01/08", "平成 1年 1月 8日"},
        {"2019/04/30", "平成31年 4月30日"}, {"2019/05/01", "令和 1年 5月 1日"},
        {"2020/01/01", "令和 2年 1月 1日"}, {"1700/01/01", "1700年 1月 1日"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(D::FuncNengou, {c.date}), c.era) << c.date;
    EXPECT_EQ(Call(D::FuncNGP, {"2018/4/1"}), "2018年 4月 1日");
}

TEST(FuncDate, PartsAndWeekdays) {
    EXPECT_EQ(Call(D::FuncDayOfWeek, {"2018/04/01"}), "Sun");
    EXPECT_EQ(Call(D::FuncYoubiOfWeek, {"2018/04/01"}), "日");
    EXPECT_EQ(Call(D::FuncYoubiOfWeek, {"2018/04/07"}), "土");
    EXPECT_EQ(Call(D::FuncDayOfWeek, {"0001/01/01"}), "Mon");
    EXPECT_EQ(Call(D::FuncNen, {"2018/04/01"}), "2018");
    EXPECT_EQ(Call(D::FuncTuki, {"2018/04/01"}), "04");
    EXPECT_EQ(Call(D::FuncNiti, {"2018/04/01"}), "01");
    EXPECT_EQ(Call(D::FuncDays, {"2018/04/01"}), "736785");
    EXPECT_EQ(Call(D::FuncDaysDate, {"736785"}), "2018/04/01");
    // This count starts at 1899/12/30, day 693594 of the other: 43191 + 693594 = 736785, and the
    // fraction is dropped.
    EXPECT_EQ(Call(D::FuncDaysDateX, {"43191.75"}), "2018/04/01");
    // Text without a number counts as 0, which gives each function's own day 0.
    EXPECT_EQ(Call(D::FuncDaysDate, {"abc"}), "0000/12/30");
    EXPECT_EQ(Call(D::FuncDaysDateX, {"abc"}), "1899/12/30");
    EXPECT_EQ(Call(D::FuncDaysDateX, {"1e300"}), "");
    EXPECT_EQ(Call(D::FuncDaysDate, {}), DateText(D::curdays()));
    AnsiString t = Call(D::FuncTime, {});
    EXPECT_EQ(t.Length(), 8);
    // AnsiString indexes from 1, so this is the first colon of hh:mm:ss.
    EXPECT_EQ(t[3], ':');
}

TEST(FuncDate, Ages) {
    EXPECT_EQ(Call(D::FuncGeturei, {"2000/01/31", "2000/02/29"}), "1");
    EXPECT_EQ(Call(D::FuncGeturei, {"2000/01/31", "2000/02/28"}), "1");
    // One day short of the second full month.
    EXPECT_EQ(Call(D::FuncGeturei, {"2000/01/31", "2000/03/30"}), "1");
    EXPECT_EQ(Call(D::FuncNenrei, {"2000/05/10", "2018/05/09"}), "17");
    EXPECT_EQ(Call(D::FuncNenrei, {"2000/05/10", "2018/05/10"}), "18");
    // An end before the start gives an empty text, not a negative age.
    EXPECT_EQ(Call(D::FuncNenrei, {"2018/05/10", "2000/05/10"}), "");
    EXPECT_EQ(Call(D::FuncGeturei, {"2018/05/10", "2018/05/09"}), "");
}

TEST_F(FiscalStart, FiscalYearQuarterHalf) {
    EXPECT_EQ(Call(D::FuncNendo, {"", "2018/03/31"}), "2018");
    EXPECT_EQ(Call(D::FuncNendo, {"4/1", "2018/03/31"}), "2017");
    EXPECT_EQ(Call(D::FuncNendo, {"4/1", "2018/04/01"}), "2018");
    // March is the twelfth month from April, and (12 - 1) / 3 + 1 = 4.
    EXPECT_EQ(Call(D::FuncSihanki, {"4/1", "2018/03/31"}), "4");
    EXPECT_EQ(Call(D::FuncSihanki, {"4/1", "2018/04/01"}), "1");
    EXPECT_EQ(Call(D::FuncSihanki, {"4/1", "2018/07/01"}), "2");
    EXPECT_EQ(Call(D::FuncNendoFirstDate, {"4/1", "2018/03/31"}), "2017/04/01");
    EXPECT_EQ(Call(D::FuncNendoTuki, {"4/1", "2018/04/01"}), "01");
    // Fiscal months begin on the 15th here, so January 10 still belongs to the one that began on
    // December 15, the ninth.
    EXPECT_EQ(Call(D::FuncNendoTuki, {"4/15", "2018/01/10"}), "09");
    EXPECT_EQ(Call(D::FuncNendoNiti, {"4/1", "2018/04/01"}), "001");
    // Weeks are runs of seven days from the start, so 2018/04/08, day 8, opens week 2; the last
    // day of the year, day 365, is still given as week 52.
    EXPECT_EQ(Call(D::FuncNendoShuu, {"4/1", "2019/03/31"}), "52");
    EXPECT_EQ(Call(D::FuncNendoShuu, {"4/1", "2018/04/08"}), "02");
    EXPECT_EQ(Call(D::FuncHanki, {"4/1", "2018/10/01"}), "後期");
    EXPECT_EQ(Call(D::FuncHanki, {"4/1", "2018/09/30"}), "前期");
    // Any integers a text gives are taken without overflow.
    EXPECT_EQ(Call(D::FuncNendoTuki, {"-2147483648/1", "2018/04/01"}), "2147483653");
    EXPECT_EQ(Call(D::FuncNendoNiti, {"2147483647/2147483647", "2018/04/01"}).IsEmpty(), false);
    for (const char* start : {"4/1", "4-1", "4.1", "4月1", "401"})
        EXPECT_EQ(Call(D::FuncNendo, {start, "2018/03/31"}), "2017") << start;

    // The global start serves when the arguments give none.
    TQvStrMacro::SetNendoMD("4/1");
    EXPECT_EQ(Call(D::FuncNendo, {"", "2018/03/31"}), "2017");
    int m, d;
    // A month alone starts on its first day.
    TQvStrMacro::SetNendoMD("10");
    TQvStrMacro::GetNendoMD(m, d);
    EXPECT_EQ(m, 10);
    EXPECT_EQ(d, 1);
    // Empty or unreadable text leaves the start set before, 10/1, in force.
    TQvStrMacro::SetNendoMD("");
    TQvStrMacro::SetNendoMD("abc");
    TQvStrMacro::GetNendoMD(m, d);
    EXPECT_EQ(m, 10);
    EXPECT_EQ(d, 1);
    TQvStrMacro::SetNendoMD("1231");
    TQvStrMacro::GetNendoMD(m, d);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 31);

    // A lone argument is the start: 2018/05/01 is month 2018, day 5, so today lies in the year before.
    TQvStrMacro::SetNendoMD("1/1");
    int y, tm, td;
    D::days2ymd(D::curdays(), y, tm, td);
    EXPECT_EQ(Call(D::FuncNendo, {"2018/05/01"}), IntToStr(y - 1));
    // Calls the function directly so that the list can be examined afterwards.
    TStringList l = ArgList({"4/1", "2018/03/31"});
    D::FuncNendo(&l);
    EXPECT_EQ(l.Count(), 2);  // the caller's list is unchanged
    EXPECT_EQ(l[0], "4/1");
}

TEST(FuncDate, ReaderCountsItsCalls) {
    // Earlier tests have raised the counters, so they start from zero here. Entry 13 rises on each
    // of the three calls, even the one without arguments; entry 10 rises only for 2018/4/1, as
    // 20180401 has no separate numbers.
    QvStatReset();
    Call(D::FuncDate, {"2018/4/1"});
    Call(D::FuncDate, {"20180401"});
    Call(D::FuncDate, {});
    EXPECT_EQ(st_RunCmdsHir_ar[13].load(), 3);
    EXPECT_EQ(st_RunCmdsHir_ar[10].load(), 1);  // one read by the three-number pattern
    QvStatReset();
}

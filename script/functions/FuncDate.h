// The calendar of the formula language: the day count and its conversions, the date reader that every
// date function reads its date argument with, Japanese era names, weekdays, ages, and fiscal years that
// start on any month and day.
// Day count: a signed 32-bit count of days of the proleptic Gregorian calendar, day 1 = 0001/01/01
// (693594 is 1899/12/30, day 0 of spreadsheet dates). Dates are written "%04d/%02d/%02d".
// All operations are static. The fiscal functions default to the process-wide fiscal start of the
// interpreter (TQvStrMacro::SetNendoMD, 1/1 at start).
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class TQvFuncDate {
public:
    // Day count of a date triple; a month or day outside its range carries into the neighbouring months
    // and years (month 0 is December of the year before, day 0 the last day of the month before).
    static int ymd2days(int year, int month, int day);
    // Date triple of a day count; the exact inverse of ymd2days for normalised triples.
    static void days2ymd(int days, int& year, int& month, int& day);
    // Days in the years 1 to years.
    static long long year2days(long long years);
    // Today's day count (local time).
    static int curdays();

    // Reads the date of args: the first argument is the date, the next up to three are day, month and
    // year offsets. Accepted date forms, tried in this order: an era name (令和, 平成, 昭和 ...) before the
    // numbers; three numbers with any separators (year, month, day, or day first when the third is 32 or
    // more and the first below 32); "%d年%d月%d日"; day/month name/year ("01/APR/2018"); yyyymmdd and yymmdd
    // numbers. Two-digit years below 50 are 20xx, 50 to 99 19xx. With fold set, a text that does not begin
    // with a number is first folded (StrCleanse: full-width digits and separators become ASCII).
    // ok tells whether the first argument was a date. When it was not, the date is today and the offsets
    // are read from the first argument on (so a lone "1" is tomorrow). A null or empty list is today.
    static int Days_a(bool& ok, bool fold, TStringList* args);
    // Days_a with folding, ok dropped.
    static int Days(TStringList* args);
    // The date of args for a date function: false when the first argument is a text that is neither a
    // date, nor empty, nor an integer (a day offset): such a text gives the function the empty text
    // instead of silently standing for today. fold as for Days_a.
    static bool DateArg(TStringList* args, int& days, bool fold = true);
    // Whether text names a day of the calendar in one of the date forms above, its month and day in range
    // (2024/02/29 is one, 2024/13/45 and 2023/02/29 are none, whatever day they would roll over to).
    static bool IsCalendarDate(const AnsiString& text);

    // The date of args written with format, which takes year, month and day; empty for a non-date.
    static AnsiString FuncDateFmt(const char* format, TStringList* args);
    // The entry of names (seven names, index 0 Sunday) for the date of args; empty for a non-date.
    static AnsiString FuncDayOfWeek_a(TStringList* args, const char* const names[7]);
    // Reads a fiscal start from text: "%d/%d", "%d-%d", "%d.%d", "%d月%d", or an integer (401 is 4/1, a
    // number up to 100 only the month). Missing parts are the global start; an empty text is the global start.
    static void GetStartMMDD(const AnsiString& text, int& month, int& day);
    // The fiscal year "%i" of the date of args under the start startMonth/startDay; empty for a non-date.
    static AnsiString FuncNendo_a(int startMonth, int startDay, TStringList* args);
    // The day within the fiscal year (1 for its first day) of the date of args, whose first argument gives
    // the fiscal start; false for a non-date. The caller's list is unchanged.
    static bool FuncNendoNiti_a(TStringList* args, int& day);

    // Script functions; the date arguments are a date and optional day, month and year offsets.
    static AnsiString FuncDate(TStringList* args);           // "%04d/%02d/%02d"
    static AnsiString FuncTime(TStringList* args);           // current local time "%02d:%02d:%02d"
    static AnsiString FuncNGP(TStringList* args);            // "%d年%2d月%2d日"
    static AnsiString FuncNengou(TStringList* args);         // era form "%s%2d年%2d月%2d日"
    static AnsiString FuncYoubiOfWeek(TStringList* args);    // 日, 月 ... 土
    static AnsiString FuncDayOfWeek(TStringList* args);      // Sun, Mon ... Sat
    static AnsiString FuncNen(TStringList* args);            // calendar year "%i"
    static AnsiString FuncTuki(TStringList* args);           // month "%02d"
    static AnsiString FuncNiti(TStringList* args);           // day "%02d"
    static AnsiString FuncDays(TStringList* args);           // day count "%i"
    static AnsiString FuncDaysDate(TStringList* args);       // [day count] -> date
    static AnsiString FuncDaysDateX(TStringList* args);      // [spreadsheet serial day] -> date
    static AnsiString FuncGeturei(TStringList* args);        // birth [, reference]: completed months
    static AnsiString FuncNenrei(TStringList* args);         // birth [, reference]: completed years
    // Fiscal functions: [fiscal start [, date arguments]]; without arguments the global start and today.
    static AnsiString FuncNendo(TStringList* args);          // fiscal year "%i"
    static AnsiString FuncSihanki(TStringList* args);        // fiscal quarter 1 to 4
    static AnsiString FuncHanki(TStringList* args);          // "前期" or "後期"
    static AnsiString FuncNendoTuki(TStringList* args);      // fiscal month "%02d"
    static AnsiString FuncNendoShuu(TStringList* args);      // fiscal week "%02d"
    static AnsiString FuncNendoNiti(TStringList* args);      // fiscal day "%03d"
    static AnsiString FuncNendoFirstDate(TStringList* args); // first day of the fiscal year
};

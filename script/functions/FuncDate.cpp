// The calendar of the formula language: day counts, the date reader, eras, weekdays, ages, fiscal years.
#include "script/functions/FuncDate.h"

#include <cctype>

#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/DateTime.h"
#include "script/functions/FuncArgs.h"
#include "script/functions/FuncString.h"
#include "script/core/MacroGlobals.h"
#include "script/QvStrMacro.h"

namespace {

// Day count of 1899/12/30, serial day 0 of spreadsheet dates.
const int kSerialDayZero = 693594;

// Japanese eras, newest first, with their first day.
struct Era {
    const char* name;
    int year, month, day;
};
// The order matters: FuncNengou takes the first era that does not start after the date, so an
// older era placed earlier would hide the newer ones.
const Era EraTable[] = {
    {"令和", 2019, 5, 1},   {"平成", 1989, 1, 8},   {"昭和", 1926, 12, 25}, {"大正", 1912, 7, 30},
    {"明治", 1868, 9, 8},   {"慶応", 1865, 4, 7},   {"元治", 1864, 2, 20},  {"文久", 1861, 2, 19},
    {"万延", 1860, 3, 18},  {"安政", 1854, 11, 27}, {"嘉永", 1848, 2, 28},  {"弘化", 1844, 12, 2},
    {"天保", 1830, 12, 10}, {"文政", 1818, 4, 22},  {"文化", 1804, 2, 11},  {"享和", 1801, 2, 5},
    {"寛政", 1789, 1, 25},  {"天明", 1781, 4, 2},   {"安永", 1772, 11, 16}, {"明和", 1764, 6, 2},
    {"宝暦", 1751, 10, 27},
};

// Upper case, because the date reader raises the word to upper case before comparing.
const char* const MonthAbbrevs[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Indexed by the day count modulo 7, where 0 is Sunday; DayOfWeekNames keeps the same order.
const char* const YoubiNames[7] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const DayOfWeekNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table; DayCount normalizes its month first, and
// IsCalendarDate checks the range before calling.
int MonthLength(long long y, int m) {
    static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : len[m - 1];
}

// ymd2days over wide integers, so that offsets added to extreme values cannot overflow.
long long DayCount(long long y, long long m, long long d) {
    // Division truncates toward zero, hence the extra year: month 0 becomes December of the year
    // before, month -1 its November, and month -12 December two years back.
    if (m <= 0) {
        y += m / 12 - 1;
        m = m % 12 + 12;
    } else if (m > 12) {
        // Subtracting 1 first keeps December in its own year: month 24 becomes month 12 of the
        // next year, month 25 January of the year after that.
        y += (m - 1) / 12;
        m = (m - 1) % 12 + 1;
    }
    // Days of all earlier years, then of the earlier months, then d. For 2024/3/1 that is 738885 +
    // 31 + 29 + 1 = 738946. The day is not limited to its month, so January 32 simply counts as
    // February 1.
    long long n = TQvFuncDate::year2days(y - 1);
    for (int k = 1; k < m; ++k) n += MonthLength(y, k);
    return n + d;
}

// Two-digit years are this century up to 49 and the last from 50; an era year counts from the era.
long long ApplyYearRule(long long y, int eraOffset) {
    // The era offset is the era's first year less one, so year 5 with offset 2018 is 2023. This
    // comes first, or the small era year would be taken for a two-digit one.
    if (eraOffset > 0) return y + eraOffset;
    if (y < 50) return y + 2000;
    if (y < 100) return y + 1900;
    return y;
}

// "%d%*[^0-9]%d%*[^0-9]%d": three integers separated by runs of non-digits.
bool ScanThreeNumbers(const char* p, int& a, int& b, int& c) {
    auto skipNonDigits = [](const char*& q) {
        // At least one non-digit is required, so "20240105" fails here and is left to the packed
        // form. The run also swallows a minus sign, which makes "2024-01-05" read as 2024, 1, 5
        // and not as negative numbers.
        if (!*q || (*q >= '0' && *q <= '9')) return false;
        while (*q && !(*q >= '0' && *q <= '9')) ++q;
        return true;
    };
    return ScanInt(p, a) && skipNonDigits(p) && ScanInt(p, b) && skipNonDigits(p) && ScanInt(p, c);
}

// "%d/%[^/]/%d": day, a word, year.
bool ScanDayWordYear(const char* p, int& day, AnsiString& word, int& year) {
    if (!ScanInt(p, day) || *p != '/') return false;
    const char* w = ++p;
    while (*p && *p != '/') ++p;
    if (p == w || *p != '/') return false;
    word = AnsiString(w, static_cast<int>(p - w));
    ++p;
    return ScanInt(p, year);
}

// Counter cells of the date reader in st_RunCmdsHir_ar: milliseconds from the start of the call to the end
// of the era step, of the pattern steps, of reading the offsets, and of the whole call; dates read by the
// three-number pattern; calls.
enum { kStatEra = 9, kStatThreeNumbers = 10, kStatPatterns = 11, kStatOffsets = 12, kStatCalls = 13, kStatTotal = 14 };

void AddElapsed(int cell, uint32_t start) {
    QvStatAdd(st_RunCmdsHir_ar, cell, static_cast<int32_t>(QvStatTick() - start));
}

// Reads a date text (trimmed, not empty) into a triple; false when it is no date. start: the call's tick.
bool ReadDateSteps(AnsiString text, bool fold, long long& y, long long& m, long long& d, uint32_t start) {
    int eraOffset = 0;
    // An era name is looked for only when the text does not start with a number. Otherwise
    // cleansing waits until the plain text has failed the three-number pattern.
    if (!BeginsWithInteger(text.c_str())) {
        if (fold) {
            text = TQvFuncString::StrCleanse(text);
            fold = false;
        }
        for (const Era& era : EraTable) {
            int pos = MbcsFind(text, era.name);
            if (pos >= 0) {
                eraOffset = era.year - 1;
                // Everything up to the end of the era name is dropped, including any text before
                // it. The name's length is taken in bytes, to match substr.
                text = AnsiString(text.str().substr(static_cast<size_t>(pos) + std::char_traits<char>::length(era.name)));
                break;
            }
        }
    }
    AddElapsed(kStatEra, start);
    int a, b, c;
    // The first attempt reads the text as it stands, the second its cleansed form if cleansing is
    // still due. The cleansed text is then kept for the patterns after the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (ScanThreeNumbers(text.c_str(), a, b, c)) {
            QvStatAdd(st_RunCmdsHir_ar, kStatThreeNumbers, 1);
            // The last number is the year only if it cannot be a day and the first one can:
            // "5/1/2024" is January 5, 2024, but "5/1/24" is January 24, 2005. Month and day are
            // not range-checked here; DayCount carries any excess over.
            bool dayFirst = c >= 32 && a < 32;
            y = ApplyYearRule(dayFirst ? c : a, eraOffset);
            m = b;
            d = dayFirst ? a : c;
            return true;
        }
        if (!fold) break;
        text = TQvFuncString::StrCleanse(text);
        fold = false;
    }
    const char* p = text.c_str();
    if (ScanInt(p, a) && ScanLiteral(p, "年") && ScanInt(p, b) && ScanLiteral(p, "月") && ScanInt(p, c)) {
        y = ApplyYearRule(a, eraOffset);
        m = b;
        d = c;
        return true;
    }
    AnsiString word;
    // "5/Jan/2024" gets here because the three-number pattern finds only two numbers in it. Once
    // the text has this shape, an unknown month word ends the reading as no date.
    if (text.Length() < 32 && ScanDayWordYear(text.c_str(), a, word, c)) {
        word = word.UpperCase();
        for (int k = 0; k < 12; ++k) {
            if (word == MonthAbbrevs[k]) {
                y = ApplyYearRule(c, eraOffset);
                m = k + 1;
                d = a;
                return true;
            }
        }
        return false;
    }
    int v = text.ToIntDef(0);
    // Small integers are refused as dates so that Days_a can take them as day offsets. Text that
    // is no integer reads as 0 and is refused here too.
    if (v <= 10000) return false;
    // Packed year, month and day: 20240105 gives 2024, 1, 5. Below 1000000 the year has at most
    // two digits, so 240105 becomes 2024 and 950105 becomes 1995; after an era name, 50105 is year
    // 5 of that era.
    y = v / 10000;
    m = v % 10000 / 100;
    d = v % 100;
    if (eraOffset > 0) y += eraOffset;
    else if (v < 500000) y += 2000;
    else if (v < 1000000) y += 1900;
    return true;
}

// Wraps the steps so that the elapsed time is recorded on each of their return paths, whether a
// date was found or not.
bool ReadDate(const AnsiString& text, bool fold, long long& y, long long& m, long long& d, uint32_t start) {
    bool ok = ReadDateSteps(text, fold, y, m, d, start);
    AddElapsed(kStatPatterns, start);
    return ok;
}

// A one-item argument list.
TStringList OneArg(const AnsiString& s) {
    TStringList l;
    l.Add(s);
    return l;
}

// Fiscal start and date of the arguments of a fiscal function.
struct FiscalDate {
    int sm = 1, sd = 1;
    int y = 0, m = 0, d = 0;
    int days = 0;
};

bool ReadFiscal(TStringList* args, FiscalDate& f) {
    // Without arguments the fiscal start comes from GetNendoMD and the date is today. Otherwise
    // argument 0 is the start and the rest are ordinary date arguments with their offsets; if
    // nothing follows the start, DateArg again yields today.
    if (ArgCount(args) == 0) {
        TQvStrMacro::GetNendoMD(f.sm, f.sd);
        f.days = TQvFuncDate::curdays();
    } else {
        TQvFuncDate::GetStartMMDD(args->Strings(0), f.sm, f.sd);
        TStringList rest(*args);
        rest.Delete(0);
        if (!TQvFuncDate::DateArg(&rest, f.days)) return false;
    }
    TQvFuncDate::days2ymd(f.days, f.y, f.m, f.d);
    return true;
}

// With a start of 4/1, 2024/3/31 belongs to fiscal year 2023 and 2024/4/1 to 2024.
int FiscalYear(const FiscalDate& f) { return f.m < f.sm || (f.m == f.sm && f.d < f.sd) ? f.y - 1 : f.y; }

// The fiscal month 1.. : the month counted from the start month (12 added when it lies before it). Wide,
// for the start month is any integer a text gives.
long long FiscalMonth(const FiscalDate& f) {
    // A day before the start day still belongs to the month begun earlier. With a start of 4/21,
    // January 10 gives m = 0, then 12 - 4 + 1 = 9, the fiscal month that began on December 21.
    int m = f.d < f.sd ? f.m - 1 : f.m;
    return (m < f.sm ? m + 12LL : m) - f.sm + 1;
}

// The start date itself is day 1. With a start of 4/1, 2024/3/31 is day 366, as that fiscal year
// contains February 29.
long long FiscalDay(const FiscalDate& f) { return f.days - DayCount(FiscalYear(f), f.sm, f.sd) + 1; }

AnsiString FiscalQuarter(const FiscalDate& f) { return IntToStr((FiscalMonth(f) - 1) / 3 + 1); }

// Completed months from the birth date (argument 0) to the reference date (argument 1, else today);
// false for a non-date or a reference before the birth.
bool MonthsOfAge(TStringList* args, int& months) {
    int birth, ref;
    // Each date goes to DateArg in a list of its own; in the full list the reference date would
    // stand where the day offset of the birth date is read.
    TStringList b = OneArg(ArgStr(args, 0));
    if (!TQvFuncDate::DateArg(ArgCount(args) > 0 ? &b : nullptr, birth)) return false;
    if (ArgCount(args) >= 2) {
        TStringList r = OneArg(args->Strings(1));
        if (!TQvFuncDate::DateArg(&r, ref)) return false;
    } else {
        ref = TQvFuncDate::curdays();
    }
    int y1, m1, d1, y2, m2, d2;
    TQvFuncDate::days2ymd(birth, y1, m1, d1);
    TQvFuncDate::days2ymd(ref, y2, m2, d2);
    // The last day of a short month completes the month.
    if (((m2 == 4 || m2 == 6 || m2 == 9 || m2 == 11) && d2 >= 30) || (m2 == 2 && d2 >= 28)) d2 = 31;
    // An unfinished month is taken off. From 2000/5/31 to 2024/6/30 the reference day was raised
    // to 31, so the result is 24 * 12 + 1 = 289; with day 30 it would be 288.
    long long n = (static_cast<long long>(y2) - y1) * 12 + m2 - m1 - (d2 < d1 ? 1 : 0);
    if (n < 0 || n > 0x7FFFFFFF) return false;
    months = static_cast<int>(n);
    return true;
}

AnsiString DateOfCount(TStringList* args, int offset) {
    long long days;
    if (ArgCount(args) == 0) {
        days = TQvFuncDate::curdays();
    } else {
        double x;
        int t = 0;
        // A missing or non-numeric argument leaves t at 0 and is not an error; only a number
        // outside the int range gives the empty text.
        if (ArgReal(args, 0, x) && !TruncToInt(x, t)) return AnsiString();  // beyond the day count's range
        // The offset moves a spreadsheet serial onto the day count: 45292 + 693594 = 738886, which
        // is 2024/01/01. Today's count above already has that base, so it gets no offset.
        days = static_cast<long long>(t) + offset;
        if (days > 0x7FFFFFFF) return AnsiString();
    }
    int y, m, d;
    TQvFuncDate::days2ymd(static_cast<int>(days), y, m, d);
    return CFormat("%04d/%02d/%02d", y, m, d);
}

}  // namespace

// Days in the years 1 to years, that is, the day count of December 31 of that year: 738885 for
// 2023.
long long TQvFuncDate::year2days(long long years) { return years * 365 + years / 4 - years / 100 + years / 400; }

int TQvFuncDate::ymd2days(int year, int month, int day) { return static_cast<int>(DayCount(year, month, day)); }

void TQvFuncDate::days2ymd(int days, int& year, int& month, int& day) {
    long long n = days;
    // First guess at the number of complete years before the date. For 738946 it is 2024, whose
    // 739251 days are too many, so the loop lowers it to 2023. That leaves day 61 of 2024, which
    // the month loop turns into March 1.
    long long guess = n >= 0 ? n / 365 : n / 366;
    // Lower the guess until it leaves at least one day; a year has 365 or 366 days, so a jump of the
    // overshoot over 366 never passes the answer.
    while (n - year2days(guess) < 1) {
        long long over = (year2days(guess) - n) / 366;
        guess -= over > 1 ? over : 1;
    }
    long long y = guess + 1;
    long long e = n - year2days(guess);
    int m = 1;
    // Takes off whole months while the rest is longer than the current one; what remains is the
    // day, from 1 up.
    for (; m < 12 && e > MonthLength(y, m); ++m) e -= MonthLength(y, m);
    year = static_cast<int>(y);
    month = m;
    day = static_cast<int>(e);
}

int TQvFuncDate::curdays() { return static_cast<int>(Date()) + kSerialDayZero; }

// Resolves the usual arguments: a date text followed by offsets in days, months and years. If the
// first argument is no date, today is the base and ok is false; the caller must decide whether
// that is acceptable, as DateArg does.
int TQvFuncDate::Days_a(bool& ok, bool fold, TStringList* args) {
    uint32_t start = QvStatTick();
    QvStatAdd(st_RunCmdsHir_ar, kStatCalls, 1);
    ok = false;
    long long y = 0, m = 0, d = 0;
    if (ArgCount(args) > 0) {
        AnsiString text = args->Strings(0).Trim();
        if (!text.IsEmpty()) ok = ReadDate(text, fold, y, m, d, start);
    }
    // Without a date the offsets start at argument 0, so a lone "7" means a week from today, while
    // "2024/1/31", "1" gives February 1.
    int first = ok ? 1 : 0;
    long long addDays = ArgInt(args, first, 0), addMonths = ArgInt(args, first + 1, 0),
              addYears = ArgInt(args, first + 2, 0);
    AddElapsed(kStatOffsets, start);
    if (!ok) {
        int ty, tm, td;
        days2ymd(curdays(), ty, tm, td);
        y = ty;
        m = tm;
        d = td;
    }
    // Month and year offsets are added before the day is counted, so a day too large for the new
    // month runs on: 2024/1/31 plus one month is February 31, which counts as March 2.
    int days = static_cast<int>(DayCount(y + addYears, m + addMonths, d + addDays));
    AddElapsed(kStatTotal, start);
    return days;
}

int TQvFuncDate::Days(TStringList* args) {
    bool ok;
    return Days_a(ok, true, args);
}

bool TQvFuncDate::DateArg(TStringList* args, int& days, bool fold) {
    bool ok;
    days = Days_a(ok, fold, args);
    // Days_a falls back to today for any text it cannot read. That is accepted for no arguments, a
    // blank first argument or an integer offset, but not for a text such as "abc". days is set
    // even when the result is false.
    if (ok || ArgCount(args) == 0) return true;
    const AnsiString& first = args->Strings(0);
    return first.Trim().IsEmpty() || IsIntegerText(first);
}

bool TQvFuncDate::IsCalendarDate(const AnsiString& text) {
    long long y = 0, m = 0, d = 0;
    const AnsiString trimmed = text.Trim();
    if (trimmed.IsEmpty() || !ReadDate(trimmed, true, y, m, d, QvStatTick())) return false;
    // The reader accepts any month and day numbers, so "2024/2/30" is turned down only here,
    // against a month length of 29. The month test must stay before MonthLength, which indexes its
    // table with it.
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= MonthLength(y, static_cast<int>(m));
}

// The format must consume exactly three ints, in the order year, month, day.
AnsiString TQvFuncDate::FuncDateFmt(const char* format, TStringList* args) {
    int days, y, m, d;
    if (!DateArg(args, days)) return AnsiString();
    days2ymd(days, y, m, d);
    return CFormat(format, y, m, d);
}

AnsiString TQvFuncDate::FuncDayOfWeek_a(TStringList* args, const char* const names[7]) {
    int days;
    if (!DateArg(args, days)) return AnsiString();
    // The second modulo brings a negative remainder into 0 to 6: day -1 gives index 6, a Saturday.
    // For 2024/01/01, 738886 % 7 is 1, a Monday.
    return names[(days % 7 + 7) % 7];  // 0001/01/01, day 1, was a Monday
}

void TQvFuncDate::GetStartMMDD(const AnsiString& text, int& month, int& day) {
    const char* seps[] = {"/", "-", ".", "月"};
    for (const char* sep : seps)
        if (ScanIntPair(text.c_str(), sep, month, day)) return;
    int startMonth, startDay;
    TQvStrMacro::GetNendoMD(startMonth, startDay);
    if (text.IsEmpty()) {
        month = startMonth;
        day = startDay;
        return;
    }
    // A number above 100 packs month and day: "401" is April 1. A smaller one is a month alone and
    // keeps the configured day, and a text that is no integer gives the configured start month.
    int v = text.ToIntDef(startMonth);
    if (v > 100) {
        month = v / 100;
        day = v % 100;
    } else {
        month = v;
        day = startDay;
    }
}

// The start is passed in, so all of args are date arguments, unlike in FuncNendo, where argument 0
// is the start. FuncNen passes January 1 and so gets the calendar year.
AnsiString TQvFuncDate::FuncNendo_a(int startMonth, int startDay, TStringList* args) {
    FiscalDate f;
    if (!DateArg(args, f.days)) return AnsiString();
    f.sm = startMonth;
    f.sd = startDay;
    days2ymd(f.days, f.y, f.m, f.d);
    return IntToStr(FiscalYear(f));
}

bool TQvFuncDate::FuncNendoNiti_a(TStringList* args, int& day) {
    FiscalDate f;
    if (!ReadFiscal(args, f)) return false;
    day = static_cast<int>(FiscalDay(f));
    return true;
}

AnsiString TQvFuncDate::FuncDate(TStringList* args) { return FuncDateFmt("%04d/%02d/%02d", args); }

AnsiString TQvFuncDate::FuncTime(TStringList* args) {
    int h, n, s, ms;
    DecodeTime(Now(), h, n, s, ms);
    return CFormat("%02d:%02d:%02d", h, n, s);
}

AnsiString TQvFuncDate::FuncNGP(TStringList* args) { return FuncDateFmt("%d年%2d月%2d日", args); }

AnsiString TQvFuncDate::FuncNengou(TStringList* args) {
    int days, y, m, d;
    if (!DateArg(args, days)) return AnsiString();
    days2ymd(days, y, m, d);
    const char* name = "";
    // A date before the oldest era in the table keeps this value and is written with its western
    // year and no era name.
    long long eraYear = y;
    for (const Era& era : EraTable) {
        // Day counts are compared because eras change within a year: 2019/4/30 is year 31 of 平成,
        // and 2019/5/1 is year 1 of 令和, from 2019 + 1 - 2019.
        if (DayCount(era.year, era.month, era.day) <= days) {
            name = era.name;
            eraYear = static_cast<long long>(y) + 1 - era.year;
            break;
        }
    }
    return CFormat("%s%2lld年%2d月%2d日", name, eraYear, m, d);
}

AnsiString TQvFuncDate::FuncYoubiOfWeek(TStringList* args) { return FuncDayOfWeek_a(args, YoubiNames); }
AnsiString TQvFuncDate::FuncDayOfWeek(TStringList* args) { return FuncDayOfWeek_a(args, DayOfWeekNames); }
AnsiString TQvFuncDate::FuncNen(TStringList* args) { return FuncNendo_a(1, 1, args); }

AnsiString TQvFuncDate::FuncTuki(TStringList* args) {
    int days, y, m, d;
    if (!DateArg(args, days)) return AnsiString();
    days2ymd(days, y, m, d);
    return CFormat("%02d", m);
}

AnsiString TQvFuncDate::FuncNiti(TStringList* args) {
    int days, y, m, d;
    if (!DateArg(args, days)) return AnsiString();
    days2ymd(days, y, m, d);
    return CFormat("%02d", d);
}

AnsiString TQvFuncDate::FuncDays(TStringList* args) {
    int days;
    return DateArg(args, days) ? IntToStr(days) : AnsiString();
}

AnsiString TQvFuncDate::FuncDaysDate(TStringList* args) { return DateOfCount(args, 0); }
AnsiString TQvFuncDate::FuncDaysDateX(TStringList* args) { return DateOfCount(args, kSerialDayZero); }

AnsiString TQvFuncDate::FuncGeturei(TStringList* args) {
    int months;
    return MonthsOfAge(args, months) ? IntToStr(months) : AnsiString();
}

AnsiString TQvFuncDate::FuncNenrei(TStringList* args) {
    int months;
    // Only completed years count: 289 months are 24 years.
    return MonthsOfAge(args, months) ? IntToStr(months / 12) : AnsiString();
}

AnsiString TQvFuncDate::FuncNendo(TStringList* args) {
    FiscalDate f;
    return ReadFiscal(args, f) ? IntToStr(FiscalYear(f)) : AnsiString();
}

AnsiString TQvFuncDate::FuncSihanki(TStringList* args) {
    FiscalDate f;
    return ReadFiscal(args, f) ? FiscalQuarter(f) : AnsiString();
}

AnsiString TQvFuncDate::FuncHanki(TStringList* args) {
    FiscalDate f;
    if (!ReadFiscal(args, f)) return AnsiString();
    // The quarter is compared as text, which matches the numeric order for the single digits 1 to
    // 4 that a start month from 1 to 12 gives.
    return FiscalQuarter(f) > AnsiString("2") ? "後期" : "前期";
}

AnsiString TQvFuncDate::FuncNendoTuki(TStringList* args) {
    FiscalDate f;
    return ReadFiscal(args, f) ? CFormat("%02lld", FiscalMonth(f)) : AnsiString();
}

AnsiString TQvFuncDate::FuncNendoShuu(TStringList* args) {
    FiscalDate f;
    if (!ReadFiscal(args, f)) return AnsiString();
    long long day = FiscalDay(f);
    // Days 1 to 364 fill 52 whole weeks: day 7 is in week 1 and day 8 in week 2. The one or two
    // days left over at the end of the year join week 52 instead of opening a week 53.
    return CFormat("%02lld", day < 365 ? (day - 1) / 7 + 1 : 52);
}

AnsiString TQvFuncDate::FuncNendoNiti(TStringList* args) {
    FiscalDate f;
    return ReadFiscal(args, f) ? CFormat("%03lld", FiscalDay(f)) : AnsiString();
}

AnsiString TQvFuncDate::FuncNendoFirstDate(TStringList* args) {
    FiscalDate f;
    if (!ReadFiscal(args, f)) return AnsiString();
    // Joins the fiscal year with the start's month and day: with a start of 4/1, 2024/2/10 gives
    // "2023/04/01".
    return CFormat("%s/%02d/%02d", IntToStr(FiscalYear(f)).c_str(), f.sm, f.sd);
}

// Date-time and seconds functions of the formula language.
#include "script/functions/FuncDateTime.h"

#include <cmath>

#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/DateTime.h"
#include "script/functions/FuncArgs.h"
#include "script/functions/FuncDate.h"
#include "script/core/MacroNumber.h"
#include "script/QvStrMacro.h"

namespace {

// Converts between date texts, time texts and plain second counts, leaving the calendar work to
// TQvFuncDate. Small scanners read the time fields, and DateText and TimeText lay out the results.
// A second count is the day count times 86400 plus the second of the day; it is held as a double
// because present-day values exceed 32 bits, and SplitSeconds takes it apart again for printing.
// The code keeps no state of its own between calls.
const int kSecondsPerDay = 86400;
const double kSerialBound = 19000101;  // below it a number is a serial date-time, not a yyyymmdd date
// Serial days the platform's date-time values cover: 0001/01/01 to 9999/12/31.
const double kFirstSerial = -693593;
const double kPastLastSerial = 2958466;

AnsiString NowText() { return DateTimeToStr(Now()); }

AnsiString TimeText(int h, int m, int s) { return CFormat("%02d:%02d:%02d", h, m, s); }

AnsiString CurrentTime() { return TQvFuncDate::FuncTime(nullptr); }

AnsiString DateText(int days) {
    int y, m, d;
    TQvFuncDate::days2ymd(days, y, m, d);
    return CFormat("%04d/%02d/%02d", y, m, d);
}

// Reads an integer of at most width characters as "%<width>d" does (blanks before it do not count).
bool ScanIntWidth(const char*& p, int width, int& value) {
    const char* q = p;
    while (*q == ' ' || (*q >= '\t' && *q <= '\r')) ++q;
    const char* limit = q + width;
    bool neg = false;
    // The sign uses up one of the width characters: with width 2, "-12" reads as -1 and leaves p
    // on the 2.
    if (q < limit && (*q == '+' || *q == '-')) neg = *q++ == '-';
    if (q >= limit || *q < '0' || *q > '9') return false;
    int v = 0;
    for (; q < limit && *q >= '0' && *q <= '9'; ++q) v = v * 10 + (*q - '0');
    value = neg ? -v : v;
    p = q;
    return true;
}

// "%d:%d:%d": the number of fields read (0 to 3).
int ScanColonFields(const char* p, int f[3]) {
    int n = 0;
    while (n < 3) {
        // A colon is needed only between fields, so "12:30" returns 2 and leaves f[2] unset;
        // callers must not read past the returned count.
        if (n > 0 && !ScanLiteral(p, ":")) break;
        if (!ScanInt(p, f[n])) break;
        ++n;
    }
    return n;
}

// "%02d%02d%02d": true when all three two-character fields were read.
bool ScanSixDigits(const char* p, int f[3]) {
    return ScanIntWidth(p, 2, f[0]) && ScanIntWidth(p, 2, f[1]) && ScanIntWidth(p, 2, f[2]);
}

long long SecondsOf(const int f[3], int fields) {
    long long total = 0;
    const long long unit[3] = {3600, 60, 1};
    for (int i = 0; i < fields; ++i) total += f[i] * unit[i];
    return total;
}

// Day count and second of the day of a second count; false when either leaves 32 bits.
bool SplitSeconds(double x, int& days, int& second) {
    // 90061 splits into day 1 and second 3661. Both outputs are valid only when the result is
    // true.
    return TruncToInt(x / kSecondsPerDay, days) && TruncToInt(std::fmod(x, kSecondsPerDay), second);
}

AnsiString TimeOfSecond(int t) { return TimeText(t / 3600, t / 60 % 60, t % 60); }

}  // namespace

AnsiString TQvFuncDateTime::FuncExcelDateTime(TStringList* args) {
    AnsiString first = ArgStr(args, 0);
    if (first.IsEmpty()) return NowText();
    double x;
    // A number from 19000101 up falls through to the date reader, so 20180401 is read as yyyymmdd
    // and not as a serial day.
    if (TQvStrMacro::Str2Double(first, &x) && x < kSerialBound) {
        if (x < kFirstSerial || x >= kPastLastSerial) return first;  // beyond the platform's date-times
        return DateTimeToStr(x);
    }
    int days;
    bool ok;
    days = TQvFuncDate::Days_a(ok, true, args);
    if (!ok) return first;  // a cell that is no date keeps its text
    int blank = first.Pos(" ");
    AnsiString r = DateText(days);
    // Pos is 1-based and the copy starts at the blank itself: "2018/4/1 9:05" becomes "2018/04/01
    // 9:05", its time part not normalised.
    if (blank > 0) r += first.SubString(blank, first.Length());
    return r;
}

AnsiString TQvFuncDateTime::FuncSeconds(TStringList* args) {
    AnsiString text = ArgCount(args) > 0 ? args->Strings(0) : CurrentTime();
    int f[3];
    // All three fields are required: "12:30" fails both scans and gives 0.
    if (ScanColonFields(text.c_str(), f) == 3 || ScanSixDigits(text.c_str(), f))
        return CFormat("%lld", SecondsOf(f, 3));
    return "0";
}

AnsiString TQvFuncDateTime::FuncSecondsTime(TStringList* args) {
    if (ArgCount(args) == 0) return CurrentTime();
    int s = ArgInt(args, 0, 0);
    // Days are not taken out of the hours: 90061 gives 25, then 1501 - 1500 = 1, then 1, so
    // 25:01:01.
    return TimeText(s / 3600, s / 60 - (s / 3600) * 60, s % 60);
}

AnsiString TQvFuncDateTime::FuncDTSec(TStringList* args) {
    int days;
    if (ArgCount(args) == 0) {
        // A null list stands for today, so the result is today's midnight without the time of day.
        TQvFuncDate::DateArg(nullptr, days, false);
        return QvNumberText(static_cast<double>(days) * kSecondsPerDay);
    }
    TStringList dateArgs;
    dateArgs.Add(args->Strings(0));
    // Arguments 1 to 3 are seconds, minutes and hours here, but the date reader expects day, month
    // and year offsets right after the date, so arguments 4 to 6 are moved up into those places.
    for (int i = 4; i < 7 && i < args->Count(); ++i) dateArgs.Add(args->Strings(i));
    if (!TQvFuncDate::DateArg(&dateArgs, days, false)) return AnsiString();
    double total = static_cast<double>(days) * kSecondsPerDay;
    const AnsiString& first = args->Strings(0);
    int blank = first.Pos(" ");
    if (blank > 0) {
        const char* time = first.c_str() + blank;
        int f[3];
        int n = ScanColonFields(time, f);
        if (n > 0) total += static_cast<double>(SecondsOf(f, n));
        else if (ScanSixDigits(time, f)) total += static_cast<double>(SecondsOf(f, 3));
    }
    // The double factors keep large minute and hour offsets from overflowing int.
    total += ArgInt(args, 1, 0) + ArgInt(args, 2, 0) * 60.0 + ArgInt(args, 3, 0) * 3600.0;
    return QvNumberText(total);
}

AnsiString TQvFuncDateTime::FuncSecDT(TStringList* args) {
    if (ArgCount(args) == 0) return DateText(TQvFuncDate::curdays()) + " " + CurrentTime();
    int days, t;
    if (!SplitSeconds(ArgRealDef(args, 0, 0), days, t)) return AnsiString();
    return DateText(days) + " " + TimeOfSecond(t);
}

AnsiString TQvFuncDateTime::FuncSecDate(TStringList* args) {
    if (ArgCount(args) == 0) return DateText(TQvFuncDate::curdays());
    int days, t;
    return SplitSeconds(ArgRealDef(args, 0, 0), days, t) ? DateText(days) : AnsiString();
}

AnsiString TQvFuncDateTime::FuncSecTime(TStringList* args) {
    if (ArgCount(args) == 0) return CurrentTime();
    int days, t;
    return SplitSeconds(ArgRealDef(args, 0, 0), days, t) ? TimeOfSecond(t) : AnsiString();
}

AnsiString TQvFuncDateTime::FuncSecTimeVal(TStringList* args) {
    if (ArgCount(args) < 2) return AnsiString();
    double x = ArgRealDef(args, 0, 0);
    AnsiString pic = args->Strings(1);
    const char letters[4] = {'D', 'H', 'M', 'S'};
    const double unit[4] = {86400, 3600, 60, 1};
    bool has[4];
    int width[4], value[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        // The first run of a letter alone sets its width.
        int pos = MbcsFind(pic, AnsiString(letters[k]));
        has[k] = pos >= 0;
        width[k] = 0;
        if (has[k])
            while (pos + width[k] < pic.Length() && pic.data()[pos + width[k]] == letters[k]) ++width[k];
    }
    // Units without a field take no share; the last unit before a missing one is rounded and ends the
    // computation (a later field then shows 0).
    for (int k = 0; k < 4; ++k) {
        if (!has[k]) continue;
        double v = std::trunc(x / unit[k]);
        // The remainder goes on to the next smaller unit. A unit without a field is skipped with x
        // intact, so 90061 under "HH:MM:SS" shows 25:01:01.
        x = std::fmod(x, unit[k]);
        if (k < 3 && !has[k + 1]) {
            // 5400 under "H" gives 1 with 1800 left; twice 1800 reaches 3600, so 2 is shown.
            if (2 * x >= unit[k]) v += 1;
            if (!TruncToInt(v, value[k])) return AnsiString();
            break;
        }
        if (!TruncToInt(v, value[k])) return AnsiString();
    }
    std::string out;
    bool written[4] = {false, false, false, false};
    const char* p = pic.data();
    const char* end = p + pic.Length();
    while (p < end) {
        int n = MbcsCharLen(p, end);
        int k = -1;
        for (int i = 0; i < 4 && n == 1; ++i)
            if (*p == letters[i]) k = i;
        if (k >= 0) {
            // The value goes out at the first letter of its run; the remaining letters, and later
            // runs of the same letter, print nothing. The width is a minimum, so 100 hours under
            // "HH" print in full.
            if (!written[k]) out += CFormat("%0*d", width[k], value[k]).str();
            written[k] = true;
        } else {
            out.append(p, static_cast<size_t>(n));
        }
        p += n;
    }
    return AnsiString(std::move(out));
}

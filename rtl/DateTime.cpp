// Day-serial arithmetic on the proleptic Gregorian calendar and the local clock.
#include "rtl/DateTime.h"

#include <cmath>
#include <ctime>

#include "rtl/CFormat.h"

namespace {
// Days from 0001-01-01 to the given date (civil-from-days arithmetic).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as months of the year before, so the leap day ends the counting
    // year and shifts no later month.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is first moved down by 399; year -1 then
    // gives era -1, and yoe stays within 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months run from March = 0 here. For 1899-12-30 the index is 9, (153 * 9 + 2) / 5 = 275 days
    // precede December, and doy is 275 + 30 - 1 = 304.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days come out before the division: day 1460 is the leap day closing the fourth year,
    // and (1460 - 1) / 365 keeps it in year 3, where 1460 / 365 would give 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

const long long kSerialEpoch = DaysFromCivil(1899, 12, 30);  // in days since 1970-01-01
}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

bool TryEncodeDate(int y, int m, int d, TDateTime& serial) {
    serial = 0;
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
    serial = static_cast<double>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kSerialEpoch);
    return true;
}

TDateTime EncodeDate(int y, int m, int d) {
    TDateTime s;
    TryEncodeDate(y, m, d, s);
    return s;
}

void DecodeDate(TDateTime serial, int& y, int& m, int& d) {
    // Rounding down matters below zero: -0.25 falls on 1899-12-29, and DecodeTime reads 18:00 from
    // it.
    CivilFromDays(static_cast<long long>(std::floor(serial)) + kSerialEpoch, y, m, d);
}

TDateTime EncodeTime(int h, int n, int s, int ms) { return (((h * 60.0 + n) * 60.0 + s) * 1000.0 + ms) / 86400000.0; }

void DecodeTime(TDateTime serial, int& h, int& n, int& s, int& ms) {
    double frac = std::fabs(serial - std::floor(serial));
    long long total = std::llround(frac * 86400000.0);
    // A fraction within half a millisecond of midnight rounds to a full day. It is held at
    // 23:59:59.999, because the date is decoded separately and would not move on.
    if (total >= 86400000) total = 86399999;
    ms = static_cast<int>(total % 1000);
    total /= 1000;
    s = static_cast<int>(total % 60);
    total /= 60;
    n = static_cast<int>(total % 60);
    h = static_cast<int>(total / 60);
}

int DayOfWeek(TDateTime serial) {
    // 1899-12-30 was a Saturday.
    long long day = static_cast<long long>(std::floor(serial));
    // Adding 7 lifts the negative remainder of a day before the epoch, and 6 puts day 0 on
    // Saturday: (0 + 7 + 6) % 7 = 6, returned as 7.
    long long r = ((day % 7) + 7 + 6) % 7;  // 0 = Sunday
    return static_cast<int>(r) + 1;
}

TDateTime Now() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm lt;
    localtime_r(&ts.tv_sec, &lt);
    return EncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday) +
           EncodeTime(lt.tm_hour, lt.tm_min, lt.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

TDateTime Date() { return std::floor(Now()); }

AnsiString DateTimeToStr(TDateTime serial) {
    int y, m, d, h, n, s, ms;
    DecodeDate(serial, y, m, d);
    DecodeTime(serial, h, n, s, ms);
    return CFormat("%04d/%02d/%02d %02d:%02d:%02d", y, m, d, h, n, s);
}

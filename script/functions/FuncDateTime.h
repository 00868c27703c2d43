// Date-time and seconds functions of the formula language: spreadsheet serial date-times, seconds since
// midnight, second counts (day count x 86400 + seconds of the day) and durations laid out by a picture of
// D, H, M and S runs. A value whose day or second count falls outside 32 bits gives the empty text.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class TQvFuncDateTime {
public:
    // exceldatetime([serial date-time or date text [, days, months, years]]): a serial below 19000101 as
    // "yyyy/mm/dd hh:mm:ss"; a date text normalised to "%04d/%02d/%02d" keeping what follows its first
    // blank; a text that is no date comes back unchanged. Without an argument, now.
    static AnsiString FuncExcelDateTime(TStringList* args);
    // seconds([time of day]): h*3600 + m*60 + s of "h:m:s" or "hhmmss"; 0 for anything else.
    static AnsiString FuncSeconds(TStringList* args);
    // secondstime([seconds]): "%02d:%02d:%02d", hours not wrapped at a day.
    static AnsiString FuncSecondsTime(TStringList* args);
    // dtsec([date-time [, s, min, h, days, months, years]]): the second count in the number form.
    static AnsiString FuncDTSec(TStringList* args);
    // secdt([second count]): "%04d/%02d/%02d %02d:%02d:%02d".
    static AnsiString FuncSecDT(TStringList* args);
    // secdate([second count]): "%04d/%02d/%02d".
    static AnsiString FuncSecDate(TStringList* args);
    // sectime([second count]): "%02d:%02d:%02d" of the time of day.
    static AnsiString FuncSecTime(TStringList* args);
    // secdhms(second count, picture): the duration laid out by the picture; the last unit in the picture
    // is rounded half up unless it is S; other bytes are copied.
    static AnsiString FuncSecTimeVal(TStringList* args);
};

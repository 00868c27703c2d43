// Dates and times as the class library keeps them: a double whose whole part counts days from
// 1899-12-30 (day 0) and whose fraction is the time of day.
#pragma once
#include "rtl/AnsiString.h"

typedef double TDateTime;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Day serial of a date; false (and serial 0) for a date outside 1/1/1..9999/12/31.
bool TryEncodeDate(int year, int month, int day, TDateTime& serial);
TDateTime EncodeDate(int year, int month, int day);  // 0 for an invalid date
void DecodeDate(TDateTime serial, int& year, int& month, int& day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeTime(TDateTime serial, int& hour, int& minute, int& second, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime serial);
// The local date and time now.
TDateTime Now();
TDateTime Date();
// "yyyy/mm/dd hh:nn:ss" of a serial.
AnsiString DateTimeToStr(TDateTime serial);

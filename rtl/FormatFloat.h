// The class library's picture formatting of real numbers (FormatFloat), with "," as the thousands
// separator and "." as the decimal point, as the system's Japanese settings have them.
#pragma once
#include "rtl/AnsiString.h"

// Formats value by picture:
//   "0" a digit or a zero, "#" a digit or nothing, "." the decimal point (the first one counts),
//   "," anywhere groups the integer part by thousands, "E+", "E-", "e+", "e-" scientific notation followed
//   by up to four "0" for the minimum exponent digits, text in single or double quotes copied as it is,
//   every other character copied; up to three sections separated by ";" for positive, negative and zero
//   values (an empty or missing section falls back to the first, which then writes a leading "-" for a
//   negative value).
// The value is rounded half away from zero to the places the picture shows; a value that rounds to zero
// takes the zero section when there is one and never shows a minus sign. An empty picture or an empty first
// section, and values of 1E18 or more without scientific notation, give FloatToStr's general form.
AnsiString FormatFloat(const AnsiString& picture, double value);

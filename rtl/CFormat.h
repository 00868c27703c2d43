// printf and number reading in the "C" locale, whatever locale the process runs in, so decimal points and
// digits never depend on the user's settings.
#pragma once
#include <cstdarg>
#include <cstddef>

#include "rtl/AnsiString.h"

AnsiString CFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
AnsiString CVFormat(const char* fmt, va_list ap);
// snprintf into buf (always NUL-terminated when n > 0); returns what snprintf returns.
int CFormatBuf(char* buf, size_t n, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// Reads a whole text as a decimal number (blanks around it allowed); false for anything else.
bool CStrToDouble(const char* s, double& out);

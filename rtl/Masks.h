// MatchesMask: the wildcard test of file searches. '*' matches any run of characters (also none) and '?'
// exactly one; ASCII letters match either case, as file names on the desktop do. A CP932 double-byte
// character is one character, so a trail byte equal to '*', '?' or a letter is never taken for one.
#pragma once
#include "rtl/AnsiString.h"

bool MatchesMask(const AnsiString& name, const AnsiString& mask);

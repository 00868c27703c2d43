// The one Japanese collator of the process. Every sorted list and every sort of display text compares
// through it, so binary searches and sorts agree everywhere.
#pragma once
#include <string>

#include "rtl/AnsiString.h"

// <0, 0 or >0 as a sorts before, equal to or after b in Japanese order.
int CompareLocale(const AnsiString& a, const AnsiString& b);
// The same comparison ignoring letter case.
int CompareLocaleNoCase(const AnsiString& a, const AnsiString& b);
// A byte string whose unsigned byte order (memcmp) is CompareLocale's order; for sorting many texts
// without converting them on every comparison.
std::string CollationKey(const AnsiString& a);
std::string CollationKeyNoCase(const AnsiString& a);

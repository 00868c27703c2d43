// The system's own comma text: a string list as one line. Items are joined by ','; an item holding a double
// quote, an apostrophe, a comma, a space, CR, LF, TAB or NUL (or every item, when quoting is forced) is
// enclosed in double quotes with its inner double quotes doubled; apostrophes are never doubled. On reading,
// leading spaces are skipped, trailing unquoted spaces are cut, and a double quote or an apostrophe opens a
// quoted section that its own kind closes. Double-byte Shift_JIS characters pass unexamined, so a trail byte
// equal to '\', ',' or a quote is never taken for one.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

// List2CommaText_a(list, false).
AnsiString List2CommaText(const TStringList& list);
// The comma text of every item of list in order; with force every item is quoted. An empty list, and a
// list of one empty item without force, give an empty text.
AnsiString List2CommaText_a(const TStringList& list, bool force);
// Appends the items of text to list (the list is not cleared). An empty text gives no item; a trailing
// comma gives a last empty item.
void CommaText2List(const AnsiString& text, TStringList& list);
// Reads one field at position (a NUL-terminated text), appends it to out and returns the number of bytes
// from position (leading spaces included) to the comma, CR, LF or NUL that ended the field.
int GetCsvColumn(const char* position, AnsiString& out);

// The escaped field text: makes any text fit one field of a '|'-separated settings line that is itself kept
// as an item of comma text (card layouts, chart styles, folder settings, import parameters). LF is written
// "%n", CR "%r", '%' "%p", ',' "%c" and '|' "%b"; a double-byte Shift_JIS character passes whole, so a
// trail byte such as the 0x7C of "ポ" stays as it is. The card window offers these as TCardDlg::EscapeStr
// and TCardDlg::UnescapeStr; they live here because the folder definitions below the windows use them too.
// The record layer's one-line escape (EscapeStr.h) knows only "%n", "%r" and "%p" and is a different
// convention.
#pragma once
#include "rtl/AnsiString.h"

// The escaped form of text. A lead byte that is the last byte of text (a cut character), or that stands
// before a NUL, is dropped: the escaped text, cut at a NUL or not, never ends in a lone lead byte.
AnsiString CardEscapeStr(const AnsiString& text);
// The text before escaping: the five pairs are read back; '%' before any other character is dropped with
// that character, and a '%' or a lead byte at the very end is dropped.
AnsiString CardUnescapeStr(const AnsiString& text);

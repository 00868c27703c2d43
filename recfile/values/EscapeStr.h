// The one-line escape: keeps CR and LF out of a text so that it fits one line of a stream or a settings
// value. LF is written "%n", CR "%r" and '%' "%p"; no trail byte of a Shift_JIS character equals any of
// them, so the escape works byte by byte.
#pragma once
#include "rtl/AnsiString.h"

AnsiString EscapeStr(const AnsiString& text);
// The reverse: "%n" LF, "%r" CR, "%p" '%'; a '%' before any other byte is dropped with that byte, and a '%'
// at the end is dropped.
AnsiString UnescapeStr(const AnsiString& text);

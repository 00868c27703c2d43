// The class library's edit-mask formatting (FormatMaskText): a text laid into an edit mask, with the
// mask's literal characters inserted between the text's characters.
#pragma once
#include "rtl/AnsiString.h"

// Formats value by editMask, a mask of up to three fields separated by ';' (the mask, whether literals are
// part of the value, and the blank character). Mask characters:
//   "0" "9" "#" a digit (sign for "#"), "L" "l" a letter, "A" "a" a letter or digit, "C" "c" any character
//   (upper case required, lower case optional): each takes the next character of value;
//   ">" upper case and "<" lower case for what follows, "<>" neither; "!" is accepted and ignored;
//   "\" makes the next mask character a literal; ":" and "/" are the time and date separators;
//   "_" a blank; every other character is a literal.
// A literal is copied; when value has that literal at the same place it is taken over instead of copied
// twice. Positions value does not fill show the blank character (a space unless the mask names one).
// Double-byte CP932 characters count as one character.
AnsiString FormatMaskText(const AnsiString& editMask, const AnsiString& value);

// Whether a typed text fits a column of a value type whole. Reading a text into a column never fails: an
// int column takes what a "%d" scan reads of it (the rest dropped, an unreadable text stored as no value),
// and a real column keeps nine significant digits of the number. The windows that store typed values ask
// here first, so that a value the column cannot hold is refused with the column's limit instead of being
// stored cut short.
#pragma once
#include "recfile/values/OxrValue.h"
#include "rtl/AnsiString.h"

// True when text (blanks around it allowed) is stored by a column of type without losing anything: the
// empty text; for int an optional sign and digits within -2147483648 to 2147483646; for unsigned digits
// within 0 to 4294967294; for real a decimal number (optional sign, point and exponent) of at most nine
// significant digits whose magnitude lies within the stored exponent range; strings and keywords always.
// When it is not, limit receives what the column holds, in words for the user.
bool OxrTextFits(OxrValueType type, const char* text, AnsiString& limit);

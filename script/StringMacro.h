// StringMacro: the one-call expansion of a text without any binding: every "$(...)" part is replaced by its
// value, bare names stand for themselves, and the built-in functions and the process-wide state work as
// usual. Used for the texts of folder drop parameters and for conditions before they are parsed.
#pragma once
#include "rtl/AnsiString.h"

// Replaces, in place, every well-formed "$(...)" part of text by its value (a part that fails stays); an
// escaped "$$(" becomes the literal "$(" (TQvStrMacro::GetMacroStr).
void StringMacro(AnsiString& text);

// True when the escaped field form carries a text unchanged. It cannot carry a lead byte at the end of the
// text or before a NUL (the escape drops such a byte), so round-trip checks of escaped fields compare only
// the texts it carries.
#pragma once
#include "recfile/values/CardEscape.h"

inline bool EscapeCarries(const AnsiString& text) { return CardUnescapeStr(CardEscapeStr(text)) == text; }

// The one-call text expansion.
#include "script/StringMacro.h"

#include "script/QvStrMacro.h"

void StringMacro(AnsiString& text) {
    TQvStrMacro macro;
    macro.GetMacroStr(text);
}

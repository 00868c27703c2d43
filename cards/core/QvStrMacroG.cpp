// The dependency collector of card macros.
#include "cards/core/QvStrMacroG.h"

TQvStrMacro_g::TQvStrMacro_g() {
    OnFuncExec = [this](AnsiString& result, const AnsiString& name, TStringList* args) {
        result = AnsiString();
        // The argument count is checked before Strings(0) is read; a repeated name is added again,
        // not merged.
        if ((name == "getchecked" || name == "getdroplist") && args && args->Count() >= 1)
            Names += args->Strings(0) + "\n";
    };
}

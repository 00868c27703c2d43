// Named variables of the formula language.
#include "script/MacroVars.h"

bool CMacroVars::Find(const AnsiString& name, AnsiString& value) const {
    auto it = vars_.find(name);
    // A miss leaves value untouched.
    if (it == vars_.end()) return false;
    value = it->second;
    return true;
}

// emplace does nothing for an existing key, whereas Set's operator[] would overwrite.
void CMacroVars::Declare(const AnsiString& name) { vars_.emplace(name, AnsiString()); }

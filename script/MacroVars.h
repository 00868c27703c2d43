// Named variables of the formula language: an interpreter's own variables and the process-wide global
// variables. Names are compared byte for byte.
#pragma once
#include <map>

#include "rtl/AnsiString.h"

class CMacroVars {
public:
    CMacroVars() = default;
    CMacroVars(const CMacroVars&) = delete;
    CMacroVars& operator=(const CMacroVars&) = delete;

    // True with the variable's value when name is declared.
    bool Find(const AnsiString& name, AnsiString& value) const;
    bool Exists(const AnsiString& name) const { return vars_.count(name) != 0; }
    // Declares name with the empty value unless it exists; an existing variable keeps its value.
    void Declare(const AnsiString& name);
    // Sets name to value, declaring it when missing.
    void Set(const AnsiString& name, const AnsiString& value) { vars_[name] = value; }
    int Count() const { return static_cast<int>(vars_.size()); }
    void Clear() { vars_.clear(); }

private:
    std::map<AnsiString, AnsiString> vars_;
};

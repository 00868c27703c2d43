// Helpers shared by the interpreter tests.
#pragma once
#include <ostream>

#include "script/QvStrMacro.h"

// Lets test failures print AnsiString values as text.
inline void PrintTo(const AnsiString& s, std::ostream* os) { *os << '"' << s.str() << '"'; }

// Evaluates one expression directly; returns its value or the error text.
inline AnsiString Eval(TQvStrMacro& m, const AnsiString& text, bool* ok = nullptr) {
    AnsiString value;
    int length = 0;
    bool r = m.GetMacroExpr(text, length, value);
    if (ok) *ok = r;
    return value;
}

inline AnsiString Eval(const AnsiString& text, bool* ok = nullptr) {
    TQvStrMacro m;
    return Eval(m, text, ok);
}

// Compiles text into list (when it is empty) and runs it.
inline AnsiString Compiled(TQvStrMacro& m, TSmCmdInfoList& list, const AnsiString& text, bool* ok = nullptr) {
    AnsiString value;
    int length = 0;
    bool r = m.GetMacroExpr_a(text.c_str(), length, value, &list);
    if (ok) *ok = r;
    return value;
}

inline AnsiString Compiled(const AnsiString& text, bool* ok = nullptr) {
    TQvStrMacro m;
    TSmCmdInfoList list;
    return Compiled(m, list, text, ok);
}

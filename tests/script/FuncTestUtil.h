// Helpers for the built-in function tests: calling a handler with literal arguments.
#pragma once
#include <initializer_list>

#include "MacroTestUtil.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

inline TStringList ArgList(std::initializer_list<const char*> args) {
    TStringList l;
    for (const char* a : args) l.Add(a);
    return l;
}

// Calls handler f with the given argument texts.
template <typename F>
AnsiString Call(F f, std::initializer_list<const char*> args) {
    TStringList l = ArgList(args);
    return f(&l);
}

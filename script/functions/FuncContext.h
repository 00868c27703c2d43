// The context functions of the formula language that need no interpreter object: the plain conditional,
// the lines of a result text, and the process-wide global variables (TQvStrMacro::MakeGlobalList).
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class TQvFuncContext {
public:
    // if(condition, then, else): then when the condition is no integer or a non-zero one, else otherwise;
    // empty with fewer than three arguments. Expressions reach the lazy special form instead.
    static AnsiString FuncIf(TStringList* args);
    // resultcnt(text): the number of lines (each ended by CR LF, LF or CR; a last line without an end
    // counts); "0" without arguments.
    static AnsiString FuncResultCnt(TStringList* args);
    // resultcsv(text, line (1)): the line, unescaped; empty for an empty line or one beyond the last.
    static AnsiString FuncResultCsv(TStringList* args);
    // gset(name, value, ...): sets global variables in pairs; nothing without the global list.
    static AnsiString FuncGSet(TStringList* args);
    // gget(name [, default]): the global variable's value, else the default, else the empty text.
    static AnsiString FuncGGet(TStringList* args);
};

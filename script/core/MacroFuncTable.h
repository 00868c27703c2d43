// The two name tables of the built-in vocabulary that the dispatcher (TQvStrMacro::FuncExec_a) searches:
// names answered by a plain handler, and names answered by the interpreter itself through a code.
#pragma once
#include "script/MacroTypes.h"

// A built-in name and its handler. The table is searched by unsigned byte order of the names; it need not
// be sorted in the source (the dispatcher sorts an index of it once).
struct TQvFuncName {
    const char* Name;
    TQvFuncHandler Handler;
};
extern const TQvFuncName FuncNameTable[];
extern const int FuncNameTableCount;

// A name that needs the interpreter object (its variables, context names or lexer), with the code that
// TQvStrMacro::FuncCodeExec runs. The table ends with an entry whose name is null and whose code is -1.
struct TQvFuncCode {
    const char* Name;
    int Code;
};
extern const TQvFuncCode FuncCodeTable[];

// The codes of FuncCodeTable.
enum TQvFuncCodeId {
    FuncCodeFor = 47,
    FuncCodeMacStr = 48,
    FuncCodeCsvDec = 51,
    FuncCodeColName = 56,
    FuncCodeUserName = 57,
    FuncCodeFolName = 58,
    FuncCodeTabName = 59,
    FuncCodeInFileName = 60,
    FuncCodeExit = 61,
    FuncCodeVar = 62,
    FuncCodeSetValue = 63,
};

// The handler of a built-in name (exact, case-sensitive), or null.
TQvFuncHandler QvFindFuncName(const AnsiString& name);

// The functions that need the interpreter object itself, reached through FuncCodeTable: context names,
// the login user, the end of a script, local variables, comma-text items handed to the host, and the
// expansion of macro text built at run time.
#include "rtl/CodePage.h"
#include "script/functions/FuncArgs.h"
#include "script/core/MacroFuncTable.h"
#include "script/QvStrMacro.h"

namespace {
// for(): loops are the special form FOR; a direct call does nothing.
AnsiString FuncFor() { return AnsiString(); }

// macstr(texts...): the joined texts with every "$(...)" expanded by the same interpreter, so the
// expressions see its variables, names and hooks.
AnsiString FuncMacStr(TQvStrMacro& m, TStringList* args) {
    AnsiString text = ArgsJoined(args);
    m.GetMacroStr(text);
    return text;
}

AnsiString FuncColName(const TQvStrMacro& m) { return m.ColName; }
AnsiString FuncUserName() { return TQvStrMacro::GetUserName(); }
AnsiString FuncFolName(const TQvStrMacro& m) { return m.FolName; }
AnsiString FuncTabName(const TQvStrMacro& m) { return m.TabName; }
AnsiString FuncInFileName(const TQvStrMacro& m) { return Utf16ToCp932(m.InFileName); }

// exit([result]): every later call and name of the running expression yields the empty text, and the
// running script or compiled list ends.
AnsiString FuncExit(TQvStrMacro& m, TStringList* args) {
    m.ScanOnly = true;
    m.SetFlagExit(true);
    return ArgStr(args, 0);
}

// var(names...): declares each name with the empty value; a declared variable keeps its value.
AnsiString FuncVar(TQvStrMacro& m, TStringList* args) {
    for (int i = 0; i < ArgCount(args); ++i) m.LocalVars().Declare(args->Strings(i));
    return AnsiString();
}

// set(name, value, ...): assigns declared variables in pairs; for a name that is no variable the function
// hook receives "setvalue" with the whole list, and its last answer is the result.
AnsiString FuncSetValue(TQvStrMacro& m, TStringList* args) {
    AnsiString result;
    for (int i = 0; i + 1 < ArgCount(args); i += 2) {
        const AnsiString& var = args->Strings(i);
        if (m.LocalVars().Exists(var)) m.LocalVars().Set(var, args->Strings(i + 1));
        else if (m.OnFuncExec) m.OnFuncExec(result, "setvalue", args);
    }
    return result;
}
}  // namespace

bool TQvStrMacro::FuncCodeExec(int code, const AnsiString& name, TStringList* args, AnsiString& result) {
    switch (code) {
    case FuncCodeFor: result = FuncFor(); return true;
    case FuncCodeMacStr: {
        // The expansion runs the lexer over the joined text; the token being read when the call was made
        // is put back afterwards, so reading resumes after the call.
        const char* cur = CurPos;
        const char* prev = PrevPos;
        int32_t prevLen = PrevLen, kind = TokenKind, len = TokenLen;
        AnsiString token = TokenText;
        result = FuncMacStr(*this, args);
        CurPos = cur;
        PrevPos = prev;
        PrevLen = prevLen;
        TokenKind = kind;
        TokenLen = len;
        TokenText = token;
        return true;
    }
    case FuncCodeCsvDec: result = FuncCsvDec(args, OnFuncExec); return true;
    case FuncCodeColName: result = FuncColName(*this); return true;
    case FuncCodeUserName: result = FuncUserName(); return true;
    case FuncCodeFolName: result = FuncFolName(*this); return true;
    case FuncCodeTabName: result = FuncTabName(*this); return true;
    case FuncCodeInFileName: result = FuncInFileName(*this); return true;
    case FuncCodeExit: result = FuncExit(*this, args); return true;
    case FuncCodeVar: result = FuncVar(*this, args); return true;
    case FuncCodeSetValue: result = FuncSetValue(*this, args); return true;
    }
    return false;
}

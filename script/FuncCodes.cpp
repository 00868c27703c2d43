// The functions that need the interpreter object itself, reached through FuncCodeTable: context names,
// the login user, the end of a script, local variables, comma-text items handed to the host, and the
// expansion of macro text built at run time.
#include "rtl/CodePage.h"
#include "script/FuncArgs.h"
#include "script/MacroFuncTable.h"
#include "script/QvStrMacro.h"

namespace {
AnsiString Joined(const TStringList* args) {
    AnsiString s;
    for (int i = 0; i < ArgCount(args); ++i) s += args->Strings(i);
    return s;
}
}  // namespace

bool TQvStrMacro::FuncCodeExec(int code, const AnsiString& name, TStringList* args, AnsiString& result) {
    switch (code) {
    case FuncCodeFor:  // loops are the special form FOR; a direct call does nothing
        result = AnsiString();
        return true;
    case FuncCodeMacStr: {
        // The expansion runs the lexer over the joined text; the token being read when the call was made
        // is put back afterwards, so reading resumes after the call.
        const char* cur = CurPos;
        const char* prev = PrevPos;
        int32_t prevLen = PrevLen, kind = TokenKind, len = TokenLen;
        AnsiString token = TokenText;
        result = Joined(args);
        GetMacroStrCom(result, true);
        CurPos = cur;
        PrevPos = prev;
        PrevLen = prevLen;
        TokenKind = kind;
        TokenLen = len;
        TokenText = token;
        return true;
    }
    case FuncCodeCsvDec:
        result = FuncCsvDec(args, OnFuncExec);
        return true;
    case FuncCodeColName:
        result = ColName;
        return true;
    case FuncCodeUserName:
        result = GetUserName();
        return true;
    case FuncCodeFolName:
        result = FolName;
        return true;
    case FuncCodeTabName:
        result = TabName;
        return true;
    case FuncCodeInFileName:
        result = Utf16ToCp932(InFileName);
        return true;
    case FuncCodeExit:
        // Every later call and name of the running expression yields the empty text, and the running
        // script or compiled list ends.
        result = ArgStr(args, 0);
        ScanOnly = true;
        SetFlagExit(true);
        return true;
    case FuncCodeVar:
        for (int i = 0; i < ArgCount(args); ++i) LocalVars().Declare(args->Strings(i));
        result = AnsiString();
        return true;
    case FuncCodeSetValue:
        result = AnsiString();
        for (int i = 0; i + 1 < ArgCount(args); i += 2) {
            const AnsiString& var = args->Strings(i);
            if (LocalVars().Exists(var)) LocalVars().Set(var, args->Strings(i + 1));
            else if (OnFuncExec) OnFuncExec(result, "setvalue", args);  // the host gets the whole list
        }
        return true;
    }
    return false;
}

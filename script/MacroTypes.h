// Token kinds, command kinds and hook types shared by the interpreter, its compiled command lists and the
// code that embeds an interpreter.
#pragma once
#include <cstdint>
#include <functional>

#include "rtl/AnsiString.h"

class TStringList;

// Token kinds. A single punctuation character is its own kind (its byte value); the named kinds lie far
// above every character code. The condition lexer uses the same numbering.
enum : int32_t {
    LexNone = 0x7F000000,
    LexEnd = 0x7F000001,
    LexCompare = 0x7F000002,
    LexString = 0x7F000003,
    LexNumber = 0x7F000004,
    LexName = 0x7F000005,
    LexAnd = 0x7F000006,
    LexOr = 0x7F000007,
    LexNot = 0x7F000008,
    LexMacro = 0x7F000009,  // a whole "$(" ... ")" (condition text)
    LexList = 0x7F00000A,   // "__list" through its closing parenthesis (condition text)
    // Kinds of compiled calls and special forms.
    CmdCall = 0x7F00000B,
    CmdIf = 0x7F00000C,
    CmdFor = 0x7F00000D,
    CmdGet = 0x7F00000E,
    CmdFolder = 0x7F00000F,
};

// Column-value hook: writes the value of a bare name into result.
typedef std::function<void(AnsiString& result, const AnsiString& name)> TQvColmValueHook;
// Function hook: answers a function name the interpreter does not know; args are the evaluated arguments.
typedef std::function<void(AnsiString& result, const AnsiString& name, TStringList* args)> TQvFuncExecHook;
// Folder-expression hook: writes the script text of the named folder into result.
typedef std::function<void(AnsiString& result, const AnsiString& folderName)> TQvFolderExprHook;

// A built-in function: takes the evaluated arguments, returns the result text; needs no interpreter state.
typedef AnsiString (*TQvFuncHandler)(TStringList* args);

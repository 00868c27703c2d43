// Fuzzes formula text: expansion of "$(...)" parts, direct evaluation of one expression and of a script,
// and compiling the expression once and running the compiled list twice. Hooks answer names, functions
// (with an exit function) and folder scripts. Texts that use FOR are only read and compiled, not run: a
// loop of 99999 passes per FOR (nested FORs multiply) would only slow the search down.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/QvStrMacro.h"

namespace {
bool MentionsFor(const std::string& text) {
    AnsiString upper = AnsiString(text).UpperCase();
    return upper.Pos("FOR") > 0 || upper.Pos("反復") > 0;
}

void Bind(TQvStrMacro& m) {
    m.OnColmValue = [](AnsiString& r, const AnsiString& name) {
        if (name == "n") r = "12";
        else if (name == "t") r = "012";
        else r = name;
    };
    m.OnFuncExec = [&m](AnsiString& r, const AnsiString& name, TStringList* args) {
        r = args->Count() ? args->Strings(0) : AnsiString();
        if (name == "exit") {
            m.ScanOnly = true;
            m.SetFlagExit(true);
        } else if (name == "var" && args->Count() > 1) {
            m.LocalVars().Set(args->Strings(0), args->Strings(1));
        }
    };
    m.OnFolderExpr = [](AnsiString& r, const AnsiString& name) { r = name; };
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const bool run = !MentionsFor(text);

    TQvStrMacro m;
    Bind(m);
    AnsiString value;
    int length = 0;
    if (run) {
        AnsiString expanded = text;
        m.GetMacroStr(expanded);
        m.GetMacroExpr(text.c_str(), length, value);
        m.GetMacroExpr_y(text, length, value);
        TSmCmdInfoList list;
        m.GetMacroExpr_a(text.c_str(), length, value, &list);
        m.GetMacroExpr_a(text.c_str(), length, value, &list);
    } else {
        m.ScanOnly = true;
        m.GetMacroExpr(text.c_str(), length, value);
        m.ScanOnly = false;
        TSmCmdInfoList list;
        m.GetMacroExpr_pre(text.c_str(), length, value, &list);
    }
    return 0;
}

// The special forms of the direct evaluator: IF and GET evaluate only the argument slots they need, FOR
// runs its three slots as script texts in a loop of at most 99999 passes, FOLDER runs another folder's
// script through the folder-expression hook. Each is entered after its "(" and leaves after its ")".
#include "script/core/MacroNumber.h"
#include "script/QvStrMacro.h"

bool TQvStrMacro::DoFuncIf(const AnsiString&, AnsiString& value) {
    AnsiString result;
    AnsiString cond = "1";  // an empty condition slot counts as true
    int slot = 0;
    for (;;) {
        if (TokenKind == ')') {
            LexNext();
            value = result;
            return true;
        }
        if (TokenKind == ',') {
            LexNext();
            ++slot;
            continue;
        }
        bool evaluate = slot == 0 || (slot == 1 && QvTextIsTrue(cond)) || (slot == 2 && !QvTextIsTrue(cond));
        AnsiString v;
        bool ok = evaluate ? DoMacroExpr_a(v) : DoMacroExpr_scan(v);
        if (!ok) {
            if (TokenKind != ')') return false;
            LexNext();
            value = result;
            return true;
        }
        if (evaluate) (slot == 0 ? cond : result) = v;
    }
}

bool TQvStrMacro::SkipToClose() {
    while (TokenKind != ')') {
        if (TokenKind == ',') {
            LexNext();
            continue;
        }
        AnsiString skipped;
        if (!DoMacroExpr_scan(skipped) && TokenKind != ')') return false;
    }
    return true;
}

bool TQvStrMacro::DoFuncGet(const AnsiString&, AnsiString& value) {
    AnsiString result;
    AnsiString name;
    if (DoMacroExpr_a(name)) result = GetColmValue(name);  // a failing name leaves the result empty
    if (!SkipToClose()) return false;
    LexNext();
    value = result;
    return true;
}

bool TQvStrMacro::DoFuncFor(const AnsiString&, AnsiString& value) {
    // Collect the source text of every slot without evaluating anything.
    TStringList slots;
    AnsiString current;
    for (;;) {
        if (TokenKind == ')') {
            slots.Add(current);
            break;
        }
        if (TokenKind == ',') {
            slots.Add(current);
            current = AnsiString();
            LexNext();
            continue;
        }
        AnsiString source;
        if (!DoMacroExpr_scan(source)) {
            slots.Add(current);
            break;
        }
        current += source;
    }
    if (slots.Count() < 3 || TokenKind != ')' || slots[1].IsEmpty() || slots[2].IsEmpty()) return false;

    const char* closePos = CurPos;
    // The scripts move the lexer; every ending goes back to the ")" and reads on after it.
    auto finish = [&](bool ok) {
        CurPos = closePos;
        LexScan();
        LexNext();
        value = AnsiString();
        return ok;
    };
    AnsiString out;
    int length;
    if (!GetMacroExpr_y(slots[0], length, out)) return finish(false);
    if (ExitFlag) return finish(true);
    for (int pass = 0; pass < MaxForPasses; ++pass) {
        if (!GetMacroExpr_y(slots[1], length, out)) return finish(false);
        if (ExitFlag || !QvTextIsTrue(out)) return finish(true);
        if (!GetMacroExpr_y(slots[2], length, out)) return finish(false);
        if (ExitFlag) return finish(true);
    }
    return finish(true);
}

bool TQvStrMacro::DoFuncFolder(const AnsiString&, AnsiString& value) {
    AnsiString folder;
    if (!DoMacroExpr_a(folder)) folder = AnsiString();
    if (!SkipToClose()) return false;
    LexNext();
    if (folder.IsEmpty() || !OnFolderExpr) return false;
    const char* resume = PrevPos + PrevLen;
    AnsiString out;
    bool ok = RunFolderScript(folder, out);
    CurPos = resume;
    LexScan();
    if (!ok) return false;
    value = out;
    return true;
}

bool TQvStrMacro::RunFolderScript(const AnsiString& folderName, AnsiString& value) {
    AnsiString script;
    OnFolderExpr(script, folderName);
    value = AnsiString();
    if (script.IsEmpty()) return true;
    bool scanOnly = ScanOnly;
    ScanOnly = false;
    int length;
    bool ok = GetMacroExpr_y(script, length, value);
    ScanOnly = scanOnly;
    return ok;
}

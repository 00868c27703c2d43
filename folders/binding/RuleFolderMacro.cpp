// Rule folder: what a script binding asks of its folder (column values, other folders' scripts by path) and
// the computed columns evaluated on rows.
#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/DoingUnit.h"
#include "script/core/MacroGlobals.h"

// Answers what a running script asks of its folder and fills computed columns. A name is looked up
// among the columns of the current row first and then among the variables that setvalue stored.
// Another folder's script is found by splitting the path into names and walking down from the
// root. Computed columns all pass through EvalFreeCol_a, which works on the binding's CurRow, so
// callers must set the captions and that row first.
AnsiString CRuleFolder::RmGetColmValue(CRuleMacro* binding, const AnsiString& name) {
    if (!binding) return AnsiString();
    QvStatAdd(st_RuleFolder_ar, 7, 1);
    CQvStatTimer timer(st_RuleFolder_ar, 8);
    const int index = binding->ColumnIndex(name);
    // A column hides a variable of the same name: even when the row is absent or too short, the
    // answer is the empty text and the variable is not consulted.
    if (index >= 0) {
        TStringList* row = binding->CurRow;
        return row && index < row->Count() ? row->Strings(index) : AnsiString();
    }
    const int var = binding->VarNames.IndexOf(name);
    return var >= 0 && var < binding->VarValues.Count() ? binding->VarValues.Strings(var) : AnsiString();
}

// Gives the script's text without running it, or the empty text when a name on the path has no
// folder.
AnsiString CRuleFolder::RmGetFolderExpr(CRuleMacro* binding, const AnsiString& path) {
    TStringList names;
    Path2FolList(path, &names);
    if (names.Count() == 0) return AnsiString();
    CRuleFolder* folder = this;
    while (folder->Parent) folder = folder->Parent;
    // The root's own name may lead the path or be left out: with a root named R, "/R/A" and "/A"
    // both reach its child A.
    for (int i = names.Strings(0) == folder->Name ? 1 : 0; i < names.Count(); ++i) {
        CRuleFolder* next = nullptr;
        for (int c = 0; c < folder->Children.Count() && !next; ++c)
            if (folder->Children.Get(c)->Name == names.Strings(i)) next = folder->Children.Get(c);
        if (!next) return AnsiString();
        folder = next;
    }
    // The caller's stage picks the script, so a summary run gets the other folder's summary
    // script.
    return binding && binding->Stage == RfCmdSumMenu ? folder->SumCmd : folder->SearchCmd;
}

// Appends to names without clearing it. "/A//B/C" gives "A/B" and "C"; a trailing '/' adds no
// empty name.
void CRuleFolder::Path2FolList(const AnsiString& path, TStringList* names) {
    if (!names) return;
    const char* s = path.c_str();
    const int n = path.Length();
    // '/' is never the second byte of a double-byte character, so the path is scanned byte by byte.
    for (int start = n > 0 && s[0] == '/' ? 1 : 0; start < n;) {
        int end = start;
        while (end < n) {
            if (s[end] != '/') {
                ++end;
            } else if (end + 1 < n && s[end + 1] == '/') {
                end += 2;  // "//": a '/' inside the name
            } else if (end == start) {
                ++end;  // a single '/' would end an empty name: it belongs to the name
            } else {
                break;
            }
        }
        AnsiString name;
        for (int i = start; i < end; ++i) {
            name += s[i];
            // Copies the first '/' of a pair and skips the second.
            if (s[i] == '/' && i + 1 < end && s[i + 1] == '/') ++i;
        }
        names->Add(name);
        start = end + 1;
    }
}

int CRuleFolder::EvalFreeCol(CCapInfoList* caps, TStringList* row) {
    CRuleMacro binding(this);
    binding.Stage = RfCmdMenu;
    binding.SetCaps(caps);
    binding.CurRow = row;
    return EvalFreeCol_a(&binding);
}

// Evaluates in caption order and writes each result at once, so a formula sees new values of
// computed columns before it and old values of those after it. Returns the number of cells
// written.
int CRuleFolder::EvalFreeCol_a(CRuleMacro* binding) {
    TStringList* row = binding ? binding->CurRow : nullptr;
    if (!row) return 0;
    CCapInfoList* caps = binding->GetCaps();
    int count = 0;
    for (int i = 0; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        if (!cap || !(cap->Flags & CCapInfo::FlagExtension) || cap->Formula.IsEmpty()) continue;
        const AnsiString formula = cap->Formula;  // the formula may change the captions it runs over
        int length = 0;
        AnsiString value;
        // A formula that fails leaves its cell as it was and is not counted.
        if (!binding->GetMacroExpr(formula.c_str(), length, value)) continue;
        if (cap->Type == CCapInfo::TypeInteger) {
            // Integer columns are cut at the point, not rounded: "12.9" has it at position 3 and
            // becomes "12".
            const int dot = value.Pos(".");
            if (dot > 0) value = value.SubString(1, dot - 1);
        }
        while (row->Count() <= i) row->Add(AnsiString());  // a short row gets the cell it lacks
        row->Put(i, value);
        ++count;
    }
    return count;
}

int CRuleFolder::EvalFreeCols(TSearchingDlg* dialog, CCapInfoList* caps, CStringsList* rows) {
    if (!rows) return 0;
    // One binding serves all rows, so a variable set by a formula on one row is still there on the
    // next.
    CRuleMacro binding(this);
    binding.Stage = RfCmdMenu;
    binding.SetCaps(caps);
    for (int i = 0; i < rows->Count(); ++i) {
        binding.CurRow = rows->Get(i);
        EvalFreeCol_a(&binding);
        if (dialog) {
            // The abort is checked after the row is evaluated, so rows up to and including this
            // one keep their new values.
            if (dialog->AbortCount > 0) break;
            dialog->ShowCount(i + 1);
        }
    }
    return 0;
}

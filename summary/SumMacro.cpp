// CSumMacro: construction, the interpreter's hooks and the evaluation entry points.
#include "summary/SumMacro.h"

#include "folders/columns/CapInfo.h"
#include "script/QvStrMacro.h"
#include "summary/SummaryMod.h"

// Connects a formula's interpreter to one summary: names and function calls come back through two
// hooks, and a function the summary leaves unhandled goes on to the folder binding. The hooks
// capture this, so the interpreter must not call them once the context is gone. SetSmCaps and
// SetRecord supply the captions and the record an evaluation reads, and both GetMacroExpr forms
// start a new evaluation by zeroing CallCount.
CSumMacro::CSumMacro(CSummaryMod* sm) : CRuleMacro(sm ? sm->RuleFolder : nullptr), SumMod(sm) {
    Rows = &RecList;
    // An empty list stands in for a missing record, so the pointer is not null; the qualifier is
    // needed because CSumMacro has a CurRow of its own.
    CRuleMacro::CurRow = &emptyRecord_;
    if (!Macro) return;
    Macro->OnColmValue = [this](AnsiString& result, const AnsiString& name) { result = GetColmValue(name); };
    Macro->OnFuncExec = [this](AnsiString& result, const AnsiString& name, TStringList* args) {
        result = QvFuncExec(name, args);
    };
}

CSumMacro::~CSumMacro() {
    RecList.Clear();  // the records belong to the summary's rows
}

AnsiString CSumMacro::GetColmValue(const AnsiString& name) {
    return SumMod ? SumMod->SmGetColmValue(this, name) : AnsiString();
}

AnsiString CSumMacro::QvFuncExec(const AnsiString& name, TStringList* args) {
    if (SumMod) {
        bool handled = false;
        AnsiString result = SumMod->SmFuncExec(this, handled, name, args);
        if (handled) return result;
    }
    return CRuleMacro::QvFuncExec(name, args);
}

void CSumMacro::SetColName(const AnsiString& name) {
    if (Macro) Macro->SetColName(name);
}

void CSumMacro::SetSmCaps(CCapInfoList* list) {
    SmCaps = list;
    // The cached indexes are positions in the previous list.
    ColIdxCache.clear();
}

CCapInfo* CSumMacro::SmCapsGet(int i) const {
    return SmCaps && i >= 0 && i < SmCaps->Count() ? SmCaps->Get(i) : nullptr;
}

int CSumMacro::SmCapsCount() const { return SmCaps ? SmCaps->Count() : 0; }

void CSumMacro::SetRecord(TStringList* record) {
    RecList.Clear();
    RecPresent = record != nullptr;
    if (record) RecList.Add(record);
    CRuleMacro::CurRow = record ? record : &emptyRecord_;
}

bool CSumMacro::GetMacroExpr(const char* text, int& consumed, AnsiString& value) {
    CallCount = 0;
    return CRuleMacro::GetMacroExpr(text, consumed, value);
}

bool CSumMacro::GetMacroExpr(const AnsiString* script, AnsiString& value) {
    CallCount = 0;
    return CRuleMacro::GetMacroExpr(script, value);
}

// Runs folder script text in the binding of a folder without a table, as a folder script runs it.
#pragma once
#include "folders/binding/RuleMacro.h"
#include "folders/defs/RuleFolder.h"

// The script's value; "FAILED" when it does not run.
inline AnsiString RunScript(const char* script) {
    CRuleFolder folder(nullptr);
    CRuleMacro binding(&folder);
    AnsiString value;
    const AnsiString text = script;
    return binding.GetMacroExpr(&text, value) ? value : AnsiString("FAILED");
}

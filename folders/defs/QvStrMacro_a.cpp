// The column scanner of folders.
#include "folders/defs/QvStrMacro_a.h"

#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"

// Runs the inherited reader over a formula for its side effect: names come back through
// GetColmValue, which passes them with the bound list to the folder's FoundColm.
void TQvStrMacro_a::ScanExpr(const AnsiString& text, CRuleFolder* folder, void* list) {
    Folder = folder;
    List = list;
    ScanOnly = true;
    int length = 0;
    AnsiString value;
    GetMacroExpr(text, length, value);
}

// The cast from void* is unchecked, so List must hold a CCapInfoList whenever this version runs.
AnsiString TQvStrMacro_a::GetColmValue(const AnsiString& name) {
    return Folder ? Folder->FoundColm(name, static_cast<CCapInfoList*>(List)) : AnsiString();
}

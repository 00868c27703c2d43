// The computed-column scanner of searches.
#include "folders/defs/QvStrMacro_b.h"

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"

// Keeps the data handle in the inherited untyped List, which GetColmValue casts back to register
// computed columns; a call of the inherited ScanExpr would overwrite that handle with its own list
// argument.
TQvStrMacro_b::TQvStrMacro_b(CRuleFolder* folder, CDbHandle* handle) {
    Folder = folder;
    List = handle;
}

AnsiString TQvStrMacro_b::GetColmValue(const AnsiString& name) {
    // Ordinary table columns stop here, before the folder is searched.
    if (!Folder || CCapInfo::TableName(name) != CCapInfo::ExtTable) return AnsiString();
    CCapInfo* column = Folder->SearchCapInfo(name);
    auto* handle = static_cast<CDbHandle*>(List);
    if (!column || !handle) return AnsiString();
    handle->SetFreeCol(column->DbName, column->SrcType, column->Formula);
    return column->Formula;
}

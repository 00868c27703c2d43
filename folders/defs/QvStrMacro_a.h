// TQvStrMacro_a: the column scanner of folders. It reads a formula without evaluating it and reports every
// bare name the reader passes (in every branch, argument and nested call) to a folder's FoundColm, which
// collects the columns the formula uses. After ScanExpr the object stays a scanner.
#pragma once
#include "rtl/AnsiString.h"
#include "script/QvStrMacro.h"

class CRuleFolder;

class TQvStrMacro_a : public TQvStrMacro {
public:
    // Binds folder and list (not owned; list is handed on to the folder), sets ScanOnly for good and reads
    // the first expression of text, discarding its value.
    virtual void ScanExpr(const AnsiString& text, CRuleFolder* folder, void* list);
    // With a folder: CRuleFolder::FoundColm(name, list); without: the empty text.
    AnsiString GetColmValue(const AnsiString& name) override;

protected:
    CRuleFolder* Folder = nullptr;
    void* List = nullptr;
};

// Rule folder: computed ("__拡張項目__") columns: finding a descriptor by stored name, spreading a formula
// over the namesakes in a table's subtree, and collecting the columns an expression uses.
#include "folders/columns/CapInfo.h"
#include "folders/defs/QvStrMacro_a.h"
#include "folders/defs/RuleFolder.h"
#include "query/containers/ListFunc.h"

namespace {

const char* const FreeColsTableTag = "table";

}  // namespace

void CRuleFolder::UpdateFreeCols() {
    if (!CapInfoList) return;
    CRuleFolder* table = this;
    while (table && table->GetClassNameW() != FreeColsTableTag) table = table->Parent;
    if (!table) return;
    for (int i = CapInfoList->Count() - 1; i >= 0; --i) {
        const CCapInfo* cap = CapInfoList->Get(i);
        if (cap && CCapInfo::TableName(cap->DbName) == CCapInfo::ExtTable) table->UpdateFreeColHir(cap);
    }
}

void CRuleFolder::UpdateFreeColHir(const CCapInfo* column) {
    for (int i = Children.Count() - 1; i >= 0; --i) Children.Get(i)->UpdateFreeColHir(column);
    if (!CapInfoList || !column) return;
    const AnsiString formula = column->Formula;  // column may be one of the descriptors changed below
    for (int i = 0; i < CapInfoList->Count(); ++i) {
        CCapInfo* cap = CapInfoList->Get(i);
        if (cap && cap != column && cap->DbName == column->DbName) cap->Formula = formula;
    }
}

CCapInfo* CRuleFolder::SearchCapInfo(const AnsiString& name) {
    if (CapInfoList) {
        const int index = CapInfoList->GetByDbName(name);
        if (index >= 0) return CapInfoList->Get(index);
    }
    return Parent ? Parent->SearchCapInfo(name) : nullptr;
}

CCapInfo* CRuleFolder::SearchCapInfo_a(const AnsiString& name) {
    if (CapInfoList) {
        const int index = CapInfoList->GetByDbName(name);
        if (index >= 0) return CapInfoList->Get(index);
    }
    for (int i = Children.Count() - 1; i >= 0; --i)
        if (CCapInfo* cap = Children.Get(i)->SearchCapInfo_a(name)) return cap;
    return nullptr;
}

AnsiString CRuleFolder::FoundColm(const AnsiString& name, CCapInfoList* columns) {
    if (!columns) return name;
    if (CCapInfo::TableName(name) != CCapInfo::ExtTable) {
        if (columns->GetByDbName(name) < 0) {
            CCapInfo* cap = new CCapInfo;
            cap->Name = name;
            cap->DbName = name;
            columns->Add(cap);
        }
        return name;
    }
    CCapInfo* computed = SearchCapInfo(name);
    if (!computed) return name;

    // Formulas may name themselves or each other: each computed column is scanned once per walk. The
    // outermost call owns the record of the walk.
    struct WalkScope {
        std::unique_ptr<TStringList>& scanned;
        bool outermost;
        explicit WalkScope(std::unique_ptr<TStringList>& s) : scanned(s), outermost(!s) {
            if (outermost) scanned = std::make_unique<TStringList>();
        }
        ~WalkScope() {
            if (outermost) scanned.reset();
        }
    } walk(foundScan_);
    if (StrListIndexOf(foundScan_.get(), name, false) >= 0) return name;
    foundScan_->Add(name);

    TQvStrMacro_a scanner;
    scanner.ScanExpr(computed->Formula, this, columns);
    return name;
}

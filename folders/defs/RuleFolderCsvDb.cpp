// Rule folder: the binding of one folder of the tree to a running CSV import (its listing then shows the
// rows being imported), the names from a folder up to the root, and the reset of simulation ids.
#include "folders/defs/RuleFolder.h"

void CRuleFolder::SetCsvDb(TReadingTh* reader) {
    ClearCsvDbAll();
    CsvReader = reader;
    EditMask |= EditCsvRows;
}

void CRuleFolder::ClearCsvDb() {
    CsvReader = nullptr;
    EditMask &= ~EditCsvRows;
}

void CRuleFolder::ClearCsvDbHir() {
    ClearCsvDb();
    for (int i = Children.Count() - 1; i >= 0; --i) Children.Get(i)->ClearCsvDbHir();
}

void CRuleFolder::ClearCsvDbAll() {
    CRuleFolder* root = this;
    while (root->Parent) root = root->Parent;
    root->ClearCsvDbHir();
}

int CRuleFolder::GetNameList(TStringList* out) const {
    out->Clear();
    for (const CRuleFolder* f = this; f; f = f->Parent) out->Add(f->Name);
    return out->Count();
}

void CRuleFolder::ResetSimuId() {
    SimuId = 0;
    for (int i = 0; i < Children.Count(); ++i) Children.Get(i)->ResetSimuId();
}

// Rule folder: two walks of the tree for the windows above: the names from a folder up to the root (the
// chart frame's titles) and the reset of simulation ids in a subtree (the simulation window).
#include "folders/defs/RuleFolder.h"

int CRuleFolder::GetNameList(TStringList* out) const {
    out->Clear();
    for (const CRuleFolder* f = this; f; f = f->Parent) out->Add(f->Name);
    return out->Count();
}

void CRuleFolder::ResetSimuId() {
    SimuId = 0;
    for (int i = 0; i < Children.Count(); ++i) Children.Get(i)->ResetSimuId();
}

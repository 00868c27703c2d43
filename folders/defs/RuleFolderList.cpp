// Lists of rule folders.
#include "folders/defs/RuleFolderList.h"

#include "folders/defs/RuleFolder.h"
#include "rtl/ListError.h"

// Typed access and removal over the pointer slots of TList, where OwnsItems decides whether a
// removed folder is also freed.
CRuleFolderList::~CRuleFolderList() { ClearItems(); }

CRuleFolder* CRuleFolderList::Get(int index) const {
    CheckListIndex(index, Count());
    return static_cast<CRuleFolder*>(Items(index));
}

bool CRuleFolderList::DeleteItem(int index) {
    if (index < 0 || index >= Count()) return false;
    CRuleFolder* folder = static_cast<CRuleFolder*>(Items(index));
    // The slot goes first, so the list no longer holds the folder while its destructor runs.
    TList::Delete(index);
    if (OwnsItems) delete folder;
    return true;
}

void CRuleFolderList::ClearItems() {
    if (OwnsItems)
        for (int i = 0; i < Count(); ++i) delete static_cast<CRuleFolder*>(Items(i));
    TList::Clear();
}

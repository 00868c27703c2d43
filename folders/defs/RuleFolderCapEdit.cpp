// Rule folder: the entries to the column editors. The nearest folder up the chain that owns the list is
// refreshed against its table before the editor opens on that list.
#include "folders/defs/ColumnEditorHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"

TColumnEditorHooks& ColumnEditorHooks() {
    static TColumnEditorHooks hooks;
    return hooks;
}

namespace {

CRuleFolder* ListOwner(CRuleFolder* f, std::unique_ptr<CCapInfoList> CRuleFolder::*list) {
    for (; f; f = f->Parent)
        if (f->*list) return f;
    return nullptr;
}

}  // namespace

int CRuleFolder::EditCapInfo(CCapInfo* current) {
    CRuleFolder* owner = ListOwner(this, &CRuleFolder::CapInfoList);
    if (!owner) return -1;
    owner->UpdateCapInfoListCom(false);
    const TColumnEditorHooks::TEditor& editor = ColumnEditorHooks().EditCapInfo;
    if (!editor) return 0;
    return editor(this, owner->CapInfoList.get(), current, CFormat("表示書式設定 - %s", GetFullName().c_str()));
}

int CRuleFolder::EditSumCapInfo(CCapInfo* current) {
    CRuleFolder* owner = ListOwner(this, &CRuleFolder::SumCapInfoList);
    if (!owner) return -1;
    owner->UpdateCapInfoListCom(false);
    const TColumnEditorHooks::TEditor& editor = ColumnEditorHooks().EditSumCapInfo;
    if (!editor) return 0;
    return editor(this, owner->SumCapInfoList.get(), current,
                  CFormat("集計表示書式設定 - %s", GetFullName().c_str()));
}

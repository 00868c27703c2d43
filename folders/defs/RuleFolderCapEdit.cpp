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

// Opens editor on the nearest own list (the member list) from folder up, refreshed against its table.
int OpenEditor(CRuleFolder* folder, std::unique_ptr<CCapInfoList> CRuleFolder::*list,
               const TColumnEditorHooks::TEditor& editor, CCapInfo* current, const char* title) {
    CRuleFolder* owner = folder;
    while (owner && !(owner->*list)) owner = owner->Parent;
    if (!owner) return -1;
    owner->UpdateCapInfoListCom(false);
    if (!editor) return 0;
    return editor(folder, (owner->*list).get(), current, CFormat(title, folder->GetFullName().c_str()));
}

}  // namespace

int CRuleFolder::EditCapInfo(CCapInfo* current) {
    return OpenEditor(this, &CRuleFolder::CapInfoList, ColumnEditorHooks().EditCapInfo, current,
                      "表示書式設定 - %s");
}

int CRuleFolder::EditSumCapInfo(CCapInfo* current) {
    return OpenEditor(this, &CRuleFolder::SumCapInfoList, ColumnEditorHooks().EditSumCapInfo, current,
                      "集計表示書式設定 - %s");
}

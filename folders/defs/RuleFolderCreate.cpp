// Rule folder: creating a child through the creation dialog the editors install.
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"

int CRuleFolder::Create(CDbFolder* node, int tag) {
    if (!GetDbHandle()) {
        QvMessageBox("作成できません。", "確認", 0);
        return -1;
    }
    const TFolderHooks& hooks = FolderHooks();
    if (!hooks.CreateDialog) return 0;
    const bool preset = tag == 5 && node;
    return hooks.CreateDialog(this, tag, preset ? node->Name : AnsiString(),
                              preset ? node->GetFullName(true) : AnsiString());
}

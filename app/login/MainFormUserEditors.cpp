// The main window's user and group editor commands: each sets the editors' change callback and opens its
// editor; a change to the table the main window lists searches it again.
#include "app/login/UserEditorWindows.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "users/QvUser.h"
#include "vcl/controls/ActionList.h"

void TFormMain::BindUserEditors(bool on) {
    InstallUserEditors(on ? this : nullptr);
    if (!on) {
        FileEditUser->OnExecute = nullptr;
        FileEditGroup->OnExecute = nullptr;
        return;
    }
    auto onChange = [this](CRuleFolder* tableFolder) {
        CDbFolder* listed = ListedFolder();
        if (tableFolder && listed && listed->RuleFolder &&
            listed->RuleFolder->GetTableName(0) == tableFolder->GetTableName(0))
            OpeRefreshExecute(nullptr);
    };
    FileEditUser->OnExecute = [onChange](TObject*) {
        if (!QvUser) return;
        QvUser->SetOnChange(onChange);
        QvUser->Edit();
    };
    FileEditGroup->OnExecute = [onChange](TObject*) {
        if (!QvUser) return;
        QvUser->SetOnChange(onChange);
        QvUser->EditGroup();
    };
}

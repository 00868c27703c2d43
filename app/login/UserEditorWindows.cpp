// The user and group editors' windows behind the users layer's hooks.
#include "app/login/UserEditorWindows.h"

#include "app/login/EditGroupDlg.h"
#include "app/login/EditUserDlg.h"
#include "app/login/PasswordDlg.h"
#include "app/login/TypedText.h"
#include "users/UserEditors.h"
#include "vcl/controls/Edit.h"

// Fills the users layer's hooks with lambdas that each build a dialog on the stack and run it
// modally. They keep owner as a plain pointer, so the hooks must be removed with a null owner
// before that window is destroyed.
void InstallUserEditors(QWidget* owner) {
    if (!owner) {
        UserEditorHooks() = TUserEditorHooks();
        return;
    }
    TUserEditorHooks& hooks = UserEditorHooks();
    hooks.ShowUserEditor = [owner](TUserEditor& editor) {
        TEditUserDlg dlg(editor, owner);
        dlg.ShowModal();
    };
    hooks.ShowGroupEditor = [owner](TGroupEditor& editor) {
        TEditGroupDlg dlg(editor, owner);
        dlg.ShowModal();
    };
    hooks.AskUserName = [owner](AnsiString& name) {
        TPasswordDlg dlg(owner);
        dlg.HidePassword();
        // The check runs only after OK, so cancelling shows no message. On either failure name
        // keeps its old value, because it is assigned only below.
        if (dlg.ShowModal() != mrOk || !TypedTextFits({dlg.Username->text()})) return false;
        name = dlg.Username->Text();
        return true;
    };
    hooks.AskGroupName = [owner](AnsiString& name) {
        TGroupNameDlg dlg(owner);
        if (dlg.ShowModal() != mrOk || !TypedTextFits({dlg.GroupNameEdit->text()})) return false;
        name = dlg.GroupNameEdit->Text();
        return true;
    };
}

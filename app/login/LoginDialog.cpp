// The login's dialogs over the users layer's hooks.
#include "app/login/LoginDialog.h"

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/login/PasswordDlg.h"
#include "users/LoginHooks.h"
#include "vcl/controls/Edit.h"

void InstallLoginDialog(QWidget* owner) {
    if (!owner) {
        LoginHooks() = TLoginHooks();
        return;
    }
    LoginHooks().PasswordDialog = [owner](AnsiString& user, AnsiString& password) {
        TPasswordDlg dlg(owner);
        dlg.Username->SetText(user);
        dlg.Password->SetText(password);
        if (dlg.ShowModal() != mrOk) return false;
        user = dlg.Username->Text();
        password = dlg.Password->Text();
        return true;
    };
    // Shown once, to whoever started the program for the first time: nobody else learns it.
    LoginHooks().ShowInitialPassword = [owner](const AnsiString& user, const AnsiString& password) {
        QvMessageBox("ユーザ管理を始めました。" + user + " の初期パスワードは\n" + password +
                         "\nです。この表示は一度きりです。控えてからログインしてください。",
                     AnsiString("初期パスワード"), QvMbOk, owner);
    };
}

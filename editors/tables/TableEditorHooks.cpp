// The table definition windows installed into the folders' seams.
#include "editors/tables/TableEditorHooks.h"

#include <QApplication>

#include "editors/columns/CapEditHooks.h"
#include "editors/columns/SumCapEditHooks.h"
#include "editors/tables/EditTableDlg.h"
#include "editors/tables/TableUpdForm.h"
#include "editors/tables/TableWriteDlg.h"
#include "folders/defs/TableEditor.h"
#include "query/handle/DbUserModel.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "users/QvUser.h"

// Fills the hook table through which the folder code opens table windows and asks about the user,
// so that code needs no window classes itself. With null icons it empties the same table and takes
// out the update view factory and both column editor hooks. The lambdas run later, when a hook is
// called, so the windows they build take as owner whatever window is active then.
void InstallTableEditorHooks(TImageList* icons) {
    TTableEditHooks& hooks = TableEditHooks();
    if (!icons) {
        hooks = TTableEditHooks();
        SetTableUpdViewFactory(nullptr);
        InstallCapEditHook(false);
        InstallSumCapEditHook(false);
        return;
    }
    hooks.NewEditor = [icons]() -> CTableEditor* {
        auto* editor = new TEditTableDlg(QApplication::activeWindow());
        editor->SetIconList(icons);
        return editor;
    };
    // The caller's file and index are written only after OK; a cancelled dialog leaves both as
    // they were.
    hooks.WriteDialog = [](CTopRuleFolder* root, AnsiString& file, int& index) {
        TTableWriteDlg dialog(QApplication::activeWindow());
        dialog.SetParam(root);
        if (dialog.ShowModal() != mrOk) return false;
        dialog.GetParam(file, index);
        return true;
    };
    hooks.CurrentIds = [](AnsiString& acTable, AnsiString& user, AnsiString& group) {
        // The cast gives null both when there is no user model and when it is of another class.
        // Either case, like an invalid user, returns false before an id is written.
        auto* users = dynamic_cast<CQvUser*>(GetDbUserModel());
        if (!users || !users->GetValid()) return false;
        acTable = users->GetAcTableId();
        user = users->GetUserId();
        group = users->GetGroupId();
        return true;
    };
    hooks.TrustScripts = [](const AnsiString& text) {
        const AnsiString question = CFormat(
            "読み込む表定義には以下のスクリプトが含まれています。\n%s"
            "これらを残して実行できるようにしますか？（いいえ：スクリプトを削除します）",
            text.c_str());
        return QvMessageBox(question, "確認", MB_YESNO) == IDYES;
    };
    InstallTableUpdForm();
    InstallCapEditHook(true);
    InstallSumCapEditHook(true);
}

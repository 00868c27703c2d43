// The main window's table commands: 表作成, 表定義の書き出し and 表定義の読み込み through the root,
// データ検査 (the data check dialog on the selected folder's table), 関連付け検査 (the relation check
// dialog) and 表示を基に表更新 (restructuring the listed folder's table to the columns shown in the list).
// The commands that create or rebuild a table are offered only to a user with the rights to (TableRights.h),
// and their folder-side steps refuse any other with a message naming the missing right.
#include "app/main/MainForm.h"
#include "app/tables/DataChkDlg.h"
#include "app/tables/KensaDlg.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/TableRights.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TreeView.h"

namespace {
// The table folder at or above folder's definition; null when none.
CRuleFolder* TableFolderOf(CDbFolder* folder) {
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    while (def && def->GetClassNameW() != "table") def = def->Parent;
    return def;
}
}  // namespace

bool TFormMain::MayCreateTable() { return TopFolder && TableCreateRefusal(TopFolder).IsEmpty(); }

bool TFormMain::MayRebuildListed() {
    CRuleFolder* table = TableFolderOf(ListedFolder());
    return table && TableRebuildRefusal(table).IsEmpty();
}

void TFormMain::BindTableCommands() {
    // Table definitions through the root: a new table, or definitions written to and read from a file.
    FileTblCreate->OnExecute = [this](TObject*) {
        if (TopFolder && TopFolder->TableCreate()) RefreshTreeView(nullptr);
    };
    FileTblRead->OnExecute = [this](TObject*) {
        if (TopFolder && TopFolder->TableRead(AnsiString())) RefreshTreeView(nullptr);
    };
    FileTblWrite->OnExecute = [this](TObject*) {
        if (TopFolder) TopFolder->TableWrite();
    };
    FolChkDat->OnExecute = [this](TObject*) {
        CDbFolder* folder = NodeFolder(TreeView1->Selected());
        if (!folder) return;
        TDataChkDlg dialog(this);
        folder->ListEnd();
        if (!dialog.SetItems(folder)) return;
        dialog.ShowModal();
        if (dialog.GetReplaceCount() > 0) RefreshTreeView(nullptr);
    };
    FolRelKensa->OnExecute = [this](TObject*) {
        CDbFolder* folder = NodeFolder(TreeView1->Selected());
        if (!folder) return;
        folder->ListEnd();
        TKensaDlg dialog(this);
        if (!dialog.SetItems(folder)) return;
        dialog.ShowModal();
        if (dialog.GetEditCount() > 0) RefreshTreeView(nullptr);
    };
    FileTblUpdate->OnExecute = [this](TObject*) {
        CCapInfoList* caps = nullptr;
        CStringsList* rows = nullptr;
        CDbFolder* folder = ListedFolder();
        if (!folder || CurTab != 0 || !GetGridInfo(caps, rows)) return;
        if (!folder->UpdateTbl(caps, rows)) return;
        RefreshTreeView(nullptr);
        // The tree gained or changed a table folder: it is to be saved with the tree.
        FolderSaveState();
    };
}

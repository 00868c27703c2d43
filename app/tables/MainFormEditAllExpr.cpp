// The main window's "式まとめて編集": the bulk formula editor on the table folder of the selected folder.
// Its updates change the definitions in memory; the save command then offers to write them.
#include "app/main/MainForm.h"
#include "app/tree/TreeNodeData.h"
#include "editors/formula/EditAllExprDlg.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TreeView.h"

void TFormMain::BindEditAllExpr() {
    FolEditSiki->OnExecute = [this](TObject*) {
        CDbFolder* folder = NodeFolder(TreeView1->Selected());
        if (!folder) return;
        TEditAllExprDlg dialog(this);
        if (!dialog.SetItems(folder)) return;
        dialog.ShowModal();
        UpdateFileSaveFol();
    };
}

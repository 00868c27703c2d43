// The main window's folder edit command: the folder editing window for folders, the table editor for table
// folders; afterwards the tree is refreshed from the folder the window reports as updated.
#include "app/foldedit/EditAllFolDlg.h"
#include "app/main/MainForm.h"
#include "app/refgrid/RefGridDlg.h"
#include "app/tree/RuleTreeFrame.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/KeptFocus.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

namespace {
// The run-time folders of the tree's nodes stand for the pasted folder where they stood for the cut one, so
// that the rebuild finds a listed folder below it again under its new place.
void TakePastedCuts(TTreeNode* node, const std::vector<TRuleTreeFrame::TPastedCut>& pasted) {
    if (!node) return;
    if (CDbFolder* folder = NodeFolder(node))
        for (const TRuleTreeFrame::TPastedCut& cut : pasted)
            if (folder->RuleFolder == cut.Cut) folder->RuleFolder = cut.Pasted;
    for (int i = 0; i < node->Count(); ++i) TakePastedCuts(node->Item(i), pasted);
}
}  // namespace

void TFormMain::FolEditExecute(TObject* Sender) {
    // The widget that had the keys has them again once the window closed and the tree was refreshed.
    CKeptFocus focus(this);
    CDbFolder* folder = CommandFolder(Sender);
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def) return;
    if (def->GetClassNameW() == "table") {
        if (auto* table = dynamic_cast<CRuleFolderTbl*>(def)) {
            table->OnChange = [this](CRuleFolder* changed) { RuleFolderChange(changed); };
            table->Edit();
        }
        PopupFolder = nullptr;
        return;
    }
    // The grid and the trees draw plainly while the editor may replace the column lists the rows are shown
    // with and delete the folders the trees' nodes point to.
    const TDrawCellEvent drawCell = StringGridEx1->OnDrawCell;
    StringGridEx1->OnDrawCell = nullptr;
    const auto drawNode1 = TreeView1->OnCustomDrawItem, drawNode2 = TreeView2->OnCustomDrawItem;
    TreeView1->OnCustomDrawItem = nullptr;
    TreeView2->OnCustomDrawItem = nullptr;
    const int before = TopFolder ? TopFolder->GetModCount() : 0;
    TreeRefreshOff = true;
    CRuleFolder* updated = nullptr;
    {
        TEditAllFolDlg dialog(this);
        if (RefGridDlg) dialog.KeepAbove = RefGridDlg;
        dialog.SetTreeView(TreeView1);
        dialog.SetRuleFolder(def);
        dialog.ShowModal();
        updated = dialog.GetUpdatedRule();
        TakePastedCuts(TreeView1->Items()->GetFirstNode(), dialog.TreeFrame->PastedCuts());
    }
    StringGridEx1->OnDrawCell = drawCell;
    TreeView1->OnCustomDrawItem = drawNode1;
    TreeView2->OnCustomDrawItem = drawNode2;
    if (!TopFolder || TopFolder->GetModCount() == before) {
        StringGridEx1->Invalidate();
    } else {
        SortKeyClear();
        RuleFolderChange(updated);
    }
    TreeRefreshOff = false;
    PopupFolder = nullptr;
}

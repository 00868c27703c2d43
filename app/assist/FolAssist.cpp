// The "よくある設定" command.
#include "app/assist/FolAssist.h"

#include <memory>
#include <vector>

#include "app/assist/QvAssistDlg.h"
#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/TreeView.h"

namespace {

// Depth-first search that tests node itself before its children, so the topmost match of a branch
// wins. node must not be null; null comes back when no node below carries folder.
TTreeNode* FindNodeOf(TTreeNode* node, CRuleFolder* folder) {
    if (NodeRuleFolder(node) == folder) return node;
    for (int i = 0; i < node->Count(); ++i)
        if (TTreeNode* found = FindNodeOf(node->Item(i), folder)) return found;
    return nullptr;
}

}  // namespace

void SelectMadeFolder(TTreeView* tree, CRuleFolder* folder) {
    std::vector<CRuleFolder*> chain;  // the folder and its ancestors, root first
    for (CRuleFolder* f = folder; f; f = f->Parent) chain.insert(chain.begin(), f);
    TTreeNode* node = nullptr;
    // The root definition may hang at any depth of the tree, so each top-level item is searched
    // whole; the levels below it are then matched among direct children only.
    for (int i = 0; !node && i < tree->topLevelItemCount(); ++i)
        node = FindNodeOf(static_cast<TTreeNode*>(tree->topLevelItem(i)), chain.front());
    if (!node) return;
    node->Expand(false);
    // The loop below starts at index 1, so a folder without a parent has to be selected here.
    if (chain.size() == 1) tree->SetSelected(node);
    for (size_t k = 1; k < chain.size(); ++k) {
        TTreeNode* next = nullptr;
        for (int i = 0; !next && i < node->Count(); ++i)
            if (NodeRuleFolder(node->Item(i)) == chain[k]) next = node->Item(i);
        // Stops with the ancestors found so far left expanded and the selection unchanged.
        if (!next) return;
        node = next;
        node->Expand(false);
        if (chain[k] == folder) tree->SetSelected(node);
    }
}

CRuleFolder* FolAssistExecute(TTreeView* tree, CDbFolder* folder, QWidget* owner,
                              const std::function<void(CRuleFolder*)>& madeHook) {
    // Tests only the folder the command was given; ActFinishExecute tests the right again on the
    // parent finally chosen, which may be another one.
    if (folder && folder->RuleFolder && !FolderCheckAccess(folder->RuleFolder, CRuleFolder::RightAddFolder)) {
        QvMessageBox(AnsiString("追加するアクセス権がありません。"), AnsiString("アクセス権なし"), QvMbOk, owner);
        return nullptr;
    }
    auto dialog = std::make_unique<TQvAssistDlg>(owner);
    dialog->SetTreeView(tree, folder);
    const int result = dialog->ShowModal();
    // Read before the dialog is destroyed; the folder belongs to its parent, so the pointer
    // outlives the dialog.
    CRuleFolder* made = dialog->GetRuleTop();
    dialog.reset();
    if (result != 1 || !made) return nullptr;
    if (madeHook) madeHook(made);
    SelectMadeFolder(tree, made);
    return made;
}

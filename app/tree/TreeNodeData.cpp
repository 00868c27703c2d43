// The typed reading of the folder tree's node data.
#include "app/tree/TreeNodeData.h"

#include "app/main/UserHooks.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/TreeView.h"

#include <vector>

// Reads the untyped Data pointer of tree nodes as the type its view stores there, and adds,
// restyles and walks nodes. The casts are unchecked, so the caller must know which view a node
// comes from. AddFolderNode asks MayShowFolder before it creates a node, then sets its look
// through SetFolderNodeLook.
CDbFolder* NodeFolder(const TTreeNode* node) { return node ? static_cast<CDbFolder*>(node->Data) : nullptr; }

CRuleFolder* NodeRuleFolder(const TTreeNode* node) {
    CDbFolder* folder = NodeFolder(node);
    return folder ? folder->RuleFolder : nullptr;
}

TTreeNode* MirroredNode(const TTreeNode* node) { return node ? static_cast<TTreeNode*>(node->Data) : nullptr; }

TTreeNode* AddFolderNode(TTreeNodes* nodes, TTreeNode* parent, CDbFolder* folder) {
    if (!MayShowFolder(folder)) return nullptr;
    TTreeNode* node = nodes->AddChildObject(parent, folder->Name, folder);
    SetFolderNodeLook(node, folder);
    return node;
}

bool MayShowFolder(CDbFolder* folder) { return !folder->RuleFolder || QvUserCheckAccess(folder->RuleFolder, 32); }

void SetFolderNodeLook(TTreeNode* node, CDbFolder* folder) {
    // The button follows the folder, not the node's children, so it can show before child nodes
    // are added.
    node->SetHasChildren(folder->HasChildren());
    node->SetImageIndex(folder->GetImageIndex(false));
    node->SetSelectedIndex(folder->GetImageIndex(true));
}

bool NodeInSubtree(const TTreeNode* node, const TTreeNode* top) {
    for (const TTreeNode* n = node; n; n = n->Parent())
        if (n == top) return true;
    return false;
}

void ForgetNodeData(TTreeView* view) {
    std::vector<TTreeNode*> walk;
    for (TTreeNode* root = view->Items()->GetFirstNode(); root; root = nullptr) walk.push_back(root);
    // Starts at 1 because the loop above pushed the first root; the stack then reaches descendants
    // without recursion.
    for (int i = 1; i < view->topLevelItemCount(); ++i) walk.push_back(static_cast<TTreeNode*>(view->topLevelItem(i)));
    while (!walk.empty()) {
        TTreeNode* node = walk.back();
        walk.pop_back();
        node->Data = nullptr;
        for (int i = 0; i < node->Count(); ++i) walk.push_back(node->Item(i));
    }
}

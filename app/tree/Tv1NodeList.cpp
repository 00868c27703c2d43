// The set of tree nodes listed together.
#include "app/tree/Tv1NodeList.h"

#include <algorithm>

#include "app/tree/TreeNodeData.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/TreeView.h"

namespace {
// The node's icons as its folder gives them: the selected-state icon in the normal place when listed.
void MarkNode(TTreeNode* node, bool listed) {
    if (CDbFolder* folder = NodeFolder(node)) node->SetImageIndex(folder->GetImageIndex(listed));
}
}  // namespace

CTv1NodeList::CTv1NodeList() : FolList(std::make_unique<CDbFolderList>()) {}

CTv1NodeList::~CTv1NodeList() {
    // The folder list borrows its folders: emptied without freeing them.
    FolList->Clear();
}

void CTv1NodeList::check_and_add(TTreeNode* node) {
    if (!node || !node->Data || IndexOf(node) >= 0) return;
    MarkNode(node, true);
    NodeList.push_back(node);
    Changed();
}

int CTv1NodeList::Delete(TTreeNode* node) {
    const int index = IndexOf(node);
    if (index < 0) return -1;
    MarkNode(node, false);
    NodeList.erase(NodeList.begin() + index);
    Changed();
    return index;
}

void CTv1NodeList::reset() {
    for (auto it = NodeList.rbegin(); it != NodeList.rend(); ++it) MarkNode(*it, false);
    NodeList.clear();
    Changed();
}

CDbFolderList* CTv1NodeList::GetFolList() {
    FolList->Clear();
    for (TTreeNode* node : NodeList)
        if (CDbFolder* folder = NodeFolder(node)) FolList->Add(folder->GetDbFolder());
    return FolList.get();
}

int CTv1NodeList::IndexOf(const TTreeNode* node) const {
    auto it = std::find(NodeList.begin(), NodeList.end(), node);
    return it == NodeList.end() ? -1 : static_cast<int>(it - NodeList.begin());
}

void CTv1NodeList::Changed() { ChangeCount = static_cast<int32_t>(static_cast<uint32_t>(ChangeCount) + 1u); }

// The owning list of run-time folder nodes.
#include "folders/runtime/DbFolderList.h"

#include "folders/runtime/DbFolder.h"
#include "rtl/ListError.h"

CDbFolderList::~CDbFolderList() { ClearItems(); }

CDbFolder* CDbFolderList::Get(int index) const {
    CheckListIndex(index, Count());
    return static_cast<CDbFolder*>(Items(index));
}

void CDbFolderList::ClearItems() {
    // Emptied before the nodes go, so that a node's destructor never sees a list holding freed nodes.
    std::vector<CDbFolder*> nodes;
    nodes.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) nodes.push_back(static_cast<CDbFolder*>(Items(i)));
    TList::Clear();
    for (CDbFolder* node : nodes) delete node;
}

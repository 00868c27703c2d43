// CDbFolderList: the child list of a run-time folder node. It owns its nodes: clearing or destroying the list
// deletes every node (and with it the node's subtree). Expansion also fills free-standing lists of new
// nodes that are later moved into a node's child list; such a list owns its nodes until they are moved.
#pragma once
#include "rtl/List.h"

class CDbFolder;

class CDbFolderList : public TList {
public:
    CDbFolderList() = default;
    // Deletes every node (ClearItems).
    ~CDbFolderList() override;

    int Add(CDbFolder* node) { return TList::Add(node); }
    // The node at index; throws EListError outside 0..Count()-1.
    CDbFolder* Get(int index) const;
    // Deletes every non-null node, then empties the list. Clear (the base list's) frees nothing: callers use
    // it after the nodes went to another owner.
    void ClearItems();
};

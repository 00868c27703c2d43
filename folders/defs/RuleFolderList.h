// CRuleFolderList: a list of rule folders. The child list of a folder owns its folders and deletes them
// (with their subtrees) when an item is deleted, the list is cleared or destroyed; a list that only
// collects folders of a tree (GetAllRuleList) is created with OwnsItems false and frees nothing.
#pragma once
#include "rtl/List.h"

class CRuleFolder;

class CRuleFolderList : public TList {
public:
    explicit CRuleFolderList(bool ownsItems = true) : OwnsItems(ownsItems) {}
    // Deletes every folder when the list owns them.
    ~CRuleFolderList() override;

    // Appends a folder (owned when OwnsItems); returns its index.
    int Add(CRuleFolder* folder) { return TList::Add(folder); }
    // The folder at index; throws EListError outside 0..Count()-1.
    CRuleFolder* Get(int index) const;
    // Deletes the folder at index (when owned) and removes the slot; false for an index out of range.
    bool DeleteItem(int index);
    // Deletes every folder (when owned), then empties the list.
    void ClearItems();

    const bool OwnsItems;
};

// CTv1NodeList: the nodes of the folder tree whose folders are listed together in one result (several
// folders of one table chosen with Ctrl in the tree). One object, owned by the main window. A listed node
// is marked by showing its selected-state icon as its normal icon, and loses the mark when it leaves.
//
// The change counter is raised by every change of the node list; a reader takes its value before an
// operation and compares it afterwards (its absolute value means nothing).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "folders/runtime/DbFolderList.h"

class TTreeNode;

class CTv1NodeList {
public:
    // Empty lists, counter 0.
    CTv1NodeList();
    // Frees the lists; the folders and nodes stay their owners'.
    ~CTv1NodeList();
    CTv1NodeList(const CTv1NodeList&) = delete;
    CTv1NodeList& operator=(const CTv1NodeList&) = delete;

    // Ignores a null node, a node without data and a node already listed; otherwise marks its icon,
    // appends it and raises the counter.
    void check_and_add(TTreeNode* node);
    // -1 when the node is not listed; otherwise restores its icon, removes it, raises the counter and
    // returns its former index.
    int Delete(TTreeNode* node);
    // Restores the icons of all listed nodes (last to first), empties the node list and raises the counter.
    void reset();
    // Empties the folder list and appends, for every listed node in list order that carries a folder, that
    // folder with shortcuts resolved. The list stays the set's; it borrows the folders.
    CDbFolderList* GetFolList();

    int Count() const { return static_cast<int>(NodeList.size()); }
    TTreeNode* Get(int index) const { return NodeList.at(static_cast<size_t>(index)); }
    // The node's index in the node list, -1 when it is not listed.
    int IndexOf(const TTreeNode* node) const;
    // Raises the counter by one (wrapping, never overflowing).
    void Changed();

    std::unique_ptr<CDbFolderList> FolList;  // filled by GetFolList; does not own its folders
    std::vector<TTreeNode*> NodeList;        // in the order the nodes were added; not owned
    int32_t ChangeCount = 0;
};

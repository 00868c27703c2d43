// TDbFolTreeFrame: a read-only copy of the main window's folder tree for choosing a folder. It shows the
// expanded part of the main tree and expands further run-time folders lazily as the main tree does; its
// nodes carry the main window's run-time folders. It cannot be edited, dragged or keyed into changes, and
// must be closed before the main tree is rebuilt or collapsed (the dialogs that hold it are modal).
#pragma once
#include "app/tree/RuleTreeFrame.h"

class CDbFolder;

class TDbFolTreeFrame : public TRuleTreeFrame {
public:
    explicit TDbFolTreeFrame(QWidget* owner = nullptr);

    // Copies a folder tree view (the main window's TreeView1): its font, colour and images, and its root
    // with the expanded part below it, where the nodes carry folders.
    void SetTreeView(TTreeView* view);
    // The selected node's path: the names from the root down, one per line; empty without a selection.
    AnsiString GetSelectedFullName();
    // Selects the node a path names, expanding the nodes on the way; a path that does not match the tree
    // selects nothing.
    void SelectNode(const AnsiString& path);

    void TreeView1Expanding(TObject* Sender, TTreeNode* Node, bool& AllowExpansion);
    void TreeView1Collapsed(TObject* Sender, TTreeNode* Node);
    void TreeView1Change(TObject* Sender, TTreeNode* Node);
    void TreeView1CustomDrawItem(TObject* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw);
    // The expansion worker's work: the folder makes its children.
    static void ExpandProc1(CDbFolder* folder);

private:
    void AttachExpansion(bool on);
};

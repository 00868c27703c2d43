// TRuleTreeFrame: a frame that shows the folder definitions (CRuleFolder) of the user's tree in one tree
// view and edits them: lazy expansion that shows only the folders the user may see, folders of the seven
// kinds created, cut, copied, pasted (renaming table references between tables, or as a shortcut outside
// any table) and deleted, moving to the parent, and moving or copying folders by drag and drop. Every node
// carries its CRuleFolder. The host learns of selection changes and of every change of the tree through
// its callbacks; it tells the frame of changes made elsewhere through RuleFolderChange.
//
// The read-only folder picker (TDbFolTreeFrame) derives from it: it calls MakeReadOnly and installs its own
// handlers over nodes that carry run-time folders.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/TreeView.h"

class CRuleFolder;
class TFolderDragObject;
class TTreeDropMark;

class TRuleTreeFrame : public TPanel {
public:
    // The host's callbacks: after the selection changed (the tree as sender, the selected node); before it
    // changes (clearing allow keeps the old one); a node being deleted; a node text edited in place (where
    // a host enables editing; the text may be changed); a folder of the tree changed by the frame.
    typedef std::function<void(TObject* Sender, TTreeNode* Node)> TTreeChangeEvent;
    typedef std::function<void(TObject* Sender, TTreeNode* Node, bool& allow)> TTreeChangingEvent;
    typedef std::function<void(TObject* Sender, TTreeNode* Node)> TTreeDeletionEvent;
    typedef std::function<void(TObject* Sender, TTreeNode* Node, AnsiString& text)> TTreeEditedEvent;
    typedef std::function<void(CRuleFolder* folder)> TFolderUpdateEvent;

    explicit TRuleTreeFrame(QWidget* owner = nullptr);
    ~TRuleTreeFrame() override;
    TRuleTreeFrame(const TRuleTreeFrame&) = delete;
    TRuleTreeFrame& operator=(const TRuleTreeFrame&) = delete;

    void SetOnChange(const TTreeChangeEvent& callback) { OnChangeFrame = callback; }
    void SetOnChanging(const TTreeChangingEvent& callback) { OnChangingFrame = callback; }
    void SetOnDeletion(const TTreeDeletionEvent& callback) { OnDeletionFrame = callback; }
    void SetOnEdited(const TTreeEditedEvent& callback) { OnEditedFrame = callback; }
    void SetOnUpdate(const TFolderUpdateEvent& callback) { OnUpdateFrame = callback; }

    // Shows the definition tree behind another folder tree view (the main window's, whose nodes carry
    // run-time folders): its font, colour and images, the root node for the definition of its first
    // node, and the same nodes expanded as there.
    void SetTreeView(TTreeView* view);
    // Selects the node of folder; nothing when the folder is not in the shown tree or a level above it is
    // not expanded.
    void SetRuleFolder(CRuleFolder* folder);
    // A folder changed elsewhere: its node is refreshed and OnUpdate called with it.
    void RuleFolderChange(CRuleFolder* folder);
    // The held folder of the last copy or cut (owned by the frame), or null.
    CRuleFolder* GetRuleFolderCopy() const { return held_.get(); }
    // The escaped path the held folder had in the tree ("/" before each name, "/" inside a name doubled).
    const AnsiString& GetRuleFolderCopyPath() const { return heldPath_; }
    // A folder cut and pasted again: the cut folder (gone; its address only compared, never followed)
    // and the folder its first paste made in its stead.
    struct TPastedCut {
        const CRuleFolder* Cut;
        CRuleFolder* Pasted;
    };
    const std::vector<TPastedCut>& PastedCuts() const { return pastedCuts_; }
    // Enables and disables the edit actions for the selected node and the folder's ActionFlags.
    void SetEditEnabled();
    // Brings node (the root node when null) and its expanded subtree in line with the folders the user may
    // see.
    void RefreshTreeView(TTreeNode* node);
    // The node of folder among the existing nodes, or null.
    TTreeNode* FindNode(CRuleFolder* folder);
    // The root folder shown (null before SetTreeView).
    CRuleFolder* RootFolder() const { return root_; }

    // Action handlers; Sender is the action.
    void FileCreate1Execute(TObject* Sender);
    void FolCutExecute(TObject* Sender);
    void FolCopyExecute(TObject* Sender);
    void FolPasteExecute(TObject* Sender);
    void FolDeleteExecute(TObject* Sender);
    void FolUpExecute(TObject* Sender);
    // The work of cut (Sender FolCut) and delete (FolDelete).
    void DeleteFolder(TObject* Sender);
    // Drag-over (perform false: the answer is the acceptance) and drop inside the frame's own tree at the
    // client point x, y.
    bool FolderDragDrop(TObject* view, TObject* source, int x, int y, bool perform);
    // The drop position of a client y on a row: DropBefore in the upper third (boundary included),
    // DropAfter in the lower third (boundary included), DropInto between.
    static int DropPosition(int top, int bottom, int y);

    TTreeView* TreeView1;          // fills the frame
    TActionList* ActionList1;
    TAction* FileCreate[7];        // FileCreate1 .. FileCreate7: the kind made is the number − 2
    TAction* FolCut;
    TAction* FolCopy;
    TAction* FolPaste;
    TAction* FolDelete;
    TAction* FolUp;
    TPopupMenu* PopupMenu1;
    TTreeChangeEvent OnChangeFrame;
    TTreeChangingEvent OnChangingFrame;
    TTreeDeletionEvent OnDeletionFrame;
    TTreeEditedEvent OnEditedFrame;
    TFolderUpdateEvent OnUpdateFrame;
    AnsiString Text;               // the picker's text: the selected node's path

protected:
    // For the read-only picker: no popup menu, no shortcuts, no dragging and none of the editing handlers.
    void MakeReadOnly();
    // Takes view's font, colour and images, and empties the frame's tree.
    void TakeLookOf(TTreeView* view);

private:
    void TreeView1Expanding(TTreeNode* Node, bool& AllowExpansion);
    void TreeView1Collapsed(TTreeNode* Node);
    void TreeView1Change(TObject* Sender, TTreeNode* Node);
    void TreeView1CustomDrawItem(TTreeNode* Node, TCustomDrawState State);
    void TreeView1DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    // The node an action works on: the context node when it still exists, else the selected node; the
    // context node is cleared.
    TTreeNode* TargetNode();
    // Text, children mark and icons of a node from its folder.
    static void SetNodeProp(TTreeNode* node, CRuleFolder* folder);
    // Appends a node for each child folder the user may see; the number added.
    int AddChildNodes(TTreeNode* node, CRuleFolder* folder);
    // Refreshes node, calls OnUpdate with folder and expands the node.
    void Changed(TTreeNode* node, CRuleFolder* folder, bool expand);

    CRuleFolder* root_ = nullptr;
    std::unique_ptr<CRuleFolder> held_;  // a clone without parent
    AnsiString heldTable_;
    AnsiString heldPath_;                // escaped path of the copied folder
    const CRuleFolder* cut_ = nullptr;   // the cut folder held, until its first paste (address only)
    std::vector<TPastedCut> pastedCuts_;
    TTreeNode* dragNode_ = nullptr;      // the node pressed with the mouse
    TTreeNode* contextNode_ = nullptr;   // selected when the popup menu opened
    std::unique_ptr<TFolderDragObject> dragObject_;
    TTreeDropMark* dropMark_;
    bool customDraw_ = true;
};

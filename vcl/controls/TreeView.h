// TTreeView, TTreeNodes and TTreeNode: a tree of text nodes with pictures from an image list (one for the
// normal and one for the selected state), a pointer of the owner's on each node, an expand button shown on
// request before the children exist, the selection, expanding, collapsing and deletion events, and the
// owner's drawing of each item (font and brush set on the view's canvas before the item is drawn).
//
// Expanding, collapsing and selecting are asked of the handlers as the user or the program opens or closes a
// node or moves the selection; a refused change is undone without asking again. A node text edited in place
// (where the owner allows editing) passes through OnEdited. A deleted node tells OnDeletion, its children first.
//
// While the view's window is minimised its rows are measured in the view's own font, not in the fonts the
// owner's drawing gives single items (a bold one, say), so that no font is opened for text nobody sees (a
// batch run's window stays minimised throughout); the rows are measured again, in their own fonts, as the
// window is restored and before anything is drawn.
#pragma once
#include <QPointer>
#include <QTreeWidget>
#include <functional>

#include "vcl/Canvas.h"
#include "vcl/Control.h"
#include "vcl/Set.h"

class TImageList;
class TTreeView;

class TTreeNode : public QTreeWidgetItem {
public:
    AnsiString Text() const;
    void SetText(const AnsiString& v);
    // The owner's pointer; the node does not own it.
    void* Data = nullptr;
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int v);
    // Shows the expand button although the node has no children yet.
    bool HasChildren() const;
    void SetHasChildren(bool v);
    bool Expanded() const { return isExpanded(); }
    void Expand(bool recurse);
    void Collapse(bool recurse);
    TTreeNode* Parent() const { return static_cast<TTreeNode*>(parent()); }
    int Count() const { return childCount(); }
    TTreeNode* Item(int i) const { return static_cast<TTreeNode*>(child(i)); }
    // Place among its siblings; depth below the top level (0 for a top node).
    int Index() const;
    int Level() const;
    TTreeView* TreeView() const;
    // Removes the node with its children from the tree and frees it.
    void Delete();
    // Deletes every child (last to first).
    void DeleteChildren();
    // Moves the node, with its subtree and expanded state, to index among its parent's children.
    void MoveTo(int index);
    ~TTreeNode() override;

private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNode() = default;
    void UpdateIcon();

    int imageIndex_ = -1;
    int selectedIndex_ = -1;
};

// The nodes of a tree view.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* owner) : owner_(owner) {}

    // A new last top-level node (Add takes a sibling in the class library: any node of the top level).
    TTreeNode* Add(TTreeNode* sibling, const AnsiString& text);
    TTreeNode* AddObject(TTreeNode* sibling, const AnsiString& text, void* data);
    // A new last child of parent (a top-level node when parent is null).
    TTreeNode* AddChild(TTreeNode* parent, const AnsiString& text);
    TTreeNode* AddChildObject(TTreeNode* parent, const AnsiString& text, void* data);
    // Deletes every node (each tells OnDeletion).
    void Clear();
    // Every node of the tree, at any depth.
    int Count() const;
    TTreeNode* GetFirstNode() const;
    // Switches repainting off and on around bulk changes.
    void BeginUpdate();
    void EndUpdate();

private:
    TTreeView* owner_;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
// Before the selection moves to Node: clearing AllowChange keeps the old selection.
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
// After the user edited a node's text in place: S holds the new text and may be changed; the node takes S.
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, AnsiString& S)>;

enum TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot };
using TCustomDrawState = TSet<TCustomDrawStateItem>;
// Before an item is drawn: the handler sets Canvas()'s font and brush; DefaultDraw stays true.
using TTVCustomDrawItemEvent =
    std::function<void(TObject* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;

class TTreeView : public QTreeWidget, public TControl {
public:
    explicit TTreeView(QWidget* parent = nullptr);
    ~TTreeView() override;

    TTreeNodes* Items() { return &nodes_; }
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    // The node at a client position, or null.
    TTreeNode* GetNodeAt(int X, int Y) const;
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    void SetReadOnly(bool v);
    void SetRowSelect(bool v);
    void SetHotTrack(bool v);
    // Lines and root buttons: the tree draws neither when both are off.
    void SetShowLines(bool v);
    void SetShowRoot(bool v);
    // A right click selects the node under the pointer.
    bool RightClickSelect = false;
    // The first node shown at the top; setting scrolls it there.
    TTreeNode* TopItem() const;
    void SetTopItem(TTreeNode* node);
    // The canvas of item drawing: its font and brush hold the item's look while OnCustomDrawItem runs.
    TCanvas& Canvas() { return canvas_; }

    TTVChangingEvent OnChanging;
    TTVChangedEvent OnChange;
    TTVEditedEvent OnEdited;
    TTVExpandingEvent OnExpanding;
    TTVExpandedEvent OnExpanded;
    TTVExpandingEvent OnCollapsing;
    TTVExpandedEvent OnCollapsed;
    TTVExpandedEvent OnDeletion;
    TTVCustomDrawItemEvent OnCustomDrawItem;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A press selects the node under it after the change handlers ran; a handler that made another node
    // the selected one (or refused the change) keeps that node highlighted.
    void mousePressEvent(QMouseEvent* e) override;

private:
    class ItemDelegate;
    void NodeExpanded(TTreeNode* node);
    void NodeCollapsed(TTreeNode* node);
    // Rows measured while the window was minimised are measured again once it no longer is.
    void RemeasureWhenRestored();

    TTreeNodes nodes_;
    TImageList* images_ = nullptr;
    TCanvas canvas_;
    bool undoing_ = false;  // a refused expansion, collapse or selection change is being undone
    QPointer<QWidget> minimisedWindow_;  // the window whose restoring measures the rows again
};

// The folder definition tree frame: showing, refreshing and editing the tree.
#include "app/tree/RuleTreeFrame.h"

#include <QAction>
#include <vector>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/main/UserHooks.h"
#include "app/tree/FolderDragObject.h"
#include "app/tree/FolderNodeDraw.h"
#include "app/tree/TreeDropMark.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "users/QvLog.h"
#include "users/QvUser.h"

namespace {

constexpr int RightSeeFolder = 0x20;
constexpr int AnswerOk = 1;

// The frame's own nodes hold the CRuleFolder itself in Data. Nodes of the main window's tree hold
// a run-time folder there and must be read with NodeRuleFolder instead.
CRuleFolder* TreeNodeDef(const TTreeNode* node) { return node ? static_cast<CRuleFolder*>(node->Data) : nullptr; }

bool IsTableFolder(const CRuleFolder* folder) { return folder->GetClassNameW() == "table"; }

// Both AddChildNodes and RefreshTreeView filter with this, so expanding a node and refreshing it
// agree on which children get nodes.
bool MaySee(CRuleFolder* folder) { return QvUserCheckAccess(folder, RightSeeFolder); }

// Expands the frame's node mine as the other view's node theirs is expanded, level by level.
void CopyExpansion(TTreeNode* mine, TTreeNode* theirs) {
    // The walk stops where the other node is closed or the two stand for different definitions.
    // Expanding mine runs TreeView1Expanding, which creates its child nodes, so the loops below
    // have something to match only after that.
    if (!theirs->Expanded() || NodeRuleFolder(theirs) != TreeNodeDef(mine)) return;
    mine->Expand(false);
    for (int i = 0; i < mine->Count(); ++i)
        for (int k = 0; k < theirs->Count(); ++k)
            if (NodeRuleFolder(theirs->Item(k)) == TreeNodeDef(mine->Item(i))) {
                CopyExpansion(mine->Item(i), theirs->Item(k));
                // Several of their nodes can share one definition (the values of an enumeration),
                // while this tree has one node per definition; the first match decides its
                // expansion.
                break;
            }
}

}  // namespace

TRuleTreeFrame::TRuleTreeFrame(QWidget* owner) : TPanel(owner) {
    SetBevelOuter(bvNone);
    resize(129, 271);
    TreeView1 = new TTreeView(this);
    TreeView1->SetAlign(alClient);
    TreeView1->SetReadOnly(true);
    TreeView1->Font().SetName("ＭＳ Ｐゴシック");
    TreeView1->Font().SetHeight(-13);
    TreeView1->Font().SetCharset(SHIFTJIS_CHARSET);
    TreeView1->SetHotTrack(true);
    TreeView1->setIndentation(19);
    TreeView1->RightClickSelect = true;
    TreeView1->SetRowSelect(true);
    TreeView1->SetShowLines(false);
    TreeView1->SetShowRoot(false);
    TreeView1->DragMode = dmAutomatic;
    dropMark_ = new TTreeDropMark(TreeView1);
    dragObject_ = std::make_unique<TFolderDragObject>(TreeView1);

    // The actions and the popup menu.
    ActionList1 = new TActionList;
    // The order of these captions matters: FileCreate1Execute turns the position into a tag from 1
    // to 7 and stores tag - 2 as the folder's Type, so the first makes Type -1 and the fifth, the
    // shortcut, Type 3.
    static const char* const kinds[7] = {"見出しフォルダ", "条件フォルダ", "列挙フォルダ", "期間仕分フォルダ",
                                         "ショートカットフォルダ", "リスト条件フォルダ", "過去年検索フォルダ"};
    for (int i = 0; i < 7; ++i) {
        FileCreate[i] = ActionList1->Add("FileCreate" + AnsiString(i + 1), kinds[i]);
        FileCreate[i]->Category = "ファイル";
        // All seven actions share one handler, which recognises the kind by comparing the sender
        // with the FileCreate array.
        FileCreate[i]->OnExecute = [this](TObject* s) { FileCreate1Execute(s); };
    }
    // Makes one editing action. The handler gets the action as its sender, which is how
    // DeleteFolder tells cutting from deleting.
    auto edit = [this](const char* name, const char* caption, const char* hint, const char* key,
                       void (TRuleTreeFrame::*handler)(TObject*)) {
        TAction* a = ActionList1->Add(name, caption, hint);
        a->Category = "編集";
        a->SetShortCut(key);
        a->OnExecute = [this, handler](TObject* s) { (this->*handler)(s); };
        return a;
    };
    FolCut = edit("FolCut", "切り取り", "切り取り|選択したフォルダを切り取り、貼り付け用に保持する", "Ctrl+X",
                  &TRuleTreeFrame::FolCutExecute);
    FolCopy = edit("FolCopy", "コピー", "コピー|選択したフォルダを貼り付け用に保持する", "Ctrl+C",
                   &TRuleTreeFrame::FolCopyExecute);
    FolPaste = edit("FolPaste", "貼り付け", "貼り付け|保持中のフォルダを貼り付ける", "Ctrl+V",
                    &TRuleTreeFrame::FolPasteExecute);
    FolDelete = edit("FolDelete", "削除", "削除|選択したフォルダを削除する", "Del", &TRuleTreeFrame::FolDeleteExecute);
    FolUp = edit("FolUp", "上へ", "", "", &TRuleTreeFrame::FolUpExecute);
    // The keys work while the tree has the focus, not in the rest of the host window.
    for (TAction* a : {FolCut, FolCopy, FolPaste, FolDelete}) {
        a->QtAction()->setShortcutContext(Qt::WidgetShortcut);
        TreeView1->addAction(a->QtAction());
    }
    PopupMenu1 = new TPopupMenu;
    // The menu items are bound to the actions, so enabling or disabling an action in
    // SetEditEnabled shows in the menu without further code.
    auto item = [](TAction* action) {
        auto* it = new TMenuItem;
        it->SetAction(action);
        return it;
    };
    PopupMenu1->Items()->Add(item(FolUp));
    auto* create = new TMenuItem;
    create->SetCaption("フォルダ作成");
    for (TAction* a : FileCreate) create->Add(item(a));
    PopupMenu1->Items()->Add(create);
    for (TAction* a : {FolCut, FolCopy, FolPaste, FolDelete}) PopupMenu1->Items()->Add(item(a));
    TreeView1->PopupMenu = PopupMenu1;
    // Nothing is selected yet, so this starts the editing actions disabled. It needs the actions
    // created above.
    SetEditEnabled();

    // The tree's handlers.
    TreeView1->OnExpanding = [this](TObject*, TTreeNode* n, bool& allow) { TreeView1Expanding(n, allow); };
    TreeView1->OnCollapsed = [this](TObject*, TTreeNode* n) { TreeView1Collapsed(n); };
    TreeView1->OnChange = [this](TObject* s, TTreeNode* n) { TreeView1Change(s, n); };
    // The selection follows the press (the drag source is taken on mouse-down, so a drag never needs the
    // change held back); the host's callback decides.
    TreeView1->OnChanging = [this](TObject* s, TTreeNode* n, bool& allow) {
        if (OnChangingFrame) OnChangingFrame(s, n, allow);
    };
    TreeView1->OnEdited = [this](TObject* s, TTreeNode* n, AnsiString& text) {
        if (OnEditedFrame) OnEditedFrame(s, n, text);
    };
    TreeView1->OnDeletion = [this](TObject* s, TTreeNode* n) {
        // A node about to go must be dropped from everything that remembers it (drag source,
        // context node, drop mark), or a later action or drop would use a deleted node. The host
        // is told last.
        if (n == dragNode_) dragNode_ = nullptr;
        if (n == contextNode_) contextNode_ = nullptr;
        if (n == dropMark_->Node()) dropMark_->Clear();
        if (OnDeletionFrame) OnDeletionFrame(s, n);
    };
    TreeView1->OnCustomDrawItem = [this](TObject*, TTreeNode* n, TCustomDrawState st, bool&) {
        TreeView1CustomDrawItem(n, st);
    };
    TreeView1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        // The drag source is the node under the press; it is null when the press hits no node, and
        // FolderDragDrop then falls back on the selection.
        dragNode_ = TreeView1->GetNodeAt(x, y);
    };
    TreeView1->OnContextPopup = [this](TObject*, const TPoint&, bool&) { contextNode_ = TreeView1->Selected(); };
    TreeView1->OnStartDrag = [this](TObject*, TDragObject*& object) { object = dragObject_.get(); };
    TreeView1->OnEndDrag = [this](TObject*, TObject*, int, int) {
        dragNode_ = nullptr;
        dropMark_->Clear();
    };
    TreeView1->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& accept) {
        TreeView1DragOver(s, src, x, y, st, accept);
    };
    // The drop goes through the same function as the hovering, only with perform set, so a drop is
    // judged by the same tests that accepted it while dragging.
    TreeView1->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) { FolderDragDrop(s, src, x, y, true); };
}

TRuleTreeFrame::~TRuleTreeFrame() {
    // The nodes go, without telling any handler (a derived frame's are gone already), before the actions
    // and menus.
    MakeReadOnly();
    // MakeReadOnly leaves these two handlers alone, so they are dropped here before the nodes are
    // cleared.
    TreeView1->OnExpanded = nullptr;
    TreeView1->OnCollapsing = nullptr;
    TreeView1->Items()->Clear();
    TreeView1->PopupMenu = nullptr;
    delete PopupMenu1;
    delete ActionList1;
}

// Reduces the frame to a display: menu, dragging, shortcut keys, actions and handlers all go, and
// the host's callbacks that hang on those handlers fall silent with them.
void TRuleTreeFrame::MakeReadOnly() {
    TreeView1->PopupMenu = nullptr;
    TreeView1->DragMode = dmManual;
    for (TAction* a : {FolCut, FolCopy, FolPaste, FolDelete}) TreeView1->removeAction(a->QtAction());
    for (int i = 0; i < ActionList1->Count(); ++i) ActionList1->Actions(i)->SetEnabled(false);
    // With this handler and the next one gone, the tree keeps the nodes it has: expanding no
    // longer builds children and collapsing no longer deletes them. Whatever is to be shown must
    // have been expanded before.
    TreeView1->OnExpanding = nullptr;
    TreeView1->OnCollapsed = nullptr;
    TreeView1->OnChanging = nullptr;
    // Selecting a node would otherwise run SetEditEnabled, which could enable the actions again.
    TreeView1->OnChange = nullptr;
    TreeView1->OnEdited = nullptr;
    TreeView1->OnDeletion = nullptr;
    TreeView1->OnCustomDrawItem = nullptr;
    TreeView1->OnMouseDown = nullptr;
    TreeView1->OnContextPopup = nullptr;
    TreeView1->OnStartDrag = nullptr;
    TreeView1->OnEndDrag = nullptr;
    TreeView1->OnDragOver = nullptr;
    TreeView1->OnDragDrop = nullptr;
}

// ---- Showing the tree

void TRuleTreeFrame::SetNodeProp(TTreeNode* node, CRuleFolder* folder) {
    node->SetText(folder->Name);
    // The mark counts all child definitions, including ones the user may not see.
    // TreeView1Expanding and RefreshTreeView take it away again when no visible child is left.
    node->SetHasChildren(folder->Children.Count() > 0);
    node->SetImageIndex(folder->GetImageIndex(false));
    node->SetSelectedIndex(folder->GetImageIndex(true));
}

// Adds a node for each child definition the user may see, in definition order, and returns how
// many there were, so that the caller can tell when none was visible.
int TRuleTreeFrame::AddChildNodes(TTreeNode* node, CRuleFolder* folder) {
    int added = 0;
    for (int i = 0; i < folder->Children.Count(); ++i) {
        CRuleFolder* child = folder->Children.Get(i);
        if (!MaySee(child)) continue;
        SetNodeProp(TreeView1->Items()->AddChildObject(node, child->Name, child), child);
        ++added;
    }
    return added;
}

// Besides copying font, colour and images this empties the tree, so the caller starts without
// nodes of an earlier view.
void TRuleTreeFrame::TakeLookOf(TTreeView* view) {
    TreeView1->Font().Assign(view->Font());
    TreeView1->SetColor(view->Color());
    TreeView1->SetImages(view->Images());
    TreeView1->Items()->Clear();
}

// Shows the definitions behind another view's tree: its first node gives root_, and only the root
// node is made here. Deeper nodes come into being as CopyExpansion opens them. If the view has no
// root definition, the frame stays empty with root_ null.
void TRuleTreeFrame::SetTreeView(TTreeView* view) {
    TakeLookOf(view);
    TTreeNode* source = view->Items()->GetFirstNode();
    root_ = NodeRuleFolder(source);
    if (!root_) return;
    TTreeNode* root = TreeView1->Items()->AddObject(nullptr, root_->Name, root_);
    SetNodeProp(root, root_);
    CopyExpansion(root, source);
}

void TRuleTreeFrame::TreeView1Expanding(TTreeNode* Node, bool& AllowExpansion) {
    CRuleFolder* folder = TreeNodeDef(Node);
    if (!folder) {
        AllowExpansion = false;
        return;
    }
    // Child nodes are built on demand: each expansion throws away what is there and reads the
    // definitions again, so changes made while the node was closed appear now.
    Node->DeleteChildren();
    // There are child definitions but none the user may see, or they have gone since the mark was
    // set: the expansion is refused and the mark removed, so the node no longer offers to open.
    if (AddChildNodes(Node, folder) == 0) {
        AllowExpansion = false;
        Node->SetHasChildren(false);
    }
}

void TRuleTreeFrame::TreeView1Collapsed(TTreeNode* Node) {
    // A closed node keeps no child nodes, which lets RefreshTreeView skip closed nodes. The
    // children mark must be set again afterwards, since the node could not be opened without it.
    Node->DeleteChildren();
    if (CRuleFolder* folder = TreeNodeDef(Node)) Node->SetHasChildren(folder->Children.Count() > 0);
}

void TRuleTreeFrame::TreeView1Change(TObject* Sender, TTreeNode* Node) {
    // The actions are brought in line with the new selection before the host's callback runs.
    SetEditEnabled();
    if (OnChangeFrame) OnChangeFrame(Sender, Node);
}

void TRuleTreeFrame::TreeView1CustomDrawItem(TTreeNode* Node, TCustomDrawState State) {
    // Drawing reads the definition through the node, so DeleteFolder switches customDraw_ off
    // while it deletes one.
    if (customDraw_) DrawFolderNode(TreeView1, TreeNodeDef(Node), State);
}

// Collects the definitions from folder up to root_ (root_ itself left out), then walks down the
// nodes by definition: for B below A below root_ the chain is A, B. For root_ itself the chain is
// empty and the first node is returned. Null also results when an ancestor is closed, because its
// children have no nodes then.
TTreeNode* TRuleTreeFrame::FindNode(CRuleFolder* folder) {
    TTreeNode* node = TreeView1->Items()->GetFirstNode();
    if (!folder || !node || !root_) return nullptr;
    std::vector<CRuleFolder*> chain;
    for (CRuleFolder* f = folder; f != root_; f = f->Parent) {
        if (!f) return nullptr;  // not in the shown tree
        chain.insert(chain.begin(), f);
    }
    for (CRuleFolder* f : chain) {
        TTreeNode* next = nullptr;
        for (int i = 0; i < node->Count() && !next; ++i)
            if (TreeNodeDef(node->Item(i)) == f) next = node->Item(i);
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

void TRuleTreeFrame::SetRuleFolder(CRuleFolder* folder) {
    // Ancestors are not opened: when the folder has no node at the moment, the selection stays as
    // it was.
    if (TTreeNode* node = FindNode(folder)) TreeView1->SetSelected(node);
}

void TRuleTreeFrame::RuleFolderChange(CRuleFolder* folder) {
    // A folder without a node gives null here, which RefreshTreeView takes as a request to refresh
    // from the root.
    RefreshTreeView(FindNode(folder));
    if (OnUpdateFrame) OnUpdateFrame(folder);
}

// Brings the nodes from node downwards in line with the definitions while reusing existing nodes,
// so that expansion and selection survive where possible. Null means the whole tree from the root.
void TRuleTreeFrame::RefreshTreeView(TTreeNode* node) {
    if (!node) {
        node = TreeView1->Items()->GetFirstNode();
        if (!node) return;
        node->Data = root_;
    }
    CRuleFolder* folder = TreeNodeDef(node);
    if (!folder) return;
    SetNodeProp(node, folder);
    if (folder->Children.Count() == 0) {
        node->DeleteChildren();
        return;
    }
    // The look was updated above, and a closed node has its children made anew when it is opened,
    // so nothing more is needed.
    if (!node->Expanded()) return;
    // Nodes before next already match the visible children in order, so the search for a node
    // starts there. With nodes A, B, C and definitions C, A: C moves from 2 to 0, A is found at 1,
    // and B, left at 2, is deleted after the loop.
    int next = 0;
    for (int i = 0; i < folder->Children.Count(); ++i) {
        CRuleFolder* child = folder->Children.Get(i);
        if (!MaySee(child)) continue;
        TTreeNode* found = nullptr;
        for (int k = next; k < node->Count() && !found; ++k)
            if (TreeNodeDef(node->Item(k)) == child) found = node->Item(k);
        if (found) {
            SetNodeProp(found, child);
            if (found->Index() != next) {
                const bool expanded = found->Expanded();
                // Collapsing deletes the child nodes and expanding makes them from the definitions
                // again, so the node moves without children. Nodes that were open further below
                // come back closed.
                if (expanded) found->Collapse(false);
                found->MoveTo(next);
                if (expanded) found->Expand(false);
            }
        } else {
            found = TreeView1->Items()->AddChildObject(node, child->Name, child);
            SetNodeProp(found, child);
            found->MoveTo(next);
        }
        // Only open nodes need the descent; a node just added is still closed.
        if (found->Expanded()) RefreshTreeView(found);
        ++next;
    }
    while (node->Count() > next) node->Item(node->Count() - 1)->Delete();
    // A node none of whose children the user may see keeps no children mark.
    if (next == 0) {
        node->Collapse(false);
        node->SetHasChildren(false);
    }
}

// ---- The actions

TTreeNode* TRuleTreeFrame::TargetNode() {
    // A node that went told OnDeletion, which forgot it: a remembered context node still exists.
    TTreeNode* node = contextNode_ ? contextNode_ : TreeView1->Selected();
    // The context node serves one action only. The next one started by a shortcut key must work on
    // the selection, not on the node of an earlier menu.
    contextNode_ = nullptr;
    return node;
}

void TRuleTreeFrame::SetEditEnabled() {
    TTreeNode* node = TreeView1->Selected();
    CRuleFolder* folder = TreeNodeDef(node);
    // Without a folder selected nothing can be edited. As in the rest of this method, only the
    // first five creation actions are switched.
    if (!folder) {
        for (TAction* a : {FolCopy, FolPaste, FolCut, FolDelete, FolUp}) a->SetEnabled(false);
        for (int i = 0; i < 5; ++i) FileCreate[i]->SetEnabled(false);
        return;
    }
    const uint32_t flags = folder->SearchAction(CRuleFolder::ActEditMask);
    // The root and table folders can be neither cut nor copied, whatever their flags say.
    const bool fixed = !node->Parent() || IsTableFolder(folder);
    FolCopy->SetEnabled(!fixed && !(flags & CRuleFolder::ActNoCopy));
    FolCut->SetEnabled(!fixed && !(flags & CRuleFolder::ActNoCut));
    // A shortcut takes no children, so pasting and creating below it are both off.
    if (folder->Type == CRuleFolder::TypeLink) {
        FolPaste->SetEnabled(false);
        for (int i = 0; i < 5; ++i) FileCreate[i]->SetEnabled(false);
    } else {
        const bool inTable = !folder->GetTableName().IsEmpty();
        const bool heldLink = held_ && held_->Type == CRuleFolder::TypeLink;
        // Pasting needs a held folder, and a held shortcut cannot go into a folder that belongs to
        // a table.
        FolPaste->SetEnabled(held_ && !(heldLink && inTable) && !(flags & CRuleFolder::ActNoPaste));
        FileCreate[0]->SetEnabled(true);
        FileCreate[4]->SetEnabled(true);
        // The kinds at 1 to 3 need a table to work on and a folder that allows pasting; those at 0
        // and 4, enabled above, need neither.
        const bool selecting = !(flags & CRuleFolder::ActNoPaste) && inTable;
        for (int i = 1; i <= 3; ++i) FileCreate[i]->SetEnabled(selecting);
    }
    FolDelete->SetEnabled(!(flags & CRuleFolder::ActNoDelete));
    FolUp->SetEnabled(node->Parent() != nullptr);
}

// The common end of an edit. The nodes are refreshed before the host hears of the change, and
// expansion comes last: for a closed node that is the step that makes the new child's node. With a
// null node the whole tree is refreshed and nothing is expanded.
void TRuleTreeFrame::Changed(TTreeNode* node, CRuleFolder* folder, bool expand) {
    RefreshTreeView(node);
    if (OnUpdateFrame) OnUpdateFrame(folder);
    if (expand && node && !node->Expanded()) node->Expand(false);
}

void TRuleTreeFrame::FileCreate1Execute(TObject* Sender) {
    TTreeNode* node = TargetNode();
    CRuleFolder* target = TreeNodeDef(node);
    auto* action = dynamic_cast<TAction*>(Sender);
    if (!target || !action) return;
    if (!FolderCheckAccess(target, CRuleFolder::RightAddFolder)) {
        QvMessageBox(AnsiString("追加するアクセス権がありません。"), AnsiString("アクセス権なし"), QvMbOk, this);
        return;
    }
    int tag = 0;
    for (int i = 0; i < 7; ++i)
        if (FileCreate[i] == action) tag = i + 1;
    if (tag == 0) return;
    if (tag == 5 && QvMessageBox(AnsiString("最上位フォルダの直下に作成します。よろしいですか？"),
                                 AnsiString("作成の確認"), QvMbYesNo, this) != IDYES)
        return;
    CRuleFolder* parent = target;
    auto* folder = new CRuleFolder(target);
    folder->Type = tag - 2;
    if (tag == 1) folder->MaxSearch = 0;
    if (tag == 5) {
        folder->Name = target->Name + "のショートカット";
        folder->LinkPath = target->GetFullName(true);
        // A shortcut is made under the root while its LinkPath points to the chosen folder, so
        // parent and target differ from here on. The folder was constructed with target as its
        // parent and has to be given the new one.
        parent = root_ ? root_ : target;
        folder->Parent = parent;
    }
    parent->AddChild(folder);
    folder->UpdateCapInfoList();
    parent->ModCountPlus(1);
    // For a shortcut the chosen node is not the parent's, so the parent's node is looked up.
    TTreeNode* parentNode = parent == target ? node : FindNode(parent);
    Changed(parentNode, parent, true);
    // Works only after Changed has expanded the parent, because FindNode finds no child of a
    // closed node.
    SetRuleFolder(folder);
}

void TRuleTreeFrame::FolCopyExecute(TObject*) {
    CRuleFolder* folder = TreeNodeDef(TargetNode());
    if (!folder) return;
    // A clone is held, so later changes to the original, or its deletion, do not affect what is
    // pasted. Table name and path are taken from the original, as the clone has no parent.
    held_.reset(folder->Clone(nullptr));
    heldTable_ = folder->GetTableName();
    heldPath_ = folder->GetFullName(true);
    // A copy is not a move: with cut_ null, FolPasteExecute records no pair in pastedCuts_.
    cut_ = nullptr;
    // The selection has not changed, so the paste action must be updated here.
    SetEditEnabled();
}

void TRuleTreeFrame::FolCutExecute(TObject* Sender) { DeleteFolder(Sender); }

void TRuleTreeFrame::FolDeleteExecute(TObject* Sender) { DeleteFolder(Sender); }

// Deletes the target folder, for both cutting and deleting. The sender decides: FolCut first puts
// a clone aside for pasting, while any other sender refuses a folder outside a table that still
// has children.
void TRuleTreeFrame::DeleteFolder(TObject* Sender) {
    TTreeNode* node = TargetNode();
    CRuleFolder* folder = TreeNodeDef(node);
    if (!folder) return;
    if (!FolderCheckAccess(folder, CRuleFolder::RightDeleteFolder)) {
        QvMessageBox(AnsiString("削除するアクセス権がありません。"), AnsiString("アクセス権なし"), QvMbOk, this);
        return;
    }
    if (Sender == FolCut) {
        if (QvMessageBox(AnsiString("フォルダ ") + folder->Name + " を切り取ります。よろしいですか？", AnsiString("切り取りの確認"),
                         QvMbOkCancel, this) != AnswerOk)
            return;
        held_.reset(folder->Clone(nullptr));
        heldTable_ = folder->GetTableName();
        heldPath_ = folder->GetFullName(true);
        // Kept only to identify the folder when FolPasteExecute pairs it with its pasted clone.
        // The folder itself is deleted below, so it must not be read through this pointer.
        cut_ = folder;
    } else {
        if (folder->GetTableName().IsEmpty() && folder->Children.Count() > 0) {
            QvMessageBox(AnsiString("フォルダが空でないので削除できません。"), AnsiString("削除不可"), QvMbOk, this);
            return;
        }
        if (QvMessageBox(AnsiString("フォルダ ") + folder->Name + " を削除します。よろしいですか？", AnsiString("削除の確認"),
                         QvMbOkCancel, this) != AnswerOk)
            return;
    }
    // Read now because the log entry is written after the folder is gone. It stays empty for
    // anything but a table folder, and then nothing is logged.
    const AnsiString table = IsTableFolder(folder) ? folder->GetTableName() : AnsiString();
    CRuleFolder* parent = folder->Parent;
    if (!parent) {
        SetEditEnabled();
        return;
    }
    parent->ModCountPlus(1);
    TTreeNode* parentNode = node->Parent();
    // The folder's node goes first, so that nothing draws or reads the deleted folder.
    customDraw_ = false;
    node->Delete();
    const bool deleted = parent->DeleteChild(folder);
    // The original is still there, so a later paste must not count as its move; the held clone can
    // still be pasted as a copy.
    if (!deleted && cut_ == folder) cut_ = nullptr;
    if (deleted) {
        if (QvLog) QvLog->SetRuleFolder(parent);
        if (QvUser) QvUser->CheckAccTable();
        Changed(parentNode, parent, false);
        if (!table.IsEmpty()) FolderOperationLog("ログ", table, "表削除", AnsiString("表 ") + table + " を削除。");
    } else {
        // The node was removed before the attempt, so the refresh puts it back for the folder that
        // remains.
        RefreshTreeView(parentNode);
    }
    customDraw_ = true;
    SetEditEnabled();
}

// Puts the held folder below the target, as a clone or as a shortcut. held_ itself is never
// inserted, so it can be pasted again.
void TRuleTreeFrame::FolPasteExecute(TObject*) {
    TTreeNode* node = TargetNode();
    CRuleFolder* target = TreeNodeDef(node);
    if (!target || !held_) return;
    if (!FolderCheckAccess(target, CRuleFolder::RightAddFolder)) {
        QvMessageBox(AnsiString("追加するアクセス権がありません。"), AnsiString("アクセス権なし"), QvMbOk, this);
        return;
    }
    // A folder taken from a table cannot stand as such where there is no table. After a question
    // it becomes a shortcut to the path it was taken from.
    if (!heldTable_.IsEmpty() && target->GetTableName().IsEmpty()) {
        if (QvMessageBox(AnsiString("ショートカットとして貼り付けます。よろしいですか？"), AnsiString("貼り付けの確認"),
                         QvMbYesNo, this) != IDYES)
            return;
        auto* link = new CRuleFolder(target);
        link->Type = CRuleFolder::TypeLink;
        link->Name = held_->Name + "のショートカット";
        link->LinkPath = heldPath_;
        target->AddChild(link);
    } else {
        CRuleFolder* clone = held_->Clone(target);
        target->AddChild(clone);
        // Only the first clone pasted after a cut is paired with the old folder, as its new place.
        // cut_ is then cleared, so further pastes are plain copies.
        if (cut_) pastedCuts_.push_back({cut_, clone});
        cut_ = nullptr;
        const AnsiString table = clone->GetTableName();
        // A folder held from table T1 and pasted into T2 has its references changed from T1 to T2.
        // Within the same table, or with no table on either side, nothing is exchanged.
        if (!heldTable_.IsEmpty() && !table.IsEmpty() && heldTable_ != table) clone->ExchangeTableName(heldTable_, table);
        clone->UpdateCapInfoList();
    }
    target->ModCountPlus(1);
    Changed(node, target, true);
}

void TRuleTreeFrame::FolUpExecute(TObject*) {
    TTreeNode* node = TargetNode();
    // At the root there is no parent, and the selection stays.
    if (node && node->Parent()) TreeView1->SetSelected(node->Parent());
}

// ---- Drag and drop

int TRuleTreeFrame::DropPosition(int top, int bottom, int y) {
    // Splits the text's height into thirds. With top 100 and bottom 118 a third is 6: y up to 106
    // means before, 107 to 111 into, and 112 or more after.
    const int third = (bottom - top) / 3;
    if (y <= top + third) return CRuleFolder::DropBefore;
    if (y >= bottom - third) return CRuleFolder::DropAfter;
    return CRuleFolder::DropInto;
}

void TRuleTreeFrame::TreeView1DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                                       bool& Accept) {
    // No drop position is left once the pointer has gone, so the mark goes without any test of the
    // drop.
    if (State == dsDragLeave) {
        dropMark_->Clear();
        Accept = false;
        return;
    }
    Accept = FolderDragDrop(Sender, Source, X, Y, false);
}

// Judges a drop and, with perform set, carries it out. Only drags that start and end in this tree
// are accepted. The result says whether the drop is possible, or was done.
bool TRuleTreeFrame::FolderDragDrop(TObject* view, TObject* source, int x, int y, bool perform) {
    TControl* tree = TreeView1;
    // The source arrives either as the frame's drag object, which names its control, or as the
    // control itself.
    TControl* from = source == dragObject_.get() ? dragObject_->Control : dynamic_cast<TControl*>(source);
    if (dynamic_cast<TControl*>(view) != tree || from != tree) return false;
    TTreeNode* sourceNode = dragNode_ ? dragNode_ : TreeView1->Selected();
    TTreeNode* targetNode = TreeView1->GetNodeAt(x, y);
    if (!targetNode) {
        dropMark_->Clear();
        return false;
    }
    const QRect r = TTreeDropMark::TextRect(TreeView1, targetNode);
    // The bottom is computed because QRect::bottom() is one less than top plus height.
    const int position = DropPosition(r.top(), r.top() + r.height(), y);
    if (perform) dropMark_->Clear();
    else dropMark_->Mark(targetNode, position);
    CRuleFolder* sourceFolder = TreeNodeDef(sourceNode);
    CRuleFolder* targetFolder = TreeNodeDef(targetNode);
    if (!sourceFolder || !targetFolder) return false;
    CRuleFolder* refresh = nullptr;
    const bool copy = TFolderDragObject::CopyKeyHeld();
    // DropFolder has the last word. Without perform it is only asked whether the drop is allowed;
    // with perform it also reports through refresh which folder's nodes need updating.
    if (!targetFolder->DropFolder(sourceFolder, position, copy, perform, &refresh)) return false;
    if (perform) {
        // When no folder is reported, or it has no node, null makes RefreshTreeView start from the
        // root.
        TTreeNode* node = refresh ? FindNode(refresh) : nullptr;
        RefreshTreeView(node);
        if (OnUpdateFrame) OnUpdateFrame(refresh ? refresh : root_);
    }
    return true;
}

// The main window's folder tree panel: binding the two views, expanding a node through the expansion
// worker and its wait dialog, collapsing, the deletion of nodes, drawing, the mirror into the second view
// and the split and show commands. The rebuild after definitions changed is in MainFormTreeRebuild.cpp.
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/tree/FolderNodeDraw.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/TreeNodeData.h"
#include "app/tree/Tv1NodeList.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/FolExpandUnit.h"
#include "folders/workers/WorkerFlags.h"
#include "query/util/QvuText.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/Splitter.h"
#include "vcl/controls/StatusBar.h"

namespace {
// Height the second view opens with.
constexpr int kSplitHeight = 64;
}  // namespace

// Binds one set of handlers to both tree views, and the handlers tell the views apart by Sender.
// TreeView1 is the working tree whose nodes stand for run-time folders, while a node of TreeView2
// only points to a working node. An expand or collapse in TreeView2 is therefore carried out in
// TreeView1 and copied back by SyncTreeView. That copy overwrites most of TreeView2's handlers
// with TreeView1's, so a handler in its list has to suit both views.
void TFormMain::BuildTreePanel() {
    for (TTreeView* view : {TreeView1, TreeView2}) {
        view->OnExpanding = [this](TObject* s, TTreeNode* n, bool& allow) { TreeView1Expanding(s, n, allow); };
        view->OnExpanded = [this](TObject* s, TTreeNode* n) { TreeView1Expanded(s, n); };
        view->OnCollapsing = [this](TObject* s, TTreeNode* n, bool& allow) { TreeView1Collapsing(s, n, allow); };
        view->OnDeletion = [this](TObject* s, TTreeNode* n) { TreeView1Deletion(s, n); };
        view->OnCustomDrawItem = [this](TObject* s, TTreeNode* n, TCustomDrawState st, bool& d) {
            TreeView1CustomDrawItem(s, n, st, d);
        };
        view->DragMode = dmAutomatic;
    }
    ShowTreeView->SetChecked(true);
    SplitTreeView->OnExecute = [this](TObject*) { SplitTreeViewExecute(); };
    ShowTreeView->OnExecute = [this](TObject*) { ShowTreeViewExecute(); };
    Splitter3->OnMoved = [this](TObject*) { Splitter3Moved(); };
    UpdateSplitTreeView();
    BindTreeDrops();
    BindFolderNavigation();
    BindTreeHints();
    BindFileDrops();
    BindFolderCommands();
}

void TFormMain::ExpandProc1(CDbFolder* folder) { CDbFolder::ExpandProc(folder); }

// Leaves PluralFol and PluralFolList either both set or both null. They are set only for a
// definition flagged ActAllChildren, when a search base is found and GetRecs succeeds in filling
// the list.
void TFormMain::CheckPluralFol(CDbFolder* folder) {
    PluralFol = nullptr;
    PluralFolList.reset();
    CRuleFolder* definition = folder ? folder->RuleFolder : nullptr;
    if (!definition || !(definition->ActionFlags & CRuleFolder::ActAllChildren)) return;
    CDbFolder* base = TreeSearch.UpSearchBase ? TreeSearch.UpSearchBase(folder) : nullptr;
    if (!base || !TreeSearch.GetRecs) return;
    PluralFol = base;
    PluralFolList = std::make_unique<CStringsList>();
    if (!TreeSearch.GetRecs(base, PluralFolList.get())) {
        PluralFol = nullptr;
        PluralFolList.reset();
    }
}

void TFormMain::TreeView1Expanding(TObject* Sender, TTreeNode* Node, bool& AllowExpansion) {
    PrintLog("TreeView Expanding");
    // The second view opens the node it mirrors in the working tree and takes its children from there.
    if (Sender == TreeView2) {
        if (TTreeNode* mirrored = MirroredNode(Node)) {
            // Expanding the mirrored node runs this handler again with TreeView1 as Sender, and
            // that call loads the children. OnExpanded is off meanwhile, so the copy is made by
            // the explicit call below and not by TreeView1Expanded as well.
            TTVExpandedEvent expanded = TreeView1->OnExpanded;
            TreeView1->OnExpanded = nullptr;
            mirrored->Expand(false);
            SyncTreeView(TreeView1, TreeView2);
            TreeView1->OnExpanded = expanded;
        }
        return;
    }
    CDbFolder* folder = NodeFolder(Node);
    if (!folder) {
        AllowExpansion = false;
        return;
    }
    CTreeHandlerPark park(TreeView1, TreeView2, TreeBusy);
    CHourGlass hourglass;
    // The loop at the end adds a node for every child folder, so nodes left from an earlier
    // expansion would appear twice.
    Node->DeleteChildren();
    // The second view must not keep nodes that mirror the ones just deleted while the worker runs.
    SyncTreeView(TreeView1, TreeView2);
    // A notice left over from an earlier expansion must not be shown for this one.
    ExpandNotice = nullptr;
    // Unsigned ticks keep the differences right when the counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 32 ms.
    const uint32_t t0 = TickCount32();
    CheckPluralFol(folder);
    // The records collected by CheckPluralFol are tried first. A result of zero or less falls back
    // to the full expansion, run directly in command mode and through the wait dialog otherwise.
    if (folder->UpdateChildren_a(PluralFol, PluralFolList.get()) <= 0) {
        if (CommandMode) folder->UpdateChildren();
        else TFolExpandDlg::Expand(ExpandProc1, folder);
    }
    if (const char* notice = ExpandNotice.exchange(nullptr)) QvMessageBox(AnsiString(notice), "Talvenor", 0, this);
    const uint32_t t1 = TickCount32();
    const int count = folder->Children.Count();
    // With no children the expansion is refused and the expand button goes, so the node looks like
    // a leaf.
    if (count == 0) {
        AllowExpansion = false;
        Node->SetHasChildren(false);
    } else {
        Node->SetHasChildren(true);
        for (int i = 0; i < count; ++i) AddFolderNode(TreeView1->Items(), Node, folder->Children.Get(i));
    }
    const uint32_t t2 = TickCount32();
    StatusBar1->SetPanelText(1, CFormat("展開:%s  検索:%s(ミリ秒)  表示:%s(ミリ秒)", QvuCommaIntStr(count).c_str(),
                                        QvuCommaIntStr(static_cast<int>(t1 - t0)).c_str(),
                                        QvuCommaIntStr(static_cast<int>(t2 - t1)).c_str()));
}

void TFormMain::TreeView1Expanded(TObject*, TTreeNode*) { SyncTreeView(TreeView1, TreeView2); }

void TFormMain::TreeView1Collapsing(TObject* Sender, TTreeNode* Node, bool& AllowCollapse) {
    PrintLog("TreeView Collapsing");
    // An expansion or collapse still running holds on to its node, and a collapse now could delete
    // it.
    if (TreeBusy) {
        AllowCollapse = false;
        return;
    }
    if (Sender == TreeView2) {
        // As in expanding, the real work is done by the nested call for TreeView1, which also
        // syncs the second view.
        if (TTreeNode* mirrored = MirroredNode(Node)) {
            TTVExpandedEvent collapsed = TreeView1->OnCollapsed;
            TreeView1->OnCollapsed = nullptr;
            mirrored->Collapse(false);
            TreeView1->OnCollapsed = collapsed;
        }
        return;
    }
    CDbFolder* folder = NodeFolder(Node);
    if (!folder) return;
    CTreeHandlerPark park(TreeView1, TreeView2, TreeBusy);
    TTreeNode* selected = TreeView1->Selected();
    // Deleting the nodes drops every reference to them (TreeView1Deletion); a selection inside the
    // subtree moves up to the collapsed node.
    Node->DeleteChildren();
    // Counted before the run-time children are deleted below: a folder that had 3 children keeps
    // its expand button and can be opened again.
    Node->SetHasChildren(folder->Children.Count() > 0);
    // Cleared before the folders go, so that it cannot point to a deleted one.
    PreFolder = nullptr;
    // Comes after the nodes are deleted, because TreeView1Deletion still reads the folder of a
    // node being deleted.
    folder->DeleteChildren();
    SyncTreeView(TreeView1, TreeView2);
    TTreeNode* now = TreeView1->Selected();
    // The selection is reported only if deleting the subtree really moved it.
    if (now != selected && TreeSearch.SelectionCore) TreeSearch.SelectionCore(now);
}

void TFormMain::TreeView1Deletion(TObject* Sender, TTreeNode* Node) {
    TTreeNode* node = Sender == TreeView2 ? MirroredNode(Node) : Node;
    if (!node) return;
    // ListEnd needs the node's folder, so it is called before the reference is dropped.
    if (node == ListedTreeNode) {
        if (CDbFolder* folder = NodeFolder(node))
            if (TreeSearch.ListEnd) TreeSearch.ListEnd(folder->GetDbFolder());
        ListedTreeNode = nullptr;
    }
    if (node == PopupTreeNode) PopupTreeNode = nullptr;
    if (node == DragTreeNode) DragTreeNode = nullptr;
    // PluralFol is a folder and not a node, hence the comparison through NodeFolder. The list goes
    // with it to keep the pair consistent.
    if (PluralFol && NodeFolder(node) == PluralFol) {
        PluralFol = nullptr;
        PluralFolList.reset();
    }
    if (Tv1NodeList->Delete(node) >= 0) PrintLog("Tv1NodeListより削除 ノード名=%s", node->Text().c_str());
}

void TFormMain::TreeView1CustomDrawItem(TObject* Sender, TTreeNode* Node, TCustomDrawState State, bool&) {
    auto* view = dynamic_cast<TTreeView*>(Sender);
    // A node of the second view holds a working node in Data, not a folder, so its definition is
    // looked up through that node.
    TTreeNode* node = Sender == TreeView2 ? MirroredNode(Node) : Node;
    DrawFolderNode(view, NodeRuleFolder(node), State);
}

void TFormMain::SyncTreeView(TTreeView* source, TTreeView* target) {
    // 1. The target's handlers are off while it changes; 3. it gets the source's back.
    target->OnDragDrop = nullptr;
    target->OnDragOver = nullptr;
    target->OnStartDrag = nullptr;
    target->OnChange = nullptr;
    target->OnCollapsed = nullptr;
    target->OnCollapsing = nullptr;
    target->OnDeletion = nullptr;
    target->OnExpanded = nullptr;
    target->OnExpanding = nullptr;
    // The destructor also covers the early return and exceptions. It copies what the source has at
    // that moment, null handlers included, and not what the target had before.
    struct Restore {
        TTreeView* source;
        TTreeView* target;
        ~Restore() {
            target->OnDragDrop = source->OnDragDrop;
            target->OnDragOver = source->OnDragOver;
            target->OnStartDrag = source->OnStartDrag;
            target->OnChange = source->OnChange;
            target->OnCollapsed = source->OnCollapsed;
            target->OnCollapsing = source->OnCollapsing;
            target->OnDeletion = source->OnDeletion;
            target->OnExpanded = source->OnExpanded;
            target->OnExpanding = source->OnExpanding;
        }
    } restore{source, target};
    // The target's nodes may mirror nodes the source has deleted: they let go before anything can draw them.
    ForgetNodeData(target);
    // 2.
    TTreeNode* sourceRoot = source->Items()->GetFirstNode();
    // A height of zero means the second view is closed. It is emptied instead of kept up to date,
    // and SplitTreeViewExecute fills it on opening.
    if (target->Height() <= 0 || !sourceRoot) {
        target->Items()->Clear();
        return;
    }
    // The top item is remembered by its place, since the mirror may delete the node itself.
    std::vector<int> topPlace;
    // Indexes are stored from the root down: the third child of the root's second child gives 0,
    // 1, 2.
    for (TTreeNode* n = target->TopItem(); n; n = n->Parent()) topPlace.insert(topPlace.begin(), n->Index());
    target->Items()->BeginUpdate();
    TTreeNode* targetRoot = target->Items()->GetFirstNode();
    if (!targetRoot) targetRoot = target->Items()->Add(nullptr, sourceRoot->Text());
    SyncTreeNode(source, sourceRoot, target, targetRoot);
    // Only the first root is mirrored, so a path must start with 0. The path 0, 1, 2 is followed
    // through Item(1) and Item(2); if an index no longer exists, top becomes null and the scroll
    // position is not set.
    TTreeNode* top = topPlace.empty() || topPlace[0] != 0 ? nullptr : targetRoot;
    for (size_t i = 1; top && i < topPlace.size(); ++i)
        top = topPlace[i] < top->Count() ? top->Item(topPlace[i]) : nullptr;
    if (top) target->SetTopItem(top);
    target->Items()->EndUpdate();
}

// Makes t a copy of s and recurses only into expanded nodes, reusing existing target nodes by
// position.
void TFormMain::SyncTreeNode(TTreeView* sourceView, TTreeNode* s, TTreeView* targetView, TTreeNode* t) {
    if (!s->Expanded()) t->DeleteChildren();
    t->SetText(s->Text());
    t->SetImageIndex(s->ImageIndex());
    t->SetSelectedIndex(s->SelectedIndex());
    // Set explicitly, since a collapsed node is mirrored without children but still needs its
    // expand button.
    t->SetHasChildren(s->HasChildren());
    t->Data = s;
    if (sourceView->Selected() == s) targetView->SetSelected(t);
    if (s->Expanded()) {
        for (int i = 0; i < s->Count(); ++i) {
            // A blank node is added and filled by the recursive call. With 5 source and 3 target
            // children two are added; in the opposite case the loop below removes the last two.
            if (i >= t->Count()) targetView->Items()->AddChild(t, AnsiString());
            SyncTreeNode(sourceView, s->Item(i), targetView, t->Item(i));
        }
        while (t->Count() > s->Count()) t->Item(t->Count() - 1)->Delete();
    }
    // Done after the children are in place, because a node without children cannot expand.
    if (t->Expanded() != s->Expanded()) {
        if (s->Expanded()) t->Expand(false);
        else t->Collapse(false);
    }
}

void TFormMain::SplitTreeViewExecute() {
    if (TreeView2->Height() <= 0) {
        // The height is set before the sync, which would only clear a view of zero height.
        TreeView2->SetHeight(kSplitHeight);
        SyncTreeView(TreeView1, TreeView2);
    }
    UpdateSplitTreeView();
}

void TFormMain::ShowTreeViewExecute() {
    ShowTreeView->SetChecked(!ShowTreeView->Checked());
    Panel1->SetVisible(ShowTreeView->Checked());
}

// The split command only opens the second view, so it is enabled just while that view is closed.
void TFormMain::UpdateSplitTreeView() { SplitTreeView->SetEnabled(TreeView2->Height() <= 0); }

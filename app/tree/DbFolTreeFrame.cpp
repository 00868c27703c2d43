// The read-only folder tree of the folder pickers.
#include "app/tree/DbFolTreeFrame.h"

#include <vector>

#include <QMouseEvent>

#include "app/boxes/QvMessageBox.h"
#include "app/tree/EventTap.h"
#include "app/tree/FolderNodeDraw.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/TreeNodeData.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/FolExpandUnit.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/StringList.h"

namespace {
// Copies the children of an expanded source node below copy, and on below each expanded child.
void CopyExpanded(TTreeView* target, TTreeNode* source, TTreeNode* copy) {
    for (int i = 0; i < source->Count(); ++i) {
        TTreeNode* child = source->Item(i);
        CDbFolder* folder = NodeFolder(child);
        // A node without a folder is left out together with everything below it.
        if (!folder) continue;
        TTreeNode* node = target->Items()->AddChildObject(copy, child->Text(), folder);
        // The copy is expanded only once it has a child. SetTreeView has detached OnExpanding by
        // then; otherwise the handler would delete the nodes just copied.
        copy->Expand(false);
        // A collapsed child gets the mark but no nodes of its own; TreeView1Expanding makes them
        // when the user opens it.
        node->SetHasChildren(child->HasChildren());
        node->SetImageIndex(folder->GetImageIndex(false));
        node->SetSelectedIndex(folder->GetImageIndex(true));
        if (child->Expanded()) CopyExpanded(target, child, node);
    }
}
}  // namespace

TDbFolTreeFrame::TDbFolTreeFrame(QWidget* owner) : TRuleTreeFrame(owner) {
    MakeReadOnly();
    TreeView1->OnChange = [this](TObject* s, TTreeNode* n) { TreeView1Change(s, n); };
    TreeView1->OnCollapsed = [this](TObject* s, TTreeNode* n) { TreeView1Collapsed(s, n); };
    TreeView1->OnCustomDrawItem = [this](TObject* s, TTreeNode* n, TCustomDrawState st, bool& d) {
        TreeView1CustomDrawItem(s, n, st, d);
    };
    AttachExpansion(true);
    // The choice does not follow the mouse while its left button is held: a press that moves on (a drag,
    // which this tree refuses) leaves the node chosen where it was pressed.
    auto* tap = new CEventTap(this, [](QObject*, QEvent* e) {
        // Qt reports no single button for a move event, so the set of held buttons is tested.
        return e->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton);
    });
    tap->Watch(TreeView1->viewport());
}

void TDbFolTreeFrame::AttachExpansion(bool on) {
    TreeView1->OnExpanding = nullptr;
    if (on) TreeView1->OnExpanding = [this](TObject* s, TTreeNode* n, bool& a) { TreeView1Expanding(s, n, a); };
}

// Being static, it can be handed to TFolExpandDlg::Expand as a plain function.
void TDbFolTreeFrame::ExpandProc1(CDbFolder* folder) { CDbFolder::ExpandProc(folder); }

void TDbFolTreeFrame::SetTreeView(TTreeView* view) {
    // 1.
    TakeLookOf(view);
    // 2.
    TTreeNode* source = view->Items()->GetFirstNode();
    CDbFolder* folder = NodeFolder(source);
    if (!folder) return;
    // Expanding the copied nodes must not run TreeView1Expanding, which would rebuild them from
    // the folders. The early return above comes before this, so the handler is never left
    // detached.
    AttachExpansion(false);
    TTreeNode* root = TreeView1->Items()->AddObject(nullptr, source->Text(), folder);
    root->SetHasChildren(source->HasChildren());
    root->SetImageIndex(folder->GetImageIndex(false));
    root->SetSelectedIndex(folder->GetImageIndex(true));
    if (source->Expanded()) CopyExpanded(TreeView1, source, root);
    AttachExpansion(true);
}

void TDbFolTreeFrame::TreeView1Expanding(TObject*, TTreeNode* Node, bool& AllowExpansion) {
    // 1.
    CDbFolder* folder = NodeFolder(Node);
    if (!folder) {
        AllowExpansion = false;
        return;
    }
    // 2 and 6. The handlers come back and the cursor goes however the expansion ends.
    struct Detach {
        TTreeView* view;
        TTVChangedEvent change;
        TTVExpandingEvent expanding;
        // Runs on each return after this point, including the one for a folder without children.
        ~Detach() {
            view->OnChange = change;
            view->OnExpanding = expanding;
        }
    } detach{TreeView1, TreeView1->OnChange, TreeView1->OnExpanding};
    // Deleting and adding nodes can move the selection, and that must not be reported as a choice
    // of the user.
    TreeView1->OnChange = nullptr;
    TreeView1->OnExpanding = nullptr;
    CHourGlass hourglass;
    // The nodes are rebuilt from folder->Children each time, so any left from before would appear
    // twice.
    Node->DeleteChildren();
    // Clears a notice left by an earlier expansion, so that the one shown below belongs to this
    // folder.
    ExpandNotice = nullptr;
    // 3. Children the main window made already are shown as they are.
    if (folder->Children.Count() == 0 && folder->UpdateChildren_a(nullptr, nullptr) <= 0)
        TFolExpandDlg::Expand(ExpandProc1, folder);
    // 4.
    if (const char* notice = ExpandNotice.exchange(nullptr)) QvMessageBox(AnsiString(notice), "Talvenor", 0, this);
    // 5.
    if (folder->Children.Count() == 0) {
        // Nothing was found to show, so the expansion is refused and the node loses its expand
        // mark.
        AllowExpansion = false;
        Node->SetHasChildren(false);
        return;
    }
    for (int i = 0; i < folder->Children.Count(); ++i)
        AddFolderNode(TreeView1->Items(), Node, folder->Children.Get(i));
}

void TDbFolTreeFrame::TreeView1Collapsed(TObject*, TTreeNode* Node) {
    // The run-time children stay: they belong to the main window's tree.
    Node->DeleteChildren();
    // With its nodes gone, the mark has to come from the folder's own children, or the node could
    // not be opened again.
    if (CDbFolder* folder = NodeFolder(Node)) Node->SetHasChildren(folder->Children.Count() > 0);
}

void TDbFolTreeFrame::TreeView1Change(TObject* Sender, TTreeNode* Node) {
    AnsiString text;
    std::vector<TTreeNode*> chain;
    // Walking up and inserting at the front puts the root first: node B under root A gives "/A/B".
    // A null node gives an empty text.
    for (TTreeNode* n = Node; n; n = n->Parent()) chain.insert(chain.begin(), n);
    for (TTreeNode* n : chain) text += "/" + n->Text();
    Text = text;
    // Text is set first, so the listener already finds the new path.
    if (OnChangeFrame) OnChangeFrame(Sender, Node);
}

void TDbFolTreeFrame::TreeView1CustomDrawItem(TObject*, TTreeNode* Node, TCustomDrawState State, bool&) {
    DrawFolderNode(TreeView1, NodeRuleFolder(Node), State);
}

AnsiString TDbFolTreeFrame::GetSelectedFullName() {
    TStringList lines;
    // Each parent goes in front of its child, which gives the order from the root down that
    // SelectNode reads.
    for (TTreeNode* n = TreeView1->Selected(); n; n = n->Parent()) lines.Insert(0, n->Text());
    return lines.Count() ? lines.Text() : AnsiString();
}

void TDbFolTreeFrame::SelectNode(const AnsiString& path) {
    // 1.
    TStringList all;
    all.SetText(path);
    std::vector<AnsiString> names;
    // Blank lines are dropped, so a line break at the end of the path adds no name.
    for (int i = 0; i < all.Count(); ++i)
        if (!all[i].IsEmpty()) names.push_back(all[i]);
    if (names.empty()) return;
    // 2.
    TTreeNode* node = TreeView1->Items()->GetFirstNode();
    // The first name has to be the root itself; the loop below starts from the second.
    if (!node || node->Text() != names[0]) return;
    // 3. The last child of each name is taken.
    for (size_t k = 1; k < names.size(); ++k) {
        // Child nodes may not exist until the node is expanded, so this must come before they are
        // counted. It opens one level only.
        node->Expand(false);
        TTreeNode* found = nullptr;
        // Scanning backwards finds the last match first: among X, Y, X it takes index 2.
        for (int i = node->Count() - 1; i >= 0 && !found; --i)
            if (node->Item(i)->Text() == names[k]) found = node->Item(i);
        // The selection stays as it was, though the nodes opened on the way remain open.
        if (!found) return;
        node = found;
    }
    // 4.
    TreeView1->SetSelected(node);
}

// Folder selection in the tree: which folders a change of TreeView1's selection lists (one folder; folders
// of one table added with Ctrl or a Shift range; the children of a folder listed as a union), the selected
// folder's view actions, the window's title, and the two path texts of a tree node.
#include <QApplication>
#include <QCursor>

#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/TreeNodeData.h"
#include "app/tree/Tv1NodeList.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "summary/search/DerivedSearch.h"
#include "summary/search/SumColSearch.h"
#include "vcl/Application.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/ListViewRecids.h"

namespace {
// The table a node's folder searches; empty without one.
AnsiString NodeTable(TTreeNode* node) {
    CDbFolder* folder = NodeFolder(node);
    folder = folder ? folder->GetDbFolder() : nullptr;
    return folder && folder->RuleFolder ? folder->RuleFolder->GetTableName() : AnsiString();
}

// The tab a folder's view action (0xf0000 field) shows; -1 leaves the tab as it is.
int ActionTab(uint32_t view) {
    switch (view) {
    case 0x10000:
    case 0x20000: return 0;
    case 0x30000:
    case 0x40000: return 1;
    case 0x50000: return 2;
    case 0x80000:
    case 0x90000: return 3;
    default: return -1;
    }
}
}  // namespace

UnicodeString TFormMain::GetTreeNodePath(TTreeNode* Node) {
    AnsiString path;
    for (TTreeNode* n = Node; n; n = n->Parent()) path = n->Text() + "\t" + path;
    return Cp932ToUtf16(path);
}

AnsiString TFormMain::GetTreeNodeTitle(TTreeNode* Node) {
    AnsiString title;
    for (TTreeNode* n = Node; n; n = n->Parent()) title = "/" + n->Text() + title;
    CRuleFolder* def = NodeRuleFolder(Node);
    if (def && def->Type == CRuleFolder::TypeLink) title += "【" + def->LinkPath + "】";
    return title;
}

void TFormMain::TreeNodeChange(TTreeNode* Node) {
    SetCaption(Node ? BaseCaption + " - " + GetTreeNodeTitle(Node) : BaseCaption);
    Tv1NodeList->check_and_add(Node);
    SyncTreeView(TreeView1, TreeView2);
    RefreshListView(Node, false);
}

void TFormMain::TreeView1Change_a(TObject*, TTreeNode* Node, CRuleFolder* ActionFolder, bool ClearListing,
                                  bool AddToListing) {
    // Rows left pending by the search before are taken first: an added folder joins them.
    FinishPendingFetch();
    // 1.
    IncSearch = false;
    if (ClearListing) {
        Tv1NodeList->reset();
        HitCount = 0;
        TreeNodeChange(nullptr);
        return;
    }
    // 2. Outside comparison mode only folders of the listed folder's table are added.
    bool adding = AddToListing;
    if (adding && !CmpSumMode) adding = ListedTreeNode && NodeTable(ListedTreeNode) == NodeTable(Node);
    if (adding) {
        // 3.
        const int before = Tv1NodeList->Count();
        Tv1NodeList->check_and_add(Node);
        if (Tv1NodeList->Count() == before) return;
        IncSearch = before >= 1;
        PreFolder = nullptr;
        PreResultList.reset();
        PreResultCaps = nullptr;
    } else {
        // 4. The shown rows are kept for narrowing the next folder from them.
        if (!PreFolder) {
            if (CDbFolder* pre = GetPreFolder()) {
                PreFolder = pre;
                PreResultList = std::move(ResultList);
                PreResultCaps = ResultCaps;
                ResultList = std::make_unique<CStringsList>();
                ResultCaps = nullptr;
            }
        }
        Tv1NodeList->reset();
        HitCount = 0;
        if (!PreFolder) {
            PreResultList.reset();
            PreResultCaps = nullptr;
        }
    }
    // 5. The view actions of the clicked folder.
    if (ActionFolder) {
        ListedTreeNodeReset();
        const uint32_t orient = ActionFolder->SearchAction(CRuleFolder::ActOrientMask);
        const uint32_t view = ActionFolder->SearchAction(CRuleFolder::ActViewMask);
        bool exchange = ExchColRow;
        if (orient == 0x200000) exchange = true;
        if (orient == 0x100000) exchange = false;
        if (view == 0x20000 || view == 0x40000) exchange = false;
        const int tab = ActionTab(view);
        SumMod->SetCrossNum(ActionFolder->CrossNum);
        // The folder's cross summary: A, or B with the definition's second form; both bits keep the mode.
        uint32_t crossForm = 0;
        const uint32_t cross = ActionFolder->SearchAction(CRuleFolder::ActCrossMask, &crossForm);
        if (cross == 0x10000000u) SumMod->SetFlagCross((crossForm & CRuleFolder::EditCrossB) ? 2 : 1);
        if (cross == 0x20000000u) SumMod->SetFlagCross(0);
        // The cross buttons and their menu twins show the folder's choice; the views follow them.
        OpeCross->SetChecked(SumMod->GetFlagCross() == 1);
        OpeCrossMenu->SetChecked(OpeCross->Checked());
        OpeCrossRev->SetChecked(SumMod->GetFlagCross() == 2);
        OpeCrossRevMenu->SetChecked(OpeCrossRev->Checked());
        // The ratio display: the views 0x60000, 0x70000, 0xa0000 and 0xb0000 switch it on, once when the
        // folder carries the view itself (its own field is cleared); then the ratio field decides: 0x80000000
        // off, 0x40000000 on, both bits as it stands.
        bool ratio = OpeRatio->Checked();
        if (view == 0x60000 || view == 0x70000 || view == 0xa0000 || view == 0xb0000) {
            ratio = true;
            if ((ActionFolder->ActionFlags & CRuleFolder::ActViewMask) == view)
                ActionFolder->ActionFlags &= ~CRuleFolder::ActViewMask;
        }
        const uint32_t ratioField = ActionFolder->SearchAction(CRuleFolder::ActRatioMask);
        if (ratioField == 0x80000000u) ratio = false;
        if (ratioField == 0x40000000u) ratio = true;
        OpeRatio->SetChecked(ratio);
        OpeRatioMenu->SetChecked(ratio);
        // The summary's arrangement follows the folder's own choice of either column display.
        OpeArrangeSumWay->SetChecked((ActionFolder->EditMask & CRuleFolder::EditSumByWay) != 0);
        OpeArrangeSumCol->SetChecked((ActionFolder->EditMask & CRuleFolder::EditSumByColumn) != 0);
        const bool tabChanged = tab >= 0 && tab != TabControl1->TabIndex();
        const bool exchangeChanged = exchange != ExchColRow;
        ExchColRow = exchange;
        if (tabChanged) {
            TabControl1->SetTabIndex(tab);
            if (CurTab != tab) TabControl1Change();
        } else if (exchangeChanged) {
            SetListViewData();
        }
    }
    // 6.
    TreeNodeChange(Node);
    IncSearch = false;
}

void TFormMain::TreeView1Change(TObject* Sender, TTreeNode* Node) {
    PrintLog("TreeView Change");
    // 1. The second tree only selects the node it mirrors.
    if (Sender == TreeView2) {
        if (TTreeNode* mirrored = MirroredNode(Node)) TreeView1->SetSelected(mirrored);
        return;
    }
    // The selection before this change: the start of a Shift range.
    TTreeNode* before = ChangingNode;
    ChangingNode = Node;
    // 2.
    CTreeHandlerPark parked(TreeView1, TreeView2, TreeBusy);
    // 3.
    CDbFolder* nodeFolder = NodeFolder(Node);
    CDbFolder* resolved = nodeFolder ? nodeFolder->GetDbFolder() : nullptr;
    CRuleFolder* F = resolved ? resolved->RuleFolder : nullptr;
    if (F && F->ActionFlags == 0xffffffffu) F = nullptr;
    const bool shortcut = nodeFolder && resolved != nodeFolder;
    // 4. Ctrl and Shift count when the pointer is over the tree. A press of the mouse is what selects in
    // this window layer, so a pressed left button is the plain click itself.
    bool ctrl = false, shift = false;
    if (!CommandMode && TreeView1->rect().contains(TreeView1->mapFromGlobal(QCursor::pos()))) {
        const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
        ctrl = keys & Qt::ControlModifier;
        shift = keys & Qt::ShiftModifier;
    }
    // 5.
    CRuleFolder* action = !ctrl && !shift ? F : nullptr;
    // 6. The union of the children.
    if (F && (F->ActionFlags & CRuleFolder::ActAllChildren) && !shortcut && Node->HasChildren()) {
        if (Node->Expanded()) {
            CheckPluralFol(resolved);
        } else {
            TreeView1->OnExpanding = parked.Expanding();
            Node->Expand(false);
            TreeView1->OnExpanding = nullptr;
        }
        bool alone = Node->Count() == 0;
        if (Node->Count() > SearchMaxExpand) {
            if (!CommandMode) QvMessageBox(CFormat("下位のフォルダ数が %d を超えています。", SearchMaxExpand), "注意", 0, this);
            alone = true;
        }
        if (!alone) {
            int stoppedAt = -1;
            for (int i = 0; i < Node->Count(); ++i) {
                SearchStopped = false;
                TreeView1Change_a(Sender, Node->Item(i), action, false, i > 0);
                if (OpeContinue->Enabled() || SearchStopped) {
                    stoppedAt = i;
                    break;
                }
            }
            const int last = stoppedAt < 0 ? Node->Count() - 1 : std::max(0, stoppedAt - 1);
            TreeView1->SetSelected(Node->Item(last));
            ChangingNode = Node->Item(last);
            SyncTreeView(TreeView1, TreeView2);
            TreeView1->viewport()->update();
        }
        PluralFol = nullptr;
        PluralFolList.reset();
        if (!alone) return;
    }
    // 7. A Shift range among siblings: from the one after the node selected before to the clicked one.
    TTreeNode* parent = Node ? Node->Parent() : nullptr;
    int from = -1;
    if (shift && F && !F->GetTableName().IsEmpty() && F->GetClassNameW() != "table" && parent && before != Node)
        for (int i = 0; i < parent->Count(); ++i)
            if (parent->Item(i) == before) from = i;
    if (from >= 0) {
        const int to = Node->Index();
        const int step = to > from ? 1 : -1;
        for (int i = from + step;; i += step) {
            TTreeNode* sibling = parent->Item(i);
            if (Tv1NodeList->IndexOf(sibling) < 0) {
                SearchStopped = false;
                TreeView1Change_a(Sender, sibling, nullptr, false, true);
                if (OpeContinue->Enabled() || SearchStopped) break;
            }
            if (i == to) break;
        }
        SyncTreeView(TreeView1, TreeView2);
        TreeView1->viewport()->update();
        return;
    }
    // 8.
    TreeView1Change_a(Sender, Node, action, false, ctrl);
    AddFolHistory(Node);
    // 9. A folder that shows its records or its summary as a card opens the card; the chart card once the
    // chart has been drawn.
    if (action) {
        const uint32_t own = action->ActionFlags & CRuleFolder::ActViewMask;
        if (own == 0x90000) Application->ProcessMessages();
        if (own == 0x20000 || own == 0x40000 || own == 0x90000) OpeCardExecute();
    }
}

void TFormMain::BindFolderSelection() {
    for (TTreeView* view : {TreeView1, TreeView2})
        view->OnChange = [this](TObject* s, TTreeNode* n) { TreeView1Change(s, n); };
    // A plain click on the selected node changes no selection: when folders were listed together with it,
    // the click lists it alone, as a click on any other node would.
    TreeView1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
        DragTreeNode = TreeView1->GetNodeAt(x, y);
        PrintLog("    DragNode=%s", DragTreeNode ? DragTreeNode->Text().c_str() : "NULL");
        if (button != mbLeft || shift.Contains(ssCtrl) || shift.Contains(ssShift)) return;
        TTreeNode* node = TreeView1->GetNodeAt(x, y);
        if (node && node == TreeView1->Selected() && Tv1NodeList->Count() > 1) TreeView1Change(TreeView1, node);
    };
    OpeContinue->OnExecute = [this](TObject*) { OpeContinueExecute(); };
    TreeSearch.ListEnd = [](CDbFolder* folder) { folder->ListEnd(); };
    TreeSearch.SelectionCore = [this](TTreeNode* node) {
        TreeView1Change_a(TreeView1, node, NodeRuleFolder(node), false, false);
    };
    TreeSearch.RefreshResult = [this] {
        // A summary being saved as a table keeps its listing while the tree shows the new table.
        if (SCapSaveSumTag == 789) return;
        if (TTreeNode* node = TreeView1->Selected()) {
            ListedTreeNodeClear();
            HitCount = 0;
            // The listed folders went with a deleted subtree: the selected folder is what is listed now,
            // never the whole table of an empty set.
            if (Tv1NodeList->Count() == 0) Tv1NodeList->check_and_add(node);
            RefreshListView(node, false);
        }
    };
    TreeSearch.ListedFolderGone = [this] { OpeContinue->SetEnabled(false); };
    // Folders whose path uses summary columns are searched through the summaries of the folders above.
    InstallDerivedSearch();
    NewSearchRecids = [](CCapInfoList* caps) -> std::unique_ptr<CRecidRegistry> {
        auto recids = std::make_unique<CListViewRecids>();
        recids->SetCaps(caps);
        return recids;
    };
    TreeSearch.UpSearchBase = [](CDbFolder* folder) { return UpSearchBase(folder); };
    TreeSearch.GetRecs = [](CDbFolder* folder, CStringsList* rows) { return GetRecs(folder, rows); };
}

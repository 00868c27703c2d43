// The rebuild of the folder tree after definitions changed: nodes are reused wherever a child keeps its
// name, so that expansion, selection and the listed folder survive wherever their definition does.
#include <unordered_map>
#include <vector>

#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "editors/diagram/FlowBox.h"
#include "editors/folders/FolCreateDlg.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/NoSearchRefresh.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/KeptFocus.h"
#include "app/views/KeptSelection.h"
#include "app/tree/Tv1NodeList.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/FolExpandUnit.h"
#include "folders/workers/WorkerFlags.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
#include "views/StringGridEx.h"

namespace {
// The definitions the child nodes stood for while their run-time folders are being replaced. The nodes
// carry no data meanwhile, so nothing can reach the folders that the new expansion deletes.
using TNodeDefinitions = std::unordered_map<TTreeNode*, CRuleFolder*>;

// Detach pass: below node, expanded children first, every node gives up its folder for its definition; the
// listed node ends its folder's listing and is forgotten.
void RemakeTreeNode_a1(TFormMain& form, TTreeNode* node, TNodeDefinitions& definitions) {
    for (int i = 0; i < node->Count(); ++i) {
        TTreeNode* child = node->Item(i);
        if (child->Expanded()) RemakeTreeNode_a1(form, child, definitions);
        CDbFolder* folder = NodeFolder(child);
        if (child == form.ListedTreeNode) {
            if (folder && form.TreeSearch.ListEnd) form.TreeSearch.ListEnd(folder->GetDbFolder());
            form.ListedTreeNode = nullptr;
        }
        definitions[child] = folder ? folder->RuleFolder : nullptr;
        child->Data = nullptr;
    }
}

// Whether folder lies below top (top itself excluded).
bool FolderBelow(const CDbFolder* folder, const CDbFolder* top) {
    for (const CDbFolder* f = folder ? folder->Parent : nullptr; f; f = f->Parent)
        if (f == top) return true;
    return false;
}

// The run-time folders below top are about to be made anew and the old ones freed: the window lets go of
// those it keeps between commands (the narrowing source with its rows, the base of a combined enumeration,
// the folder of the last pop-up, a listing waiting for its fetch), so that no later search or command reads
// a freed folder.
void ForgetFoldersBelow(TFormMain& form, const CDbFolder* top) {
    if (!top) return;
    if (FolderBelow(form.PreFolder, top)) {
        form.PreFolder = nullptr;
        form.PreResultList.reset();
        form.PreResultCaps = nullptr;
    }
    if (FolderBelow(form.PluralFol, top)) {
        form.PluralFol = nullptr;
        form.PluralFolList.reset();
    }
    if (FolderBelow(form.PopupFolder, top)) form.PopupFolder = nullptr;
    if (FolderBelow(form.PendingFetch.Folder, top)) form.PendingFetch = TFormMain::TPendingFetch{};
}

// Makes a folder's children as an expansion does, from memory first, else on the expansion worker (also
// in command mode), and shows the enumeration's notice unless the user was told already: a node that held
// as many children as an enumeration lists stopped at that limit before, and the expansion said so then.
void MakeChildren(TFormMain& form, CDbFolder* folder, bool toldBefore) {
    ExpandNotice = nullptr;
    if (folder->UpdateChildren_a(nullptr, nullptr) <= 0) TFolExpandDlg::Expand(TFormMain::ExpandProc1, folder);
    const char* notice = ExpandNotice.exchange(nullptr);
    if (notice && !toldBefore) QvMessageBox(AnsiString(notice), "Talvenor", 0, &form);
}

// Rebuild pass of node n: its folder makes its children again, and each child folder takes the node of
// the same name (the one of the same definition first, else the last of that name) or a new one.
void RemakeTreeNode_a2(TFormMain& form, TTreeNode* n, TNodeDefinitions& definitions) {
    std::vector<TTreeNode*> candidates;
    for (int i = 0; i < n->Count(); ++i) candidates.push_back(n->Item(i));
    std::vector<std::pair<CDbFolder*, TTreeNode*>> placed;
    if (CDbFolder* folder = NodeFolder(n)) {
        TTVExpandingEvent expanding = form.TreeView1->OnExpanding;
        form.TreeView1->OnExpanding = nullptr;
        MakeChildren(form, folder, n->Count() >= CRuleFolder::MaxEnumValues);
        form.TreeView1->OnExpanding = expanding;
        for (int i = 0; i < folder->Children.Count(); ++i) {
            CDbFolder* child = folder->Children.Get(i);
            if (!MayShowFolder(child)) continue;
            auto taken = candidates.end();
            for (auto it = candidates.begin(); it != candidates.end(); ++it) {
                CRuleFolder* definition = definitions.count(*it) ? definitions[*it] : nullptr;
                if (!definition || (*it)->Text() != child->Name) continue;
                taken = it;
                if (definition == child->RuleFolder) break;
            }
            TTreeNode* node;
            if (taken != candidates.end()) {
                node = *taken;
                candidates.erase(taken);
            } else {
                node = form.TreeView1->Items()->AddChild(n, child->Name);
            }
            SetFolderNodeLook(node, child);
            placed.emplace_back(child, node);
        }
    }
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        (*it)->Data = nullptr;
        form.NodeDelete(*it);
    }
    for (size_t place = 0; place < placed.size(); ++place) {
        auto [child, node] = placed[place];
        node->Data = child;
        if (node->Index() != static_cast<int>(place)) node->MoveTo(static_cast<int>(place));
        if (node->Expanded()) RemakeTreeNode_a2(form, node, definitions);
    }
}
// The way from the root to a node: each node's definition and text.
using TNodeWay = std::vector<std::pair<CRuleFolder*, AnsiString>>;

TNodeWay WayTo(TTreeNode* node) {
    TNodeWay way;
    for (TTreeNode* n = node; n; n = n->Parent()) way.insert(way.begin(), {NodeRuleFolder(n), n->Text()});
    return way;
}

// The child of node for definition (any, when null) and text (any, when null), node opened first through
// the parked expansion handler when it is closed; null when none.
TTreeNode* OpenChild(TFormMain& form, TTreeNode* node, const CRuleFolder* definition, const AnsiString* text,
                     const TTVExpandingEvent& expanding) {
    if (!node->Expanded()) {
        if (!node->HasChildren() || !expanding) return nullptr;
        bool allow = true;
        expanding(form.TreeView1, node, allow);
        if (!allow) return nullptr;
        node->Expand(false);
    }
    for (int i = 0; i < node->Count(); ++i) {
        TTreeNode* child = node->Item(i);
        if ((!definition || NodeRuleFolder(child) == definition) && (!text || child->Text() == *text)) return child;
    }
    return nullptr;
}

// The node at the end of way in the rebuilt tree, nodes opened where they are closed. Each step takes the
// child of the same definition and text; a definition still in the tree but no longer there (moved, and
// perhaps renamed to a name new in its parent) is reached at its new place through its ancestors; below a
// definition that is gone (a folder cut and pasted again) the steps go by the nodes' texts.
TTreeNode* FollowWay(TFormMain& form, const TNodeWay& way, const TTVExpandingEvent& expanding) {
    TTreeNode* root = form.TreeView1->Items()->GetFirstNode();
    if (!root || way.empty() || !form.TopFolder || NodeRuleFolder(root) != way[0].first) return nullptr;
    TTreeNode* node = root;
    for (size_t i = 1; node && i < way.size(); ++i) {
        CRuleFolder* definition = way[i].first;
        const bool known = definition && form.TopFolder->IsValid(definition);
        if (TTreeNode* next = OpenChild(form, node, known ? definition : nullptr, &way[i].second, expanding)) {
            node = next;
            continue;
        }
        if (!known) return nullptr;
        std::vector<CRuleFolder*> chain;
        for (CRuleFolder* f = definition; f; f = f->Parent) chain.insert(chain.begin(), f);
        if (NodeRuleFolder(root) != chain.front()) return nullptr;
        node = root;
        for (size_t k = 1; node && k < chain.size(); ++k) node = OpenChild(form, node, chain[k], nullptr, expanding);
    }
    return node;
}
}  // namespace

void TFormMain::RefreshTreeView(TTreeNode* node) {
    // 1.
    if (!node) {
        node = TreeView1->Items()->GetFirstNode();
        auto* top = dynamic_cast<CTopRuleFolder*>(TopFolder);
        if (!node || !top) return;
        CDbFolder* folder = top->GetDbFolder();
        node->SetImageIndex(folder->GetImageIndex(false));
        node->SetSelectedIndex(folder->GetImageIndex(true));
        node->SetText(folder->Name);
    }
    // 2-3. The mirror is redone however the rebuild ends.
    try {
        CHourGlass hourglass;
        const int before = node->Count();
        RefreshTreeNodeHir(node);
        if (node == TreeView1->Items()->GetFirstNode() && before == 0) node->Expand(false);
    } catch (...) {
        SyncTreeView(TreeView1, TreeView2);
        throw;
    }
    SyncTreeView(TreeView1, TreeView2);
}

void TFormMain::RefreshTreeNodeHir(TTreeNode* node) {
    // 1. A listed node inside the subtree means that the result must be refreshed.
    const int32_t counter = Tv1NodeList->ChangeCount;
    // The records selected in the list stay selected when the list is refilled, and the widget that has the
    // keys keeps them (the tree is disabled while it changes, which would pass them on).
    CKeptSelection selected(*this);
    CKeptFocus focus(this);
    for (TTreeNode* listed : Tv1NodeList->NodeList)
        if (NodeInSubtree(listed, node)) {
            Tv1NodeList->Changed();
            break;
        }
    // 2 and 4. Handlers off and the controls disabled while the tree changes.
    struct Quiet {
        TFormMain* form;
        TDrawCellEvent drawCell;
        TTVExpandingEvent collapsing;
        CTreeHandlerPark park;
        explicit Quiet(TFormMain* f)
            : form(f), drawCell(f->StringGridEx1->OnDrawCell), collapsing(f->TreeView1->OnCollapsing),
              park(f->TreeView1, f->TreeView2, f->TreeBusy) {
            form->TreeView1->Items()->BeginUpdate();
            form->StringGridEx1->OnDrawCell = nullptr;
            form->TreeView1->OnCollapsing = nullptr;
            Enable(false);
        }
        ~Quiet() {
            Enable(true);
            form->StringGridEx1->OnDrawCell = drawCell;
            form->TreeView1->OnCollapsing = collapsing;
            form->TreeView1->Items()->EndUpdate();
        }
        void Enable(bool on) {
            form->CoolBar1->SetEnabled(on);
            if (form->FlowBox) form->FlowBox->SetEnabled(on);
            form->TabControl1->SetEnabled(on);
            form->TreeView1->SetEnabled(on);
        }
    };
    // 5. The result is refreshed when the listed set changed, however the rebuild ended: without a search
    // while a definition change asks so and the selected node is still listed, else by searching again.
    auto refresh = [this, counter, &selected] {
        if (Tv1NodeList->ChangeCount == counter) return;
        TTreeNode* node = TreeView1->Selected();
        if (TreeRefreshOff && NoSearchEdit && node && Tv1NodeList->IndexOf(node) >= 0) {
            ResummariseRows(this, NodeFolder(node));
        } else if (TreeSearch.RefreshResult) {
            TreeSearch.RefreshResult();
        }
        selected.Restore();
    };
    // The listed folder that is selected stays selected wherever its node goes (renamed, moved), and the
    // title names it as it is now.
    const bool listedSelected = TreeView1->Selected() && TreeView1->Selected() == ListedTreeNode;
    const TNodeWay listedWay = listedSelected ? WayTo(ListedTreeNode) : TNodeWay();
    try {
        Quiet quiet(this);
        // 3.
        RemakeTreeNode(node);
        // The listed node is found again by its way from the root: the same value of an enumeration, not a
        // sibling of the same definition, and a moved folder under its new place, opened there.
        if (listedSelected)
            if (TTreeNode* found = FollowWay(*this, listedWay, quiet.park.Expanding())) ListedTreeNode = found;
        if (listedSelected && ListedTreeNode && TreeView1->Selected() != ListedTreeNode)
            TreeView1->SetSelected(ListedTreeNode);
        if (TTreeNode* selectedNode = TreeView1->Selected())
            SetCaption(BaseCaption + " - " + GetTreeNodeTitle(selectedNode));
    } catch (...) {
        refresh();
        throw;
    }
    refresh();
}

void TFormMain::RemakeTreeNode(TTreeNode* node) {
    // 1. The listed folder's definition, when it is still part of the tree.
    CRuleFolder* listedDefinition = nullptr;
    if (ListedTreeNode) {
        CDbFolder* folder = NodeFolder(ListedTreeNode);
        CRuleFolder* definition = folder ? folder->RuleFolder : nullptr;
        if (definition && TopFolder && TopFolder->IsValid(definition)) {
            listedDefinition = definition;
        } else {
            ListedTreeNode = nullptr;
            if (folder) folder->RuleFolder = nullptr;
        }
    }
    // 2-3. The second view draws its nodes plainly until the mirror after the rebuild.
    ForgetNodeData(TreeView2);
    TNodeDefinitions definitions;
    ForgetFoldersBelow(*this, NodeFolder(node));
    RemakeTreeNode_a1(*this, node, definitions);
    RemakeTreeNode_a2(*this, node, definitions);
    // 4.
    if (!ListedTreeNode && TreeSearch.ListedFolderGone) TreeSearch.ListedFolderGone();
    ListedTreeNode = FindRuleNode(listedDefinition, TreeView1->Items()->GetFirstNode());
}

void TFormMain::NodeDelete(TTreeNode* node) {
    for (int i = node->Count() - 1; i >= 0; --i) NodeDelete(node->Item(i));
    if (ListedTreeNode == node) ListedTreeNode = nullptr;
    Tv1NodeList->Delete(node);
    node->Data = nullptr;
    node->Delete();
}

void TFormMain::HirRefreshTV(TTreeNode* node, CRuleFolder* folder) {
    for (int i = node->Count() - 1; i >= 0; --i) {
        TTreeNode* child = node->Item(i);
        if (!child->Expanded()) continue;
        CDbFolder* childFolder = NodeFolder(child);
        if (childFolder && folder && childFolder->RuleFolder == folder->Parent) {
            child->SetImageIndex(childFolder->GetImageIndex(false));
            child->SetSelectedIndex(childFolder->GetImageIndex(true));
            RefreshTreeView(child);
        } else {
            HirRefreshTV(child, folder);
        }
    }
}

TTreeNode* TFormMain::FindRuleNode(CRuleFolder* folder, TTreeNode* start) {
    if (!folder) return nullptr;
    std::vector<CRuleFolder*> chain;
    for (CRuleFolder* f = folder; f; f = f->Parent) chain.insert(chain.begin(), f);
    TTreeNode* current = start;
    for (CRuleFolder* f : chain) {
        if (!current) break;
        current = FindRuleNodeHir(f, current);
    }
    return current;
}

TTreeNode* TFormMain::FindRuleNodeHir(CRuleFolder* folder, TTreeNode* node) {
    if (!node) return nullptr;
    if (NodeRuleFolder(node) == folder) return node;
    for (int i = node->Count() - 1; i >= 0; --i)
        if (FindRuleNodeHir(folder, node->Item(i))) return node->Item(i);
    return nullptr;
}

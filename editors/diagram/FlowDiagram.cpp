// The condition diagram's trees, selection and edits.
#include "editors/diagram/FlowDiagram.h"

#include <algorithm>

#include "folders/defs/RuleFolder.h"

namespace {
// Keeps a main condition tree, a second tree shown beside it, and the selection, a list of plain
// pointers to comparisons of the main tree. Hit tests, selection and edits go to the main tree
// alone. Edits that remove or add nodes prune the selection afterwards, and a successful edit
// clears the unreadable mark, after which the tree rather than the loaded text supplies the
// expression.
AnsiString g_copyBuffer;  // the whole-condition copy shared by every diagram of the process (GUI thread)
}

CFlowDiagram::CFlowDiagram() = default;

// join_ only borrows the two roots, so its links are cut before the members are destroyed and its
// own destruction finds no children.
CFlowDiagram::~CFlowDiagram() { join_.Left = join_.Right = nullptr; }

// Resets DefTableName, so a caller must set it after loading, not before. The second text is
// parsed even if the first fails; the result needs both, while the unreadable mark follows the
// first alone.
bool CFlowDiagram::SetExpression_a(const AnsiString& text, const AnsiString& text2) {
    selection_.clear();
    Layout.DefTableName = AnsiString();
    const bool ok = main_.Exec(text);
    const bool ok2 = sub_.Exec(text2);
    // Sets the option that Press and DropAt test as Opt & 1 to turn a node away.
    sub_.SetNodeOpt(1);
    loaded_ = text;
    unreadable_ = !ok;
    return ok && ok2;
}

// A condition that could not be parsed comes back exactly as loaded, so saving it loses nothing.
AnsiString CFlowDiagram::GetExpression() const { return unreadable_ ? loaded_ : main_.GetExpression(); }

AnsiString CFlowDiagram::GetFolderCond(const AnsiString& tag) const {
    const CLgNode* top = main_.GetTopNode();
    return top ? top->GetExpression(tag) : AnsiString();
}

// With both trees present, returns join_, which belongs to the diagram and is linked anew on each
// call; with one, that tree's own root; with none, null.
CLgNode* CFlowDiagram::GetTopNode() {
    CLgNode *m = main_.GetTopNode(), *s = sub_.GetTopNode();
    if (m && s) {
        join_.Left = m;  // links down only: the trees keep their own roots
        join_.Right = s;
        return &join_;
    }
    join_.Left = join_.Right = nullptr;
    return m ? m : s;
}

CLgNode* CFlowDiagram::GetSelNode(int index) const {
    return index >= 0 && index < GetSelCount() ? selection_[static_cast<size_t>(index)] : nullptr;
}

bool CFlowDiagram::IsSelected(const CLgNode* node) const {
    return std::find(selection_.begin(), selection_.end(), node) != selection_.end();
}

CLgNode* CFlowDiagram::FindNodeAt(int x, int y) const {
    CLgNode* top = main_.GetTopNode();
    return top ? top->FindAt(x, y) : nullptr;
}

bool CFlowDiagram::SetNodeText(CLgNode* node, const AnsiString& text) {
    std::vector<CLgNode*> comps;
    if (main_.GetTopNode()) main_.GetTopNode()->Comparisons(comps);
    // The pointer is looked up by address before it is used, so a node outside the main tree is
    // refused without being read.
    if (std::find(comps.begin(), comps.end(), node) == comps.end()) return false;
    node->Text = text;
    unreadable_ = false;
    return true;
}

bool CFlowDiagram::DeleteNode(CLgNode* node) {
    if (!main_.DeleteNode(node)) return false;
    // The node may be gone by now; only its address is compared.
    selection_.erase(std::remove(selection_.begin(), selection_.end(), node), selection_.end());
    unreadable_ = false;
    return true;
}

// Keeps the selection to the comparisons still in the main tree.
void CFlowDiagram::KeepSelectionInTree() {
    std::vector<CLgNode*> comps;
    if (main_.GetTopNode()) main_.GetTopNode()->Comparisons(comps);
    selection_.erase(std::remove_if(selection_.begin(), selection_.end(),
                                    [&](CLgNode* n) { return std::find(comps.begin(), comps.end(), n) == comps.end(); }),
                     selection_.end());
}

int CFlowDiagram::DeleteTableNode(const AnsiString& table) {
    const int removed = main_.DeleteTableNode(table);
    if (removed > 0) {
        KeepSelectionInTree();  // compares addresses only; the removal allocates nothing
        unreadable_ = false;
    }
    return removed;
}

bool CFlowDiagram::AddNode(int join, const AnsiString& text, std::vector<CLgNode*> targets) {
    // Empty text is refused before the tree is touched.
    if (text.IsEmpty() || !main_.AddNode(targets, join, text)) return false;
    KeepSelectionInTree();
    unreadable_ = false;
    return true;
}

void CFlowDiagram::ReverseExpression() {
    main_.ReverseExpression();
    KeepSelectionInTree();
    // Without a tree there was nothing to reverse, so an unreadable text stays the expression.
    if (main_.GetTopNode()) unreadable_ = false;
}

void CFlowDiagram::CopyExpression() const { g_copyBuffer = GetExpression(); }

bool CFlowDiagram::PasteExpression() {
    if (g_copyBuffer.IsEmpty()) return false;
    SetExpression(g_copyBuffer);
    return true;
}

void CFlowDiagram::ClearCopyBuffer() { g_copyBuffer = AnsiString(); }
AnsiString CFlowDiagram::CopyBuffer() { return g_copyBuffer; }

// Without ctrl the selection is emptied first, so the node always ends up selected alone. With
// ctrl a second press deselects it, yet the node is still returned; callers check IsSelected to
// tell the two apart.
CLgNode* CFlowDiagram::Press(int x, int y, bool ctrl, bool& onValue) {
    onValue = false;
    CLgNode* node = FindNodeAt(x, y);
    if (!node || (node->Opt & 1)) {
        selection_.clear();
        return nullptr;
    }
    if (!ctrl) selection_.clear();
    auto at = std::find(selection_.begin(), selection_.end(), node);
    if (at != selection_.end()) {
        selection_.erase(at);
    } else {
        selection_.push_back(node);
        // The value spans its left edge up to, not including, the next part: with edges 80 and
        // 120, x from 80 to 119 hits.
        onValue = x >= node->PartPos[3].X && x < node->PartPos[4].X;
    }
    return node;
}

void CFlowDiagram::SelectFrame(int x1, int y1, int x2, int y2) {
    CLgNode* top = main_.GetTopNode();
    if (!top) return;
    std::vector<CLgNode*> met;
    // The frame may be drawn in any direction: from (90, 70) to (10, 20) it becomes 10, 20, 90,
    // 70. Comparisons met are added to the selection.
    top->Overlaps(TLgRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, met);
    for (CLgNode* n : met)
        if (!IsSelected(n)) selection_.push_back(n);
}

bool CFlowDiagram::DropAt(int x, int y, CLgNode*& node, int& zone, TLgRect& mark) const {
    node = main_.GetDropNodeAt(x, y, zone, mark);
    if (node) return !(node->Opt & 1);
    zone = 0;
    // Off every node a drop is taken only while the main tree is empty; node is then null and zone
    // 0.
    return !main_.GetTopNode();
}

AnsiString CFlowDiagram::MergedCondition(const AnsiString& dropped, const AnsiString& target) {
    if (!CFlowLayout::IsSimpleComparison(dropped) || !CFlowLayout::IsSimpleComparison(target)) return AnsiString();
    AnsiString column, value, targetColumn, targetValue;
    int code = 0, targetCode = 0;
    CRuleFolder::analize_cond(dropped, column, code, value);
    CRuleFolder::analize_cond(target, targetColumn, targetCode, targetValue);
    // The column and value come from the dropped comparison, the operator from the target: codes 1
    // dropped on 3 give 3.
    return CRuleFolder::mk_condstr(column, targetCode, value);
}

bool CFlowDiagram::Drop(int x, int y, const AnsiString& text) {
    CLgNode* node = nullptr;
    int zone = 0;
    TLgRect mark;
    if (text.IsEmpty() || !DropAt(x, y, node, zone, mark)) return false;
    if (!node) return AddNode(CLgNode::And, text, {});
    // A drop on a selected comparison applies to the whole selection, otherwise to that comparison
    // alone.
    const std::vector<CLgNode*> targets = IsSelected(node) ? selection_ : std::vector<CLgNode*>{node};
    switch (zone) {
    case 2:
        return AddNode(CLgNode::And, text, targets);
    case 3:
        return AddNode(CLgNode::Or, text, targets);
    case 1:
    case 4:
    case 5: {
        const AnsiString merged = MergedCondition(text, node->Text);
        if (merged.IsEmpty()) return false;
        // Zone 5 just replaces the text. Zones 1 and 4 put the merged text in the node and add the
        // old one as a new comparison, joined by Or for 1 and And for 4.
        const AnsiString old = node->Text;
        node->Text = merged;
        if (zone == 5) {
            unreadable_ = false;
            return true;
        }
        if (AddNode(zone == 4 ? CLgNode::And : CLgNode::Or, old, targets)) return true;
        // The join was refused, so the node gets its former text back and the tree is unchanged.
        node->Text = old;
        return false;
    }
    default:
        return false;
    }
}

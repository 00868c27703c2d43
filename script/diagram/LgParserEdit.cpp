// The condition diagram's edits: adding a comparison to a selection and removing comparisons.
#include <algorithm>

#include "script/diagram/LgParser.h"

namespace {

bool IsSelected(const std::vector<CLgNode*>& selected, const CLgNode* n) {
    return std::find(selected.begin(), selected.end(), n) != selected.end();
}

// The selected nodes in pre-order, descending through OR, AND and NOT nodes: the first and the last found
// and their number.
void FindSelected(CLgNode* n, const std::vector<CLgNode*>& selected, CLgNode*& first, CLgNode*& last, int& found) {
    if (IsSelected(selected, n)) {
        if (!first) first = n;
        last = n;
        ++found;
    }
    if (n->Kind != CLgNode::Or && n->Kind != CLgNode::And && n->Kind != CLgNode::Not) return;
    if (n->Left) FindSelected(n->Left, selected, first, last, found);
    if (n->Right) FindSelected(n->Right, selected, first, last, found);
}

// The highest node from n up to the anchor that opens a group of its own in the text: an OR under an AND,
// an AND under an OR, or the NOT that n's group stands under.
CLgNode* Raise(CLgNode* n, const CLgNode* anchor) {
    CLgNode* raised = n;
    for (CLgNode* m = n; m; m = m->Parent) {
        const CLgNode* p = m->Parent;
        if (p && ((m->Kind == CLgNode::Or && p->Kind == CLgNode::And) ||
                  (m->Kind == CLgNode::And && p->Kind == CLgNode::Or)))
            raised = m;
        if (m == anchor) break;
        if (p && p->Kind == CLgNode::Not) raised = m->Parent;
    }
    return raised;
}

// The last comparison of a subtree: right children (a NOT's operand) down to a comparison.
CLgNode* RightmostComparison(CLgNode* n) {
    while (n && n->Kind != CLgNode::Comparison) n = n->Right ? n->Right : n->Left;
    return n;
}

}  // namespace

bool CLgParser::InTree(const CLgNode* node) const {
    while (node && node->Parent) node = node->Parent;
    return node && node == root_;
}

CLgNode* CLgParser::CommonAnchor(const std::vector<CLgNode*>& selected) const {
    // Candidates: the first selected node and its ancestors, deepest first.
    const CLgNode* firstInTree = nullptr;
    for (const CLgNode* s : selected) {
        if (!InTree(s)) return root_;  // the root is common to every chain
        if (!firstInTree) firstInTree = s;
    }
    for (CLgNode* c = const_cast<CLgNode*>(firstInTree); c; c = c->Parent) {
        bool common = true;
        for (const CLgNode* s : selected) {
            const CLgNode* up = s;
            while (up && up != c) up = up->Parent;
            if (!up) {
                common = false;
                break;
            }
        }
        if (common) return c;
    }
    return root_;
}

AnsiString CLgParser::RebuiltText(const CLgNode* n, const CLgNode* first, const CLgNode* last, int join,
                                  const AnsiString& text) const {
    if (!n) return AnsiString();
    AnsiString s;
    switch (n->Kind) {
    case CLgNode::Or:
        s = RebuiltText(n->Left, first, last, join, text) + " OR " + RebuiltText(n->Right, first, last, join, text);
        if (n->Parent && n->Parent->Kind == CLgNode::And) s = "(" + s + ")";
        break;
    case CLgNode::And:
        s = RebuiltText(n->Left, first, last, join, text) + " AND " + RebuiltText(n->Right, first, last, join, text);
        break;
    case CLgNode::Not:
        s = "NOT (" + RebuiltText(n->Left, first, last, join, text) + ")";
        break;
    default:
        s = n->GetExpression();
    }
    if (n == first) s = "((" + s;
    if (n == last) s += AnsiString(") ") + (join == CLgNode::And ? "AND " : "OR ") + text + ")";
    return s;
}

bool CLgParser::AddNode(const std::vector<CLgNode*>& selected, int join, const AnsiString& text) {
    // A text that is a condition of its own (AND, OR or NOT in it) joins as one group, never as a
    // comparison whose text would run into its neighbours when written back.
    CLgParser added;
    const bool parsed = added.Exec(text) && added.root_;
    const bool group = parsed && added.root_->Kind != CLgNode::Comparison;
    auto addedNode = [&]() {
        if (!group) return new CLgNode(CLgNode::Comparison, text);
        CLgNode* n = added.root_;
        added.root_ = nullptr;
        return n;
    };
    if (!root_) {
        root_ = addedNode();
        return true;
    }
    if (selected.empty()) return false;
    CLgNode* anchor = CommonAnchor(selected);
    CLgNode *first = nullptr, *last = nullptr;
    int found = 0;
    FindSelected(root_, selected, first, last, found);

    if (found < 2) {
        CLgNode* parent = anchor->Parent;
        CLgNode* node = new CLgNode(join == CLgNode::And ? CLgNode::And : CLgNode::Or);
        if (parent) parent->NodeChange(anchor, node);
        else root_ = node;
        node->Parent = parent;
        node->AddNode(anchor);
        node->AddNode(addedNode());
        return true;
    }

    // Group the span from the first to the last selected node with the text and read the whole again.
    first = Raise(first, anchor);
    last = Raise(last, anchor);
    CLgParser rebuilt;
    if (!rebuilt.Exec(RebuiltText(root_, first, last, join, group ? "(" + text + ")" : text)) || !rebuilt.root_)
        return false;
    std::vector<CLgNode*> addedComps;  // the comparisons the text itself brings
    if (parsed) added.root_->Comparisons(addedComps);
    std::vector<CLgNode*> oldComps, newComps;
    root_->Comparisons(oldComps);
    rebuilt.root_->Comparisons(newComps);
    const CLgNode* before = RightmostComparison(last);
    const size_t at = static_cast<size_t>(std::find(oldComps.begin(), oldComps.end(), before) - oldComps.begin());
    if (at == oldComps.size() || newComps.size() != oldComps.size() + addedComps.size()) return false;

    // The old comparisons, with their boxes, option values and table names, take the places of the new
    // ones; the comparisons of the added text stay new.
    for (CLgNode* o : oldComps)
        if (o->Parent) o->Parent->NodeChange(o, nullptr);
    delete root_;  // what is left of the old tree
    root_ = rebuilt.root_;
    rebuilt.root_ = nullptr;
    for (size_t i = 0; i < oldComps.size(); ++i) {
        CLgNode* o = oldComps[i];
        CLgNode* n = newComps[i <= at ? i : i + addedComps.size()];
        o->Parent = n->Parent;
        if (n->Parent) n->Parent->NodeChange(n, o);
        else root_ = o;
        n->Parent = nullptr;
        delete n;
    }
    return true;
}

bool CLgParser::DeleteNode(CLgNode* node) {
    if (!root_ || !node || node->Kind != CLgNode::Comparison || !InTree(node)) return false;
    node->Delete(root_);
    return true;
}

int CLgParser::DeleteTableNode(const AnsiString& table) {
    int count = 0;
    if (root_) root_ = root_->RmTabNode(table, count);
    if (root_) root_->Parent = nullptr;
    return count;
}

int CLgParser::DeleteColNode(const AnsiString& column) {
    int count = 0;
    if (root_) root_ = root_->RmColNode(column, count);
    if (root_) root_->Parent = nullptr;
    return count;
}

// CCondTree: a condition text parsed for the multi-table select, with every NOT pushed down into the
// comparisons (negating their operations, by De Morgan's rules through AND and OR) and flattened into an
// OR-list of AND-lists of comparison leaves (disjunctive normal form). The first AND-list takes the left
// alternative of every OR.
#pragma once
#include <vector>

#include "query/conditions/CondTreeNode.h"
#include "query/conditions/Parser.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"

class CCondTree {
public:
    // A flattened condition with more AND-lists than this, or more leaves in all its AND-lists together,
    // is refused as unreadable instead of filling the memory (the flattening multiplies out every AND of
    // ORs).
    static constexpr int MaxAndLists = 1000;
    static constexpr int MaxLeaves = 100000;

    CCondTree() = default;
    ~CCondTree() { Clear(); }
    CCondTree(const CCondTree&) = delete;
    CCondTree& operator=(const CCondTree&) = delete;

    // Clears the tree, parses text with the literal hook and, on success, normalises the NOTs and builds
    // the OR-list; builds the node list whenever a root exists. The parser's answer (false also when the
    // OR-list would exceed the limits above).
    bool Create(const AnsiString& text, const TCondLiteralHook& hook);
    // Frees the tree, the node list and the AND-lists.
    void Clear();

    CCondTreeNode* Root() const { return root_; }
    // Every node of the tree in pre-order (node, left subtree, right subtree).
    const std::vector<CCondTreeNode*>& Nodes() const { return nodes_; }
    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    // The OR-list: AND-list i is a TList of CCondTreeNodeComp pointers owned by the tree.
    int AndListCount() const { return static_cast<int>(orList_.size()); }
    TList* AndList(int i) const { return orList_[static_cast<size_t>(i)]; }

    // Pushes every NOT down into the comparisons, top-down from the root.
    void StripNot();
    // Flattens the tree into the OR-list; false when the limits are exceeded (the OR-list is then empty).
    bool ConvToCondList();

private:
    // Replaces the NOT node (whose operand is not NULL) by its pushed-down form; returns the node that took
    // its place.
    CCondTreeNode* StripNotStrip(CCondTreeNodeLogi* node);
    // Puts replacement into old's place under old's parent (or at the root).
    void Replace(CCondTreeNode* old, CCondTreeNode* replacement);
    void BuildNodeList();
    void ClearOrList();

    CCondTreeNode* root_ = nullptr;
    std::vector<CCondTreeNode*> nodes_;
    std::vector<TList*> orList_;
};

// BltNode: a node of the in-memory B-trees of Bltree.h, and the algorithm they share (search, insertion
// with splits, in-order walk, level dump). Keys are kept in every node, not only in leaves; a node holds at
// most its capacity of items, each item carrying its key and the child that holds the keys between it and
// the next item. The node owns its children; destroying a node destroys its subtrees.
//
// Traits supplies: Item (what a node stores per key), Key (what searches compare), KeyOf(item),
// Compare(a, b) (<0, 0, >0), Child(item) and SetChild(item&, child) (the child as an untyped pointer).
#pragma once
#include <vector>

template <class Traits>
class BltNode {
public:
    using Item = typename Traits::Item;
    using Key = typename Traits::Key;

    BltNode(int capacity, BltNode* parent) : capacity_(capacity), parent_(parent) {}
    ~BltNode() { Clear(); }
    BltNode(const BltNode&) = delete;
    BltNode& operator=(const BltNode&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    const Item& ItemAt(int i) const { return items_[static_cast<size_t>(i)]; }
    BltNode* Parent() const { return parent_; }
    // The subtree before item 0 when i is -1, else the subtree after item i; null in a leaf.
    BltNode* Child(int i) const {
        if (i < 0) return leftmost_;
        return static_cast<BltNode*>(Traits::Child(items_[static_cast<size_t>(i)]));
    }

    // Destroys every subtree and empties the node.
    void Clear() {
        delete leftmost_;
        leftmost_ = nullptr;
        for (Item& item : items_) {
            delete static_cast<BltNode*>(Traits::Child(item));
            Traits::SetChild(item, nullptr);
        }
        items_.clear();
    }

    // Index of the item equal to key or of the first greater one, except that a key above all keys gives
    // Count()-1. Requires: the node is not empty.
    int binsearch(const Key& key) const {
        int n = Count();
        if (Traits::Compare(key, KeyAt(0)) <= 0) return 0;
        if (Traits::Compare(key, KeyAt(n - 1)) >= 0) return n - 1;
        int lo = 0, hi = n - 1;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            int c = Traits::Compare(KeyAt(mid), key);
            if (c < 0) {
                lo = mid + 1;
            } else if (c == 0) {
                return mid;
            } else {
                hi = mid;
            }
        }
        return lo;
    }

    // Finds key below root: true with the node and index of the equal item, or false with the leaf and the
    // index where key would be inserted.
    static bool Search(BltNode* root, const Key& key, BltNode*& node, int& index) {
        node = root;
        for (;;) {
            if (node->Count() == 0) {
                index = 0;
                return false;
            }
            int i = node->binsearch(key);
            int c = Traits::Compare(node->KeyAt(i), key);
            if (c == 0) {
                index = i;
                return true;
            }
            if (c < 0) ++i;
            BltNode* next = node->Child(i - 1);
            if (!next) {
                index = i;
                return false;
            }
            node = next;
        }
    }

    // Inserts item (its child must be null) at index of this leaf and splits the nodes that overflow.
    void InsertLeaf(int index, const Item& item) {
        items_.insert(items_.begin() + index, item);
        if (Count() > capacity_) Divide();
    }

    // The topmost node above this one.
    BltNode* FindRoot() {
        BltNode* n = this;
        while (n->parent_) n = n->parent_;
        return n;
    }

    // Keys in this node and every subtree: the node's own items plus the counts of its children from the
    // leftmost on, up to the first missing child.
    int KeyCount() const {
        int count = Count();
        if (!leftmost_) return count;
        count += leftmost_->KeyCount();
        for (int i = 0; i < Count() && Child(i); ++i) count += Child(i)->KeyCount();
        return count;
    }

    // Calls f(item) for every item of the subtree in ascending order.
    template <class F>
    void Walk(F&& f) const {
        if (leftmost_) leftmost_->Walk(f);
        for (int i = 0; i < Count(); ++i) {
            f(items_[static_cast<size_t>(i)]);
            if (BltNode* c = Child(i)) c->Walk(f);
        }
    }

    // Calls f(node) for every node depth levels below this one, left to right.
    template <class F>
    void WalkLevel(int depth, F&& f) const {
        if (depth == 0) {
            f(*this);
            return;
        }
        if (leftmost_) leftmost_->WalkLevel(depth - 1, f);
        for (int i = 0; i < Count(); ++i)
            if (BltNode* c = Child(i)) c->WalkLevel(depth - 1, f);
    }

private:
    Key KeyAt(int i) const { return Traits::KeyOf(items_[static_cast<size_t>(i)]); }

    // Splits this node and, while they overflow, its ancestors: the median item moves up into the parent
    // (a new root when there is none) with a new right sibling as its child, which takes the items after
    // the median; the node keeps the items before it.
    void Divide() {
        BltNode* node = this;
        while (node->Count() > node->capacity_) {
            if (!node->parent_) {
                node->parent_ = new BltNode(node->capacity_, nullptr);
                node->parent_->leftmost_ = node;
            }
            BltNode* parent = node->parent_;
            auto* sibling = new BltNode(node->capacity_, parent);
            int n = node->Count(), m = n / 2;
            Item median = node->items_[static_cast<size_t>(m)];
            Key medianKey = Traits::KeyOf(median);
            int p = 0;
            if (parent->Count() > 0) {
                p = parent->binsearch(medianKey);
                if (Traits::Compare(parent->KeyAt(p), medianKey) < 0) ++p;
            }
            sibling->leftmost_ = static_cast<BltNode*>(Traits::Child(median));
            sibling->items_.assign(node->items_.begin() + m + 1, node->items_.end());
            node->items_.resize(static_cast<size_t>(m));
            Traits::SetChild(median, sibling);
            parent->items_.insert(parent->items_.begin() + p, median);
            if (sibling->leftmost_) sibling->leftmost_->parent_ = sibling;
            for (int i = 0; i < sibling->Count(); ++i)
                if (BltNode* c = sibling->Child(i)) c->parent_ = sibling;
            node = parent;
        }
    }

    std::vector<Item> items_;
    BltNode* leftmost_ = nullptr;
    int capacity_;
    BltNode* parent_;
};

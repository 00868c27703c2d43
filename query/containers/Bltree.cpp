// The two in-memory B-trees.
#include "query/containers/Bltree.h"

#include <cstring>

#include "rtl/CFormat.h"

namespace {
// One line of a level dump per depth, from the root down, until a depth holds no key.
template <class Node, class Text>
void LevelStrings(const Node& root, Text text, TStringList* out) {
    constexpr int MaxLevels = 10;
    for (int depth = 0; depth < MaxLevels; ++depth) {
        TStringList scratch;
        root.WalkLevel(depth, [&](const Node& node) {
            for (int i = 0; i < node.Count(); ++i) {
                AnsiString s = text(node.ItemAt(i));
                // A node with a single key gets both marks, as in "<5>".
                if (i == 0) s = "<" + s;
                if (i == node.Count() - 1) s += ">";
                scratch.Add(s);
            }
        });
        // No key at this depth means the walk has passed the leaves; an empty tree therefore adds
        // no line at all.
        if (scratch.Count() == 0) return;
        out->Add(scratch.CommaText());
    }
}

// The root after insertions, which may have added nodes above the old one.
template <class Node>
void FollowRoot(std::unique_ptr<Node>& root) {
    // A split of the root puts a new node above it while the pointer still names the old one, now
    // only the left half. Without this step after each insertion, later searches would miss the
    // keys that moved up or to the right.
    Node* top = root->FindRoot();
    if (top != root.get()) {
        root.release();  // the old root is now a descendant owned by the new one
        root.reset(top);
    }
}
}  // namespace

// ---- TBltreePtr

TBltreePtr::TBltreePtr() : root_(new TListBlt(Capacity, nullptr)) {}

TBltreePtr::~TBltreePtr() = default;

int TBltreePtr::Add(void* key) {
    uint64_t k = reinterpret_cast<uintptr_t>(key);
    TListBlt* node;
    int index;
    if (TListBlt::Search(root_.get(), k, node, index)) return -1;
    // Search has stopped at a leaf, so the new item goes in with a null child, as InsertLeaf
    // requires.
    node->InsertLeaf(index, {k, nullptr});
    FollowRoot(root_);
    return 0;
}

int TBltreePtr::GetCount() const { return root_->KeyCount(); }

void TBltreePtr::GetVals(TList* out) const {
    root_->Walk([out](const BltPtrTraits::Item& item) { out->Add(reinterpret_cast<void*>(item.key)); });
}

void TBltreePtr::Clear() { root_->Clear(); }

void TBltreePtr::GetLevelStrings(TStringList* out) const {
    LevelStrings(*root_, [](const BltPtrTraits::Item& item) { return CFormat("%u", static_cast<uint32_t>(item.key)); },
                 out);
}

// ---- TBltreeZ

int BltZTraits::Compare(Key a, Key b) { return std::strcmp(a, b); }

// The child pointer fills the first bytes of the entry. A three-character key makes an entry of 20
// bytes, so the next entry starts at an offset that is no multiple of eight.
void* BltZTraits::Child(const Item& entry) {
    void* child;
    std::memcpy(&child, entry, sizeof child);  // entries are packed without alignment
    return child;
}

// An item is only a pointer to its entry, so the child is written into the key block itself and
// every copy of the item sees it. Divide relies on reading the median's old child before it sets
// the new one.
void BltZTraits::SetChild(Item& entry, void* child) { std::memcpy(entry, &child, sizeof child); }

TBltreeZ::TBltreeZ() : root_(new TStrListBltZ(Capacity, nullptr)) {
    blocks_.emplace_back(new char[BlockSize]);
    current_ = free_ = blocks_.back().get();
    end_ = current_ + BlockSize;
}

TBltreeZ::~TBltreeZ() {
    // Members are destroyed in reverse order of declaration, so without this reset blocks_ would
    // go before root_, and the node destructors would read child pointers from freed memory.
    root_.reset();  // the nodes first, then the blocks their entries live in
}

char* TBltreeZ::AllocateEntry(int size) {
    // An oversized entry leaves the current block and its free space as they were, so later small
    // entries go on filling that block.
    if (size > BlockSize) {
        blocks_.emplace_back(new char[static_cast<size_t>(size)]);
        return blocks_.back().get();
    }
    // The rest of the old block stays unused: after an entry of 10000 bytes only 240 are left, so
    // one of 300 bytes opens a new block.
    if (end_ - free_ < size) {
        blocks_.emplace_back(new char[BlockSize]);
        current_ = free_ = blocks_.back().get();
        end_ = current_ + BlockSize;
    }
    char* entry = free_;
    free_ += size;
    return entry;
}

int TBltreeZ::Add(const char* key, void* object) {
    if (!key) key = "";
    TStrListBltZ* node;
    int index;
    // A key already present is refused before any block space is taken for it.
    if (TStrListBltZ::Search(root_.get(), key, node, index)) return -1;
    size_t length = std::strlen(key);
    char* entry = AllocateEntry(static_cast<int>(length) + EntryOverhead);
    void* noChild = nullptr;
    std::memcpy(entry, &noChild, sizeof noChild);
    std::memcpy(entry + BltZTraits::ObjectPlace, &object, sizeof object);
    std::memcpy(entry + BltZTraits::KeyPlace, key, length + 1);
    node->InsertLeaf(index, entry);
    FollowRoot(root_);
    return 0;
}

// A null key is looked up as the empty text, just as Add stores it. A null answer can also mean
// that the key is present with a null object.
void* TBltreeZ::GetObject(const char* key) const {
    TStrListBltZ* node;
    int index;
    if (!TStrListBltZ::Search(root_.get(), key ? key : "", node, index)) return nullptr;
    void* object;
    std::memcpy(&object, node->ItemAt(index) + BltZTraits::ObjectPlace, sizeof object);
    return object;
}

void TBltreeZ::Clear() {
    // The old nodes must go first, because their destructors read child pointers out of the blocks
    // that the next line frees.
    root_.reset(new TStrListBltZ(Capacity, nullptr));
    blocks_.resize(1);
    // The front block is the one made by the constructor, never an oversized one, so its size is
    // BlockSize.
    current_ = free_ = blocks_.front().get();
    end_ = current_ + BlockSize;
}

int TBltreeZ::GetCount() const { return root_->KeyCount(); }

void TBltreeZ::GetStrings(TStringList* out) const {
    root_->Walk([out](char* const& entry) {
        void* object;
        std::memcpy(&object, entry + BltZTraits::ObjectPlace, sizeof object);
        out->AddObject(BltZTraits::KeyOf(entry), object);
    });
}

void TBltreeZ::GetLevelStrings(TStringList* out) const {
    LevelStrings(*root_, [](char* const& entry) { return AnsiString(BltZTraits::KeyOf(entry)); }, out);
}

// In-memory B-trees that only grow: TBltreePtr, a set of pointer-sized values (record ids), and TBltreeZ,
// a map from 8-bit text keys to object pointers whose keys are packed into large shared blocks. Nodes hold
// at most 255 keys; a full node splits at its median. Neither removes single keys; Clear empties a tree.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "query/containers/BltreeNode.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

// Items of a TBltreePtr node: the key as an unsigned 64-bit value and the child after it.
struct BltPtrTraits {
    struct Item {
        uint64_t key;
        void* child;
    };
    using Key = uint64_t;
    static Key KeyOf(const Item& item) { return item.key; }
    static int Compare(Key a, Key b) { return a < b ? -1 : a > b ? 1 : 0; }
    static void* Child(const Item& item) { return item.child; }
    static void SetChild(Item& item, void* child) { item.child = child; }
};
using TListBlt = BltNode<BltPtrTraits>;

// A set of pointer-sized keys (callers store 32-bit record ids), ordered as unsigned 64-bit values.
class TBltreePtr {
public:
    static constexpr int Capacity = 255;

    TBltreePtr();
    ~TBltreePtr();
    TBltreePtr(const TBltreePtr&) = delete;
    TBltreePtr& operator=(const TBltreePtr&) = delete;

    // 0 when key was added, -1 when it was present already (the tree is unchanged).
    int Add(void* key);
    int Add(uintptr_t key) { return Add(reinterpret_cast<void*>(key)); }
    // The number of keys.
    int GetCount() const;
    // Appends every key to out in ascending order.
    void GetVals(TList* out) const;
    // Empties the tree.
    void Clear();
    // One line per depth (root first) holding the comma text of the keys at that depth, "<" before the first
    // and ">" after the last key of each node; keys as "%u" of their low 32 bits. At most 10 levels.
    void GetLevelStrings(TStringList* out) const;

private:
    std::unique_ptr<TListBlt> root_;
};

// Items of a TBltreeZ node: a pointer to an entry in a key block (child, object, NUL-terminated key).
struct BltZTraits {
    using Item = char*;
    using Key = const char*;
    static constexpr int ObjectPlace = 8;
    static constexpr int KeyPlace = 16;
    static Key KeyOf(const Item& entry) { return entry + KeyPlace; }
    // strcmp order: unsigned bytes up to the NUL.
    static int Compare(Key a, Key b);
    static void* Child(const Item& entry);
    static void SetChild(Item& entry, void* child);
};
using TStrListBltZ = BltNode<BltZTraits>;

// A map from 8-bit text keys (compared as C strings of unsigned bytes) to object pointers. Each key and its
// object form one entry of key length + 17 bytes, packed back to back into 10240-byte blocks; an entry
// larger than a block gets a block of its own. Entries never move, so no allocation is made per key.
class TBltreeZ {
public:
    static constexpr int Capacity = 255;
    static constexpr int BlockSize = 10240;
    // Bytes of an entry besides its key text: child and object pointers and the key's NUL.
    static constexpr int EntryOverhead = 17;

    TBltreeZ();
    ~TBltreeZ();
    TBltreeZ(const TBltreeZ&) = delete;
    TBltreeZ& operator=(const TBltreeZ&) = delete;

    // 0 when key was added with object, -1 when key was present (it keeps its first object). The key is
    // copied; the tree does not own object.
    int Add(const char* key, void* object);
    int Add(const AnsiString& key, void* object) { return Add(key.c_str(), object); }
    // The object stored with key, or null when key is absent.
    void* GetObject(const char* key) const;
    void* GetObject(const AnsiString& key) const { return GetObject(key.c_str()); }
    // Empties the tree and frees every key block but the first, which becomes empty and current again.
    void Clear();
    int GetCount() const;
    // Appends every key with its object to out (AddObject) in ascending key order.
    void GetStrings(TStringList* out) const;
    // As TBltreePtr::GetLevelStrings, keys written as their text.
    void GetLevelStrings(TStringList* out) const;
    // The number of key blocks held.
    int BlockCount() const { return static_cast<int>(blocks_.size()); }

private:
    // Room for an entry of size bytes in the current block, or in a block of its own.
    char* AllocateEntry(int size);

    std::unique_ptr<TStrListBltZ> root_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* current_ = nullptr;  // start of the current block
    char* free_ = nullptr;     // first free byte in it
    char* end_ = nullptr;      // its end
};

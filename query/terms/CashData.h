// TCashData: the lookup cache of one table within one query. It maps a key text (compared byte for byte)
// to the short list of rows a retrieval found under it, so that a join repeating one lookup for many outer
// rows reads the table once per distinct key. Two storage modes, fixed at construction: a block-packed
// B-tree of keys over a slot list (the default), or a byte-ordered key list that evicts its last key when
// full. TCashDataItemList is one entry: rows of values, each with the enumeration texts that came with it.
#pragma once
#include "query/containers/Bltree.h"
#include "recfile/values/OxrValue.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

// One remembered row: a copy of its values and, in an enumeration, the texts it gave. Both owned; either
// may be null.
struct TCashDataItem {
    TCashDataItem() = default;
    ~TCashDataItem();
    TCashDataItem(const TCashDataItem&) = delete;
    TCashDataItem& operator=(const TCashDataItem&) = delete;

    TStringList* Strings = nullptr;
    COxrValueList* Values = nullptr;
};

// The rows of one cache entry; owns its items.
class TCashDataItemList : public TList {
public:
    TCashDataItemList() = default;
    ~TCashDataItemList() override { Clear(); }
    TCashDataItem* Get(int i) const { return static_cast<TCashDataItem*>(Items(i)); }
    // Appends a new item holding copies of values and (when given) of strings; the caller keeps both.
    void AddCopy(const COxrValueList* values, const TStringList* strings);
    // A deep copy of every item; the caller owns it.
    TCashDataItemList* Clone() const;
    // Frees every item and empties the list.
    void Clear() override;
    void Delete(int index) override;
};

// Process-wide statistics of the lookup caches (unlocked, only growing): 0 caches made, 1 AddList calls
// with a key, 2 overflows, 3 milliseconds in Search's key lookups, 4 misses, 5 hits, 6 rows copied by hits,
// 7 Check calls, 8 Check calls that emptied a cache.
constexpr int st_cash_data_ar_n = 10;
extern int st_cash_data_ar[st_cash_data_ar_n];

class TCashData {
public:
    // Chooses the storage mode: CashMethod_CD of 10 or more first sets UseBltree_CD to 1 and keeps only its
    // last digit (for the whole process); then the B-tree mode when UseBltree_CD is 1, else the key list.
    TCashData();
    ~TCashData();
    TCashData(const TCashData&) = delete;
    TCashData& operator=(const TCashData&) = delete;

    // Stores items under key, freeing a list it replaces; returns the entry's position, or -1 (nothing
    // taken: the caller frees items) for an empty key or a new key that a full B-tree-mode cache refuses.
    // A full key list first drops its last keys. A MaxCash_CD below 1 refuses every new key.
    int AddList(const AnsiString& key, TCashDataItemList* items);
    // A deep copy of the entry under key (the caller owns it), or null when the key is not stored.
    TCashDataItemList* Search(const AnsiString& key);
    // The number of entries.
    int GetCount() const;
    // Empties the cache when modCount differs from the count remembered, and remembers it.
    void Check(int modCount);
    // Removes from every item's texts each text that list holds (exact comparison).
    void AcceptEnum_a(const TStringList* list);
    bool IsBltreeMode() const { return bltree_; }

private:
    // The position of key: the slot (B-tree mode) or the index in the key list; -1 when absent.
    int Find(const AnsiString& key) const;
    // List mode: binary search in byte order; true with the index, or false with the insertion index.
    bool FindSorted(const AnsiString& key, int& index) const;
    TCashDataItemList* Entry(int position) const;
    void FreeAll();

    int modCount_ = -1;
    bool bltree_;
    // B-tree mode: the rows of slot i, and key -> slot + 1.
    TList slots_;
    TBltreeZ index_;
    // List mode: keys in byte order, each with its rows as object.
    TStringList keys_;
};

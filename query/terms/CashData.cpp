// The lookup cache: its two storage modes, the deep copies it hands out and its invalidation.
#include "query/terms/CashData.h"

#include <cstdint>
#include <cstring>

#include "query/containers/Bisect.h"
#include "recfile/engine/Tunables.h"
#include "rtl/CoarseTick.h"

// Keeps found rows by key text and hands out copies of them. AddList takes over a caller's row
// list, Search clones a stored one, and Check empties everything when the table's change count
// differs. The constructor fixes the storage mode, and FreeAll, Find and Entry all branch on it,
// so a position has meaning only within that mode. The counters here are shared by all caches.
int st_cash_data_ar[st_cash_data_ar_n] = {};

TCashDataItem::~TCashDataItem() {
    delete Strings;
    delete Values;
}

// A null argument leaves the matching pointer of the new item null, so Clone keeps absent parts
// absent.
void TCashDataItemList::AddCopy(const COxrValueList* values, const TStringList* strings) {
    auto* item = new TCashDataItem;
    if (values) item->Values = values->Clone();
    if (strings) item->Strings = new TStringList(*strings);
    Add(item);
}

TCashDataItemList* TCashDataItemList::Clone() const {
    auto* copy = new TCashDataItemList;
    for (int i = 0; i < Count(); ++i) copy->AddCopy(Get(i)->Values, Get(i)->Strings);
    return copy;
}

void TCashDataItemList::Clear() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

void TCashDataItemList::Delete(int index) {
    delete Get(index);
    TList::Delete(index);
}

TCashData::TCashData() {
    // A value of 12 sets UseBltree_CD to 1 and leaves 2. Later caches skip this step but still
    // choose the B-tree, because UseBltree_CD stays set.
    if (CashMethod_CD >= 10) {
        UseBltree_CD = 1;
        CashMethod_CD %= 10;
    }
    bltree_ = UseBltree_CD == 1;
    ++st_cash_data_ar[0];
}

TCashData::~TCashData() { FreeAll(); }

// The slots and the key index are cleared together, because the index stores slot numbers.
void TCashData::FreeAll() {
    if (bltree_) {
        for (int i = slots_.Count() - 1; i >= 0; --i) delete static_cast<TCashDataItemList*>(slots_.Items(i));
        slots_.Clear();
        index_.Clear();
    } else {
        for (int i = keys_.Count() - 1; i >= 0; --i) delete static_cast<TCashDataItemList*>(keys_.Objects(i));
        keys_.Clear();
    }
}

int TCashData::GetCount() const { return bltree_ ? slots_.Count() : keys_.Count(); }

bool TCashData::FindSorted(const AnsiString& key, int& index) const {
    return Bisect(
        keys_.Count(), [&](int i) { return std::strcmp(keys_[i].c_str(), key.c_str()); }, index);
}

int TCashData::Find(const AnsiString& key) const {
    if (bltree_) {
        // Slots are stored plus one, so slot 0 is kept as 1 and a missing key's null becomes -1.
        const intptr_t slot = reinterpret_cast<intptr_t>(index_.GetObject(key)) - 1;
        return slot >= 0 && slot < slots_.Count() ? static_cast<int>(slot) : -1;
    }
    if (vvv0_CD == 1) {
        int index = 0;
        return FindSorted(key, index) ? index : -1;
    }
    for (int i = keys_.Count() - 1; i >= 0; --i)
        if (keys_[i] == key) return i;
    return -1;
}

TCashDataItemList* TCashData::Entry(int position) const {
    return static_cast<TCashDataItemList*>(bltree_ ? slots_.Items(position) : keys_.Objects(position));
}

int TCashData::AddList(const AnsiString& key, TCashDataItemList* items) {
    if (key.IsEmpty()) return -1;
    ++st_cash_data_ar[1];
    const int found = Find(key);
    // Replacing comes before the limit tests, so a full cache still accepts new rows for a key it
    // holds.
    if (found >= 0) {
        delete Entry(found);
        if (bltree_)
            slots_.SetItem(found, items);
        else
            keys_.SetObject(found, items);
        return found;
    }
    // This test also protects the eviction loop below: with a limit of 0, its condition would
    // still hold on an empty list.
    if (MaxCash_CD < 1) {
        ++st_cash_data_ar[2];
        return -1;
    }
    if (bltree_) {
        if (slots_.Count() >= MaxCash_CD) {
            ++st_cash_data_ar[2];
            return -1;
        }
        const int slot = slots_.Add(items);
        index_.Add(key, reinterpret_cast<void*>(static_cast<intptr_t>(slot) + 1));
        return slot;
    }
    // Evicts the greatest key in byte order, not the oldest. With a limit of 3 and keys a, b, d,
    // adding c drops d and puts c at index 2.
    while (keys_.Count() >= MaxCash_CD) {
        const int last = keys_.Count() - 1;
        delete Entry(last);
        keys_.Delete(last);
        ++st_cash_data_ar[2];
    }
    int index = 0;
    // The key is known to be absent, so only the insertion index matters; it is computed after the
    // evictions, which may have shortened the list.
    FindSorted(key, index);
    keys_.InsertObject(index, key, items);
    return index;
}

TCashDataItemList* TCashData::Search(const AnsiString& key) {
    const uint32_t start = TickCount32Coarse();
    const int found = Find(key);
    // The unsigned subtraction stays correct when the tick counter wraps between the two readings.
    st_cash_data_ar[3] += static_cast<int>(TickCount32Coarse() - start);
    if (found < 0) {
        ++st_cash_data_ar[4];
        return nullptr;
    }
    ++st_cash_data_ar[5];
    // The caller gets a copy, so its rows survive when this entry is later replaced, evicted or
    // cleared.
    TCashDataItemList* copy = Entry(found)->Clone();
    st_cash_data_ar[6] += copy->Count();
    return copy;
}

void TCashData::Check(int modCount) {
    ++st_cash_data_ar[7];
    if (modCount == modCount_) return;
    ++st_cash_data_ar[8];
    FreeAll();
    modCount_ = modCount;
}

void TCashData::AcceptEnum_a(const TStringList* list) {
    if (!list) return;
    for (int e = GetCount() - 1; e >= 0; --e) {
        TCashDataItemList* entry = Entry(e);
        if (!entry) continue;
        for (int i = entry->Count() - 1; i >= 0; --i) {
            TStringList* strings = entry->Get(i)->Strings;
            if (!strings) continue;
            // Runs backwards because deleting a text moves the ones after it. The row itself
            // stays, even with no texts left.
            for (int s = strings->Count() - 1; s >= 0; --s) {
                bool taken = false;
                for (int k = 0; k < list->Count() && !taken; ++k) taken = list->Strings(k) == (*strings)[s];
                if (taken) strings->Delete(s);
            }
        }
    }
}

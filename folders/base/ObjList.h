// CObjList<T>: the owning list of plain objects. Each item is allocated singly with new; the list frees its
// items when cleared and when destroyed. Deleting one item by index removes it without freeing it.
#pragma once
#include "rtl/List.h"
#include "rtl/ListError.h"

template <class T>
class CObjList : public TList {
public:
    CObjList() = default;
    ~CObjList() override { Clear(); }

    // Frees every non-null item, from the last to the first, then empties the list.
    void Clear() override {
        for (int i = Count() - 1; i >= 0; --i) delete static_cast<T*>(Items(i));
        TList::Clear();
    }
    // The item at index; throws EListError outside 0..Count()-1.
    T* Get(int index) const {
        CheckListIndex(index, Count());
        return static_cast<T*>(Items(index));
    }
    // Appends an item, which the list then owns; returns its index.
    int Add(T* item) { return TList::Add(item); }
};

// Lists of named items kept in the locale order of their names (LocaleOrder.h) and owning their items:
// TNameValList (a name and a text value: the formula language's variables) and TNamePtrIntList (a name, a
// target pointer and a number: the select's cache from a column name to the table and column answering it).
// Usage: Find; when absent InsertItem at the index Find gave; then GetItem and fill in the item.
#pragma once
#include "query/containers/Bisect.h"
#include "query/containers/LocaleOrder.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"

struct TNameVal {
    AnsiString Name;
    AnsiString Value;
};

struct TNamePtrInt {
    AnsiString Name;
    void* Target = nullptr;  // not owned
    int Number = 0;
};

template <class Item>
class TNameListT : public TList {
public:
    TNameListT() = default;
    ~TNameListT() override { Clear(); }

    // Binary search by name: true with the item's index, or false with the index where name belongs.
    bool Find(const AnsiString& name, int& index) const {
        LocaleOrder::Needle needle(name);
        return Bisect(Count(), [&](int i) { return needle.CompareItem(GetItem(i)->Name); }, index);
    }
    // A new item named name at index (callers pass the index Find gave, which keeps the order). The list
    // owns it.
    Item* InsertItem(int index, const AnsiString& name) {
        Item* item = new Item;
        item->Name = name;
        Insert(index, item);
        return item;
    }
    // Item index, or null when index is outside the list.
    Item* GetItem(int index) const {
        return index >= 0 && index < Count() ? static_cast<Item*>(Items(index)) : nullptr;
    }
    // Frees every item and empties the list.
    void Clear() override {
        for (int i = Count() - 1; i >= 0; --i) delete GetItem(i);
        TList::Clear();
    }
};

class TNameValList : public TNameListT<TNameVal> {};
class TNamePtrIntList : public TNameListT<TNamePtrInt> {};

// TList: the class library's list of untyped pointers. It owns nothing; owning lists derive from it and
// free their items in Clear, Delete and the destructor.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

class TList {
public:
    TList() = default;
    virtual ~TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    void* Items(int i) const { return items_[static_cast<size_t>(i)]; }
    void SetItem(int i, void* p) { items_[static_cast<size_t>(i)] = p; }
    void* operator[](int i) const { return Items(i); }
    void* First() const { return items_.front(); }
    void* Last() const { return items_.back(); }

    int Add(void* p) {
        items_.push_back(p);
        return Count() - 1;
    }
    void Insert(int index, void* p) { items_.insert(items_.begin() + index, p); }
    // Removes item index from the list (the base list frees nothing).
    virtual void Delete(int index) { items_.erase(items_.begin() + index); }
    // Removes the first occurrence of p; returns its former index or -1.
    int Remove(void* p) {
        int i = IndexOf(p);
        if (i >= 0) TList::Delete(i);
        return i;
    }
    // Removes item index without freeing it, even in owning lists; returns the item.
    void* Extract(int index) {
        void* p = Items(index);
        items_.erase(items_.begin() + index);
        return p;
    }
    int IndexOf(const void* p) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == p) return static_cast<int>(i);
        return -1;
    }
    void Exchange(int a, int b) { std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]); }
    void Move(int from, int to) {
        void* p = items_[static_cast<size_t>(from)];
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, p);
    }
    // Empties the list (the base list frees nothing).
    virtual void Clear() { items_.clear(); }
    void SetCount(int n) { items_.resize(static_cast<size_t>(n), nullptr); }
    int Capacity() const { return static_cast<int>(items_.capacity()); }
    void SetCapacity(int n) { items_.reserve(static_cast<size_t>(n)); }
    // Sorts with a comparison returning <0, 0, >0 (stable, so equal items keep their order).
    void Sort(int (*compare)(void*, void*));

protected:
    std::vector<void*>& RawItems() { return items_; }

private:
    std::vector<void*> items_;
};

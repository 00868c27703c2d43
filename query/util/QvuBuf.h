// CQvuBuf<T>: the growable array in which the summary passes a series of plain values (doubles) to the
// statistics functions. Its block comes from the C allocator and grows by a fixed step when full.
#pragma once
#include <cstdlib>
#include <new>
#include <type_traits>

template <class T>
class CQvuBuf {
    static_assert(std::is_trivially_copyable<T>::value, "the block is moved with realloc");

public:
    // An empty series with room for capacity elements that grows by step elements (at least 1).
    explicit CQvuBuf(int capacity = 8, int step = 8) : Step(step > 0 ? step : 1) { Reserve(capacity); }
    // Frees the block.
    ~CQvuBuf() { std::free(Data); }
    CQvuBuf(const CQvuBuf&) = delete;
    CQvuBuf& operator=(const CQvuBuf&) = delete;

    // Appends value, growing the block by Step elements when it is full. Throws std::bad_alloc when the
    // block cannot grow (the series is then unchanged).
    void Add(const T& value) {
        if (Count == Capacity) Reserve(Capacity + Step);
        Data[Count++] = value;
    }
    // Forgets the elements; the block stays.
    void Clear() { Count = 0; }
    T& operator[](int i) { return Data[i]; }
    const T& operator[](int i) const { return Data[i]; }

    int Capacity = 0;   // elements the block holds
    int Step;           // elements added to the capacity when an append finds the block full
    T* Data = nullptr;  // the block (malloc/realloc), owned
    int Count = 0;      // elements in use, from the start of the block

private:
    void Reserve(int capacity) {
        if (capacity <= Capacity) return;
        void* block = std::realloc(Data, static_cast<size_t>(capacity) * sizeof(T));
        if (!block) throw std::bad_alloc();
        Data = static_cast<T*>(block);
        Capacity = capacity;
    }
};

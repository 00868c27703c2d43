// TStringList: the class library's list of strings with an object per item, optional sorting by the
// process's Japanese collator, line text (CR LF) and the class library's own comma text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rtl/AnsiString.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    virtual ~TStringList();
    // A list whose first cells item slots and items live in the same allocation as the list itself: a
    // result row of that many cells costs one allocation (texts longer than a short text excepted), cut
    // from its thread's row blocks (RowArena). It grows past them like any list; it is freed with delete,
    // like any list, from any thread.
    static TStringList* NewRow(int cells);
    // A copy of cells as a packed row: every text in one buffer after the list, with the end offset of
    // each, in a single allocation cut from the row blocks; a fraction of the memory of a row of items.
    // Read in place through Cell, a packed row stays packed; any other access (Strings, a change) turns it
    // into a list of items first, so every caller sees an ordinary list. Cells carrying objects are
    // copied as a list of items instead (NewRow).
    static TStringList* NewPackedRow(const TStringList& cells);
    // A packed row of n cells whose texts lie one after the other in texts, cell i ending at ends[i]
    // (ascending, the last one texts' size): a producer that writes its texts into one buffer copies them
    // once. n 0 gives an empty row.
    static TStringList* NewPackedRow(std::string_view texts, const uint32_t* ends, int n);
    // A list made by new carries a small head before it telling heap from row block, so delete frees
    // either, whatever the list's size.
    static void* operator new(size_t size);
    static void operator delete(void* p);
    TStringList(const TStringList& o) { Assign(o); }
    TStringList& operator=(const TStringList& o) {
        if (this != &o) Assign(o);
        return *this;
    }

    int Count() const { return count_; }
    // Makes room for n items in all: the item slots and, while the list is empty, their store in one block,
    // so a row filled up to n cells costs two allocations (cells longer than a short text excepted).
    void Reserve(int n);
    AnsiString& Strings(int i) {
        Unpacked();
        return items_[i]->text;
    }
    const AnsiString& Strings(int i) const {
        Unpacked();
        return items_[i]->text;
    }
    AnsiString& operator[](int i) { return Strings(i); }
    const AnsiString& operator[](int i) const { return Strings(i); }
    // Item i's bytes read in place, packed or not; valid until the list changes.
    std::string_view Cell(int i) const {
        if (!packed_) return items_[i]->text.str();
        const uint32_t start = i > 0 ? PackedEnds()[i - 1] : 0;
        return {PackedBytes() + start, PackedEnds()[i] - start};
    }
    // Item i's text as a copy, packed or not.
    AnsiString CellText(int i) const {
        const std::string_view v = Cell(i);
        return AnsiString(v.data(), static_cast<int>(v.size()));
    }
    bool Packed() const { return packed_ != nullptr; }
    // Replaces item i's text; a sorted list keeps its place only if the caller keeps the order.
    void Put(int i, const AnsiString& s) { Strings(i) = s; }
    void* Objects(int i) const { return packed_ ? nullptr : items_[i]->object; }
    void SetObject(int i, void* p) {
        Unpacked();
        items_[i]->object = p;
    }
    // Integer tags kept in the object slot.
    intptr_t Tag(int i) const { return reinterpret_cast<intptr_t>(Objects(i)); }
    void SetTag(int i, intptr_t v) { SetObject(i, reinterpret_cast<void*>(v)); }

    // Adds s (at its sorted place when Sorted); returns its index. A sorted list with dupIgnore returns the
    // index of the equal item and adds nothing; dupError throws EConvertError-like Exception.
    int Add(const AnsiString& s) { return AddObject(s, nullptr); }
    // The same, taking the bytes of s over instead of copying them.
    int Add(AnsiString&& s);
    int AddObject(const AnsiString& s, void* object);
    void AddStrings(const TStringList& other);
    // Inserts at index; not allowed on a sorted list (throws Exception).
    void Insert(int index, const AnsiString& s) { InsertObject(index, s, nullptr); }
    void InsertObject(int index, const AnsiString& s, void* object);
    void Delete(int index);
    void Exchange(int a, int b) {
        Unpacked();
        std::swap(items_[a], items_[b]);
    }
    void Move(int from, int to);
    virtual void Clear() { FreeItems(); }

    // Index of the first item equal to s (by the list's comparison), -1 when absent.
    int IndexOf(const AnsiString& s) const;
    int IndexOfObject(const void* object) const;
    // Binary search of a sorted list: true when found; index is the match, or where s would be inserted.
    bool Find(const AnsiString& s, int& index) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool on);
    void Sort();
    // Sorts with compare(list, i, j) (<0, 0, >0).
    void CustomSort(int (*compare)(TStringList&, int, int));
    // The comparison the list sorts and searches by: the Japanese collator, case-blind unless CaseSensitive.
    virtual int CompareStrings(const AnsiString& a, const AnsiString& b) const;

    // All items, each followed by CR LF.
    AnsiString Text() const;
    // Replaces the items by the lines of text (ended by CR LF, LF or CR).
    void SetText(const AnsiString& text);
    // The class library's comma text: an item with a byte up to blank, a double quote or a comma is quoted
    // with inner quotes doubled; a lone empty item is "".
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);

    // "name=value" items.
    AnsiString Names(int i) const;
    AnsiString ValueFromIndex(int i) const;
    AnsiString Values(const AnsiString& name) const;
    void SetValue(const AnsiString& name, const AnsiString& value);
    int IndexOfName(const AnsiString& name) const;

    void Assign(const TStringList& other);

private:
    struct Item {
        AnsiString text;
        void* object = nullptr;
    };
    void FreeItems();
    // A new item: in the reserved block while it has room, else alone on the heap. FreeItem ends either.
    Item* NewItem(const AnsiString& s, void* object);
    Item* NewItem(AnsiString&& s);
    void FreeItem(Item* it);
    bool InSlab(const Item* it) const { return it >= slab_ && it < slab_ + slabSize_; }
    // The item slots: room for n in all (kept in order), one more at index, one fewer at index.
    void ReserveSlots(int n);
    void InsertSlot(int index, Item* it);
    void EraseSlot(int index);
    // The slots and items of a row of NewRow, right after the list in its block (inline_ of each).
    Item** InlineSlots();
    Item* InlineSlab() { return reinterpret_cast<Item*>(InlineSlots() + inline_); }
    // A packed row (NewPackedRow): the end offset of each cell, then the bytes of all cells.
    // NewPackedBlock cuts the block of a packed row of n cells and bytes of text and answers where the
    // ends and the text go.
    static TStringList* NewPackedBlock(int n, size_t bytes, char*& text, uint32_t*& ends);
    const uint32_t* PackedEnds() const { return reinterpret_cast<const uint32_t*>(packed_); }
    const char* PackedBytes() const { return packed_ + sizeof(uint32_t) * static_cast<size_t>(count_); }
    // Turns a packed row into a list of items (the packed bytes stay unused in its block). Reading through
    // Strings is a change of form, not of content, hence const.
    void Unpacked() const {
        if (packed_) Unpack();
    }
    void Unpack() const;

    // Items live apart from the slot array, which holds plain pointers, so inserting into a large sorted
    // list shifts pointers with one memmove rather than moving every string after the insertion point.
    // Items made after Reserve share one block (slab_, slabUsed_ of slabSize_ slots taken); a slot freed
    // inside it is not reused before the list is emptied. A row of NewRow starts with both the slots and
    // the slab inside its own block.
    Item** items_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    Item* slab_ = nullptr;
    int slabSize_ = 0;
    int slabUsed_ = 0;
    int inline_ = 0;
    const char* packed_ = nullptr;  // a packed row's offsets and bytes, inside its block; null otherwise
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = dupIgnore;
};

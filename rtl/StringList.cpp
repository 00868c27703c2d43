// TStringList: sorting, searching, line text and comma text.
#include "rtl/StringList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "rtl/Collator.h"
#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "rtl/RowArena.h"

// Holds strings with an object pointer each, in one of two forms. Normally items_ points to items
// that lie either in the slab, one array filled in order, or singly on the heap. A packed row has
// only end offsets and text bytes in its own block, and is turned into items before an insertion,
// removal or sort. Lookups compare through this function while Sort orders by collation keys, so
// the binary search in Find needs both to give the same order for the same case setting.
int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const {
    return caseSensitive_ ? CompareLocale(a, b) : CompareLocaleNoCase(a, b);
}

TStringList::Item* TStringList::NewItem(const AnsiString& s, void* object) {
    // Slab places are used once, in order. Deleting an item does not give its place back, so after
    // four adds to a slab of four and one delete, the next item goes to the heap. FreeItems makes
    // all places free again.
    if (slabUsed_ < slabSize_) return new (slab_ + slabUsed_++) Item{s, object};
    return new Item{s, object};
}

TStringList::Item* TStringList::NewItem(AnsiString&& s) {
    if (slabUsed_ < slabSize_) return new (slab_ + slabUsed_++) Item{std::move(s), nullptr};
    return new Item{std::move(s), nullptr};
}

namespace {
// Where a row's own slots begin in its block: right after the list, at the slots' alignment.
constexpr size_t kInlineAt = (sizeof(TStringList) + alignof(void*) - 1) / alignof(void*) * alignof(void*);

// The head before a list made by new: the row block it was cut from (none for the heap) and its size.
// Two words: a list after it on the heap keeps the heap's alignment.
struct ListHead {
    void* block;
    // Counts the head as well, because the head is where the piece given back to the arena starts.
    size_t size;
};
}  // namespace

// Every way of making a list leaves a head right before it, so operator delete can step back one
// head and find out how to free the memory.
void* TStringList::operator new(size_t size) {
    auto* head = static_cast<ListHead*>(::operator new(sizeof(ListHead) + size));
    head->block = nullptr;
    head->size = sizeof(ListHead) + size;
    return head + 1;
}

void TStringList::operator delete(void* p) {
    if (!p) return;
    ListHead* head = static_cast<ListHead*>(p) - 1;
    if (head->block)
        RowArena::Free(head, head->block, head->size);
    else
        ::operator delete(head);
}

TStringList::~TStringList() {
    FreeItems();
    // Inline slots and an inline slab are part of the row's own block, which operator delete gives
    // back after this destructor; only separately allocated arrays are freed here.
    if (items_ != InlineSlots()) ::operator delete(items_);
    if (slab_ != InlineSlab()) ::operator delete(slab_);
}

TStringList::Item** TStringList::InlineSlots() {
    // Lists not made by NewRow have no block of their own after them: their "inline" slots are empty.
    return inline_ > 0 ? reinterpret_cast<Item**>(reinterpret_cast<char*>(this) + kInlineAt) : nullptr;
}

TStringList* TStringList::NewRow(int cells) {
    if (cells <= 0) return new TStringList;
    const size_t n = static_cast<size_t>(cells);
    static_assert(alignof(TStringList) <= alignof(void*), "a row is cut at the alignment of pointers");
    static_assert(alignof(Item) <= alignof(void*) && sizeof(Item*) % alignof(Item) == 0,
                  "the items follow the slots in a row's block");
    // One block holds everything in order: head, list, slots, items. A row of 3 cells has 3
    // pointers followed by room for 3 items, so filling it needs no further allocation for either.
    const size_t size = sizeof(ListHead) + kInlineAt + n * sizeof(Item*) + n * sizeof(Item);
    void* from = nullptr;
    void* block = RowArena::Allocate(size, from);
    // Allocate leaves from null when it returns nullptr, so the head then marks the block as heap
    // memory.
    if (!block) block = ::operator new(size);
    auto* head = ::new (block) ListHead{from, size};
    // The global placement form builds the list behind the head just written, without the class's
    // operator new, which would allocate and write a head of its own.
    auto* row = ::new (head + 1) TStringList;
    row->inline_ = cells;
    row->items_ = row->InlineSlots();
    row->capacity_ = cells;
    row->slab_ = row->InlineSlab();
    row->slabSize_ = cells;
    return row;
}

TStringList* TStringList::NewPackedRow(const TStringList& cells) {
    const int n = cells.Count();
    size_t bytes = 0;
    for (int i = 0; i < n; ++i) {
        // The packed form has no place for object pointers, so a single one makes the whole row an
        // ordinary one.
        if (cells.Objects(i)) {
            TStringList* row = NewRow(n);
            row->Assign(cells);
            return row;
        }
        bytes += cells.Cell(i).size();
    }
    // Ends are 32-bit offsets, so longer text needs the ordinary form.
    if (n == 0 || bytes > UINT32_MAX) {
        TStringList* row = NewRow(n);
        row->Assign(cells);
        return row;
    }
    char* text = nullptr;
    uint32_t* ends = nullptr;
    TStringList* row = NewPackedBlock(n, bytes, text, ends);
    uint32_t end = 0;
    for (int i = 0; i < n; ++i) {
        const std::string_view cell = cells.Cell(i);
        // An empty cell may have a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (!cell.empty()) std::memcpy(text + end, cell.data(), cell.size());
        end += static_cast<uint32_t>(cell.size());
        // Each end is also the next cell's start: "ab", "" and "xyz" give the text "abxyz" and the
        // ends 2, 2, 5.
        ends[i] = end;
    }
    row->sorted_ = cells.sorted_;
    row->caseSensitive_ = cells.caseSensitive_;
    row->duplicates_ = cells.duplicates_;
    return row;
}

TStringList* TStringList::NewPackedRow(std::string_view texts, const uint32_t* ends, int n) {
    if (n <= 0) return NewRow(0);
    char* text = nullptr;
    uint32_t* rowEnds = nullptr;
    TStringList* row = NewPackedBlock(n, texts.size(), text, rowEnds);
    // The ends are copied unchecked. The caller must pass n running offsets into texts that never
    // decrease or go past its size.
    std::memcpy(rowEnds, ends, sizeof(uint32_t) * static_cast<size_t>(n));
    if (!texts.empty()) std::memcpy(text, texts.data(), texts.size());
    return row;
}

TStringList* TStringList::NewPackedBlock(int n, size_t bytes, char*& text, uint32_t*& ends) {
    // The offsets come first, at pointer alignment, and the bytes follow since they need none: 3
    // cells with 5 bytes take 12 bytes of ends and then 5 of text. Both parts are left unfilled
    // for the caller.
    const size_t size = sizeof(ListHead) + kInlineAt + sizeof(uint32_t) * static_cast<size_t>(n) + bytes;
    void* from = nullptr;
    void* block = RowArena::Allocate(size, from);
    if (!block) block = ::operator new(size);
    auto* head = ::new (block) ListHead{from, size};
    auto* row = ::new (head + 1) TStringList;
    char* at = reinterpret_cast<char*>(row) + kInlineAt;
    ends = reinterpret_cast<uint32_t*>(at);
    text = at + sizeof(uint32_t) * static_cast<size_t>(n);
    row->packed_ = at;
    row->count_ = n;
    return row;
}

void TStringList::Unpack() const {
    // The list's content stays the same and only its form changes, which is why a const method may
    // do this.
    auto* self = const_cast<TStringList*>(this);
    const TStringList& packed = *this;
    const int n = count_;
    // The items are made on the heap: the row's block holds the packed bytes read here.
    std::vector<AnsiString> texts;
    texts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) texts.push_back(packed.CellText(i));
    // All texts are copied out by now. The packed mark must go before Reserve, which would
    // otherwise unpack again, and the count must be 0 for Reserve to make a slab.
    self->packed_ = nullptr;
    self->count_ = 0;
    self->Reserve(n);
    for (AnsiString& t : texts) self->InsertSlot(self->count_, self->NewItem(std::move(t)));
}

void TStringList::ReserveSlots(int n) {
    if (n <= capacity_) return;
    // Doubling keeps repeated adds cheap: a capacity of 4 grows to 8 for a fifth item, but
    // straight to 20 when 20 are asked for.
    const int grown = std::max(n, capacity_ * 2);
    auto** slots = static_cast<Item**>(::operator new(sizeof(Item*) * static_cast<size_t>(grown)));
    if (count_ > 0) std::memcpy(slots, items_, sizeof(Item*) * static_cast<size_t>(count_));
    if (items_ != InlineSlots()) ::operator delete(items_);
    items_ = slots;
    capacity_ = grown;
}

// An index equal to count_ appends. The index is not checked, and the list takes over the item.
void TStringList::InsertSlot(int index, Item* it) {
    if (count_ == capacity_) ReserveSlots(count_ + 1);
    if (index < count_)
        std::memmove(items_ + index + 1, items_ + index, sizeof(Item*) * static_cast<size_t>(count_ - index));
    items_[index] = it;
    ++count_;
}

// Only the slot goes. The item itself is freed beforehand by Delete or put back by Move.
void TStringList::EraseSlot(int index) {
    --count_;
    if (index < count_)
        std::memmove(items_ + index, items_ + index + 1, sizeof(Item*) * static_cast<size_t>(count_ - index));
}

void TStringList::FreeItem(Item* it) {
    // A slab item is only destroyed in place, since its memory belongs to the whole array.
    if (InSlab(it))
        it->~Item();
    else
        delete it;
}

void TStringList::FreeItems() {
    if (packed_) {
        packed_ = nullptr;  // the bytes live in the row's block
        count_ = 0;
        return;
    }
    for (int i = 0; i < count_; ++i) FreeItem(items_[i]);
    count_ = 0;
    slabUsed_ = 0;  // every slot of the block is free again
}

void TStringList::Reserve(int n) {
    Unpacked();
    if (n <= Count()) return;
    ReserveSlots(n);
    // The slab can be replaced only while the list is empty, as existing items may lie in it.
    // Otherwise just the slots grow, and items beyond the slab go to the heap.
    if (count_ > 0 || n <= slabSize_) return;
    if (slab_ != InlineSlab()) ::operator delete(slab_);
    slab_ = static_cast<Item*>(::operator new(sizeof(Item) * static_cast<size_t>(n)));
    slabSize_ = n;
    slabUsed_ = 0;
}

void TStringList::Delete(int index) {
    Unpacked();
    FreeItem(items_[index]);
    EraseSlot(index);
}

int TStringList::AddObject(const AnsiString& s, void* object) {
    Unpacked();
    int index = Count();
    if (sorted_) {
        // Find also sets index to the place that keeps the order, so the insertion below needs no
        // second search. With dupIgnore the index of the equal item already there is returned.
        if (Find(s, index)) {
            if (duplicates_ == dupIgnore) return index;
            if (duplicates_ == dupError) throw Exception("String list does not allow duplicates");
        }
    }
    InsertSlot(index, NewItem(s, object));
    return index;
}

int TStringList::Add(AnsiString&& s) {
    Unpacked();
    // A sorted list has to look up the place first, so the string is copied there instead of
    // moved.
    if (sorted_) return AddObject(s, nullptr);
    InsertSlot(count_, NewItem(std::move(s)));
    return count_ - 1;
}

void TStringList::AddStrings(const TStringList& other) {
    for (int i = 0; i < other.Count(); ++i) AddObject(other.CellText(i), other.Objects(i));
}

void TStringList::InsertObject(int index, const AnsiString& s, void* object) {
    Unpacked();
    if (sorted_) throw Exception("Operation not allowed on sorted list");
    InsertSlot(index, NewItem(s, object));
}

void TStringList::Move(int from, int to) {
    if (from == to) return;
    Unpacked();
    Item* it = items_[from];
    EraseSlot(from);
    // The target index counts in the list without the moved item: Move(0, 2) on a, b, c, d gives
    // b, c, a, d.
    InsertSlot(to, it);
}

int TStringList::IndexOf(const AnsiString& s) const {
    if (sorted_) {
        int i;
        return Find(s, i) ? i : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Strings(i), s) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(const void* object) const {
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == object) return i;
    return -1;
}

// Binary search that needs the list in CompareStrings order. Without a match, index is where s
// belongs: looking for d in a, c, c, e ends with index 3 and false.
bool TStringList::Find(const AnsiString& s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(Strings(mid), s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Where duplicates are not accepted one match is enough, and lo above hi ends the
                // loop on it. Otherwise the search goes on to the left, so index ends at the first
                // of several equal items.
                if (duplicates_ != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::SetSorted(bool on) {
    // Switching sorting off leaves the items in their present order.
    if (on && !sorted_) Sort();
    sorted_ = on;
}

void TStringList::SetCaseSensitive(bool on) {
    if (on == caseSensitive_) return;
    caseSensitive_ = on;
    // The case setting changes the order itself, and Find would miss items in a list sorted the
    // other way.
    if (sorted_) Sort();
}

void TStringList::Sort() {
    Unpacked();
    // Collation keys once per item rather than a conversion on every comparison.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i)
        keys.emplace_back(caseSensitive_ ? CollationKey(items_[i]->text) : CollationKeyNoCase(items_[i]->text),
                          static_cast<size_t>(i));
    // Items with equal keys keep their relative order. Only pointers are rearranged afterwards, so
    // the items stay where they are in memory.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Item*> sorted;
    sorted.reserve(keys.size());
    for (const auto& k : keys) sorted.push_back(items_[k.second]);
    std::copy(sorted.begin(), sorted.end(), items_);
}

void TStringList::CustomSort(int (*compare)(TStringList&, int, int)) {
    Unpacked();
    // Sort a permutation, comparing through the list as it stands, then apply it.
    std::vector<int> order(static_cast<size_t>(count_));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // The callback gets indexes into the list, which therefore must not change until the sort is
    // done, neither here nor by the callback.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item*> sorted;
    sorted.reserve(order.size());
    for (int i : order) sorted.push_back(items_[i]);
    std::copy(sorted.begin(), sorted.end(), items_);
}

AnsiString TStringList::Text() const {
    std::string r;
    for (int i = 0; i < count_; ++i) {
        r += Cell(i);
        // The last item gets a line end too, so "a" and "b" give "a\r\nb\r\n".
        r += "\r\n";
    }
    return AnsiString(std::move(r));
}

void TStringList::SetText(const AnsiString& text) {
    Clear();
    const std::string& s = text.str();
    size_t start = 0, i = 0;
    while (i < s.size()) {
        if (s[i] == '\r' || s[i] == '\n') {
            Add(AnsiString(s.substr(start, i - start)));
            // CR, LF and CR LF each end one line: "a\r\n\nb" gives "a", an empty item and "b".
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Text after the last line end is an item of its own, but a final line end adds no empty item.
    if (start < s.size()) Add(AnsiString(s.substr(start)));
}

AnsiString TStringList::CommaText() const {
    std::string r;
    std::string body;
    for (int i = 0; i < Count(); ++i) {
        const std::string_view s = Cell(i);
        const char* p = s.data();
        const char* end = p + s.size();
        body.clear();
        bool quote = false;
        while (p < end) {
            const int n = MbcsCharLen(p, end);
            if (n == 2 && p[1] != '\0') {
                body.append(p, 2);
                p += 2;
                continue;
            }
            // A lead byte at the end of the item, or before a NUL (where the reading ends the text), is
            // dropped: the reading would take the comma or quote after it for its second byte.
            const unsigned char c = static_cast<unsigned char>(*p++);
            if (IsLeadByte(c)) continue;
            // Items that the reading would split or misread are quoted, with inner quotes doubled:
            // a, b c and d"e give a,"b c","d""e".
            if (c <= ' ' || c == '"' || c == ',') quote = true;
            body += static_cast<char>(c);
            if (c == '"') body += '"';
        }
        if (i > 0) r += ',';
        if (quote) r += '"';
        r += body;
        if (quote) r += '"';
    }
    // A lone empty item is written "" so that it reads back as one item.
    if (Count() == 1 && r.empty()) return "\"\"";
    return AnsiString(std::move(r));
}

void TStringList::SetCommaText(const AnsiString& text) {
    Clear();
    const std::string& s = text.str();
    // The text ends at its first NUL, as the class library reads it.
    const char* p = s.c_str();
    const char* end = p + std::char_traits<char>::length(p);
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (p < end && blank(*p)) ++p;
    while (p < end) {
        std::string item;
        if (*p == '"') {
            ++p;
            while (p < end) {
                int n = MbcsCharLen(p, end);
                // A doubled quote stands for one quote and a single one ends the item. Without a
                // closing quote the item runs to the end of the text.
                if (n == 1 && *p == '"') {
                    if (p + 1 < end && p[1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item.append(p, static_cast<size_t>(n));
                p += n;
            }
        } else {
            // Outside quotes a blank separates items as a comma does, so "a b,c" gives three
            // items.
            const char* q = p;
            while (p < end && static_cast<unsigned char>(*p) > ' ' && *p != ',') p += MbcsCharLen(p, end);
            item.assign(q, p);
        }
        Add(AnsiString(std::move(item)));
        while (p < end && blank(*p)) ++p;
        if (p < end && *p == ',') {
            // A comma as the very last character stands before one more, empty item: "a," gives
            // "a" and "".
            if (p + 1 == end) Add(AnsiString());
            do {
                ++p;
            } while (p < end && blank(*p));
        }
    }
}

AnsiString TStringList::Names(int i) const {
    int eq = Strings(i).Pos("=");
    // Positions count from 1: in "key=val" the sign is at 4, so the name is the 3 characters
    // before it. An item without the sign has an empty name.
    return eq > 0 ? Strings(i).SubString(1, eq - 1) : AnsiString();
}

AnsiString TStringList::ValueFromIndex(int i) const {
    int eq = Strings(i).Pos("=");
    return eq > 0 ? Strings(i).SubString(eq + 1, Strings(i).Length()) : AnsiString();
}

int TStringList::IndexOfName(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i) {
        int eq = Strings(i).Pos("=");
        // Names compare under the list's case setting, and items without "=" never match, not even
        // for an empty name.
        if (eq > 0 && CompareStrings(Strings(i).SubString(1, eq - 1), name) == 0) return i;
    }
    return -1;
}

AnsiString TStringList::Values(const AnsiString& name) const {
    int i = IndexOfName(name);
    // The result does not tell a missing name from one with an empty value; IndexOfName does.
    return i >= 0 ? ValueFromIndex(i) : AnsiString();
}

void TStringList::SetValue(const AnsiString& name, const AnsiString& value) {
    int i = IndexOfName(name);
    if (value.IsEmpty()) {
        // Setting an empty value removes the entry, or does nothing when the name is absent.
        if (i >= 0) Delete(i);
    } else if (i >= 0) {
        Put(i, name + "=" + value);
    } else {
        Add(name + "=" + value);
    }
}

void TStringList::Assign(const TStringList& other) {
    // Freeing the items first would empty the source when a list is assigned to itself.
    if (this == &other) return;
    FreeItems();
    Reserve(other.Count());
    // Items go straight to the end, past any sorting or duplicate rule of this list, so the
    // other's order is kept as it is and the flags copied below fit it.
    for (int i = 0; i < other.count_; ++i) InsertSlot(count_, NewItem(other.CellText(i), other.Objects(i)));
    sorted_ = other.sorted_;
    caseSensitive_ = other.caseSensitive_;
    duplicates_ = other.duplicates_;
}

// CSumDistinct: the set of distinct texts of a distinct-count accumulator. The texts live end to end in
// one byte block and an open-addressing table of slots (hash, place, length) finds them, so adding a text
// costs no allocation of its own and a set of a million texts frees in two blocks. Copies are deep.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CSumDistinct {
public:
    CSumDistinct() = default;

    // Adds a text unless an equal one (byte for byte) is present; true when it was added.
    bool Insert(std::string_view text);
    // Adds every text of other.
    void Merge(const CSumDistinct& other);
    bool Contains(std::string_view text) const;
    // Number of texts.
    int Count() const { return count_; }
    // Calls f(std::string_view) for every text, in no particular order.
    template <class F>
    void ForEach(F f) const {
        for (const Slot& slot : slots_)
            if (slot.length != kEmpty) f(std::string_view(bytes_.data() + slot.offset, slot.length));
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        uint64_t hash = 0;
        uint32_t offset = 0;
        uint32_t length = kEmpty;
    };
    // The slot holding text, or the empty slot where it belongs.
    size_t Find(std::string_view text, uint64_t hash) const;
    void Grow();

    std::vector<Slot> slots_;  // a power of two in size, at most three quarters in use
    std::string bytes_;        // the texts, end to end
    int count_ = 0;
};

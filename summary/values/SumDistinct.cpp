// CSumDistinct: open addressing with linear probing over a byte block of texts.
#include "summary/values/SumDistinct.h"

#include <functional>

namespace {
// Stores each distinct text once and finds it again by its hash. Insert makes room before it
// searches, so Find has an empty slot to stop at. Texts are never removed, so a probe run has no
// gaps.
uint64_t HashOf(std::string_view text) { return std::hash<std::string_view>()(text); }
}  // namespace

size_t CSumDistinct::Find(std::string_view text, uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.length == kEmpty) return i;
        if (slot.hash == hash && slot.length == text.size() &&
            std::string_view(bytes_.data() + slot.offset, slot.length) == text)
            return i;
    }
}

void CSumDistinct::Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot());
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.length == kEmpty) continue;
        // The texts are known to differ, so the stored hash alone places them: hash 21 sits at 5
        // of 16 slots and at 21 of 32.
        size_t i = static_cast<size_t>(slot.hash) & mask;
        while (slots_[i].length != kEmpty) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

bool CSumDistinct::Insert(std::string_view text) {
    // This also makes the first 16 slots; with 12 texts in them, the next call doubles the table,
    // even for a duplicate.
    if ((static_cast<size_t>(count_) + 1) * 4 > slots_.size() * 3) Grow();
    const uint64_t hash = HashOf(text);
    Slot& slot = slots_[Find(text, hash)];
    if (slot.length != kEmpty) return false;
    slot.hash = hash;
    slot.offset = static_cast<uint32_t>(bytes_.size());
    slot.length = static_cast<uint32_t>(text.size());
    bytes_.append(text.data(), text.size());
    ++count_;
    return true;
}

bool CSumDistinct::Contains(std::string_view text) const {
    if (slots_.empty()) return false;
    return slots_[Find(text, HashOf(text))].length != kEmpty;
}

void CSumDistinct::Merge(const CSumDistinct& other) {
    // Insert can grow the table even for a duplicate, replacing slots_ while ForEach walks it.
    if (&other == this) return;
    other.ForEach([this](std::string_view text) { Insert(text); });
}

// The keys of record ids taken by a result: numbers as bits or in a hash set, other keys as texts.
#include "views/RecIdKeySet.h"

#include <algorithm>

#include "folders/workers/RecIdQueue.h"

namespace {
// Files whose ids are kept as bits; the ids of further files go to the hash set.
constexpr size_t kMaxBitFiles = 16;
// Bit words any file may have before it holds anything: ids below 2^22 are bits from the start.
constexpr size_t kFreeWords = 65536;

// Fibonacci hashing of the number into a table of 2^bits slots.
size_t Slot(uint64_t number, size_t mask) { return static_cast<size_t>((number * 0x9E3779B97F4A7C15ull) >> 20) & mask; }
}  // namespace

bool CRecIdKeySet::IdNumber(std::string_view text, uint64_t& number) { return CRecIdQueue::Number(text, number); }

bool CRecIdKeySet::Add(const std::string_view* ids, int n) {
    uint64_t number = 0;
    if (n == 1 && IdNumber(ids[0], number)) return AddNumber(number);
    std::string key;
    bool numbers = n > 1;
    for (int k = 0; k < n && numbers; ++k) {
        if (!IdNumber(ids[k], number)) {
            numbers = false;
            break;
        }
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    }
    if (numbers) return packed_.insert(std::move(key)).second;
    key.clear();
    for (int k = 0; k < n; ++k) {
        if (k > 0) key += ':';
        key += ids[k];
    }
    return texts_.insert(std::move(key)).second;
}

bool CRecIdKeySet::AddNumber(uint64_t number) {
    uint64_t* word = nullptr;
    uint64_t mask = 0;
    if (BitOf(number, word, mask)) {
        if (*word & mask) return false;
        // The id may have come to the hash set while its file's range was smaller.
        if (used_ > 0 && HashHas(number)) return false;
        *word |= mask;
        ++bitsHeld_;
        return true;
    }
    return HashAdd(number);
}

bool CRecIdKeySet::BitOf(uint64_t number, uint64_t*& word, uint64_t& mask) {
    const auto file = static_cast<uint32_t>(number >> 32);
    const size_t at = static_cast<size_t>(number & 0xFFFFFFFFu) >> 6;
    // A word per key held (8 bytes, no more than the hash set's slots for it) and a start allowance.
    const size_t room = bitsHeld_ + used_ + kFreeWords;
    if (at >= room) return false;
    if (lastBits_ >= bits_.size() || bits_[lastBits_].file != file) {
        lastBits_ = 0;
        while (lastBits_ < bits_.size() && bits_[lastBits_].file != file) ++lastBits_;
        if (lastBits_ == bits_.size()) {
            if (bits_.size() >= kMaxBitFiles) return false;
            bits_.push_back(IdBits{file, {}});
        }
    }
    std::vector<uint64_t>& words = bits_[lastBits_].words;
    if (at >= words.size()) words.resize(std::min(room, std::max(at + 1, words.size() * 2)), 0);
    word = &words[at];
    mask = uint64_t{1} << (number & 63);
    return true;
}

bool CRecIdKeySet::HashHas(uint64_t number) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = Slot(number, mask);; i = (i + 1) & mask) {
        if (slots_[i] == 0) return false;
        if (slots_[i] == number + 1) return true;
    }
}

bool CRecIdKeySet::HashAdd(uint64_t number) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = Slot(number, mask);; i = (i + 1) & mask) {
        if (slots_[i] == 0) {
            slots_[i] = number + 1;
            ++used_;
            return true;
        }
        if (slots_[i] == number + 1) return false;
    }
}

void CRecIdKeySet::Grow() {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (uint64_t v : old) {
        if (v == 0) continue;
        size_t i = Slot(v - 1, mask);
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = v;
    }
}

void CRecIdKeySet::Clear() {
    std::vector<uint64_t>().swap(slots_);
    used_ = 0;
    std::vector<IdBits>().swap(bits_);
    lastBits_ = 0;
    bitsHeld_ = 0;
    packed_.clear();
    texts_.clear();
}

// Collecting the record ids a thread's inserts issue into one table file.
#include "recfile/table/OxrIssuedIds.h"

#include <algorithm>

namespace {
// The collector attached to this thread, if any.
thread_local COxrIssuedIds* attachedHere = nullptr;
}  // namespace

COxrIssuedIds::COxrIssuedIds(const AnsiString& fileName) : fileName_(fileName) {}

COxrIssuedIds::~COxrIssuedIds() { Detach(); }

// Collectors on one thread form a stack linked through previous_, with attachedHere as its top.
// The early return matters: a second push would make previous_ point at this object itself, and
// Detach would then leave it attached.
void COxrIssuedIds::Attach() {
    if (attached_) return;
    previous_ = attachedHere;
    attachedHere = this;
    attached_ = true;
}

void COxrIssuedIds::Detach() {
    if (!attached_) return;
    attached_ = false;
    // The collector put aside comes back only when this one is on top, so nested collectors are to
    // be detached in the reverse order of attaching.
    if (attachedHere == this) attachedHere = previous_;
    previous_ = nullptr;
}

bool COxrIssuedIds::Collecting() { return attachedHere != nullptr; }

void COxrIssuedIds::Issued(const AnsiString& fileName, uint32_t id) {
    COxrIssuedIds* c = attachedHere;
    // Only the top collector is asked. One that was put aside gets nothing, even when its file
    // name matches.
    if (c && c->fileName_ == fileName) c->Add(id);
}

void COxrIssuedIds::Withdrawn(const AnsiString& fileName, const std::vector<uint32_t>& ids) {
    COxrIssuedIds* c = attachedHere;
    if (!c || c->fileName_ != fileName) return;
    for (uint32_t id : ids) c->Remove(id);
}

void COxrIssuedIds::Add(uint32_t id) {
    if (!ranges_.empty()) {
        auto& last = ranges_.back();
        // A consecutive id extends the last range: 5-7 followed by 8 becomes 5-8. The UINT32_MAX
        // test keeps the addition from wrapping to 0.
        if (last.second != UINT32_MAX && id == last.second + 1) {
            last.second = id;
            return;
        }
        if (id <= last.second) sorted_ = false;  // a given id below the counter: sorted when next read
    }
    ranges_.emplace_back(id, id);
}

// Runs from const readers, which is why ranges_ and sorted_ are mutable: even Contains may rewrite
// the vector.
void COxrIssuedIds::Normalise() const {
    if (sorted_) return;
    std::sort(ranges_.begin(), ranges_.end());
    std::vector<std::pair<uint32_t, uint32_t>> merged;
    for (const auto& r : ranges_) {
        // Joins overlapping and touching ranges: 5-8 and 9-9 become 5-9. The 64-bit sum keeps an
        // end of UINT32_MAX from wrapping.
        if (!merged.empty() && r.first <= merged.back().second + uint64_t{1})
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    ranges_ = std::move(merged);
    sorted_ = true;
}

void COxrIssuedIds::Remove(uint32_t id) {
    Normalise();
    // Finds the first range that starts above id, so only the one before it can hold id. With 5-9
    // and 20-22, id 7 lands on 20-22 and steps back to 5-9.
    auto at = std::upper_bound(ranges_.begin(), ranges_.end(), std::make_pair(id, UINT32_MAX));
    if (at == ranges_.begin()) return;
    --at;
    if (id < at->first || id > at->second) return;
    if (at->first == at->second) {
        ranges_.erase(at);
    } else if (id == at->first) {
        ++at->first;
    } else if (id == at->second) {
        --at->second;
    } else {
        // Taking 7 out of 5-9 leaves 5-6 and 8-9. The upper part is built first because the next
        // line overwrites the old end.
        const std::pair<uint32_t, uint32_t> after(id + 1, at->second);
        at->second = id - 1;
        ranges_.insert(at + 1, after);
    }
}

bool COxrIssuedIds::Contains(uint32_t id) const {
    Normalise();
    auto at = std::upper_bound(ranges_.begin(), ranges_.end(), std::make_pair(id, UINT32_MAX));
    if (at == ranges_.begin()) return false;
    --at;
    return id >= at->first && id <= at->second;
}

const std::vector<std::pair<uint32_t, uint32_t>>& COxrIssuedIds::Ranges() const {
    Normalise();
    return ranges_;
}

uint64_t COxrIssuedIds::Count() const {
    uint64_t n = 0;
    // Widened before subtracting and adding, so the full range 0 to UINT32_MAX counts as
    // 4294967296 and not 0.
    for (const auto& r : Ranges()) n += uint64_t{r.second} - r.first + 1;
    return n;
}

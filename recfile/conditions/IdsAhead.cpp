// The ids of a condition's walk a batch at a time, with their bodies read in id order.
#include "recfile/conditions/IdsAhead.h"

#include <algorithm>
#include <numeric>

#include "recfile/engine/OxErrors.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrBigEndian.h"

void CIdsAhead::Clear() {
    ids_.clear();
    next_ = 0;
    read_ = false;
}

void CIdsAhead::Reset() {
    Clear();
    want_ = kFirst;
}

void CIdsAhead::Add(const unsigned char* id) { ids_.push_back(oxrbe::Get32(id)); }

void CIdsAhead::ReadBodies(COrvex& file) {
    want_ = std::min(want_ * 2, kMost);
    read_ = false;
    // Ids that ascend already meet their data blocks in order: each body is read as it is handed out.
    if (std::is_sorted(ids_.begin(), ids_.end())) return;
    std::vector<uint32_t> order(ids_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return ids_[a] < ids_[b]; });
    at_.assign(ids_.size(), -1);
    len_.assign(ids_.size(), 0);
    bodies_.clear();
    const uint64_t stamp = file.RunStamp();
    if (stamp == COrvex::kNoStamp) return;
    for (uint32_t i : order) {
        unsigned char key[4];
        oxrbe::Put32(key, ids_[i]);
        const unsigned char* rec = nullptr;
        int len = 0;
        // A body that does not come (deleted meanwhile, or a failure) is read by its id when handed out,
        // where the failure is told as it always is; a file that fails is not read on here.
        const int r = file.RunEql(oxr::kIdxBody, key, rec, len);
        if (r < 0 && (file.GetERflg() & OX_FLAG_FILE)) break;
        if (r <= 0) continue;
        at_[i] = static_cast<int>(bodies_.size());
        len_[i] = len;
        bodies_.insert(bodies_.end(), rec, rec + len);
    }
    // A change met half way leaves bodies of either side of it: none is kept.
    if (file.RunStamp() != stamp) return;
    stamp_ = stamp;
    read_ = true;
}

void CIdsAhead::Next(COrvex& file, unsigned char* id, const unsigned char*& rec, int& len) {
    const size_t i = next_++;
    oxrbe::Put32(id, ids_[i]);
    rec = nullptr;
    len = 0;
    if (!read_ || at_[i] < 0) return;
    if (file.RunStamp() != stamp_) {
        read_ = false;
        return;
    }
    rec = bodies_.data() + at_[i];
    len = len_[i];
}

// CStringIdList: ordering the streams of a condition module and choosing which of them drive the search
// from the indexes. Each stream samples a few of its key prefixes; streams with few prefixes standing for
// many records lead, at most two streams drive (their record ids are intersected), and the rest is left to
// the body check.
#include <algorithm>
#include <vector>

#include "recfile/table/OxrColInfo.h"
#include "recfile/conditions/StringId.h"

namespace {
// Sampling: prefixes of the first pass, of every later pass, and the number of passes.
constexpr int kFirstPrefetch = 5;
constexpr int kLaterPrefetch = 50;
constexpr int kPasses = 100;
// From this pass on the sampling may stop once the two smallest streams promise enough combinations.
constexpr int kEarlyEndPass = 11;
constexpr int64_t kEnoughCombinations = 10000;
constexpr int64_t kCombinationFactor = 10;
// Streams whose prefixes stand for fewer records than this each are left to the body check.
constexpr int64_t kMinRecordsPerPrefix = 40;
// A condition this wide on a paired column is walked through the pair index.
constexpr uint32_t kPairWidth = 0xFFFFFF00u;
// Driving streams at most (the enumeration stream aside).
constexpr int kMaxDriving = 2;

int Sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

int WidthOrder(const CStringId* a, const CStringId* b) {
    return a->RangeWidth() < b->RangeWidth() ? -1 : a->RangeWidth() > b->RangeWidth() ? 1 : 0;
}
}  // namespace

int StringIdOrder(void* pa, void* pb) {
    const auto* a = static_cast<const CStringId*>(pa);
    const auto* b = static_cast<const CStringId*>(pb);
    const bool fa = a->Requested() > 0, fb = b->Requested() > 0;
    if (fa != fb) return fa ? -1 : 1;
    if (!fa) return WidthOrder(a, b);
    if (!a->IsIndexed() && !b->IsIndexed()) return WidthOrder(a, b);
    if (a->IsIndexed() != b->IsIndexed()) return a->IsIndexed() ? -1 : 1;
    const bool pa2 = a->PairPartner != nullptr, pb2 = b->PairPartner != nullptr;
    if (pa2 && pb2) return WidthOrder(a, b);
    if (pa2 != pb2) return pa2 ? 1 : -1;
    if (a->IsText() != b->IsText()) return a->IsText() ? -1 : 1;
    if (a->IsKnown() != b->IsKnown()) return a->IsKnown() ? -1 : 1;
    return Sign(a->Estimate() - b->Estimate());
}

void CStringIdList::Optimize_1(COrvex& file) {
    // Streams on columns without an index only take part in the body check.
    std::vector<CStringId*> noIndex, paired;
    for (int i = Count() - 1; i >= 0; --i)
        if (!Get(i)->IsIndexed()) noIndex.insert(noIndex.begin(), static_cast<CStringId*>(Extract(i)));
    // A nearly unbounded condition on a column paired with an earlier stream's column is walked through the
    // pair index, under the earlier stream's current value.
    for (int i = 0; i < Count(); ++i) {
        for (int pc : Get(i)->Column()->Pairs) {
            for (int j = i + 1; j < Count(); ++j) {
                if (Get(j)->ColPos() == pc && Get(j)->RangeWidth() >= kPairWidth) {
                    paired.push_back(static_cast<CStringId*>(Extract(j)));
                    break;
                }
            }
        }
    }
    Optimize_1b(file);
    for (int i = 0; i < Count(); ++i) {
        CStringId* partner = Get(i);
        int at = i + 1;
        for (int pc : partner->Column()->Pairs) {
            for (size_t k = 0; k < paired.size(); ++k) {
                if (paired[k]->ColPos() != pc) continue;
                CStringId* s = paired[k];
                s->PairPartner = partner;
                // Without its partner driving, the partner's prefix means nothing: body check only.
                s->Enabled = s->Enabled && partner->Enabled;
                Insert(at++, s);
                paired.erase(paired.begin() + static_cast<long>(k));
                break;
            }
        }
    }
    for (CStringId* s : paired) noIndex.push_back(s);
    for (CStringId* s : noIndex) {
        s->Enabled = false;
        Add(s);
    }
}

void CStringIdList::Optimize_1b(COrvex& file) {
    fault_.Clear();
    if (Count() < 2) return;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int i = 0; i < Count(); ++i) {
            CStringId* s = Get(i);
            if (pass == 0) {
                s->Reset();
                s->Prefetch(file, kFirstPrefetch);
            } else if (s->Obtained() >= s->Requested()) {
                s->Prefetch(file, kLaterPrefetch);
            }
            if (s->GetFault().Failed()) {
                // A sample cut short by a failing file would look complete: stop and keep the failure.
                fault_ = s->GetFault();
                return;
            }
        }
        int k = 0, open = 0;
        for (int i = 0; i < Count(); ++i) {
            CStringId* s = Get(i);
            if (s->Requested() == 0) {
                s->Enabled = false;
                continue;
            }
            ++k;
            if (s->IsOpen()) ++open;
        }
        if (k == 0) {
            Sort(StringIdOrder);
            for (int i = 0; i < Count(); ++i) Get(i)->Enabled = i == 0;
            return;
        }
        if (k == 1) {
            for (int i = 0; i < Count(); ++i) {
                if (Get(i)->Requested() > 0) {
                    Move(i, 0);
                    break;
                }
            }
            for (int i = 0; i < Count(); ++i) Get(i)->Enabled = i == 0;
            return;
        }
        if (pass >= kEarlyEndPass) {
            int64_t e = -1, c = -1, d = -1;
            for (int i = 0; i < Count(); ++i) {
                const CStringId* s = Get(i);
                if (!s->Enabled) continue;
                int64_t o = s->Obtained();
                if (e < 0 || o < e) {
                    c = e;
                    e = o;
                } else if (c < 0 || o < c) {
                    c = o;
                }
                if (d < 0 || s->Estimate() < d) d = s->Estimate();
            }
            if (d > 0 && e > 0 && c > 0 && e * c > kEnoughCombinations && e * c * kCombinationFactor > d) break;
        }
        if (open == 0) break;
    }

    Sort(StringIdOrder);
    // Streams whose prefixes stand for few records each are cheaper to check in the body.
    for (int i = Count() - 1; i >= 1; --i) {
        CStringId* s = Get(i);
        if (s->Enabled && s->IsOpen() && s->Estimate() / s->Obtained() < kMinRecordsPerPrefix) s->Enabled = false;
    }
    // Combinations of prefixes must stay well below the records they stand for.
    int64_t n = Get(0)->Estimate();
    for (int i = 1; i < Count(); ++i)
        if (Get(i)->Enabled && Get(i)->IsKnown()) n = std::min(n, Get(i)->Estimate());
    double product = static_cast<double>(Get(0)->Obtained());
    for (int i = 1; i < Count(); ++i) {
        if (!Get(i)->Enabled) continue;
        product *= static_cast<double>(Get(i)->Obtained());
        if (kCombinationFactor * product > static_cast<double>(n)) {
            for (int j = i; j < Count(); ++j) Get(j)->Enabled = false;
            break;
        }
    }
    int driving = 0;
    for (int i = 0; i < Count(); ++i) {
        CStringId* s = Get(i);
        if (driving >= kMaxDriving && !s->EnumFlag) s->Enabled = false;
        if (s->Enabled) ++driving;
    }
    bool any = false;
    for (int i = 0; i < Count(); ++i) any = any || Get(i)->Enabled;
    if (!any) Get(0)->Enabled = true;
}

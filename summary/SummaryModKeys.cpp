// CSummaryMod sort keys: a list of sort-key captions becomes the list of captions the rows are compared
// by, level by level: the keys of the outermost level, its viewpoint, the next level's keys and its
// viewpoint, and so on; keys with a positive priority then move to the front in priority order.
#include <algorithm>
#include <climits>

#include "folders/columns/CapInfo.h"
#include "summary/CroCap.h"
#include "summary/SummaryMod.h"

void CSummaryMod::AdjustSortKey_a(CCapInfoList* keys) {
    if (FlagCross && CrossCaps.Count() > 0) {
        std::vector<int> viewpoints;
        AdjustSortKey_b(keys, viewpoints, &CrossCaps);
    } else {
        AdjustSortKey_b(keys, ViewIdx, Caps);
    }
}

void CSummaryMod::AdjustSortKey_b(CCapInfoList* keys, std::vector<int>& viewpoints, CCapInfoList* caps) {
    if (!keys) return;
    // Keep the keys that are working captions or the parents of working captions.
    int positive = 0;
    for (int i = keys->Count() - 1; i >= 0; --i) {
        const CCapInfo* key = keys->Get(i);
        bool keep = false;
        for (int j = 0; caps && j < caps->Count() && !keep; ++j)
            keep = caps->Get(j) == key || caps->Get(j)->Origin == key;
        if (!keep)
            keys->Extract(i);
        else if (key->SortOrder > 0)
            ++positive;
    }
    AdjustSortKey_c(keys, viewpoints, caps, FlagTotal);
    if (positive == 0) return;
    // Keys with a positive priority first, by priority; the others keep their order behind them.
    std::vector<CCapInfo*> order;
    for (int i = 0; i < keys->Count(); ++i) order.push_back(keys->Get(i));
    std::stable_sort(order.begin(), order.end(), [](const CCapInfo* a, const CCapInfo* b) {
        const int pa = a->SortOrder > 0 ? a->SortOrder : INT_MAX;
        const int pb = b->SortOrder > 0 ? b->SortOrder : INT_MAX;
        return pa < pb;
    });
    keys->Clear();
    for (CCapInfo* cap : order) keys->Add(cap);
}

void CSummaryMod::AdjustSortKey_c(CCapInfoList* keys, std::vector<int>& viewpoints, CCapInfoList* caps, bool totalView) {
    if (!keys || !caps) return;
    const int n = caps->Count();
    if (viewpoints.empty())
        for (int i = 0; i < n; ++i)
            if (caps->Get(i)->Viewpoint) viewpoints.push_back(i);
    std::vector<bool> isViewpoint(static_cast<size_t>(n), false);
    for (int v : viewpoints)
        if (v >= 0 && v < n) isViewpoint[static_cast<size_t>(v)] = true;

    // The column indexes of the keys found among the captions, in key order. A caption made from a key
    // takes over its reverse bit.
    std::vector<int> found;
    for (int k = 0; k < keys->Count(); ++k) {
        const CCapInfo* key = keys->Get(k);
        bool isFound = false;
        for (int j = 0; j < n; ++j) {
            CCapInfo* entry = caps->Get(j);
            if (entry == key) {
                isFound = true;
            } else if (entry->Origin == key && (totalView || !(entry->RowNames && entry->RowNames->Count() > 0))) {
                isFound = true;
                entry->Flags = (entry->Flags & ~CCapInfo::FlagSortReversed) | (key->Flags & CCapInfo::FlagSortReversed);
            }
        }
        if (isFound) found.push_back(key->CellIndex);
    }

    std::vector<int> collected;
    std::vector<bool> taken(static_cast<size_t>(n), false);
    for (size_t vi = 0; vi < viewpoints.size(); ++vi) {
        const int v = viewpoints[vi];
        int w;
        if (totalView) {
            w = vi + 1 < viewpoints.size() ? viewpoints[vi + 1] : n;
        } else {
            // The level of v ends at the next viewpoint after the viewpoints right after v and at least
            // one other column.
            int p = v + 1;
            while (p < n && isViewpoint[static_cast<size_t>(p)]) ++p;
            w = n;
            for (int u : viewpoints)
                if (u > p) {
                    w = u;
                    break;
                }
        }
        for (int index : found) {
            if (index <= v || index >= w) continue;
            if (!totalView) {
                if (index < n && (isViewpoint[static_cast<size_t>(index)] || taken[static_cast<size_t>(index)])) continue;
                if (index < n) taken[static_cast<size_t>(index)] = true;
            }
            collected.push_back(index);
        }
        collected.push_back(v);
    }
    keys->Clear();
    for (int index : collected)
        if (index >= 0 && index < n) keys->Add(caps->Get(index));
}

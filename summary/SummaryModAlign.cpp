// CSummaryMod filler rows: under an aligned viewpoint every group of the viewpoint before it shows every
// key that occurs anywhere, a filler row standing in for a missing key. A filler's columns of outer
// levels show the outer group's totals; its columns of the aligned level and inward stay empty.
#include <algorithm>
#include <climits>
#include <set>
#include <unordered_map>

#include "folders/columns/CapInfo.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryRowCells.h"


// Picks the aligned viewpoints, then makes one pass per viewpoint that gathers its distinct keys,
// cuts the rows into runs of equal outer key and rebuilds the list run by run. NewNullRec builds
// each filler from the run's first row. Equal outer keys must already be adjacent, since a run
// ends at the first different key.
void CSummaryMod::AddNullRows(CCapInfoList* caps, CStringsList* rows) {
    if (!caps || !rows || rows->Count() < 2) return;
    // Aligned viewpoints: not the first, the align bit set, and no earlier viewpoint sorted before it.
    std::vector<int> aligned;
    bool earlierViewpoint = false;
    int earlierPriority = INT_MIN;
    for (int i = 0; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        if (!cap->Viewpoint) continue;
        // A positive SortOrder below an earlier viewpoint's rules alignment out: orders 2 then 1
        // fail, while 1 then 2 or 2 then 0 pass.
        if (earlierViewpoint && (cap->Flags & CCapInfo::FlagAlignViewpoints) &&
            (cap->SortOrder <= 0 || earlierPriority <= cap->SortOrder))
            aligned.push_back(i);
        earlierViewpoint = true;
        earlierPriority = std::max(earlierPriority, cap->SortOrder);
    }

    // Passes go from outer to inner, so fillers added for one level form groups that the next pass
    // fills in turn.
    for (int a : aligned) {
        const CCapInfo* cap = caps->Get(a);
        const int p = cap->DstIndex;
        // Every key of the aligned column, in the column's order.
        std::set<std::string> distinct;
        for (int r = 0; r < rows->Count(); ++r) distinct.insert(sumrow::CellAt(rows->Get(r), p).str());
        std::vector<AnsiString> keys(distinct.begin(), distinct.end());
        // Keys that compare equal keep the set's byte order, because the sort is stable.
        std::stable_sort(keys.begin(), keys.end(),
                         [cap](const AnsiString& x, const AnsiString& y) { return cap->SortCompare(x, y) < 0; });
        int outer = a - 1;
        while (outer >= 0 && !caps->Get(outer)->Viewpoint) --outer;
        const int q = caps->Get(outer)->DstIndex;

        std::vector<TStringList*> order;
        order.reserve(static_cast<size_t>(rows->Count()));
        int runStart = 0;
        while (runStart < rows->Count()) {
            const AnsiString& outerKey = sumrow::CellAt(rows->Get(runStart), q);
            int runEnd = runStart + 1;
            while (runEnd < rows->Count() && sumrow::CellAt(rows->Get(runEnd), q) == outerKey) ++runEnd;
            std::unordered_map<std::string, std::vector<TStringList*>> byKey;
            for (int r = runStart; r < runEnd; ++r) byKey[sumrow::CellAt(rows->Get(r), p).str()].push_back(rows->Get(r));
            TStringList* first = rows->Get(runStart);
            // With keys x, y, z, a run holding x and z gains a filler y, and a run holding only y
            // gains x and z.
            for (const AnsiString& key : keys) {
                auto it = byKey.find(key.str());
                if (it != byKey.end()) {
                    order.insert(order.end(), it->second.begin(), it->second.end());
                    continue;
                }
                TStringList* filler = NewNullRec(caps, first, a);
                if (p >= 0 && p < filler->Count()) filler->Put(p, key);
                order.push_back(filler);
                // When rows is Dst, the refill below adds the filler; adding it here would
                // lengthen the list still being walked.
                if (rows != Dst) Dst->Add(filler);
            }
            runStart = runEnd;
        }
        // No row is lost, as keys were gathered from these same rows.
        rows->Clear();
        for (TStringList* row : order) rows->Add(row);
    }
}

TStringList* CSummaryMod::NewNullRec(CCapInfoList* caps, TStringList* templ, int column) {
    auto* row = new TStringList;
    // ColCount + 1 cells: the extra last one carries the value list as its object.
    for (int i = 0; i <= ColCount; ++i) row->Add(AnsiString());
    auto* values = new CSumValList;
    ValueLists.Add(values);
    row->SetObject(ColCount, values);
    const CSumValList* templValues = RowValues(templ);
    for (int i = 0; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        const int pos = cap->DstIndex;
        if (pos < 0) continue;
        if (cap->Viewpoint) {
            // The aligned column gets the template's key too, so the caller must overwrite it with
            // the missing one.
            if (pos < templ->Count() && pos < row->Count()) row->Put(pos, templ->Strings(pos));
            continue;
        }
        while (values->Count() <= pos) values->TList::Add(nullptr);
        // When captions share a column, the first one's accumulator stays.
        if (values->Get(pos)) continue;
        auto* val = new CSumVal(cap);
        values->SetItem(pos, val);
        CSumVal* outer = (i < column && templValues) ? templValues->Get(pos) : nullptr;
        if (outer) {
            // Merging into the head, not into a merged member, keeps the link one step long.
            val->MergedInto = outer->Head();
            if (pos < templ->Count() && pos < row->Count()) row->Put(pos, templ->Strings(pos));
        }
    }
    return row;
}

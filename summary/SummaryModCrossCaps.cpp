// CSummaryMod cross-table columns: the choice of the cross viewpoints, the distinct values each of them
// takes, one column per aggregate and combination of values (the first cross viewpoint varying slowest),
// and the value-first order of kind 2.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "query/containers/ListFunc.h"
#include "query/containers/LocaleOrder.h"
#include "summary/SumCapFlags.h"
#include "summary/CroCap.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"
#include "summary/SummaryRowCells.h"

namespace {
// The distinct texts of a viewpoint's cell over rows, in the viewpoint's sort order; equal under the
// viewpoint's comparison, in the locale order. Distinct means distinct bytes: the rows are matched to the
// columns by their bytes.
TStringList* DistinctValues(CCapInfo* viewpoint, CStringsList* rows) {
    std::unordered_set<std::string> seen;
    std::vector<AnsiString> values;
    const int pos = viewpoint->DstIndex;
    for (int r = 0; rows && r < rows->Count(); ++r) {
        const AnsiString& cell = sumrow::CellAt(rows->Get(r), pos);
        if (seen.insert(cell.str()).second) values.push_back(cell);
    }
    std::sort(values.begin(), values.end(),
              [](const AnsiString& a, const AnsiString& b) { return LocaleOrder::Compare(a, b) < 0; });
    // CrossValueCompare: the viewpoint's own comparison and sort direction.
    std::stable_sort(values.begin(), values.end(), [viewpoint](const AnsiString& a, const AnsiString& b) {
        return viewpoint->SortCompare(a, b) < 0;
    });
    auto* list = new TStringList;
    for (const AnsiString& value : values) list->AddObject(value, viewpoint);
    return list;
}

// ReverseCroCapsCompare's context: per header level, the index of each text by first appearance.
struct LevelIndex {
    std::vector<std::unordered_map<std::string, int>> levels;
    int IndexOf(size_t level, const AnsiString& text) const {
        auto it = levels[level].find(text.str());
        return it == levels[level].end() ? -1 : it->second;
    }
};

int ReverseCroCapsCompare(void* a, void* b, void* context) {
    const auto* index = static_cast<const LevelIndex*>(context);
    const auto* capA = static_cast<const CCapInfo*>(a);
    const auto* capB = static_cast<const CCapInfo*>(b);
    if (capA->RowNames && capB->RowNames) {
        for (size_t level = 1; level < index->levels.size(); ++level) {
            const int k = static_cast<int>(level);
            if (k >= capA->RowNames->Count() || k >= capB->RowNames->Count()) break;
            const int d = index->IndexOf(level, capA->RowNames->Strings(k)) - index->IndexOf(level, capB->RowNames->Strings(k));
            if (d != 0) return d;
        }
    }
    return capA->CellIndex - capB->CellIndex;
}
}  // namespace

CCroCapList* CSummaryMod::MakeCrossCaps(CCapInfoList* caps, CStringsList* rows, CCroCapList* out) {
    if (!caps || !out) return nullptr;
    int first = -1;
    TList cross;
    for (int i = 0; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        if (!cap->Visible || !cap->Viewpoint || sumgraph::IsDerivedCap(cap)) continue;
        if (first < 0) first = i;
        if (cap->Flags & SumFlags::CrossViewpoint) cross.Add(cap);
    }
    if (cross.Count() == 0) {
        // The last CrossNum viewpoints, never the first; an aggregate ends the walk once one is taken. A
        // count below 1 (as folders store it by default) crosses one: the table was asked for.
        const int wanted = std::max(CrossNum, 1);
        for (int i = caps->Count() - 1; i > first && cross.Count() < wanted; --i) {
            CCapInfo* cap = caps->Get(i);
            if (!cap->Visible || sumgraph::IsDerivedCap(cap)) continue;
            if (cap->Viewpoint)
                cross.Insert(0, cap);
            else if (cross.Count() > 0)
                break;
        }
    }
    CrossNum = cross.Count();

    CStringsList values;
    for (int k = 0; k < cross.Count(); ++k) values.Add(DistinctValues(static_cast<CCapInfo*>(cross.Items(k)), rows));

    bool crossing = false, expanded = false;
    for (int i = 0; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        if (!cap->Visible) continue;
        if (cross.IndexOf(cap) >= 0) {
            crossing = true;
            continue;
        }
        if (crossing && !cap->Viewpoint) {
            MkCroCapsSub(out, cap, &cross, &values, 0, 1);
            expanded = true;
            continue;
        }
        if (crossing && expanded) break;  // a viewpoint behind crossed columns ends the table
        auto* copy = new CCroCap(cap);
        copy->Origin = cap;
        out->Add(copy);
    }
    return out;
}

int CSummaryMod::MkCroCapsSub(CCroCapList* out, CCapInfo* aggregate, TList* crossViewpoints, CStringsList* values,
                              int level, int sequence) {
    TStringList path;
    for (int k = 0; k < crossViewpoints->Count(); ++k) path.Add(AnsiString());
    return MkCroCapsHir(out, aggregate, crossViewpoints, values, level, sequence, &path);
}

int CSummaryMod::MkCroCapsHir(CCroCapList* out, CCapInfo* aggregate, TList* crossViewpoints, CStringsList* values,
                              int level, int sequence, TStringList* path) {
    const int levels = crossViewpoints->Count();
    if (level < levels) {
        const TStringList* levelValues = values->Get(level);
        int made = 0;
        for (int v = 0; v < levelValues->Count(); ++v) {
            path->Put(level, levelValues->Strings(v));
            made += MkCroCapsHir(out, aggregate, crossViewpoints, values, level + 1, sequence + made, path);
        }
        return made;
    }
    auto* col = new CCroCap(aggregate);
    col->Origin = aggregate;
    col->Ditto = aggregate->Viewpoint;
    col->SumNameIndex = sequence;
    TList* sources = col->Sources();
    if (col->RowNames && col->RowNames->Count() > 0) {
        for (int k = 0; k < col->RowNames->Count(); ++k) sources->Add(col->RowNames->Objects(k));
    } else {
        col->RowNames = std::make_unique<TStringList>();
        col->RowNames->AddObject(aggregate->Name, aggregate);
        sources->Add(aggregate);
    }
    for (int k = 0; k < levels; ++k) {
        col->RowNames->Add(path->Strings(k));
        sources->Add(crossViewpoints->Items(k));
    }
    out->Add(col);
    return 1;
}

void CSummaryMod::ReverseCroCaps(CCroCapList* caps) {
    if (!caps) return;
    LevelIndex index;
    for (int i = 0; i < caps->Count(); ++i) {
        CCroCap* cap = caps->Get(i);
        cap->CellIndex = i;  // the tie-break: the order as built
        const int rows = cap->RowNames ? cap->RowNames->Count() : 0;
        if (static_cast<int>(index.levels.size()) < rows) index.levels.resize(static_cast<size_t>(rows));
        for (int k = 0; k < rows; ++k) {
            auto& level = index.levels[static_cast<size_t>(k)];
            level.emplace(cap->RowNames->Strings(k).str(), static_cast<int>(level.size()));
        }
    }
    QkSort2(caps, &index, ReverseCroCapsCompare);
    for (int i = 0; i < caps->Count(); ++i) {
        CCroCap* cap = caps->Get(i);
        cap->CellIndex = i;
        if (!cap->RowNames || cap->RowNames->Count() <= 1) continue;
        cap->RowNames->Move(0, cap->RowNames->Count() - 1);
        if (cap->SourceCount() > 0) cap->HeadSrcs->Move(0, cap->SourceCount() - 1);
    }
}

// CSummaryMod cross table: building it (columns, rows, texts, header totals), filling the cross rows from
// the summary rows, removing column groups that stayed empty, and the header totals.
//
// A summary row is matched to its crossed columns through one hash look-up per group of columns that
// share their cross viewpoints, keyed by the row's values of those viewpoints, so the work grows with the
// rows and the columns filled, not with rows times columns times levels.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "summary/SumCapFlags.h"
#include "summary/CroCap.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"
#include "summary/SummaryRowCells.h"
#include "summary/values/OverflowReport.h"

namespace {
// The last ancestor along the parent links (a chain is a few links long; the bound guards a damaged one).
const CCapInfo* RootOf(const CCapInfo* cap) {
    for (int depth = 0; cap && cap->Origin && depth < 64; ++depth) cap = cap->Origin;
    return cap;
}

// Whether a header source that is no viewpoint stands for the same aggregate as the column's parent.
bool SameRoot(const CCapInfo* column, const CCapInfo* source) {
    const CCapInfo* a = RootOf(column->Origin);
    const CCapInfo* b = RootOf(source);
    return a && b && a->SrcIndex == b->SrcIndex && a->SumType == b->SumType;
}

// How a cross column takes summary rows: all of them, none, or those whose values of its cross
// viewpoints equal its header texts.
enum class Take { All, None, ByValues };

Take HowTaken(const CCroCap* col, std::vector<const CCapInfo*>& viewpoints, std::string& key) {
    const int rows = col->RowNames ? col->RowNames->Count() : 0;
    const int sources = col->SourceCount();
    if (sources == 0 || sources < rows) return Take::All;
    for (int k = 0; k < sources; ++k) {
        const CCapInfo* source = col->Source(k);
        if (!source) return Take::None;
        if (source->Viewpoint) {
            if (k >= rows) return Take::None;
            viewpoints.push_back(source);
            sumrow::AppendKey(key, col->RowNames->Strings(k));
        } else if (!SameRoot(col, source)) {
            return Take::None;
        }
    }
    return Take::ByValues;
}

// The crossed columns that share one sequence of cross viewpoints, by the joined header texts.
struct ColumnGroup {
    std::vector<const CCapInfo*> viewpoints;
    std::unordered_map<std::string, std::vector<int>> columns;
};

// Merges the accumulator from into slot i of values (made for cap when missing).
void MergeInto(CSumValList* values, int i, CCapInfo* cap, const CSumVal* from) {
    if (!values || !from) return;
    CSumVal* into = values->Get(i);
    if (!into) {
        into = new CSumVal(cap);
        values->SetItem(i, into);
    }
    into->Add(from);
}

// A value list for a cross row: one empty slot per caption. The accumulator of a slot is made when the
// first summary row reaches it, so the cells no row reaches (most of a wide cross table) cost nothing.
CSumValList* NewCrossValues(int width) {
    auto* values = new CSumValList;
    values->SetCount(width);
    return values;
}

// Keeps the cells and accumulators of a cross row whose columns are kept, in order; frees the others.
void KeepColumns(TStringList* row, const std::vector<bool>& gone) {
    const int width = static_cast<int>(gone.size());
    if (!row || row->Count() <= width) return;
    auto* values = static_cast<CSumValList*>(row->Objects(width));
    TStringList kept;
    for (int i = 0; i < width; ++i)
        if (!gone[static_cast<size_t>(i)]) kept.AddObject(row->Strings(i), row->Objects(i));
    kept.AddObject(row->Strings(width), values);
    for (CSumValList* list : {values, values ? values->Ref : nullptr}) {
        if (!list) continue;
        int to = 0;
        for (int i = 0; i < list->Count(); ++i) {
            if (i < width && gone[static_cast<size_t>(i)]) {
                delete list->Get(i);
                continue;
            }
            list->SetItem(to++, list->Items(i));
        }
        list->SetCount(to);
    }
    row->Assign(kept);
}
}  // namespace

void CSummaryMod::SetFlagCross(int kind) {
    if (kind != FlagCross) ResetCross();
    FlagCross = kind;
}

int CSummaryMod::MakeCrossDst() {
    if (!Caps) return -1;
    ResetTotal();  // a total view over the old cross rows
    delete CapsSum;
    CapsSum = nullptr;
    CrossDst.ClearItems();
    CrossValueLists.Clear();
    CrossCaps.ClearItems();
    if (!MakeCrossCaps(Caps, CurDst, &CrossCaps)) return -1;
    if (CrossCaps.Count() >= SmCrossAlertCount &&
        QvMessageBox(CFormat("クロス集計のカラム数が %d で時間がかかります。続けますか？", CrossCaps.Count()),
                     "クロス集計の確認", MB_YESNO) != IDYES)
        return -1;
    if (FlagCross >= 2) ReverseCroCaps(&CrossCaps);
    AdjustCroCaps();
    try {
        MakeCrossDstSub();
        RemoveEmptyCrossGroups();
        for (int i = 0; i < CrossCaps.Count(); ++i) {
            CCapInfo* cap = CrossCaps.Get(i);
            cap->CellIndex = cap->DstIndex = i;
        }
        // The cell texts through a flat view of the cross table, as the summary writes its own; the header
        // totals do not exist yet.
        CSummaryMod flat;
        CrossToDst(&flat);
        flat.CapsSumRef = nullptr;
        try {
            flat.RecalcSum();
            flat.EvalFreeCols();
            flat.SetColColor(&CrossDst, &CrossCaps);
        } catch (...) {
            flat.MoveSumValListList(&CrossValueLists);
            throw;
        }
        // Filler rows and reference lists the pass made live as long as the cross rows.
        flat.MoveSumValListList(&CrossValueLists);
        CapsSum = MakeCapsSum(&CrossCaps, &CrossDst);
    } catch (const EOverflow&) {
        // The captions stay without rows, so nothing rebuilds (and reports) again until the next reset.
        CrossDst.ClearItems();
        CrossValueLists.Clear();
        delete CapsSum;
        CapsSum = nullptr;
        ReportSumOverflow("MakeCrossDst");
        return -1;
    }
    return CrossDst.Count();
}

void CSummaryMod::MakeCrossDstSub() {
    CStringsList* rows = DstVis ? DstVis : CurDst;
    if (!rows) return;
    const int width = CrossCaps.Count();

    // The row viewpoints with the summary position they read, and how every other column takes rows.
    std::vector<std::pair<int, int>> rowViewpoints;  // cross index, summary position
    std::vector<int> takesAll;
    std::vector<ColumnGroup> groups;
    for (int i = 0; i < width; ++i) {
        CCroCap* col = CrossCaps.Get(i);
        if (col->Viewpoint) {
            rowViewpoints.emplace_back(i, col->Origin ? col->Origin->DstIndex : -1);
            continue;
        }
        if (sumgraph::IsDerivedCap(col)) continue;
        std::vector<const CCapInfo*> viewpoints;
        std::string key;
        switch (HowTaken(col, viewpoints, key)) {
        case Take::All: takesAll.push_back(i); break;
        case Take::None: break;
        case Take::ByValues: {
            ColumnGroup* group = nullptr;
            for (ColumnGroup& g : groups)
                if (g.viewpoints == viewpoints) group = &g;
            if (!group) {
                groups.push_back(ColumnGroup{viewpoints, {}});
                group = &groups.back();
            }
            group->columns[key].push_back(i);
            break;
        }
        }
    }

    std::unordered_map<std::string, TStringList*> crossRows;
    std::string key;
    auto fill = [&](TStringList* src, TStringList* dst, int i) {
        CCapInfo* col = CrossCaps.Get(i);
        const int pos = col->Origin ? col->Origin->DstIndex : -1;
        if (dst->Strings(i).IsEmpty()) dst->Put(i, sumrow::CellAt(src, pos));
        const CSumValList* from = RowValues(src);
        CSumValList* into = sumrow::ValuesAt(dst, width);
        if (!from) return;
        MergeInto(into, i, col, from->Get(pos));
        if (from->Ref && into->Ref) MergeInto(into->Ref, i, col, from->Ref->Get(pos));
    };
    for (int r = 0; r < rows->Count(); ++r) {
        TStringList* src = rows->Get(r);
        if (!src) continue;
        key.clear();
        for (const auto& viewpoint : rowViewpoints) sumrow::AppendKey(key, sumrow::CellAt(src, viewpoint.second));
        TStringList*& dst = crossRows[key];
        if (!dst) {
            dst = new TStringList;
            CrossDst.Add(dst);
        }
        while (dst->Count() < width + 1) dst->Add(AnsiString());
        if (!sumrow::ValuesAt(dst, width)) {
            CSumValList* values = NewCrossValues(width);
            CrossValueLists.Add(values);
            dst->SetObject(width, values);
            const CSumValList* srcValues = RowValues(src);
            if (srcValues && srcValues->Ref) {
                values->Ref = NewCrossValues(width);
                CrossValueLists.Add(values->Ref);
            }
        }
        for (const auto& viewpoint : rowViewpoints) dst->Put(viewpoint.first, sumrow::CellAt(src, viewpoint.second));
        for (int i : takesAll) fill(src, dst, i);
        for (const ColumnGroup& group : groups) {
            key.clear();
            for (const CCapInfo* viewpoint : group.viewpoints) sumrow::AppendKey(key, sumrow::CellAt(src, viewpoint->DstIndex));
            auto it = group.columns.find(key);
            if (it == group.columns.end()) continue;
            for (int i : it->second) fill(src, dst, i);
        }
    }
}

int CSummaryMod::GetCrossIndex(int col, int /*level*/, TStringList* row) {
    if (col < 0 || col >= CrossCaps.Count() || !row) return -1;
    const CCroCap* cap = CrossCaps.Get(col);
    const int rows = cap->RowNames ? cap->RowNames->Count() : 0;
    const int sources = cap->SourceCount();
    if (sources == 0 || sources < rows) return col;
    for (int k = 0; k < sources; ++k) {
        const CCapInfo* source = cap->Source(k);
        if (!source) return -1;
        if (source->Viewpoint) {
            if (k >= rows || sumrow::CellAt(row, source->DstIndex) != cap->RowNames->Strings(k)) return -1;
        } else if (!SameRoot(cap, source)) {
            return -1;
        }
    }
    return col;
}

void CSummaryMod::RemoveEmptyCrossGroups() {
    int start = 0;
    for (int i = 0; i < CrossCaps.Count(); ++i)
        if (CrossCaps.Get(i)->Viewpoint) start = i + 1;
    const int width = CrossCaps.Count();
    // Per column from start on: whether any cross row shows something in it.
    std::vector<bool> filled(static_cast<size_t>(width), false);
    int levels = 0;
    for (int i = start; i < width; ++i) {
        for (int r = CrossDst.Count() - 1; r >= 0 && !filled[static_cast<size_t>(i)]; --r)
            filled[static_cast<size_t>(i)] = !sumrow::CellAt(CrossDst.Get(r), i).IsEmpty();
        levels = std::max(levels, CrossCaps.Get(i)->SourceCount());
    }
    auto sameGroup = [](const CCroCap* a, const CCroCap* b, int level) {
        if (a->SourceCount() != b->SourceCount()) return false;
        for (int k = 0; k < a->SourceCount(); ++k)
            if (a->Source(k) != b->Source(k)) return false;
        return a->CapSame_x(b, level);
    };
    // Groups are marked level by level, skipping the columns already marked; the columns go at the end.
    std::vector<bool> gone(static_cast<size_t>(width), false);
    bool anyGone = false;
    for (int level = 1; level < levels; ++level) {
        int i = start;
        while (i < width) {
            const CCroCap* cap = CrossCaps.Get(i);
            const CCapInfo* source = cap->Source(level);
            const bool opens = !gone[static_cast<size_t>(i)] && cap->SourceCount() > level && cap->RowNames &&
                               cap->RowNames->Count() > level && source && source->Viewpoint &&
                               !(source->Flags & SumFlags::ShowAllValues);
            if (!opens) {
                ++i;
                continue;
            }
            std::vector<int> group{i};
            int end = i + 1;
            for (; end < width; ++end) {
                if (gone[static_cast<size_t>(end)]) continue;
                if (!sameGroup(cap, CrossCaps.Get(end), level)) break;
                group.push_back(end);
            }
            bool empty = true;
            for (int k : group) empty = empty && !filled[static_cast<size_t>(k)];
            if (empty) {
                for (int k : group) gone[static_cast<size_t>(k)] = true;
                anyGone = true;
            }
            i = end;
        }
    }
    if (!anyGone) return;
    for (int r = 0; r < CrossDst.Count(); ++r) KeepColumns(CrossDst.Get(r), gone);
    std::vector<CCroCap*> kept;
    for (int i = 0; i < width; ++i) {
        if (gone[static_cast<size_t>(i)])
            delete CrossCaps.Get(i);
        else
            kept.push_back(CrossCaps.Get(i));
    }
    CrossCaps.TList::Clear();
    for (CCroCap* cap : kept) CrossCaps.Add(cap);
}

CSumValListList* CSummaryMod::MakeCapsSum(CCroCapList* caps, CStringsList* rows) {
    if (!caps || !rows) return nullptr;
    const int width = caps->Count();
    const int headRows = caps->GetRowCount();
    auto* sums = new CSumValListList;
    auto* bottom = new CSumValList;
    for (int i = 0; i < width; ++i) bottom->TList::Add(nullptr);
    sums->Add(bottom);
    for (int r = 0; r < rows->Count(); ++r) {
        const CSumValList* values = sumrow::ValuesAt(rows->Get(r), width);
        for (int i = 0; values && i < width; ++i)
            if (const CSumVal* val = values->Get(i)) MergeInto(bottom, i, caps->Get(i), val);
    }
    for (int row = headRows - 2; row >= 0; --row) {
        CSumValList* lower = sums->Get(0);
        auto* upper = new CSumValList;
        for (int i = 0; i < width; ++i) upper->TList::Add(nullptr);
        sums->Insert(0, upper);
        int i = 0;
        while (i < width) {
            const CCapInfo* cap = caps->Get(i);
            if (cap->Viewpoint || sumgraph::IsDerivedCap(cap)) {
                ++i;
                continue;
            }
            // A heading cell that continues its left neighbour's (a subtotal column heads the aggregate's
            // columns) spans what is left of the neighbour's span.
            int span = caps->GetColSpan(i, row);
            if (span == 0) {
                int head = i;
                while (head > 0 && caps->GetColSpan(head, row) == 0) --head;
                span = caps->GetColSpan(head, row) - (i - head);
            }
            span = std::max(1, span);
            std::vector<bool> done(static_cast<size_t>(span), false);
            for (int a = 0; a < span && i + a < width; ++a) {
                if (done[static_cast<size_t>(a)] || sumgraph::IsDerivedCap(caps->Get(i + a))) continue;
                CCapInfo* head = caps->Get(i + a);
                int members = 0;
                for (int b = a; b < span && i + b < width; ++b) {
                    const CCapInfo* member = caps->Get(i + b);
                    if (member->Origin != head->Origin || sumgraph::IsDerivedCap(member)) continue;
                    done[static_cast<size_t>(b)] = true;
                    ++members;
                    if (const CSumVal* val = lower->Get(i + b)) MergeInto(upper, i + a, head, val);
                }
                if (members == 1 && lower->Get(i + a)) {
                    delete lower->Get(i + a);
                    lower->SetItem(i + a, nullptr);
                }
            }
            i += span;
        }
    }
    return sums;
}

void CSummaryMod::MoveSumValListList(CSumValListList* to) {
    if (!to) return;
    for (int i = 0; i < ValueLists.Count(); ++i) {
        if (ValueLists.Get(i)) to->Add(ValueLists.Get(i));
        ValueLists.SetItem(i, nullptr);
    }
}

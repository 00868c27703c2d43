// CSummaryMod sorting and recomputation: viewpoint order, group totals written into every row of a group
// for the columns between viewpoints (each group's first row holds the head accumulator the others are
// merged into), subtotal columns, the sort keys' order, and the heads moved to each group's first row in
// view after sorting.
#include <algorithm>
#include <set>

#include "folders/columns/CapInfo.h"
#include "query/containers/ListFunc.h"
#include "rtl/CFormat.h"
#include "rtl/Exceptions.h"
#include "summary/SumCapFlags.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"
#include "summary/SummaryRowCells.h"
#include "summary/values/OverflowReport.h"

namespace {
// Compares by the viewpoint columns in the order of ViewIdx; the first difference decides. This
// puts rows with equal keys next to each other, which RecalcSumHir needs to find the groups.
int CompareByViewpoints(void* a, void* b, void* context) {
    const auto* summary = static_cast<const CSummaryMod*>(context);
    const auto* rowA = static_cast<const TStringList*>(a);
    const auto* rowB = static_cast<const TStringList*>(b);
    for (int index : summary->ViewIdx) {
        const int c = summary->Caps->Get(index)->SortCompare(rowA, rowB);
        if (c != 0) return c;
    }
    return 0;
}

// The order of the list is the priority: a later key counts only when all earlier ones are equal.
int CompareByKeys(void* a, void* b, void* context) {
    const auto* keys = static_cast<const CCapInfoList*>(context);
    const auto* rowA = static_cast<const TStringList*>(a);
    const auto* rowB = static_cast<const TStringList*>(b);
    for (int i = 0; i < keys->Count(); ++i) {
        const int c = keys->Get(i)->SortCompare(rowA, rowB);
        if (c != 0) return c;
    }
    return 0;
}

}  // namespace

// An overflow is caught here and handed to ReportSumOverflow. Sort_g sets Sorted as its last step,
// so after an overflow the next call sorts again.
void CSummaryMod::Sort() {
    try {
        Sort_g();
    } catch (const EOverflow&) {
        ReportSumOverflow("Sort");
    }
}

void CSummaryMod::Sort_g() {
    if (!Caps || Sorted) return;
    // PostSort_g compares this count with its own to see whether there has been a sort since its
    // last full run.
    ++SortCount;
    // Sorts the summary's own rows only; the rows of adopted summaries are appended behind them by
    // MkCompoDst, at the start of RecalcSum.
    if (!ViewIdx.empty()) QkSort2(Dst, this, CompareByViewpoints);
    // Has to come between the two sorts: it needs the groups side by side, and it writes the
    // totals that the sort keys then compare.
    RecalcSum();
    CCapInfoList keys(false);
    // Formula columns are left out because their cells are still blank here; PostSort_g sorts by
    // them once they are computed.
    CollectSortKeys(keys, false);
    if (keys.Count() > 0) {
        AdjustSortKey_a(&keys);
        SortByKeys(&keys);
    }
    Sorted = true;
}

// Collects the value columns with a positive SortOrder, lowest first. Equal orders keep the column
// order: columns 3, 4 and 5 with orders 2, 1 and 2 give the keys 4, 3, 5.
void CSummaryMod::CollectSortKeys(CCapInfoList& keys, bool withFormulas) {
    for (int i = 0; i < Caps->Count(); ++i) {
        CCapInfo* cap = Caps->Get(i);
        // Set for every caption before the filter, since the comparison reads the cell at
        // CellIndex.
        cap->CellIndex = i;
        if (cap->SortOrder <= 0 || cap->Viewpoint || (!withFormulas && sumgraph::IsFormulaCap(cap))) continue;
        cap->Flags &= ~CCapInfo::FlagSortReversed;
        int at = 0;
        while (at < keys.Count() && keys.Get(at)->SortOrder <= cap->SortOrder) ++at;
        keys.Insert(at, cap);
    }
}

void CSummaryMod::SortByKeys(CCapInfoList* keys) {
    if (CurDst) QkSort2(CurDst, keys, CompareByKeys);
}

// Sorts the rows by keys chosen for the view. The caller's list itself is changed: keys that
// belong to no column of this summary are taken out of it.
void CSummaryMod::SortByViewKeys(CCapInfoList* keys) {
    if (!keys || !Caps) return;
    if (FlagCross && CrossCaps.Count() > 0) {
        // The cross table's keys are its own captions, sorted where its rows are made.
        AdjustSortKey_a(keys);
        return;
    }
    // Runs backwards because Extract shifts the later entries down.
    for (int i = keys->Count() - 1; i >= 0; --i) {
        const CCapInfo* key = keys->Get(i);
        bool working = false;
        // A key also counts when it is the Origin of a working caption, not only the caption
        // itself.
        for (int j = 0; j < Caps->Count() && !working; ++j) working = Caps->Get(j) == key || Caps->Get(j)->Origin == key;
        if (!working) keys->Extract(i);
    }
    if (keys->Count() == 0 || !CurDst) return;
    // The keys read the cell at their column position, as the summary's own sort does.
    for (int i = 0; i < Caps->Count(); ++i) Caps->Get(i)->CellIndex = i;
    // A list of its own, so that an adjustment of the list does not reach the caller's keys.
    CCapInfoList order(false);
    for (int i = 0; i < keys->Count(); ++i) order.Add(keys->Get(i));
    AdjustSortKey_a(&order);
    if (order.Count() == 0) return;
    SortByKeys(&order);
    // The rows in view may be a separate list, which needs the same order; if it is CurDst itself,
    // it has just been sorted.
    if (DstVis && DstVis != CurDst) QkSort2(DstVis, &order, CompareByKeys);
}

// Recomputes all totals from the state before any merging: joins the rows, resets each column's
// cells or accumulators, then sums group by group.
void CSummaryMod::RecalcSum() {
    MkCompoDst();
    ResetTotal();
    ResetCross();
    ResetMix();
    if (!Caps || !CurDst) return;
    for (int r = 0; r < CurDst->Count(); ++r) {
        TStringList* row = CurDst->Get(r);
        CSumValList* values = RowValues(row);
        if (!values) continue;
        for (int i = 0; i < Caps->Count(); ++i) {
            CCapInfo* cap = Caps->Get(i);
            const int pos = cap->DstIndex;
            if (cap->Viewpoint || pos < 0 || pos >= values->Count()) continue;
            if (cap->Flags & CCapInfo::FlagDerived) {
                // Derived columns start from zero at every recomputation.
                if (values->Items(pos)) {
                    delete values->Get(pos);
                    values->SetItem(pos, new CSumVal(cap));
                }
            } else if (sumgraph::IsFormulaCap(cap)) {
                // Blanked so that no old result shows; EvalFreeCols computes formula columns after
                // the sort.
                sumrow::PutCell(row, pos, AnsiString());
            } else if (CSumVal* val = values->Get(pos)) {
                // Going back to the saved state undoes earlier group sums. If a saved 10 had grown
                // to 15 through a merged 5, summing again without this step would give 20.
                if (val->Saved) {
                    val->Assign(val->Saved.get());
                    val->Saved.reset();
                }
                // Every accumulator stands alone again until the summing below picks the new
                // heads.
                val->MergedInto = nullptr;
            }
        }
    }
    RecalcSumHir(0, 0, CurDst->Count());
    AddNullRows(Caps, CurDst);
}

// Totals the value columns from column up to the next viewpoint over the whole range, then splits
// the range by that viewpoint and goes on to its right. With the columns region, total, shop,
// amount and the rows (East, A), (East, B), (West, A), the total is taken over rows 0 to 1 and
// over row 2, the amount for each row.
void CSummaryMod::RecalcSumHir(int column, int firstRow, int rowCount) {
    if (rowCount <= 0 || column >= ColCount) return;
    const int limit = std::min(ColCount, Caps->Count());
    int k = column;
    for (; k < limit && !Caps->Get(k)->Viewpoint; ++k) NumDstSum(k, firstRow, firstRow + rowCount - 1, Caps->Get(k));
    // No viewpoint is left to the right, so there is no deeper level.
    if (k >= limit) return;
    // Each run of rows with one key of viewpoint k is a group of the next level.
    const int end = firstRow + rowCount;
    int runStart = firstRow;
    // Only neighbouring rows form a run, so equal keys that are apart would be totalled as
    // separate groups.
    while (runStart < end) {
        const AnsiString& key = CurDst->Get(runStart)->Strings(k);
        int runEnd = runStart + 1;
        while (runEnd < end && CurDst->Get(runEnd)->Strings(k) == key) ++runEnd;
        RecalcSumHir(k + 1, runStart, runEnd - runStart);
        runStart = runEnd;
    }
}

// Merges one column over one group into the accumulator of the group's first row and writes the
// resulting text into every row of the group.
void CSummaryMod::NumDstSum(int column, int firstRow, int lastRow, CCapInfo* cap) {
    if (cap->Flags & CCapInfo::FlagDerived) {
        // Subtotals are the only derived columns computed here; the rest get their cells from the
        // column they follow.
        if (cap->Flags & CCapInfo::FlagSubtotal) CalcSubTotal(column, firstRow, lastRow, cap);
        return;
    }
    if (sumgraph::IsFormulaCap(cap)) return;
    CSumVal* head = GetDstSumVal(column, firstRow);
    if (!head) return;
    // Also clears FlagValueSet, so a value fixed earlier for this one row is not kept as the value
    // of the group.
    head->Flags = 0;
    for (int r = firstRow + 1; r <= lastRow; ++r)
        if (CSumVal* val = GetDstSumVal(column, r)) head->Sum(val);
    cap->Flags2 &= ~SumFlags::RatioBlank;
    AnsiString text;
    // The group's last row decides whether there is a reference to compare with.
    const CSumValList* lastValues = lastRow < CurDst->Count() ? RowValues(CurDst->Get(lastRow)) : nullptr;
    if (FlagRatio && !(cap->Flags & CCapInfo::FlagAddOnColumn)) {
        // In both ratio cases the text stays empty and the flag tells that the plain value is not
        // shown; what goes into the cells is up to RatioStr.
        cap->Flags2 |= SumFlags::RatioBlank;
    } else if (FlagRatioOther && lastValues && lastValues->Ref) {
        cap->Flags2 |= SumFlags::RatioBlank;
    } else if (!head->GetString(cap, text)) {
        // When the accumulator yields no text, the first row's cell is used for the whole group.
        const TStringList* first = CurDst->Get(firstRow);
        text = column < first->Count() ? first->Strings(column) : AnsiString();
    }
    // The ratio view adds its comparison to the text and fills the derived columns after the cell.
    const TStringList* texts = RatioStr(column, firstRow, text);
    // Text j goes to the column j places to the right: three texts for column 4 fill the cells 4,
    // 5 and 6 in each row of the group.
    for (int j = 0; j < texts->Count(); ++j)
        for (int r = firstRow; r <= lastRow; ++r) sumrow::PutCell(CurDst->Get(r), column + j, texts->Strings(j));
}

// Adds up the columns under one subtotal header for all rows of a group and writes the result into
// each of these rows.
void CSummaryMod::CalcSubTotal(int column, int firstRow, int lastRow, CCapInfo* cap) {
    if (!cap->Origin || !(cap->Flags & CCapInfo::FlagDerived) || !(cap->Flags & CCapInfo::FlagSubtotal)) return;
    CSumValList* values = RowValues(CurDst->Get(firstRow));
    if (!values || column < 0 || column >= values->Count()) return;
    CSumVal* total = values->Get(column);
    if (!total) {
        total = new CSumVal(cap);
        values->SetItem(column, total);
    }
    total->Flags = 0;
    // The subtotal spans the columns under its header, to its right.
    const int span = Caps->GetColSpan(column, 0);
    int merges = 0;
    // Every row can be added because the parts lie to the right and RecalcSumHir works from left
    // to right: their accumulators still hold only their own row's values. Once merged into a
    // head, they would be counted twice.
    for (int r = firstRow; r <= lastRow; ++r) {
        const CSumValList* rowValues = RowValues(CurDst->Get(r));
        if (!rowValues) continue;
        // The header's own column is left out: column 2 with a span of 4 adds the columns 3, 4 and
        // 5.
        for (int k = column + 1; k < column + span && k < Caps->Count(); ++k) {
            const CCapInfo* part = Caps->Get(k);
            // Subtotals and other derived columns repeat values already counted, so they are not
            // parts.
            if (part->Flags & CCapInfo::FlagDerived) continue;
            if (const CSumVal* val = rowValues->Get(part->DstIndex)) {
                total->Add(val);
                ++merges;
            }
        }
    }
    AnsiString text;
    // With nothing added, the cells stay as they are instead of showing an empty total.
    if (merges > 0 && total->GetString(cap, text))
        for (int r = firstRow; r <= lastRow; ++r) sumrow::PutCell(CurDst->Get(r), column, text);
}

// Builds the current rows: the summary's own rows followed by copies of the rows of each adopted
// summary. Without adopted summaries, CurDst is simply Dst.
void CSummaryMod::MkCompoDst() {
    // The list of rows goes before the copies it points to.
    CompoDst.Clear();
    CompoCopies.ClearItems();
    if (Smmds.Count() == 0) {
        CurDst = Dst;
        return;
    }
    // The own rows are shared, not copied, so totals written through CurDst also appear in Dst.
    for (int r = 0; r < Dst->Count(); ++r) CompoDst.Add(Dst->Get(r));
    CurDst = &CompoDst;
    int first = -1;
    for (int i = 0; Caps && i < Caps->Count() && first < 0; ++i)
        if (Caps->Get(i)->Viewpoint) first = Caps->Get(i)->DstIndex;
    // Without a viewpoint there is no key to join on, and only the own rows remain.
    if (first < 0) return;
    std::set<std::string> keys;
    for (int r = 0; r < Dst->Count(); ++r)
        if (first < Dst->Get(r)->Count()) keys.insert(Dst->Get(r)->Strings(first).str());

    for (int s = 0; s < Smmds.Count(); ++s) {
        auto* other = static_cast<CSummaryMod*>(Smmds.Items(s));
        // Prefers the rows the other summary has in view, then its current rows, then its own.
        CStringsList* rows = other->DstVis ? other->DstVis : other->CurDst ? other->CurDst : other->Dst;
        if (!rows || !other->Caps) continue;
        int col = -1;
        for (int i = 0; i < other->Caps->Count() && col < 0; ++i)
            if (other->Caps->Get(i)->Viewpoint) col = other->Caps->Get(i)->DstIndex;
        if (col < 0) continue;
        // Keys this summary has too are renamed in the adopted rows: key#1, key#2, ...
        bool handled = true;
        int runStart = 0;
        while (runStart < rows->Count() && handled) {
            const AnsiString key = col < rows->Get(runStart)->Count() ? rows->Get(runStart)->Strings(col) : AnsiString();
            int runEnd = runStart + 1;
            while (runEnd < rows->Count() && col < rows->Get(runEnd)->Count() && rows->Get(runEnd)->Strings(col) == key)
                ++runEnd;
            if (keys.count(key.str())) {
                AnsiString renamed;
                // Tries the numbers in turn: if this summary has the keys A and A#1, an adopted A
                // becomes A#2. A key with no free number up to 9999 keeps the whole adopted
                // summary out of the join.
                for (int k = 1; k <= 9999 && renamed.IsEmpty(); ++k) {
                    const AnsiString candidate = key + "#" + CFormat("%i", k);
                    if (!keys.count(candidate.str())) renamed = candidate;
                }
                if (renamed.IsEmpty()) {
                    handled = false;
                } else {
                    // The name is written into the other summary's rows before they are copied, so
                    // the next join finds it there and leaves it alone while it does not clash.
                    for (int r = runStart; r < runEnd; ++r) sumrow::PutCell(rows->Get(r), col, renamed);
                }
            }
            runStart = runEnd;
        }
        if (!handled) continue;
        for (int r = 0; r < rows->Count(); ++r) {
            // Copied so that group texts written into the joined rows do not change the cells of
            // the other summary.
            auto* copy = new TStringList(*rows->Get(r));
            CompoCopies.Add(copy);
            CompoDst.Add(copy);
        }
    }
}

void CSummaryMod::PostSort() {
    try {
        PostSort_g();
    } catch (const EOverflow&) {
        ReportSumOverflow("PostSort");
    }
}

// Finishes the rows after Sort: moves the heads into place, evaluates the formula columns, sets
// the colours and, if a formula is a sort key, sorts once more.
void CSummaryMod::PostSort_g() {
    ResetTotal();
    ResetCross();
    ResetMix();
    ClearSubTotRows();
    if (AllCaps)
        for (int i = AllCaps->Count() - 1; i >= 0; --i) AllCaps->Get(i)->RowNames.reset();
    if (!Caps || !CurDst) return;

    // Heads first: after sorting by keys, the first row in view of each group takes the group's head.
    for (int i = 0; i < Caps->Count(); ++i) {
        const int c = Caps->Get(i)->DstIndex;
        const CSumVal* current = nullptr;
        for (int r = 0; r < CurDst->Count(); ++r) {
            CSumValList* values = RowValues(CurDst->Get(r));
            CSumVal* val = values ? values->Get(c) : nullptr;
            // Columns without accumulators, such as viewpoints, are left at their first row.
            if (!val) break;
            // An accumulator merged into nothing is a head itself; the rows after it belong to it
            // until another head appears.
            if (!val->MergedInto) {
                current = val;
                continue;
            }
            if (val->MergedInto == current) continue;
            // This row stands above its head, so the head is looked for below. Merged accumulators
            // are passed over, and the search ends at the first head, whether it is the right one
            // or not.
            for (int s = r + 1; s < CurDst->Count(); ++s) {
                CSumValList* below = RowValues(CurDst->Get(s));
                CSumVal* other = below ? below->Get(c) : nullptr;
                if (!other) break;
                if (other->MergedInto) continue;
                if (other == val->MergedInto) {
                    // Only the places are swapped, so every MergedInto pointer stays valid. If
                    // rows 0 and 1 are merged into the head in row 2, row 0 receives the head, row
                    // 2 gets the accumulator of row 0, and row 1 already matches.
                    values->SetItem(c, other);
                    below->SetItem(c, val);
                    current = other;
                }
                break;
            }
        }
    }

    // The heads are checked on every call, but the steps below run once per sort.
    if (SortCount == PostSortCount) return;
    PostSortCount = SortCount;
    // Must precede the collecting and sorting below, which compare the formula cells filled here.
    EvalFreeCols();
    SetColColor(CurDst, Caps);
    // A formula column among the sort keys orders the rows once its values are in.
    CCapInfoList keys(false);
    CollectSortKeys(keys, true);
    bool formulaKey = false;
    for (int i = 0; i < keys.Count() && !formulaKey; ++i) formulaKey = sumgraph::IsFormulaCap(keys.Get(i));
    // Without a formula among the keys, the order made by Sort_g already holds.
    if (formulaKey) {
        AdjustSortKey_a(&keys);
        SortByKeys(&keys);
    }
}

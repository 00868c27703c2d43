// CSummaryMod chart drills: selecting the rows of a chart category or of a group at a viewpoint level,
// the filter history with its path text, the step back, and the viewpoints a chart starts with and moves
// to. Chart row k stands for row k of GetDst, so the selections always hold the summary's own rows.
#include "folders/columns/CapInfo.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"

using namespace sumgraph;

CStringsList* CSummaryMod::SelectByChartRows(const std::function<bool(int)>& pick) {
    CStringsList* rows = GetDst();
    CStringsList* chart = GetGraphDst();
    auto* sel = new CStringsList;
    for (int k = 0; rows && chart && k < chart->Count() && k < rows->Count(); ++k)
        if (pick(k)) sel->Add(rows->Get(k));
    return sel;
}

void CSummaryMod::PushFilterLabel(CStringsList* sel, int view) {
    ResetDrill();
    AnsiString label;
    if (sel && sel->Count() > 0 && Caps) {
        const TStringList* first = sel->Get(0);
        int taken = 0;
        for (int i = 0; i < Caps->Count() && taken <= view; ++i) {
            if (!Caps->Get(i)->Viewpoint) continue;
            label += (taken == 0 ? "" : "\n") + CellAt(first, i);
            ++taken;
        }
    }
    FilterList.Add(label);
}

void CSummaryMod::SetFilter(int view, const UnicodeString& text) {
    CCapInfoList* caps = GetGraphCaps();
    CStringsList* chart = GetGraphDst();
    if (!caps || GraphIdx[1] < 0 || !chart || chart->Count() == 0) return;
    if (NthViewpoint(caps, view) < 0) return;
    // Without key viewpoints there is no category key to match: nothing changes.
    if (ViewEnumCols.empty()) return;
    const AnsiString label = Utf16ToCp932(text);
    CStringsList* sel = SelectByChartRows([&](int k) {
        AnsiString category, series;
        GraphRowKeys(chart->Get(k), category, series);
        return category == label;
    });
    SetVisList(sel);
    // The selection as it now stands (through a cross table its rows were matched anew).
    PushFilterLabel(DstVis, view);
}

void CSummaryMod::SetFilter(int view, int index) {
    CCapInfoList* caps = GetGraphCaps();
    CStringsList* chart = GetGraphDst();
    if (!caps || GraphIdx[1] < 0 || !chart || chart->Count() == 0) return;
    // The viewpoints up to the end of the (view + 1)-th run of viewpoints.
    std::vector<int> group;
    int runs = 0;
    for (int i = 0; i < caps->Count() && runs <= view; ++i) {
        if (!caps->Get(i)->Viewpoint) continue;
        group.push_back(i);
        if (i + 1 < caps->Count() && !caps->Get(i + 1)->Viewpoint) ++runs;
    }
    auto same = [&](int a, int b) {
        for (size_t g = group.size(); g-- > 0;)
            if (CellAt(chart->Get(a), group[g]) != CellAt(chart->Get(b), group[g])) return false;
        return true;
    };
    int start = -1;
    for (int r = 0, number = -1; r < chart->Count() && start < 0; ++r) {
        if (r == 0 || !same(r, r - 1)) ++number;
        if (number == index) start = r;
    }
    if (start < 0) return;
    int end = start + 1;
    while (end < chart->Count() && same(start, end)) ++end;
    CStringsList* sel = SelectByChartRows([&](int k) { return k >= start && k < end; });
    SetVisList(sel);
    PushFilterLabel(DstVis, view);
}

int CSummaryMod::BackFilter() {
    if (FilterList.Count() == 0) return -1;
    TStringList last;
    last.SetText(FilterList.Strings(FilterList.Count() - 1));
    const int result = last.Count() - 1;
    if (FilterList.Count() == 1) {
        FilterList.Clear();
        SetVisList(nullptr);
        return result;
    }
    FilterList.Delete(FilterList.Count() - 1);
    TStringList lines;
    lines.SetText(FilterList.Strings(FilterList.Count() - 1));
    std::vector<int> columns;
    for (int i = 0; Caps && i < Caps->Count() && static_cast<int>(columns.size()) < lines.Count(); ++i)
        if (Caps->Get(i)->Viewpoint) columns.push_back(i);
    auto* sel = new CStringsList;
    for (int r = 0; CurDst && r < CurDst->Count(); ++r) {
        TStringList* row = CurDst->Get(r);
        bool match = true;
        for (size_t k = columns.size(); k-- > 0 && match;)
            match = lines.Strings(static_cast<int>(k)).IsEmpty() || lines.Strings(static_cast<int>(k)) == CellAt(row, columns[k]);
        if (match) sel->Add(row);
    }
    // SetVisList_b keeps the history; only a null selection empties it.
    SetVisList(sel);
    return result;
}

bool CSummaryMod::CanFilter() {
    CCapInfoList* caps = GetGraphCaps();
    CStringsList* chart = GetGraphDst();
    if (!caps || GraphIdx[1] < 0 || !chart || chart->Count() == 0 || GraphIdx[0] < 0) return false;
    for (int i = GraphIdx[0] + 1; i < caps->Count(); ++i)
        if (caps->Get(i)->Viewpoint) return true;
    return false;
}

AnsiString CSummaryMod::GetFilterStr() const {
    if (FilterList.Count() == 0) return AnsiString();
    TStringList lines;
    lines.SetText(FilterList.Strings(FilterList.Count() - 1));
    AnsiString path;
    for (int k = 0; k < lines.Count(); ++k) {
        if (lines.Strings(k).IsEmpty()) continue;
        path += (path.IsEmpty() ? "" : " > ") + lines.Strings(k);
    }
    return path;
}

int CSummaryMod::GetNextViewIndex(int view) const {
    if (!Caps) return view;
    int ordinal = -1;
    bool gap = false;
    bool later = false;
    for (int i = 0; i < Caps->Count(); ++i) {
        const CCapInfo* cap = Caps->Get(i);
        if (cap->Viewpoint) {
            ++ordinal;
            if (ordinal > view) {
                later = true;
                if (gap) return ordinal;
            }
        } else if (ordinal >= view) {
            gap = true;
        }
    }
    return later ? view + 1 : view;
}

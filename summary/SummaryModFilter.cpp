// The summary-row filter: the selection every view starts from (DstVis, borrowing the summary's rows), the
// selection before the last change for one step back, and the ways a selection is made or taken over: grid
// rows, rows of the total view, key lists, another summary's selection and the flat copy of the cross
// table. Every change drops the derived views, which rebuild from the selection on demand.
#include <set>
#include <string>
#include <utility>

#include "folders/columns/CapInfo.h"
#include "summary/CroCap.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"

using namespace sumgraph;

namespace {
// Frees a selection list without its rows.
void FreeSelection(CStringsList* list) {
    if (!list) return;
    list->Clear();
    delete list;
}

std::vector<int> ViewpointIndexes(const CCapInfoList* caps) {
    std::vector<int> out;
    for (int i = 0; caps && i < caps->Count(); ++i)
        if (caps->Get(i)->Viewpoint) out.push_back(i);
    return out;
}


// The lines of a text split at line feeds (a final empty line dropped, as the class library splits).
TStringList Lines(const AnsiString& text) {
    TStringList lines;
    lines.SetText(text);
    return lines;
}
}  // namespace

void CSummaryMod::SetVisList_b(CStringsList* list) {
    if (DstVis) {
        FreeSelection(PreDstVis);
        PreDstVis = DstVis;
    }
    DstVis = list;
    graphIndex_.valid = false;
    ResetMix();  // also the total view and the cross table
    ClearSubTotRows();
    if (!list) FilterList.Clear();
}

void CSummaryMod::SetVisList(CStringsList* list) {
    if (FlagTotal) {
        SetVisListTotal(list);
    } else if (FlagCross != 0) {
        // The list holds cross rows: select them in a flat copy of the cross table, then take that over.
        CSummaryMod flat;
        CrossToDst(&flat);
        flat.SetVisList_b(list);
        SyncVisList(&flat);
    } else {
        SetVisList_b(list);
    }
}

void CSummaryMod::BackVisList() {
    std::swap(DstVis, PreDstVis);
    graphIndex_.valid = false;
    ResetMix();
    // The grid's subtotal rows were made over the other selection; the grid inserts them anew.
    ClearSubTotRows();
}

void CSummaryMod::SetVisListTotal(CStringsList* list) {
    if (!FlagTotal) {
        FreeSelection(list);
        return;
    }
    if (TotalSum) {
        TotalSum->SetVisList(list);
        SyncVisList2(TotalSum);
        return;
    }
    if (!list) {
        SetVisList_b(nullptr);
        return;
    }
    CCapInfoList* caps = Caps;
    if (FlagCross != 0) {
        MakeCrossIfNeeded();
        caps = &CrossCaps;
    }
    const std::vector<int> viewpoints = ViewpointIndexes(caps);
    TStringList keys;
    CStringsList* visible = GetVisibleData();
    for (int r = 0; visible && r < visible->Count();) {
        TStringList* row = visible->Get(r);
        const CSumValList* values = RowValues(row);
        if (list->IndexOf(row) < 0 || !values) {
            ++r;
            continue;
        }
        if (values->Level == 0) break;  // the grand-total row
        AnsiString key;
        bool first = true;
        for (int w : viewpoints) {
            if (w > values->GroupCol) continue;
            key += (first ? "" : "\n") + CCapInfo::StripES(CellAt(row, w));
            first = false;
        }
        keys.Add(key);
        // The rows of this group are covered by its key.
        for (++r; r < visible->Count(); ++r) {
            const CSumValList* next = RowValues(visible->Get(r));
            if (next && next->Level <= values->Level) break;
        }
    }
    FreeSelection(list);
    SetFilter(&keys);
}

void CSummaryMod::SetFilter(TStringList* keys) {
    CStringsList* rows = GetDst();
    if (!keys || !rows || rows->Count() == 0) return;
    const std::vector<int> viewpoints = ViewpointIndexes(Caps);
    std::vector<TStringList> split;
    for (int k = 0; k < keys->Count(); ++k) split.push_back(Lines(keys->Strings(k)));
    auto* sel = new CStringsList;
    for (int r = 0; r < rows->Count(); ++r) {
        TStringList* row = rows->Get(r);
        for (const TStringList& lines : split) {
            int k = 0;
            while (k < lines.Count() && k < static_cast<int>(viewpoints.size()) &&
                   lines.Strings(k) == CellAt(row, viewpoints[static_cast<size_t>(k)]))
                ++k;
            if (k == lines.Count()) {
                sel->Add(row);
                break;
            }
        }
    }
    if (sel->Count() == 0) {
        FreeSelection(sel);
        return;
    }
    SetVisList_b(sel);
}

void CSummaryMod::SetVisible(CStringsList* sel, int n) {
    CStringsList* rows = GetGridData();
    if (!sel || !rows || n < 0 || n >= rows->Count()) return;
    if (rows == &GridDst) {
        TStringList* row = rows->Get(n);
        if (SubTotDst.IndexOf(row) >= 0) return;
        CStringsList* visible = GetVisibleData();
        if (!visible || visible->Count() == 0) return;
        int at = -1;
        for (int i = std::min(n, visible->Count() - 1); i >= 0 && at < 0; --i)
            if (visible->Get(i) == row) at = i;
        if (at < 0) return;
        n = at;
        rows = visible;
    }
    if (sel->IndexOf(rows->Get(n)) < 0) sel->Add(rows->Get(n));
}

void CSummaryMod::SyncVisList(CSummaryMod* src) {
    if (!src || src == this) return;
    FilterList.Assign(src->FilterList);
    CStringsList* sel = nullptr;
    if (src->DstVis && src->Caps) {
        // The leading run of viewpoints of src's captions.
        std::vector<int> leading;
        int i = 0;
        while (i < src->Caps->Count() && !src->Caps->Get(i)->Viewpoint) ++i;
        for (; i < src->Caps->Count() && src->Caps->Get(i)->Viewpoint; ++i) leading.push_back(i);
        auto keyOf = [&leading](const TStringList* row) {
            std::string key;
            for (int w : leading) {
                key += CellAt(row, w).str();
                key += '\t';
            }
            return key;
        };
        std::set<std::string> keys;
        for (int r = 0; r < src->DstVis->Count(); ++r) keys.insert(keyOf(src->DstVis->Get(r)));
        sel = new CStringsList;
        CStringsList* rows = GetDst();
        for (int r = 0; rows && r < rows->Count(); ++r)
            if (keys.count(keyOf(rows->Get(r)))) sel->Add(rows->Get(r));
    }
    SetVisList_b(sel);
    if (FlagCross != 0) CrossToDst(src);
}

void CSummaryMod::SyncVisList2(CSummaryMod* flat) {
    if (!flat || flat->Caps != &CrossCaps || flat->CurDst != &CrossDst) return;
    FilterList.Assign(flat->FilterList);
    CStringsList* sel = nullptr;
    if (flat->DstVis) {
        std::vector<const CCapInfo*> crossViewpoints;
        for (int i = 0; i < CrossCaps.Count(); ++i)
            if (CrossCaps.Get(i)->Viewpoint && CrossCaps.Get(i)->Origin) crossViewpoints.push_back(CrossCaps.Get(i));
        sel = new CStringsList;
        CStringsList* rows = GetDst();
        for (int n = 0; n < flat->DstVis->Count(); ++n) {
            const TStringList* picked = flat->DstVis->Get(n);
            for (int r = 0; rows && r < rows->Count(); ++r) {
                TStringList* row = rows->Get(r);
                if (sel->IndexOf(row) >= 0) continue;
                bool match = true;
                for (size_t q = crossViewpoints.size(); q-- > 0 && match;)
                    match = CellAt(picked, crossViewpoints[q]->DstIndex) == CellAt(row, crossViewpoints[q]->Origin->DstIndex);
                if (match) sel->Add(row);
            }
        }
    }
    SetVisList_b(sel);
    if (CrossDst.Count() == 0 && Dst && Dst->Count() > 0 && CrossCaps.Count() == 0) MakeCrossDst();
}

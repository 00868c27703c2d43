// ChartColumnOps: column changes of the chart menu on a summary's definition.
#include "charts/ChartColumnOps.h"

#include "folders/columns/CapInfo.h"
#include "summary/SummaryMod.h"

namespace ChartColumnOps {

// Finds and changes columns of a summary's definition on behalf of the chart dialog. Callers hold
// captions from the chart's list; GetOrgCap leads from such a caption to the definition entry that
// is edited or moved. Missing summaries, captions or entries are answered with false or null
// before anything is changed.
bool IsViewpoint(const CCapInfo* cap) { return cap && cap->Viewpoint; }
AnsiString NameOf(const CCapInfo* cap) { return cap ? cap->Name : AnsiString(); }

CCapInfo* NextViewCap(CSummaryMod* summary, CCapInfo* view) {
    CCapInfoList* caps = summary ? summary->GetGraphCaps() : nullptr;
    if (!caps || !view) return nullptr;
    // For a view not in the list, IndexOf gives -1 and i starts at 0, so the test i > 0 ends the
    // search at once.
    for (int i = caps->IndexOf(view) + 1; i > 0 && i < caps->Count(); ++i)
        if (caps->Get(i)->Viewpoint) return caps->Get(i);
    return nullptr;
}

bool SortedAscendingBy(const CCapInfo* view, const CCapInfo* key) {
    if (!view || !key) return false;
    // The flag turns the meaning of SortAsc round: with the flag set, SortAsc false means
    // ascending.
    const bool ascending = (key->Flags & CCapInfo::FlagSortReversed) ? !key->SortAsc : key->SortAsc;
    return ascending && view->Name == key->Name && view->DbName == key->DbName;
}

bool SetMethod(CSummaryMod* summary, CCapInfo* target, int code) {
    CCapInfo* entry = summary && target ? summary->GetOrgCap(target) : nullptr;
    if (!entry) return false;
    entry->SumType = code;
    entry->SetNameDef(AnsiString());
    return true;
}

bool AddDerived(CSummaryMod* summary, CCapInfo* target, int kind, AnsiString& added) {
    added = AnsiString();
    CCapInfo* entry = summary && target ? summary->GetOrgCap(target) : nullptr;
    CCapInfoList* caps = summary ? summary->GetCaps() : nullptr;
    if (!entry || !caps) return false;
    const int col = caps->IndexOf(entry);
    if (col < 0 || !summary->ColAdd(col, kind)) return false;
    CCapInfoList* graph = summary->GetGraphCaps();
    // Looked up after ColAdd, and in the chart captions: col counts in the definition's list and
    // cannot be used here. If nothing follows, added stays empty although the column was added.
    const int at = graph ? graph->IndexOf(entry) : -1;
    if (at >= 0 && at + 1 < graph->Count()) added = graph->Get(at + 1)->Name;
    return true;
}

bool ExchangeLegend(CSummaryMod* summary, AnsiString& legend) {
    if (!summary) return false;
    CCapInfo* caps[3];
    summary->GetGraphCaps(caps);
    CCapInfo* next = NextViewCap(summary, caps[0]);
    CCapInfoList* all = summary->GetAllCaps();
    CCapInfo* a = caps[0] ? summary->GetOrgCap(caps[0]) : nullptr;
    CCapInfo* b = next ? summary->GetOrgCap(next) : nullptr;
    const int ia = all && a ? all->IndexOf(a) : -1, ib = all && b ? all->IndexOf(b) : -1;
    // Both places must be known before anything moves, so a chart without a second viewpoint is
    // left unchanged.
    if (ia < 0 || ib < 0) return false;
    legend = next->Name;
    all->Exchange(ia, ib);
    return true;
}

bool DeleteColumn(CSummaryMod* summary, CCapInfo* target) {
    CCapInfoList* graph = summary ? summary->GetGraphCaps() : nullptr;
    if (!target || !graph) return false;
    return summary->ColDelete(graph->IndexOf(target));
}

}  // namespace ChartColumnOps

// CSummaryMod total view: the outline of a summary. TotalDst holds every row in pre-order: the grand-total
// row "総合計", then per group of the first viewpoint a group row with the group's totals, followed by the
// group rows of the next viewpoint, down to copies of the summary rows themselves. A group of one summary
// row shows that row; a range that forms one group only continues on the same row one viewpoint deeper.
// TotalVisDst lists the rows whose ancestors are all expanded.
#include <algorithm>

#include "folders/columns/CapInfo.h"
#include "summary/BorrowedRows.h"
#include "summary/SumCapFlags.h"
#include "summary/SumStyle.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryRowCells.h"

namespace {
// The text of viewpoint cells that do not belong to a group row's group.
const char* const kOtherViewpoints = "－ － －";

bool IsTotalFormula(const CCapInfo* cap) {
    return (cap->Flags & CCapInfo::FlagSumExtension) &&
           (cap->Flags2 & CCapInfo::Flag2TotalMask) == CCapInfo::Flag2TotalFormula;
}

// The innermost nested summary, where the outline of a cross table or mixed view lives.
CSummaryMod* Innermost(CSummaryMod* s) {
    while (s->TotalSum) s = s->TotalSum;
    return s;
}
}  // namespace

CStringsList* CSummaryMod::GetTotalVisible() {
    CSummaryMod* s = this;
    while (s->FlagMix || s->FlagCross != 0) {
        if (!s->TotalSum) {
            auto* nested = new CSummaryMod;
            if (!s->FlagMix) {
                s->CrossToDst(nested);
                nested->FlagTotal = s->FlagTotal;
            } else {
                // The mixed view's rows (over the cross table when there is one) as a flat summary.
                s->FlagTotal = false;
                nested->CurDst = s->GetGridData();
                nested->Caps = &s->MixCaps;
                nested->AllCaps = &s->MixCaps;
                nested->ColCount = s->MixCaps.Count();
                nested->RuleFolder = s->RuleFolder;
                nested->NendoMD = s->NendoMD;
                nested->SrcCaps = s->Caps;
                nested->FlagRatio = s->FlagRatio;
                nested->FlagRatioOther = s->FlagRatioOther;
                nested->FlagTotal = true;
                s->FlagTotal = true;
            }
            s->TotalSum = nested;
        }
        s = s->TotalSum;
    }
    if (s->TotalVisDst.Count() == 0) {
        if (s->TotalDst.Count() == 0) s->MakeTotalDst();
        s->MakeTotalVisHir(0);
    }
    return &s->TotalVisDst;
}

bool CSummaryMod::HasChildren(int row) {
    CSummaryMod* s = this;
    while (s->FlagTotal && s->TotalSum) s = s->TotalSum;
    if (!s->FlagTotal || row < 0 || row >= s->TotalVisDst.Count()) return false;
    const CSumValList* values = s->RowValues(s->TotalVisDst.Get(row));
    return values && values->ChildCount > 0;
}

bool CSummaryMod::Expanded(int row) {
    CSummaryMod* s = this;
    while (s->FlagTotal && s->TotalSum) s = s->TotalSum;
    if (!s->FlagTotal || row < 0 || row >= s->TotalVisDst.Count()) return false;
    const CSumValList* values = s->RowValues(s->TotalVisDst.Get(row));
    return values && values->Expanded;
}

void CSummaryMod::SetExpanded(int row, bool expanded) {
    CSummaryMod* s = Innermost(this);
    if (row < 0 || row >= s->TotalVisDst.Count()) return;
    CSumValList* values = s->RowValues(s->TotalVisDst.Get(row));
    if (!values || values->Expanded == expanded) return;
    values->Expanded = expanded;
    s->TotalVisDst.Clear();
}

bool CSummaryMod::SetExpandedCols(int level, bool expanded) {
    CSummaryMod* s = Innermost(this);
    bool changed = false;
    for (int i = 0; i < s->TotalDst.Count(); ++i) {
        CSumValList* values = s->RowValues(s->TotalDst.Get(i));
        if (!values || values->Level != level + 1 || values->Expanded == expanded) continue;
        values->Expanded = expanded;
        changed = true;
    }
    if (changed) s->TotalVisDst.Clear();
    return changed;
}

int CSummaryMod::MakeTotalDst() {
    if (!Caps) return -1;
    const AnsiString bold = SumBoldPrefix();
    TStringList* grand = NewSumList(bold + kOtherViewpoints);
    // The label stands in the first viewpoint's cell: a summary that starts with an aggregate keeps that
    // cell for its total.
    for (int i = 0; i < Caps->Count(); ++i)
        if (Caps->Get(i)->Viewpoint) {
            sumrow::PutCell(grand, Caps->Get(i)->DstIndex, bold + "総合計");
            break;
        }
    SetIsSubTot(grand, true);
    TotalDst.Add(grand);

    // The rows in view without the subtotal rows: those carry totals already.
    CBorrowedRows sources;
    CStringsList* rows = DstVis ? DstVis : CurDst;
    for (int i = 0; rows && i < rows->Count(); ++i)
        if (!GetIsSubTot(rows->Get(i))) sources.Add(rows->Get(i));
    MakeTotalDstHir(grand, 0, 0, sources.Count(), &sources);
    if (CSumValList* values = RowValues(grand)) values->Expanded = values->ChildCount > 0;
    return TotalDst.Count();
}

void CSummaryMod::MakeTotalDstHir(TStringList* parent, int fromCap, int first, int count, CStringsList* sources) {
    const int capCount = Caps ? Caps->Count() : 0;
    if (count <= 0 || fromCap >= capCount || !sources || first >= sources->Count()) return;
    CSumValList* pv = RowValues(parent);
    CSumValList* sv = RowValues(sources->Get(first));
    if (!pv || !sv) return;

    // Columns before the next viewpoint hold the range's total in its first row (a merged group head).
    int v = -1;
    for (int i = fromCap; i < capCount && v < 0; ++i) {
        CCapInfo* cap = Caps->Get(i);
        if (cap->Viewpoint)
            v = i;
        else if (pv->Get(cap->DstIndex) && sv->Get(cap->DstIndex))
            AddSumVal(pv, sv, cap);
    }
    const AnsiString bold = SumBoldPrefix();
    // Without a further viewpoint the range is one group: the parent only takes its texts (a summary
    // without viewpoints shows its one total row).
    const int viewPos = v >= 0 ? Caps->Get(v)->DstIndex : -1;
    const int end = v >= 0 ? std::min(first + count, sources->Count()) : first;
    int g = first;
    while (g < end) {
        const AnsiString key = sumrow::CellAt(sources->Get(g), viewPos);
        int e = g + 1;
        while (e < end && sumrow::CellAt(sources->Get(e), viewPos) == key) ++e;
        const int n = e - g;
        ++pv->ChildCount;
        CSumValList* groupValues = nullptr;
        if (n == 1) {
            // A single summary row is shown as it is; the copy shares its value list.
            auto* copy = new TStringList(*sources->Get(g));
            TotalDst.Add(copy);
            groupValues = RowValues(copy);
            if (groupValues) {
                groupValues->Level = pv->Level + 1;
                groupValues->GroupCol = viewPos;
            }
        } else if (n == count) {
            // The whole range is one group: the parent row names it and goes one viewpoint deeper.
            sumrow::PutCell(parent, viewPos, key);
            pv->GroupCol = viewPos;
            MakeTotalDstHir(parent, v + 1, g, count, sources);
        } else {
            TStringList* group = NewSumList(bold + kOtherViewpoints);
            TotalDst.Add(group);
            const TStringList* head = sources->Get(g);
            for (int k = 0; k <= v; ++k) {
                const int pos = Caps->Get(k)->DstIndex;
                sumrow::PutCell(group, pos, bold + sumrow::CellAt(head, pos));
            }
            groupValues = RowValues(group);
            groupValues->Level = pv->Level + 1;
            groupValues->GroupCol = viewPos;
            MakeTotalDstHir(group, v + 1, g, n, sources);
        }
        if (groupValues)
            for (int k = v + 1; k < capCount; ++k) {
                CCapInfo* cap = Caps->Get(k);
                if (!cap->Viewpoint && !(cap->Flags & CCapInfo::FlagDerived)) AddSumVal(pv, groupValues, cap);
            }
        g = e;
    }

    // The parent's texts from fromCap on, bold, under the rules of the ratio display.
    for (int i = fromCap; i < capCount; ++i) {
        CCapInfo* cap = Caps->Get(i);
        if (cap->Viewpoint) continue;
        const int pos = cap->DstIndex;
        AnsiString text;
        if (IsTotalFormula(cap)) {
            if (EvalTotalFormula(Caps, parent, cap, text)) sumrow::PutCell(parent, pos, text.IsEmpty() ? text : bold + text);
            continue;
        }
        CSumVal* val = pv->Get(pos);
        if (!val || !val->GetString(cap, text)) continue;
        cap->Flags2 |= SumFlags::RatioBlank;
        if (FlagRatio && !(cap->Flags & CCapInfo::FlagAddOnColumn))
            text = AnsiString();
        else if (FlagRatioOther && pv->Ref)
            text = AnsiString();
        else
            cap->Flags2 &= ~SumFlags::RatioBlank;
        TStringList* texts = RatioStr_a(Caps, i, parent, text);
        for (int k = 0; k < texts->Count(); ++k) {
            const AnsiString& t = texts->Strings(k);
            sumrow::PutCell(parent, pos + k, t.IsEmpty() ? t : bold + t);
        }
    }
    CBorrowedRows one;
    one.Add(parent);
    SetColColor(&one, Caps);
}

int CSummaryMod::MakeTotalVisHir(int from) {
    const CSumValList* shown = nullptr;
    int i = from;
    for (; i < TotalDst.Count(); ++i) {
        TStringList* row = TotalDst.Get(i);
        const CSumValList* values = RowValues(row);
        if (!values) continue;
        if (shown) {
            if (values->Level > shown->Level) continue;
            if (values->Level < shown->Level) break;
        }
        TotalVisDst.Add(row);
        if (values->ChildCount > 0 && values->Expanded) i = MakeTotalVisHir(i + 1);
        shown = values;
    }
    return i - 1;
}

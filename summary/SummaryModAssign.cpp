// Summary model: copying a summary. Result frames and the summary dialogs keep a summary of their own
// that starts as a copy of another and then lives on independently: its own captions, rows and
// accumulators, with the same group heads, the same filtered rows and the same sorted state; its views
// start empty.
#include <unordered_map>

#include "folders/columns/CapInfo.h"
#include "summary/SummaryMod.h"

namespace {

// Points the header rows of a copied caption at this summary's captions instead of the other's.
void RemapRowSources(CCapInfo* cap, const std::unordered_map<const void*, CCapInfo*>& mine) {
    if (!cap->RowNames) return;
    for (int k = 0; k < cap->RowNames->Count(); ++k) {
        auto it = mine.find(cap->RowNames->Objects(k));
        cap->RowNames->SetObject(k, it != mine.end() ? it->second : nullptr);
    }
}

}  // namespace

void CSummaryMod::Assign(CSummaryMod* other) {
    if (!other || other == this || !AllCaps || !Dst) return;
    ColCount = other->ColCount;
    Name = other->Name;
    FlagRatio = other->FlagRatio;
    ExchRowCol = other->ExchRowCol;
    Hukusuu = other->Hukusuu;
    FlagCross = other->FlagCross;
    FlagTotal = other->FlagTotal;
    // The source records the copied value lists point to belong to the other summary's caller.
    SrcListValid = !other->Dst || other->Dst->Count() == 0;

    AllCaps->Assign(other->AllCaps);
    std::unordered_map<const void*, CCapInfo*> mine;  // the other's captions -> this summary's
    if (other->AllCaps)
        for (int i = 0; i < other->AllCaps->Count() && i < AllCaps->Count(); ++i)
            mine[other->AllCaps->Get(i)] = AllCaps->Get(i);
    if (other->PluralCaps) {
        if (!PluralCaps) PluralCaps = new CCapInfoList(true);
        PluralCaps->Assign(other->PluralCaps);
        for (int i = 0; i < PluralCaps->Count(); ++i) {
            mine[other->PluralCaps->Get(i)] = PluralCaps->Get(i);
            const CCapInfo* parent = other->PluralCaps->Get(i)->Origin;
            const int at = other->AllCaps && parent ? other->AllCaps->IndexOf(parent) : -1;
            PluralCaps->Get(i)->Origin = at >= 0 && at < AllCaps->Count() ? AllCaps->Get(at) : nullptr;
        }
        for (int i = 0; i < PluralCaps->Count(); ++i) RemapRowSources(PluralCaps->Get(i), mine);
    }
    if (other->Caps && other->Caps == other->PluralCaps && PluralCaps)
        Caps = PluralCaps;
    else if (other->Caps == &other->DispCaps)
        Caps = &DispCaps;
    else
        Caps = AllCaps;
    CurDst = Dst;
    Dst->Clear();
    RemakeCaps();
    AdjustCaps();
    ColCount = other->ColCount;

    // The rows, with value lists of their own.
    if (other->Dst)
        for (int r = 0; r < other->Dst->Count(); ++r) {
            const TStringList* from = other->Dst->Get(r);
            if (!from) {
                Dst->Add(nullptr);
                continue;
            }
            auto* row = new TStringList;
            for (int k = 0; k < from->Count(); ++k) row->AddObject(from->Strings(k), from->Objects(k));
            if (CSumValList* values = other->RowValues(from)) {
                CSumValList* clone = values->Clone();
                ValueLists.Add(clone);
                row->SetObject(ColCount, clone);
            }
            Dst->Add(row);
        }

    // The same group heads: an accumulator merged into the head above it in the other summary is merged
    // into the copy of that head.
    if (other->CurDst && Caps)
        for (int i = 0; i < Caps->Count(); ++i) {
            const int c = Caps->Get(i)->DstIndex;
            const CSumVal* head = nullptr;
            CSumVal* copyHead = nullptr;
            for (int r = 0; r < other->CurDst->Count(); ++r) {
                CSumValList* values = other->RowValues(other->CurDst->Get(r));
                const CSumVal* val = values ? values->Get(c) : nullptr;
                if (!val) break;
                CSumValList* copyValues = r < Dst->Count() ? RowValues(Dst->Get(r)) : nullptr;
                CSumVal* copy = copyValues ? copyValues->Get(c) : nullptr;
                if (!val->MergedInto) {
                    head = val;
                    copyHead = copy;
                } else if (copy && val->MergedInto == head && copyHead) {
                    copy->MergedInto = copyHead;
                }
            }
        }

    ResetTotal();
    ResetCross();
    ResetVisible();
    ResetMix();
    if (other->DstVis && other->Dst) {
        std::unordered_map<const TStringList*, int> index;
        for (int r = 0; r < other->Dst->Count(); ++r) index.emplace(other->Dst->Get(r), r);
        DstVis = new CStringsList;
        for (int v = 0; v < other->DstVis->Count(); ++v) {
            auto it = index.find(other->DstVis->Get(v));
            if (it != index.end() && it->second < Dst->Count()) DstVis->Add(Dst->Get(it->second));
        }
    }
    Sorted = other->Sorted;
}

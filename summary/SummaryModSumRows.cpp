// CSummaryMod sum rows: rows that the summary makes itself to carry a group's totals (subtotal and
// grand-total rows, total-view rows), and the adding of one row's accumulators into a group's.
#include "folders/columns/CapInfo.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryRowCells.h"

namespace {
// A row of length + 1 cells whose value list sits on cell length.
TStringList* MakeSumRow(CCapInfoList* caps, int length, CSumValListList* store, const AnsiString& text) {
    auto* row = new TStringList;
    for (int i = 0; i <= length; ++i) row->Add(AnsiString());
    auto* values = new CSumValList;
    const int n = caps ? caps->Count() : 0;
    for (int i = 0; i < n; ++i) {
        CCapInfo* cap = caps->Get(i);
        const int index = cap->CellIndex;
        if (index < 0) continue;
        while (values->Count() <= index) values->TList::Add(nullptr);
        if (cap->Viewpoint) {
            if (index < length) row->Put(index, text);
        } else if (!values->Items(index)) {
            values->SetItem(index, new CSumVal(cap));
        }
    }
    if (store) store->Add(values);
    row->SetObject(length, values);
    return row;
}

}  // namespace

TStringList* CSummaryMod::NewSumList(CCapInfoList* caps, CSumValListList* store, const UnicodeString& text) {
    return MakeSumRow(caps, caps ? caps->Count() : 0, store, Utf16ToCp932(text));
}

TStringList* CSummaryMod::NewSumList(const AnsiString& text) {
    return MakeSumRow(Caps, ColCount < 0 ? 0 : ColCount, &ValueLists, text);
}

void CSummaryMod::AddSumVal(CSumValList* dst, const CSumValList* src, CCapInfo* cap) {
    if (!dst || !src || !cap || (cap->Flags & CCapInfo::FlagMixColumn)) return;
    const int pos = cap->DstIndex;
    if (const CSumVal* from = src->Get(pos))
        if (CSumVal* into = dst->Get(pos)) into->Add(from->Head());
    if (!src->Ref) return;
    if (!dst->Ref) {
        // A reference list of empty accumulators, owned by ValueLists like every row's.
        TStringList* row = NewSumList(Caps, &ValueLists, UnicodeString());
        dst->Ref = sumrow::LastValues(row);
        delete row;
    }
    if (const CSumVal* from = src->Ref->Get(pos))
        if (CSumVal* into = dst->Ref->Get(pos)) into->Add(from->Head());
}

bool CSummaryMod::GetIsSubTot(const TStringList* row) {
    const CSumValList* values = sumrow::LastValues(row);
    return values && values->SubTotalRow;
}

void CSummaryMod::SetIsSubTot(TStringList* row, bool on) {
    if (CSumValList* values = sumrow::LastValues(row)) values->SubTotalRow = on;
}

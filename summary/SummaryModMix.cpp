// CSummaryMod mixed-method view, its rows: each source row becomes one row per member of the merged
// columns, the split viewpoints naming the member's target column and method, and the "総計" column adds
// up the row's merged cells.
#include <memory>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "rtl/FloatOverflow.h"
#include "summary/SumCapFlags.h"
#include "summary/SumStyle.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryModGraphKeys.h"
#include "summary/SummaryRowCells.h"
#include "summary/values/OverflowReport.h"

namespace {
// Adds a number to an accumulator with a numeric part; EOverflow passes to the caller.
void AddNumber(CSumVal* val, double value) {
    if (!val->Num) return;
    CSumVal::NumPart& num = *val->Num;
    if (num.Count == 0 || value < num.Min) num.Min = value;
    if (num.Count == 0 || value > num.Max) num.Max = value;
    num.Sum = CheckedAdd(num.Sum, value);
    ++num.Count;
    ++val->Count;
}

int ParentPos(const CCapInfo* cap) { return cap->Origin ? cap->Origin->DstIndex : -1; }

// Merges the value the source row shows at pos into slot i of values.
void MergeShown(CSumValList* values, int i, CCapInfo* cap, const CSumValList* from, int pos) {
    const CSumVal* shown = from ? from->Get(pos) : nullptr;
    if (!values || !shown) return;
    CSumVal* into = values->Get(i);
    if (!into) {
        into = new CSumVal(cap);
        values->SetItem(i, into);
    }
    into->Add(shown->Head());
}
}  // namespace

void CSummaryMod::SetFlagMix(bool on) {
    if (FlagMix == on) return;
    ClearSubTotRows();
    ResetMix();
    FlagMix = on;
}

int CSummaryMod::MakeMixDst(CStringsList* rows) {
    CCapInfoList* source = Caps;
    if (FlagCross != 0) {
        MakeCrossIfNeeded();
        source = &CrossCaps;
    }
    if (!source) return -1;
    MixDst.ClearItems();
    MixValueLists.Clear();
    MixCaps.ClearItems();
    if (!MakeMixCaps(source, nullptr, &MixCaps)) return -1;
    try {
        MakeMixDstSub(source, rows);
    } catch (const EOverflow&) {
        // The columns stay without rows, so nothing rebuilds (and reports) again until the next reset.
        MixDst.ClearItems();
        MixValueLists.Clear();
        ReportSumOverflow("MakeMixDst");
        return -1;
    }
    return MixDst.Count();
}

void CSummaryMod::MakeMixDstSub(CCapInfoList* caps, CStringsList* rows) {
    if (!caps || !rows) return;
    const int width = MixCaps.Count();
    int methodView = -1, targetView = -1;
    for (int i = 0; i < width; ++i) {
        const CCapInfo* cap = MixCaps.Get(i);
        if (!cap->Viewpoint || !sumgraph::IsDerivedCap(cap)) continue;
        if ((cap->Flags & SumFlags::MixByMethod) && methodView < 0) methodView = i;
        if ((cap->Flags & SumFlags::MixByTarget) && targetView < 0) targetView = i;
    }
    for (int r = 0; r < rows->Count(); ++r) {
        const TStringList* src = rows->Get(r);
        if (!src) continue;
        const CSumValList* from = sumrow::LastValues(src);
        const int base = MixDst.Count();
        MixDst.Add(NewDst(&MixCaps, &MixValueLists, nullptr));
        for (int i = 0; i < width; ++i) {
            CCapInfo* cap = MixCaps.Get(i);
            TStringList* row = MixDst.Get(base);
            if (cap->Viewpoint || sumgraph::IsDerivedCap(cap)) {
                row->Put(i, sumrow::CellAt(src, ParentPos(cap)));
                continue;
            }
            if (!cap->MixCaps) {
                row->Put(i, sumrow::CellAt(src, ParentPos(cap)));
                MergeShown(sumrow::LastValues(row), i, cap, from, ParentPos(cap));
                continue;
            }
            for (int k = 0; k < cap->MixCaps->Count(); ++k) {
                while (MixDst.Count() <= base + k)
                    MixDst.Add(NewDst(&MixCaps, &MixValueLists, MixDst.Get(MixDst.Count() - 1)));
                TStringList* target = MixDst.Get(base + k);
                CCapInfo* member = static_cast<CCapInfo*>(cap->MixCaps->Items(k));
                if (!member) {
                    target->SetObject(i, nullptr);
                    continue;
                }
                target->Put(i, sumrow::CellAt(src, member->DstIndex));
                target->SetObject(i, member);
                MergeShown(sumrow::LastValues(target), i, member, from, member->DstIndex);
                if ((cap->Flags & SumFlags::MixByTarget) && targetView >= 0)
                    target->Put(targetView, (member->Flags & CCapInfo::FlagSumExtension)
                                                ? member->Name
                                                : CCapInfo::ColumnName(member->DbName));
                if ((cap->Flags & SumFlags::MixByMethod) && methodView >= 0)
                    target->Put(methodView, Utf16ToCp932(member->GetSumTypeStr()));
            }
        }
    }

    // The total column: per row, the sum of the values its merged cells show.
    const int t = width - 1;
    CCapInfo* total = t >= 0 ? MixCaps.Get(t) : nullptr;
    if (!total || !total->MixCaps || total->MixCaps->Count() == 0 || !sumgraph::IsDerivedCap(total) ||
        !(total->Flags & SumFlags::MixByMethod))
        return;
    const int members = total->MixCaps->Count();
    // The cells show a sum whatever method the total's origin has (a count when the first aggregate is one
    // and both splits are in use): CSumVal::GetString takes the method from the origin, so the text is made
    // through a copy without it.
    std::unique_ptr<CCapInfo> asSum(total->Clone());
    asSum->Origin = nullptr;
    asSum->Flags &= ~CCapInfo::FlagSumExtension;
    asSum->SumType = 4;
    for (int r = 0; r < MixDst.Count(); ++r) {
        TStringList* row = MixDst.Get(r);
        row->Put(t, AnsiString());
        CCapInfo* named = static_cast<CCapInfo*>(total->MixCaps->Items(r % members));
        if (!named) continue;
        row->SetObject(t, named);
        CSumValList* values = sumrow::LastValues(row);
        CSumVal* sum = new CSumVal(total);
        delete values->Get(t);
        values->SetItem(t, sum);
        for (int j = 0; j < t; ++j) {
            const CCapInfo* column = MixCaps.Get(j);
            if (!column->MixCaps || !(column->Flags & SumFlags::MixByMethod) || sumgraph::IsDerivedCap(column)) continue;
            const CSumVal* val = values->Get(j);
            const auto* member = static_cast<const CCapInfo*>(row->Objects(j));
            double value = 0;
            if (val && member && val->GetDouble(member, value)) AddNumber(sum, value);
        }
        AnsiString text;
        if (sum->GetString(asSum.get(), text)) row->Put(t, SumBoldPrefix() + text);
    }
}

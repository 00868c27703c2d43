// CSummaryMod drill-down and small services for charts: the drill-down view (every viewpoint level with
// the innermost level's numbers totalled at that level) and the date test of a viewpoint's source column.
#include "folders/columns/CapInfo.h"
#include "script/functions/FuncDate.h"
#include "summary/SummaryMod.h"
#include "summary/SummaryRowCells.h"

namespace {
// Aggregates the drill-down view carries: counts (frozen ones too) and integer or real columns.
bool IsDrillNumber(const CCapInfo* cap) {
    return cap->SumType == 0 || cap->SumType == -10000 || cap->Type == CCapInfo::TypeInteger ||
           cap->Type == CCapInfo::TypeReal;
}

}  // namespace

void CSummaryMod::MakeDrillCaps(CCapInfoList* caps) {
    DrillCaps.ClearItems();
    MakeDrillCaps(caps, &DrillCaps);
}

// The level captions repeat the inner numbers: V1, N, V2, A, B, with both viewpoints visible,
// becomes V1, A, B, V2, A, B. N is dropped because it stands before the last visible viewpoint.
// Null arguments or no visible viewpoint leave out as it was.
CCapInfoList* CSummaryMod::MakeDrillCaps(CCapInfoList* caps, CCapInfoList* out) {
    if (!caps || !out) return out;
    int last = -1;
    // Only a visible viewpoint can become the innermost level, but hidden ones before it are still
    // copied below.
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->Viewpoint && caps->Get(i)->Visible) last = i;
    if (last < 0) return out;
    std::vector<const CCapInfo*> inner;
    for (int i = last + 1; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        if (!cap->Viewpoint && !(cap->Flags & CCapInfo::FlagDerived) && IsDrillNumber(cap)) inner.push_back(cap);
    }
    auto append = [out](const CCapInfo* from) {
        CCapInfo* copy = from->Clone();
        // Count() is read before Add, so it equals the position the copy is about to take.
        // SrcIndex then leads back to the cell of the summary row.
        copy->CellIndex = copy->DstIndex = out->Count();
        copy->SrcIndex = from->DstIndex;
        out->Add(copy);
    };
    for (int i = 0; i <= last; ++i) {
        if (!caps->Get(i)->Viewpoint) continue;
        append(caps->Get(i));
        for (const CCapInfo* cap : inner) append(cap);
    }
    return out;
}

int CSummaryMod::MakeDrillDst(CCapInfoList* caps, CStringsList* rows) {
    if (DrillCaps.Count() == 0) MakeDrillCaps(caps);
    if (!caps || !rows) return DrillDst.Count();
    // A row's value list sits after one cell per caption, so source rows and drill rows keep it at
    // different positions.
    const int slot = caps->Count();
    const int drillSlot = DrillCaps.Count();
    for (int d = 0; d < DrillCaps.Count(); ++d) {
        CCapInfo* drill = DrillCaps.Get(d);
        for (int i = 0; i < rows->Count(); ++i) {
            // Drill row i always belongs to summary row i; missing ones are created during the
            // first caption's pass.
            if (DrillDst.Count() <= i) DrillDst.Add(NewDst(&DrillCaps, &DrillValueLists, nullptr));
            TStringList* source = rows->Get(i);
            TStringList* row = DrillDst.Get(i);
            if (!source || drill->SrcIndex < 0 || drill->SrcIndex >= source->Count() || drill->DstIndex < 0 ||
                drill->DstIndex >= row->Count())
                continue;
            if (drill->Viewpoint) {
                row->Put(drill->DstIndex, source->Strings(drill->SrcIndex));
                continue;
            }
            const CSumValList* from = sumrow::ValuesAt(source, slot);
            CSumValList* into = sumrow::ValuesAt(row, drillSlot);
            const CSumVal* value = from ? from->Get(drill->SrcIndex) : nullptr;
            if (!into || !value) continue;
            while (into->Count() <= drill->DstIndex) into->TList::Add(nullptr);
            // The slot may be null from the padding above. The drill row gets its own CSumVal and
            // adds the source value to it, so the summary's values stay unchanged.
            CSumVal* target = into->Get(drill->DstIndex);
            if (!target) {
                target = new CSumVal(drill);
                into->SetItem(drill->DstIndex, target);
            }
            target->Add(value);
        }
    }
    // Recompute the drill rows as a summary of their own: each viewpoint level totals the numbers after it.
    CStringsList* savedDst = CurDst;
    CCapInfoList* savedCaps = Caps;
    const int savedColCount = ColCount;
    // The recalculation works through these members, so all three must point to the drill view
    // together and be put back afterwards.
    CurDst = &DrillDst;
    Caps = &DrillCaps;
    ColCount = DrillCaps.Count();
    RecalcSumHir(0, 0, DrillDst.Count());
    // Formulas run after the totals because they may read them.
    EvalFreeCols();
    CurDst = savedDst;
    Caps = savedCaps;
    ColCount = savedColCount;
    return DrillDst.Count();
}

bool CSummaryMod::IsDate(const CCapInfo* cap) {
    if (!cap || cap->SrcIndex < 0) return false;
    CStringsList* rows = GetGridData();
    if (!rows || rows->Count() == 0) return false;
    bool parsed = false;
    // Rows skipped for having no records still count towards the ten.
    for (int r = 0; r < rows->Count() && r < 10; ++r) {
        TList* records = GetSrcList(rows->Get(r));
        if (!records || records->Count() == 0) continue;
        // The row's sample: the first non-empty cell of the column among its records.
        AnsiString sample;
        for (int k = 0; k < records->Count() && sample.IsEmpty(); ++k) {
            const auto* record = static_cast<const TStringList*>(records->Items(k));
            if (record && cap->SrcIndex < record->Count()) sample = record->Strings(cap->SrcIndex);
        }
        if (sample.IsEmpty()) {
            // An empty sample is tolerated only after a date has been seen: a date followed by an
            // empty row gives true, an empty row followed by a date gives false.
            if (!parsed) return false;
            continue;
        }
        TStringList args;
        args.Add(sample);
        bool ok = false;
        TQvFuncDate::Days_a(ok, true, &args);
        // One sample that does not parse settles the answer, whatever came before.
        if (!ok) return false;
        parsed = true;
    }
    return parsed;
}

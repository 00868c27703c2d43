// CSummaryMod views for grids: the selectors that pick the rows and captions a grid, an output or a chart
// shows, the flat copy of a cross table, and the copy of a column's display settings.
#include "folders/columns/CapInfo.h"
#include "summary/CroCap.h"
#include "summary/SummaryMod.h"

// The first list that is not null wins, in the order DstVis, CurDst, Dst. The result is null only
// when Dst is null as well, so callers test it before use.
CStringsList* CSummaryMod::GetDst() const {
    if (DstVis) return DstVis;
    return CurDst ? CurDst : Dst;
}

// The total view goes before the cross table when both flags are set. SetDispVal and GetDispVal
// choose their columns by the same test, and the two must stay in step or cells and captions drift
// apart.
CStringsList* CSummaryMod::GetVisibleData() {
    if (FlagTotal) return GetTotalVisible();
    if (FlagCross != 0) return GetCrossVisible();
    return GetDst();
}

// Rows already in GridDst replace the visible rows, except in the total view, and are then
// returned as they are. The mixed view is built only when GridDst is empty.
CStringsList* CSummaryMod::GetGridData() {
    CStringsList* candidate = (!FlagTotal && GridDst.Count() > 0) ? &GridDst : GetVisibleData();
    if (!FlagMix || FlagTotal || GridDst.Count() > 0) return candidate;
    return GetMixDst(candidate);
}

CStringsList* CSummaryMod::GetCrossVisible() {
    MakeCrossIfNeeded();
    return &CrossDst;
}

CStringsList* CSummaryMod::GetMixDst(CStringsList* rows) {
    MakeMixIfNeeded(rows);
    return &MixDst;
}

CCapInfoList* CSummaryMod::GetVisibleCaps() {
    if (FlagCross == 0) return Caps;
    MakeCrossIfNeeded();
    return &CrossCaps;
}

CCapInfoList* CSummaryMod::GetGridCaps() {
    if (FlagMix) {
        // The mixed view's columns come with its rows.
        if (MixCaps.Count() == 0) GetGridData();
        return &MixCaps;
    }
    return GetVisibleCaps();
}

// Builds once, on demand: both the cross rows and the cross columns must be empty. A build that
// gave columns but no rows is therefore not repeated on each call.
void CSummaryMod::MakeCrossIfNeeded() {
    if (CrossDst.Count() == 0 && Dst && Dst->Count() > 0 && CrossCaps.Count() == 0) MakeCrossDst();
}

void CSummaryMod::MakeMixIfNeeded(CStringsList* rows) {
    if (MixDst.Count() == 0 && rows && rows->Count() > 0 && MixCaps.Count() == 0) MakeMixDst(rows);
}

void CSummaryMod::CrossToDst(CSummaryMod* dst) {
    if (!dst || dst == this) return;
    MakeCrossIfNeeded();
    dst->ResetVisible();
    dst->RuleFolder = RuleFolder;
    dst->NendoMD = NendoMD;
    dst->SrcCaps = Caps;
    dst->AllCaps = &CrossCaps;
    // dst receives the addresses of this object's own members, not copies. This object must
    // outlive dst's use of them, and a rebuilt cross table changes what dst shows.
    dst->Dst = &CrossDst;
    dst->CurDst = &CrossDst;
    dst->Caps = &CrossCaps;
    dst->ColCount = CrossCaps.Count();
    dst->FlagRatio = FlagRatio;
    dst->FlagRatioOther = FlagRatioOther;
    // From here on dst treats the cross table as plain rows; with the flag set it would try to
    // cross them again.
    dst->FlagCross = 0;
    dst->FilterList.Assign(FilterList);
    dst->CapsSumRef = CapsSum;
    // Viewpoint positions are column indexes, so they are collected anew for the columns of
    // CrossCaps.
    dst->ViewIdx.clear();
    for (int i = 0; i < CrossCaps.Count(); ++i)
        if (CrossCaps.Get(i)->Viewpoint) dst->ViewIdx.push_back(i);
}

void CSummaryMod::SetPluralCapInfo(CCapInfo* dst, const CCapInfo* src) {
    if (!dst || !src || dst == src) return;
    constexpr uint32_t kCopied = CCapInfo::FlagComma | CCapInfo::FlagRatio | CCapInfo::FlagPercent |
                                 CCapInfo::FlagUpDownMark | CCapInfo::FlagDifference | CCapInfo::FlagAddOnColumn |
                                 CCapInfo::FlagSubtotal;
    dst->Align = src->Align;
    dst->UpMark = src->UpMark;
    dst->DownMark = src->DownMark;
    dst->Format = src->Format;
    dst->CompareWith = src->CompareWith;
    dst->BandJudge = src->BandJudge;
    // Only the flags in kCopied follow src, and they are cleared as well as set: a comma flag that
    // src lacks is removed from dst. The other flags of dst stay as they were.
    dst->Flags = (dst->Flags & ~kCopied) | (src->Flags & kCopied);
    if (!src->Bands) {
        dst->Bands.reset();
        return;
    }
    if (dst->Bands)
        dst->Bands->Clear();
    else
        dst->Bands = std::make_unique<CObjList<CBorderInfo>>();
    // Each band is copied into a new object, so the two columns do not share band objects.
    for (int i = 0; i < src->Bands->Count(); ++i) dst->Bands->Add(new CBorderInfo(*src->Bands->Get(i)));
}

AnsiString CSummaryMod::GetStrVal(TStringList* row, CCapInfo* cap) {
    const int pos = cap ? cap->DstIndex : -1;
    if (!row || pos < 0 || pos >= row->Count()) return AnsiString();
    // The value list hangs on the row's last cell; that cell itself has no accumulator.
    const int last = row->Count() - 1;
    auto* values = static_cast<CSumValList*>(row->Objects(last));
    // In a row of four cells the list hangs on cell 3, so positions 0 to 2 may have an
    // accumulator. Without one, or when it gives no text, the stored cell text is used.
    if (CSumVal* value = values && pos < last ? values->Get(pos) : nullptr) {
        AnsiString text;
        if (value->GetString(cap, text)) return text;
    }
    return row->Strings(pos);
}

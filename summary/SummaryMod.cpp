// CSummaryMod: construction, the restart on a definition (Reset), the working captions (RemakeCaps), the
// resets of the views and the hand-out of source records.
#include "summary/SummaryMod.h"

#include "folders/columns/CapInfo.h"
#include "rtl/CFormat.h"

namespace {
// Aggregate methods whose values are real numbers whatever the source column's type: count, sum, average,
// distinct count, variance, standard deviation.
bool IsRealMethod(int method) {
    return method == 0 || method == 4 || method == 5 || method == 7 || method == 8 || method == 9;
}

// The heading a repeated heading is numbered after: without a trailing "#" and digits.
AnsiString NumberingBase(const AnsiString& heading) {
    // AnsiString counts from 1, so end stops on the last character that is not a digit. "Sum#12"
    // stops at 4 and yields "Sum"; "Q12" has no "#" there and stays whole; "Sum#" loses its bare
    // "#".
    int end = heading.Length();
    while (end > 0 && heading[end] >= '0' && heading[end] <= '9') --end;
    if (end > 0 && heading[end] == '#') return heading.SubString(1, end - 1);
    return heading;
}

// Looks only at the captions in front of index before, so a caption is not compared with itself or
// with later ones.
bool HeadingTaken(const CCapInfoList* caps, int before, const AnsiString& heading) {
    for (int j = 0; j < before; ++j)
        if (caps->Get(j)->Name == heading) return true;
    return false;
}
}  // namespace

CSummaryMod::CSummaryMod() = default;

CSummaryMod::~CSummaryMod() {
    ResetMix();
    ResetVisible();
    delete PluralCaps;
    ClearSubTotRows();
    ResetDrill();
    // The lists that only borrow their rows let go of them; OwnDst, CompoCopies and the kept source
    // records free theirs.
    CompoDst.Clear();
}

void CSummaryMod::SetRuleFolder(CRuleFolder* folder, const UnicodeString& fiscalStart) {
    RuleFolder = folder;
    NendoMD = folder ? fiscalStart : UnicodeString();
}

void CSummaryMod::Reset(CStringsList* rows, CCapInfoList* caps, CCapInfoList* srcCaps) {
    // Set first, since the two-argument Reset reads SrcCaps for the count caption and for binding
    // columns.
    SrcCaps = srcCaps;
    Reset(rows, caps);
}

void CSummaryMod::Reset(CStringsList* rows, CCapInfoList* caps) {
    if (caps && SrcCaps && SrcCaps->Count() > 0) {
        bool anyShown = false;
        for (int i = 0; i < caps->Count() && !anyShown; ++i) anyShown = caps->Get(i)->Visible;
        // Hidden captions stay in the list; the added count borrows the first source column's
        // DbName, through which RemakeCaps finds its SrcIndex.
        if (!anyShown) {
            const CCapInfo* first = SrcCaps->Get(0);
            auto* count = new CCapInfo;
            count->Visible = true;
            count->DbName = first->DbName;
            count->Name = "件数";
            count->SumType = 0;
            count->Viewpoint = false;
            count->Type = CCapInfo::TypeReal;
            count->Align = 2;
            count->Flags |= CCapInfo::FlagComma;  // grouped as the list groups its numbers
            count->SrcType = first->SrcType;
            caps->Add(count);
        }
    }
    OwnDst.ClearItems();
    Dst = rows ? rows : &OwnDst;
    // These maps point to rows of the previous run, so a leftover entry would send a new record
    // into an old row.
    groups_.clear();
    groupsByNumber_.clear();
    groupsByPair_.clear();
    keyMemo_.clear();
    Sorted = false;
    SrcListValid = true;
    AllCaps = caps;
    // With Caps null, RemakeCaps starts from AllCaps instead of the plural captions, which are
    // freed further down.
    Caps = nullptr;
    CurDst = Dst;
    Smmds.Clear();
    CompoDst.Clear();
    CompoCopies.ClearItems();
    ClearSubTotRows();
    ViewIdx.clear();
    ColCount = -1;
    RemakeCaps();
    if (Caps) {
        for (int i = 0; i < Caps->Count(); ++i) {
            const CCapInfo* cap = Caps->Get(i);
            if (cap->Viewpoint) ViewIdx.push_back(i);
            if (cap->DstIndex > ColCount) ColCount = cap->DstIndex;
        }
        // Captions at positions 0, 1 and 2 give ColCount 3, the slot behind the last cell; without
        // captions it stays -1 and RowValues answers null.
        ColCount += 1;
    }
    delete PluralCaps;
    PluralCaps = nullptr;
    // SrcList in these value lists can point to kept records, so the lists go before the records.
    ValueLists.Clear();
    keptSources_.ClearItems();
    ResetTotal();
    ResetCross();
    ResetMix();
    if (AllCaps) {
        for (int i = AllCaps->Count() - 1; i >= 0; --i) AllCaps->Get(i)->RowNames.reset();
        DispCaps.ListKind = AllCaps->ListKind;
        DispCaps.Node = AllCaps->Node;
    }
    ResetVisible();
    ResetDrill();
}

// Plural captions in use are renumbered in place; otherwise the shown definition entries are
// collected again. Without source captions Caps stays the whole of AllCaps, not renumbered.
void CSummaryMod::RemakeCaps() {
    if (!(Caps && Caps == PluralCaps)) {
        Caps = AllCaps;
        if (!AllCaps || !SrcCaps) return;
        DispCaps.Clear();
        for (int i = 0; i < AllCaps->Count(); ++i)
            if (AllCaps->Get(i)->Visible) DispCaps.Add(AllCaps->Get(i));
        Caps = &DispCaps;
    }
    for (int i = 0; i < Caps->Count(); ++i) {
        CCapInfo* cap = Caps->Get(i);
        // Set or cleared afresh, so a FlagExtension left from an earlier pass does not survive.
        if (cap->Flags & CCapInfo::FlagSumExtension)
            cap->Flags |= CCapInfo::FlagExtension;
        else
            cap->Flags &= ~CCapInfo::FlagExtension;
        cap->CellIndex = cap->DstIndex = i;
        cap->SrcIndex = SrcCaps ? SrcCaps->GetByDbName(cap->DbName) : -1;
        // Viewpoints and columns not found in the source keep the Type they have.
        if (cap->SrcIndex >= 0 && !cap->Viewpoint) {
            if (IsRealMethod(SumMethod(cap->SumType)) || (cap->Flags & CCapInfo::FlagNumberFormat))
                cap->Type = CCapInfo::TypeReal;
            else
                cap->Type = SrcCaps->Get(cap->SrcIndex)->Type;
        }
    }
    // Unique headings: a heading met before gets "#" and the first free number.
    for (int i = 1; i < Caps->Count(); ++i) {
        CCapInfo* cap = Caps->Get(i);
        if (!HeadingTaken(Caps, i, cap->Name)) continue;
        const AnsiString base = NumberingBase(cap->Name) + "#";
        // With three captions "Sum", the second becomes "Sum#1"; the third finds that taken and
        // becomes "Sum#2". If 1 to 999 are all taken, the repeated heading stays.
        for (int n = 1; n <= 999; ++n) {
            const AnsiString candidate = base + CFormat("%i", n);
            if (!HeadingTaken(Caps, i, candidate)) {
                // DispCaps borrows its items, so the new name also lands in the definition entry.
                cap->Name = candidate;
                break;
            }
        }
    }
}

int CSummaryMod::ResetVisible() {
    const int n = DstVis ? DstVis->Count() : 0;
    // The filtered lists borrow their rows.
    for (CStringsList** list : {&PreDstVis, &DstVis}) {
        if (*list) (*list)->Clear();
        delete *list;
        *list = nullptr;
    }
    FilterList.Clear();
    return n;
}

void CSummaryMod::ClearSubTotRows() {
    for (int i = 0; i < SubTotDst.Count(); ++i) {
        TStringList* row = SubTotDst.Get(i);
        // The value list hangs on the last cell and is reached through it, so this must come
        // before ClearItems drops the row.
        if (row && row->Count() > 0) delete static_cast<CSumValList*>(row->Objects(row->Count() - 1));
    }
    SubTotDst.ClearItems();
    // GridDst borrows the rows just freed.
    GridDst.Clear();
}

void CSummaryMod::ResetTotal() {
    TotalDst.ClearItems();
    TotalVisDst.Clear();
    delete TotalSum;
    TotalSum = nullptr;
}

void CSummaryMod::ResetCross() {
    // The total view of a cross table borrows its rows.
    ResetTotal();
    CrossDst.ClearItems();
    CrossCaps.ClearItems();
    CrossValueLists.Clear();
    delete CapsSum;
    CapsSum = nullptr;
}

void CSummaryMod::ResetMix() {
    MixDst.ClearItems();
    MixValueLists.Clear();
    MixCaps.ClearItems();
    ResetTotal();
    ResetCross();
}

void CSummaryMod::ResetDrill() {
    DrillDst.ClearItems();
    DrillCaps.ClearItems();
    DrillValueLists.Clear();
}

void CSummaryMod::KeepSource(TStringList* record) {
    if (record) keptSources_.Add(record);
}

CSumValList* CSummaryMod::RowValues(const TStringList* row) const {
    // ColCount is -1 before a Reset with captions, and a shorter row has no slot there; both
    // answer null.
    if (!row || ColCount < 0 || ColCount >= row->Count()) return nullptr;
    return static_cast<CSumValList*>(row->Objects(ColCount));
}

TList* CSummaryMod::GetSrcList(TStringList* row) const {
    if (!SrcListValid) return nullptr;
    CSumValList* values = RowValues(row);
    // The answer points into the row's value list and lasts only as long as that list.
    return values ? &values->SrcList : nullptr;
}

CSumVal* CSummaryMod::GetDstSumVal(int column, int row) const {
    if (!CurDst || row < 0 || row >= CurDst->Count()) return nullptr;
    const CSumValList* values = RowValues(CurDst->Get(row));
    return values ? values->Get(column) : nullptr;
}

int CSummaryMod::CompareCols(const TStringList* record, const TStringList* row) const {
    if (!record || !row || !Caps) return 0;
    int same = 0;
    for (int index : ViewIdx) {
        const CCapInfo* cap = Caps->Get(index);
        const bool hasSource = cap->SrcIndex >= 0 && cap->SrcIndex < record->Count();
        const bool hasCell = cap->DstIndex >= 0 && cap->DstIndex < row->Count();
        // The texts are compared as stored, with no key conversion. Counting stops at the first
        // mismatch or missing cell: if the first and third of three viewpoints agree but the
        // second differs, the answer is 1.
        if (!hasSource || !hasCell || record->Strings(cap->SrcIndex) != row->Strings(cap->DstIndex)) break;
        ++same;
    }
    return same;
}

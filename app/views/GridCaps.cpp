// Column descriptors as the main window's views use them.
#include "app/views/GridCaps.h"

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "script/functions/FuncDate.h"

namespace GridCaps {
// Looks up, compares, copies and changes column descriptors in lists the caller passes in, keeping
// no state between calls. A descriptor may point through Origin to the one it was made from, and
// replacement, width keeping and position lookup follow that link. The functions that make a
// column work on a clone, so list settings such as visibility or stored name change there and not
// in the source.
const char* const SummaryTable = "__集計表__";

namespace {
// The flags word's mark that a column keeps its width apart from the descriptor it was made from.
constexpr uint32_t kWidthNotShared = 0x800000;
constexpr int kSumAggregate = 4;

bool SharesWidth(const CCapInfo* cap) { return cap->Origin && !(cap->Flags & kWidthNotShared); }
}  // namespace

void DeleteCap(CCapInfo* cap) { delete cap; }
CCapInfo* CloneCap(const CCapInfo* cap) { return cap->Clone(); }

bool HasSummaryTableColumn(const CCapInfoList* caps) {
    if (!caps) return false;
    // The dot keeps longer table names out: "__集計表__.X" matches, "__集計表__2.X" does not. Pos counts
    // from 1, so 1 means at the start.
    const AnsiString prefix = AnsiString(SummaryTable) + ".";
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->DbName.Pos(prefix) == 1) return true;
    return false;
}

bool HasShownDocumentColumn(const CCapInfoList* caps) {
    if (!caps) return false;
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->Visible && IsDocumentColumn(caps->Get(i))) return true;
    return false;
}

bool IsDocumentColumn(const CCapInfo* cap) { return cap && (cap->Flags & CCapInfo::FlagDocument); }

AnsiString DisplayName(const CCapInfo* cap) { return cap ? cap->Name : AnsiString(); }
CCapInfo* LinkedOrSelf(CCapInfo* cap) { return cap && cap->Origin ? cap->Origin : cap; }
bool HasSubtotalRows(const CCapInfo* cap) { return cap && (cap->Flags & CCapInfo::FlagSubtotal); }
bool IsViewpoint(const CCapInfo* cap) { return cap && cap->Viewpoint; }
bool IsExtension(const CCapInfo* cap) { return cap && (cap->Flags & CCapInfo::FlagExtension); }

bool DateCommandsApply(CCapInfo* cap, const AnsiString& text) {
    if (!cap) return false;
    // This write stays in the descriptor even though the next test then refuses extension columns.
    if (cap->Flags & CCapInfo::FlagExtension) cap->SrcType = cap->Type;
    if (cap->SrcType != 0 || (cap->Flags & (CCapInfo::FlagExtension | CCapInfo::FlagSumExtension))) return false;
    TStringList args;
    args.Add(text);
    bool ok = false;
    TQvFuncDate::Days_a(ok, true, &args);
    return ok;
}

CCapInfo* SameColumn(CCapInfoList* caps, const CCapInfo* cap) {
    if (!caps || !cap) return nullptr;
    // The cell index is tried first because stored names can repeat: with the same name at 1 and 4
    // and cell index 4, the result is 4, where the search alone would give 1.
    const int at = cap->CellIndex;
    if (at >= 0 && at < caps->Count() && caps->Get(at)->DbName == cap->DbName) return caps->Get(at);
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->DbName == cap->DbName) return caps->Get(i);
    return nullptr;
}

CCapInfo* SameHeading(CCapInfoList* caps, const CCapInfo* cap) {
    for (int i = 0; caps && cap && i < caps->Count(); ++i)
        if (caps->Get(i)->Name == cap->Name) return caps->Get(i);
    return nullptr;
}

void TakeSortDirection(CCapInfo* to, const CCapInfo* from) {
    to->SortAsc = from->SortAsc;
    // Only the reversed bit is taken over; the other flags of the target stay.
    to->Flags = (to->Flags & ~CCapInfo::FlagSortReversed) | (from->Flags & CCapInfo::FlagSortReversed);
}

int KeepWidthsIn(CCapInfoList* own, const std::vector<CCapInfo*>& caps, const std::vector<int>& widths) {
    int changes = 0;
    for (size_t c = 0; own && c < caps.size() && c < widths.size(); ++c) {
        if (!caps[c]) continue;
        for (int k = 0; k < own->Count(); ++k) {
            CCapInfo* cap = own->Get(k);
            // Both names must match, and the loop does not stop at the first hit, so duplicates in
            // the list all take the width.
            if (cap->DbName != caps[c]->DbName || cap->Name != caps[c]->Name || cap->Width == widths[c]) continue;
            cap->Width = widths[c];
            ++changes;
        }
    }
    return changes;
}

void AddSortKey(CCapInfoList* keys, CCapInfo* cap, bool add) {
    // Reversing returns before the Clear below, so a plain click on one of several keys keeps the
    // others and their order.
    if (keys->IndexOf(cap) >= 0) {
        cap->Flags ^= CCapInfo::FlagSortReversed;
        return;
    }
    if (!add) keys->Clear();
    cap->Flags &= ~CCapInfo::FlagSortReversed;
    keys->Add(cap);
}

// widths needs at least as many entries as caps. Example: two columns share a descriptor, all at
// 100, and the grid reports 150 and 100. The first loop sets column 0 and the shared descriptor to
// 150, the second brings column 1 and widths[1] to 150, and the result is 2.
int KeepWidths(const std::vector<CCapInfo*>& caps, std::vector<int>& widths) {
    int changes = 0;
    for (size_t c = 0; c < caps.size(); ++c) {
        CCapInfo* cap = caps[c];
        if (!cap || cap->Width == widths[c]) continue;
        cap->Width = widths[c];
        ++changes;
        if (SharesWidth(cap) && cap->Origin->Width != widths[c]) {
            cap->Origin->Width = widths[c];
            ++changes;
        }
    }
    // Needs its own pass, since a later column may still change a shared descriptor during the
    // first. These adjustments are not counted.
    for (size_t c = 0; c < caps.size(); ++c) {
        CCapInfo* cap = caps[c];
        if (!cap || !SharesWidth(cap) || cap->Origin->Width == cap->Width) continue;
        cap->Width = cap->Origin->Width;
        widths[c] = cap->Width;
    }
    return changes;
}

CCapInfo* SummaryColumnOf(const CCapInfo* listCap) {
    CCapInfo* cap = listCap->Clone();
    if (cap->Flags & CCapInfo::FlagExtension) cap->SrcType = cap->Type;
    if (cap->SrcType == 1 || cap->SrcType == 2) {
        cap->Viewpoint = false;
        cap->SumType = kSumAggregate;
        cap->SetNameDef(AnsiString());
    } else {
        cap->Viewpoint = true;
    }
    cap->Visible = true;
    return cap;
}

AnsiString SummaryColumnDbName(const CCapInfo* sumCap) { return AnsiString(SummaryTable) + "." + sumCap->Name; }

CCapInfo* ListColumnOfSummary(const CCapInfo* sumCap) {
    CCapInfo* cap = sumCap->Clone();
    cap->DbName = SummaryColumnDbName(sumCap);
    cap->Editable = false;
    cap->Flags2 &= ~CCapInfo::Flag2Editable;
    cap->Flags &= ~(CCapInfo::FlagExtension | CCapInfo::FlagSumExtension);
    cap->Flags |= CCapInfo::FlagNoInputAssist;
    cap->Visible = true;
    return cap;
}

CCapInfo* ListColumnOfExtension(CCapInfo* extCap) {
    // Written to the source before cloning, so both descriptors end up with the same data type.
    extCap->SrcType = extCap->Type;
    CCapInfo* cap = extCap->Clone();
    cap->Visible = true;
    return cap;
}

bool HasDbName(const CCapInfoList* caps, const AnsiString& dbName) {
    if (!caps) return false;
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->DbName == dbName) return true;
    return false;
}

void ReplaceColumn(CCapInfo* target, const CCapInfo* source, bool keepShape) {
    CCapInfo* dst = LinkedOrSelf(target);
    // Read before the assignment below overwrites them.
    const int width = dst->Width, kind = dst->SumType;
    *dst = *source;
    if (keepShape) {
        dst->Width = width;
        dst->SumType = kind;
        dst->SetNameDef(AnsiString());
    }
}

int IndexOfShown(const CCapInfoList* all, const CCapInfoList* shown, int index) {
    if (!all || !shown || index < 0 || index >= shown->Count()) return -1;
    CCapInfo* cap = shown->Get(index);
    int at = all->IndexOf(cap);
    // A shown column may be a copy absent from the full list; its linked descriptor is then looked
    // for instead.
    if (at < 0 && cap->Origin) at = all->IndexOf(cap->Origin);
    return at;
}

bool ShownPositions(const CCapInfoList* caps, int first, int from, int to, int& fromIndex, int& toIndex) {
    fromIndex = toIndex = -1;
    if (!caps) return false;
    // Counts grid columns over visible descriptors only. With first 1 and the middle one of three
    // hidden, grid columns 1 and 2 give list positions 0 and 2.
    int column = first;
    for (int i = 0; i < caps->Count(); ++i) {
        if (!caps->Get(i)->Visible) continue;
        if (column == from) fromIndex = i;
        if (column == to) toIndex = i;
        ++column;
    }
    return fromIndex >= 0 && toIndex >= 0;
}
}  // namespace GridCaps

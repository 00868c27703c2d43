// What a dropped heading or cell makes on a folder.
#include "app/tree/ColumnDrop.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace ColumnDrop {

namespace {
// Chooses what a dropped heading or cell makes by looking its column up in the target folder's
// lists. A null list counts as lacking the column, so such a drop makes nothing.
bool HasDbName(const CCapInfoList* list, const AnsiString& name) { return list && list->GetByDbName(name) >= 0; }
bool HasName(const CCapInfoList* list, const AnsiString& name) { return list && list->GetByName(name) >= 0; }
}  // namespace

TMake Decide(const CCapInfo* column, int listKind, bool heading, const CCapInfoList* targetCaps,
             const CCapInfoList* targetSumCaps) {
    if (!column) return MakeNone;
    const bool summary = listKind == CCapInfoList::KindSummary;
    if (!heading) {
        const bool known = summary ? HasName(targetSumCaps, column->Name) : HasDbName(targetCaps, column->DbName);
        return known ? MakeSearch : MakeNone;
    }
    if (summary) {
        // A viewpoint is looked up among the record columns by DbName, while other summary columns
        // are matched by Name in the summary list.
        if (column->Viewpoint) return HasDbName(targetCaps, column->DbName) ? MakeEnum : MakeNone;
        return HasName(targetSumCaps, column->Name) ? MakeSearch : MakeNone;
    }
    if (!HasDbName(targetCaps, column->DbName)) return MakeNone;
    // Source types 1 "int" and 2 "real".
    const bool numeric = column->SrcType == 1 || column->SrcType == 2 ||
                         (column->Flags & (CCapInfo::FlagExtension | CCapInfo::FlagSumExtension));
    // Either extension flag forces a search folder whatever the source type; type 3 without them
    // gives an enumeration.
    return numeric ? MakeSearch : MakeEnum;
}

}  // namespace ColumnDrop

// Column descriptors for the card window tests.
#include "tests/cards/CardCaps.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace cardcaps {
// Fills a new descriptor before the list gets it; the cell index is the count ahead of the append,
// so the first entry gets 0 and the third 2.
CCapInfo* Add(CCapInfoList& list, const char* name, const char* dbName, bool numeric, bool comma) {
    auto* cap = new CCapInfo;
    cap->Name = name;
    cap->DbName = dbName;
    cap->Visible = true;
    if (numeric) {
        cap->Type = CCapInfo::TypeInteger;
        cap->SrcType = 1;
    }
    if (comma) cap->Flags |= CCapInfo::FlagComma;
    cap->CellIndex = list.Count();
    list.Add(cap);
    return cap;
}
}  // namespace cardcaps

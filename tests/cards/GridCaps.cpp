// Column descriptor set-up for the card grid tests; see GridCaps.h.
#include "GridCaps.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace gridcaps {
CCapInfo* Add(CCapInfoList& list, const char* name, int width) {
    auto* cap = new CCapInfo;
    cap->Name = name;
    cap->Visible = true;
    cap->Width = width;
    // From here the list owns the descriptor, so callers use the returned pointer only while the
    // list keeps it.
    list.Add(cap);
    return cap;
}
// Writes straight through cap, which must not be null.
void SetDitto(CCapInfo* cap, bool on) { cap->Ditto = on; }
void SetRuled(CCapInfo* cap, bool on) { cap->Ruled = on; }
void SetSortOrder(CCapInfo* cap, int order) { cap->SortOrder = order; }
void SetVerticalHead(CCapInfo* cap, bool on) {
    // Sets or clears this one bit; the other Flags2 bits keep their values.
    cap->Flags2 = on ? cap->Flags2 | CCapInfo::Flag2VerticalHead : cap->Flags2 & ~CCapInfo::Flag2VerticalHead;
}
}  // namespace gridcaps

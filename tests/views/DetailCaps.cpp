// Column descriptors for the detail dialog's tests.
#include "DetailCaps.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

void AddDetailCap(CCapInfoList& caps, const AnsiString& dbName, bool visible, uint32_t flags) {
    auto* cap = new CCapInfo();
    cap->DbName = dbName;
    // The heading is derived from the stored name, so callers pass only that.
    cap->Name = CCapInfo::ColumnName(dbName);
    cap->Visible = visible;
    cap->Flags = flags;
    // The list owns the descriptor from here on, so nothing deletes it here.
    caps.Add(cap);
}

// `i` must be the index of a descriptor already added, since the result is dereferenced directly.
uint32_t DetailCapFlags(const CCapInfoList& caps, int i) { return caps.Get(i)->Flags; }

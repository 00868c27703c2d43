// The owning list of cross-table columns.
#include "summary/CroCapList.h"

#include "summary/CroCap.h"

CCroCapList::~CCroCapList() {
    if (OwnsItems) ClearItems();
}

void CCroCapList::ClearItems() {
    for (int i = Count() - 1; i >= 0; --i) {
        delete static_cast<CCapInfo*>(Items(i));
        // Emptied at once, so the list holds no pointer to a deleted caption while the remaining
        // ones are destroyed.
        SetItem(i, nullptr);
    }
    TList::Clear();
}

CCroCap* CCroCapList::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    // The untyped item goes back to CCapInfo first, the type ClearItems also deletes it by.
    return static_cast<CCroCap*>(static_cast<CCapInfo*>(Items(index)));
}

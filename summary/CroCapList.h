// CCroCapList: the owning list of a summary's cross-table columns (CCroCap). Its header needs the list's
// header alone, so the summary's header stays free of the descriptor's (and of its font type).
#pragma once
#include "folders/columns/CapInfoList.h"

class CCroCap;

class CCroCapList : public CCapInfoList {
public:
    // An empty list that owns its items.
    CCroCapList() : CCapInfoList(true) {}
    // Deletes every item from the last to the first when the list owns them.
    ~CCroCapList() override;
    // Deletes every item, from the last to the first, whatever OwnsItems says, and empties the list.
    void ClearItems();
    // The item, or null outside 0 .. Count() - 1. Requires: every item is a CCroCap.
    CCroCap* Get(int index) const;
};

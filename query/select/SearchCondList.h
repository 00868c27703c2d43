// CSearchCondList: the OR-list of a query's condition (or the alternatives of a group term): AND-lists in
// compiled form, owned.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/List.h"

class CSearchCond;

class CSearchCondList : public TList {
public:
    CSearchCondList() = default;
    // Deletes every AND-list.
    ~CSearchCondList() override;

    // Deletes every AND-list and empties the list.
    void ClearObj();
    CSearchCond* Get(int index) const { return static_cast<CSearchCond*>(Items(index)); }
    // Writes every AND-list i (from 1) to the debug log under the label prefix followed by i.
    void Dump(const AnsiString& prefix);

    int EnumBranch = -1;  // the AND-list an enumeration steps; -1 until one is set up
};

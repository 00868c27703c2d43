// CCroCap: a column of a cross table. Besides everything a column descriptor holds, a crossed column knows
// for each of its header rows the caption that row stems from: the aggregate it totals or the cross
// viewpoint whose value it shows. The summary keeps its cross columns in a CCroCapList.
#pragma once
#include <memory>

#include "folders/columns/CapInfo.h"
#include "rtl/List.h"
#include "summary/CroCapList.h"

class CCroCap : public CCapInfo {
public:
    // An empty descriptor without header sources.
    CCroCap();
    // A full copy of from (CCapInfo::operator=: header rows deep, parent link as from's), no header
    // sources, the ditto flag equal to the viewpoint flag. The parent link is not set to from.
    explicit CCroCap(const CCapInfo* from);
    // Frees the header-source list, never the captions it names.
    ~CCroCap() override;

    // The header sources, created empty when missing.
    TList* Sources();
    // Number of header sources (0 without a list).
    int SourceCount() const { return HeadSrcs ? HeadSrcs->Count() : 0; }
    // Header source k, or null when out of range.
    CCapInfo* Source(int k) const;

    // Entry k names the caption header row k stems from; the list is owned, the captions are not. Null
    // until needed.
    std::unique_ptr<TList> HeadSrcs;
};

// The cross column behind a caption: cap itself when it is a CCroCap, else null.
inline CCroCap* AsCroCap(CCapInfo* cap) { return dynamic_cast<CCroCap*>(cap); }
inline const CCroCap* AsCroCap(const CCapInfo* cap) { return dynamic_cast<const CCroCap*>(cap); }

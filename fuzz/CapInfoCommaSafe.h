// True when every text of a column descriptor and its sub-columns can pass through comma text unchanged
// (none ends in a lone lead byte), for fuzz targets that check a round trip of descriptor records.
#pragma once
#include "LoneLeadByte.h"
#include "folders/columns/CapInfo.h"

inline bool CommaTextSafe(const CCapInfo& c) {
    for (const AnsiString* t : {&c.Name, &c.DbName, &c.DittoMark, &c.Format, &c.UpMark, &c.DownMark,
                                &c.CompareWith, &c.CardFont, &c.Formula, &c.ColDefText1, &c.ColDefText2,
                                &c.NonNumMark})
        if (EndsInLoneLeadByte(*t)) return false;
    if (c.SumNames)
        for (int i = 0; i < c.SumNames->Count(); ++i)
            if (EndsInLoneLeadByte(c.SumNames->Strings(i))) return false;
    if (c.SubCaps)
        for (int i = 0; i < c.SubCaps->Count(); ++i)
            if (!CommaTextSafe(*c.SubCaps->Get(i))) return false;
    return true;
}

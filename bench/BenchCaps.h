// The caption helper of the benchmarks that build summaries and listings over column lists. Kept apart
// from BenchUtil.h so that benchmarks of the windows, whose font type differs from the model's, can use the
// shared helpers without the column descriptors.
#pragma once
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace bench {

// Appends to list a shown caption of column "T.<column>" with a heading and a type (0 text, 1 integer, 2
// real), as source columns and summary captions are written; returns it (owned by list).
inline CCapInfo* Caption(CCapInfoList& list, const char* column, const char* heading, int type) {
    auto* cap = new CCapInfo;
    cap->DbName = AnsiString("T.") + column;
    cap->Name = heading;
    cap->Type = type;
    cap->SrcType = type;
    cap->Visible = true;
    list.Add(cap);
    return cap;
}

}  // namespace bench

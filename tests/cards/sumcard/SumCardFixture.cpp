// The descriptors of the sales summary; see SumCardFixture.h.
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/AnsiString.h"

namespace {
// Builds the column descriptors for the sales summary and the record cards. Both builders append
// to the caller's lists, and the qualified DbName set here is the key by which a summary caption
// finds its source column.
CCapInfo* NewCap(const std::string& name, bool visible) {
    auto* cap = new CCapInfo;
    cap->DbName = AnsiString("売上." + name);
    cap->Name = AnsiString(name);
    cap->Visible = visible;
    return cap;
}
}  // namespace

namespace sumcard {
void BuildCapsFrom(const std::vector<std::string>& columns, const std::vector<std::string>& viewpoints,
                   CCapInfoList& src, CCapInfoList& caps) {
    for (const std::string& name : columns) {
        CCapInfo* cap = NewCap(name, true);
        cap->Type = name == "金額" || name == "数量" ? 1 : 0;
        cap->SrcType = cap->Type;
        src.Add(cap);
    }
    // Needs src filled first: it takes SrcType from the source column with the same DbName, and a
    // name without a match keeps the SrcType it was constructed with.
    auto caption = [&](const std::string& name, bool viewpoint) {
        CCapInfo* cap = NewCap(name, true);
        cap->Viewpoint = viewpoint;
        for (int i = 0; i < src.Count(); ++i)
            if (src.Get(i)->DbName == cap->DbName) cap->SrcType = src.Get(i)->SrcType;
        caps.Add(cap);
        return cap;
    };
    for (const std::string& v : viewpoints) caption(v, true);
    CCapInfo* total = caption("金額", false);
    total->SumType = 4;
    total->Align = 2;
}

void BuildCardCaps(const std::vector<std::string>& columns, CCapInfoList& caps) {
    for (const std::string& name : columns) {
        CCapInfo* cap = NewCap(name, true);
        // Count is read before Add, so in a list that starts empty the third column gets 2.
        cap->CellIndex = caps.Count();
        caps.Add(cap);
    }
}
}  // namespace sumcard

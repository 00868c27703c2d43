// Column descriptors for the grid filler's tests.
#include "tests/views/GridUtilCaps.h"

#include "folders/columns/CapInfo.h"

void AddShownCap(CCapInfoList& caps, const AnsiString& name, bool ditto, const AnsiString& mark) {
    auto* cap = new CCapInfo;
    cap->Name = name;
    cap->Visible = true;
    cap->Ditto = ditto;
    cap->DittoMark = mark;
    caps.Add(cap);
}

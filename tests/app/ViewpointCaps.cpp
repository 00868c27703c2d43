// A summary caption list of shown viewpoints, for the window tests.
#include "tests/app/ViewpointCaps.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

// Captions are added in the order of dbNames, and an empty list adds none.
std::unique_ptr<CCapInfoList> ViewpointCaps(std::initializer_list<const char*> dbNames) {
    auto caps = std::make_unique<CCapInfoList>();
    for (const char* name : dbNames) {
        auto* cap = new CCapInfo;
        cap->DbName = name;
        // The heading is the stored name itself; AddAggregateCap takes a separate one.
        cap->Name = name;
        cap->Viewpoint = cap->Visible = true;
        caps->Add(cap);
    }
    return caps;
}

// Leaves Viewpoint as CCapInfo's constructor sets it; caps must not be null.
void AddAggregateCap(CCapInfoList* caps, const char* dbName, const char* heading, int method) {
    auto* cap = new CCapInfo;
    cap->DbName = dbName;
    cap->Name = heading;
    cap->SumType = method;
    cap->Visible = true;
    caps->Add(cap);
}

// Touches the FlagDocument bit alone, so other flags survive and repeating a call changes nothing.
void MarkDocumentColumn(CCapInfo* cap, bool on) {
    if (on) cap->Flags |= CCapInfo::FlagDocument;
    else cap->Flags &= ~CCapInfo::FlagDocument;
}

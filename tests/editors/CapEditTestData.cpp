// Column lists for the display-format editor's tests.
#include "CapEditTestData.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

// Builds display lists from stored names and reads them back by position. MakeDisplayList derives
// the heading and the visibility from the column part of each name, and the other functions look
// at or change the descriptors that it added. The index functions do not check the list or the
// index, so both must be valid.
std::unique_ptr<CCapInfoList> MakeDisplayList(const std::vector<const char*>& dbNames) {
    auto list = std::make_unique<CCapInfoList>();
    list->ListKind = CCapInfoList::KindDisplay;
    for (const char* name : dbNames) {
        auto* cap = new CCapInfo;
        cap->DbName = name;
        cap->Name = CCapInfo::ColumnName(name);
        cap->Visible = cap->Name != "__REC__ID__";
        list->Add(cap);
    }
    return list;
}

std::vector<AnsiString> StoredNames(const CCapInfoList* list) {
    std::vector<AnsiString> names;
    // A null list gives an empty result, so a test can compare a list that was never created.
    for (int i = 0; list && i < list->Count(); ++i) names.push_back(list->Get(i)->DbName);
    return names;
}

AnsiString HeadingAt(const CCapInfoList* list, int index) { return list->Get(index)->Name; }
bool ShownAt(const CCapInfoList* list, int index) { return list->Get(index)->Visible; }

void SetHeading(CCapInfoList* list, int index, const char* heading) { list->Get(index)->Name = heading; }

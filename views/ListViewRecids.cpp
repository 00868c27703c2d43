// The record-id list of a result: the keys of the rows taken so far.
#include "views/ListViewRecids.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

bool LvRecidsNoCheck = false;

namespace {
constexpr const char* kRecIdColumn = "__REC__ID__";
}

CListViewRecids::CListViewRecids() = default;
CListViewRecids::~CListViewRecids() = default;

void CListViewRecids::SetCaps(const CCapInfoList* Captions) {
    RecIdColumns.clear();
    if (!Captions) return;
    for (int i = 0; i < Captions->Count(); ++i) {
        const CCapInfo* cap = Captions->Get(i);
        if (cap && CCapInfo::ColumnName(cap->DbName) == kRecIdColumn) RecIdColumns.push_back(i);
    }
}

int CListViewRecids::AddRec(const TStringList* Row) {
    if (LvRecidsNoCheck) return 0;
    if (!Row) return -1;
    static const AnsiString kNone;
    constexpr size_t kInline = 8;
    const AnsiString* inlineIds[kInline];
    std::vector<const AnsiString*> moreIds;
    const AnsiString** ids = inlineIds;
    if (RecIdColumns.size() > kInline) {
        moreIds.resize(RecIdColumns.size());
        ids = moreIds.data();
    }
    for (size_t k = 0; k < RecIdColumns.size(); ++k) {
        const int col = RecIdColumns[k];
        const AnsiString& id = col < Row->Count() ? (*Row)[col] : kNone;
        if (id.IsEmpty()) return 0;
        ids[k] = &id;
    }
    return keys_.Add(ids, static_cast<int>(RecIdColumns.size())) ? 0 : -1;
}

void CListViewRecids::Clear() {
    RecIdColumns.clear();
    TStringList::Clear();
    keys_.Clear();
}

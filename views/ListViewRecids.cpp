// The record-id list of a result: the keys of the rows taken so far in a packed in-memory tree.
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
    AnsiString key;
    for (size_t k = 0; k < RecIdColumns.size(); ++k) {
        const int col = RecIdColumns[k];
        AnsiString id = col < Row->Count() ? (*Row)[col] : AnsiString();
        if (id.IsEmpty()) return 0;
        if (k > 0) key += ":";
        key += id;
    }
    return RecIdTree.Add(key, nullptr);
}

void CListViewRecids::Clear() {
    RecIdColumns.clear();
    TStringList::Clear();
    RecIdTree.Clear();
}

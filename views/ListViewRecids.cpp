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
    // The id cells are read in place: a packed row stays packed.
    constexpr size_t kInline = 8;
    std::string_view inlineIds[kInline];
    std::vector<std::string_view> moreIds;
    std::string_view* ids = inlineIds;
    if (RecIdColumns.size() > kInline) {
        moreIds.resize(RecIdColumns.size());
        ids = moreIds.data();
    }
    for (size_t k = 0; k < RecIdColumns.size(); ++k) {
        const int col = RecIdColumns[k];
        const std::string_view id = col < Row->Count() ? Row->Cell(col) : std::string_view();
        if (id.empty()) return 0;
        ids[k] = id;
    }
    return keys_.Add(ids, static_cast<int>(RecIdColumns.size())) ? 0 : -1;
}

void CListViewRecids::Clear() {
    RecIdColumns.clear();
    TStringList::Clear();
    keys_.Clear();
}

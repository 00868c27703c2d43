// The record-id list of a result: the keys of the rows taken so far.
#include "views/ListViewRecids.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "recfile/values/OxrValue.h"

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

template <class Id>
int CListViewRecids::AddKey(Id id) {
    constexpr size_t kInline = 8;
    std::string_view inlineIds[kInline];
    std::vector<std::string_view> moreIds;
    std::string_view* ids = inlineIds;
    if (RecIdColumns.size() > kInline) {
        moreIds.resize(RecIdColumns.size());
        ids = moreIds.data();
    }
    bool any = false;
    for (size_t k = 0; k < RecIdColumns.size(); ++k) {
        ids[k] = id(k);
        any = any || !ids[k].empty();
    }
    // Without id columns the one empty key stands for every row: the first is taken, the rest refused.
    if (!any && !RecIdColumns.empty()) return 0;
    return keys_.Add(ids, static_cast<int>(RecIdColumns.size())) ? 0 : -1;
}

int CListViewRecids::AddRec(const TStringList* Row) {
    if (LvRecidsNoCheck) return 0;
    if (!Row) return -1;
    // The id cells are read in place: a packed row stays packed.
    return AddKey([this, Row](size_t k) {
        const int col = RecIdColumns[k];
        return col < Row->Count() ? Row->Cell(col) : std::string_view();
    });
}

int CListViewRecids::AddRec(const std::vector<const COxrValue*>& Row) {
    if (LvRecidsNoCheck) return 0;
    // A result of one table names its records by their ids as the engine holds them: the number of the
    // id's text is the id itself (a further file's id, a text, takes the way of texts below).
    if (RecIdColumns.size() == 1 && RecIdColumns[0] < static_cast<int>(Row.size())) {
        const COxrValue* id = Row[RecIdColumns[0]];
        if (id && id->GetType() == OxrTypeUnsigned && !id->HasDispText() && !id->IsNaN())
            return keys_.AddNumber(id->GetUnsigned()) ? 0 : -1;
    }
    // The id texts are written one after the other into one buffer sized for all of them first, so that
    // none moves while the key is made.
    size_t bound = 0;
    for (const int col : RecIdColumns)
        if (col < static_cast<int>(Row.size()) && Row[col]) bound += Row[col]->DispBound();
    if (idTexts_.size() < bound) idTexts_.resize(bound);
    char* at = idTexts_.data();
    return AddKey([this, &Row, &at](size_t k) {
        const int col = RecIdColumns[k];
        if (col >= static_cast<int>(Row.size()) || !Row[col]) return std::string_view();
        char* const start = at;
        at = Row[col]->WriteDisp(at);
        return std::string_view(start, static_cast<size_t>(at - start));
    });
}

void CListViewRecids::Clear() {
    RecIdColumns.clear();
    TStringList::Clear();
    keys_.Clear();
}

// The sort keys of the main view and the sort of its rows.
#include "app/search/ResultSort.h"

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "query/containers/ListFunc.h"

namespace {
void InsertByPriority(CCapInfoList* keys, CCapInfo* cap) {
    int at = 0;
    while (at < keys->Count() && keys->Get(at)->SortOrder <= cap->SortOrder) ++at;
    cap->Flags &= ~CCapInfo::FlagSortReversed;
    keys->Insert(at, cap);
}

struct TSortKeys {
    CCapInfoList* keys;
    CCapInfoList* caps;
};

int CompareBySortCaps(void* a, void* b, void* context) {
    const auto* k = static_cast<const TSortKeys*>(context);
    const auto* rowA = static_cast<const TStringList*>(a);
    const auto* rowB = static_cast<const TStringList*>(b);
    if (!rowA || !rowB) return rowA ? 1 : rowB ? -1 : 0;
    for (int i = 0; i < k->keys->Count(); ++i) {
        CCapInfo* cap = k->keys->Get(i);
        const int cell = k->caps->IndexOf(cap);
        if (cell < 0 || cell >= rowA->Count() || cell >= rowB->Count()) continue;
        const int order = cap->SortCompare(rowA->Strings(cell), rowB->Strings(cell));
        if (order != 0) return order;
    }
    return 0;
}
}  // namespace

void FillSortCaps(CCapInfoList* keys, CCapInfoList* caps) {
    if (!caps) return;
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->SortOrder > 0) InsertByPriority(keys, caps->Get(i));
}

void SortResultRows(CStringsList* rows, CCapInfoList* keys, CCapInfoList* caps) {
    if (!rows || !keys || !caps || keys->Count() == 0) return;
    TSortKeys context{keys, caps};
    QkSort2(rows, &context, &CompareBySortCaps);
}

void FillSumSortCaps(CCapInfoList* sumKeys, CCapInfoList* dispCaps, CCapInfoList* listKeys) {
    sumKeys->Clear();
    if (!dispCaps) return;
    FillSortCaps(sumKeys, dispCaps);
    for (int i = 0; i < dispCaps->Count(); ++i) {
        CCapInfo* cap = dispCaps->Get(i);
        if (!cap->Viewpoint || cap->SortOrder > 0) continue;
        for (int k = 0; k < listKeys->Count(); ++k)
            if (listKeys->Get(k)->DbName == cap->DbName) sumKeys->Add(cap);
    }
}

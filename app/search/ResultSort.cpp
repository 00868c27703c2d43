// The sort keys of the main view and the sort of its rows.
#include "app/search/ResultSort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace {
// Bytes in order, as the column comparison orders plain texts.
int ByteOrder(const AnsiString& a, const AnsiString& b) {
    const int n = std::min(a.Length(), b.Length());
    const int c = n > 0 ? std::memcmp(a.c_str(), b.c_str(), static_cast<size_t>(n)) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    return a.Length() < b.Length() ? -1 : a.Length() > b.Length() ? 1 : 0;
}

void InsertByPriority(CCapInfoList* keys, CCapInfo* cap) {
    int at = 0;
    while (at < keys->Count() && keys->Get(at)->SortOrder <= cap->SortOrder) ++at;
    cap->Flags &= ~CCapInfo::FlagSortReversed;
    keys->Insert(at, cap);
}

// One key of one row, made once per sort: the cell without its decoration and, for a number column, its
// value when it reads as a number.
struct TCellKey {
    AnsiString Text;
    double Value = 0;
    bool IsNumber = false;
};

// The order CCapInfo::SortCompare gives, on keys made beforehand.
int CompareBySortCaps(const CCapInfo* cap, bool numeric, const TCellKey& a, const TCellKey& b) {
    int c;
    if (numeric) {
        if (a.IsNumber && b.IsNumber)
            c = a.Value > b.Value ? 1 : a.Value < b.Value ? -1 : ByteOrder(a.Text, b.Text);
        else if (a.IsNumber || b.IsNumber)
            c = a.IsNumber ? 1 : -1;
        else
            c = ByteOrder(a.Text, b.Text);
    } else if (cap->Flags & CCapInfo::FlagSortKindMask) {
        c = cap->Compare(a.Text, b.Text);
    } else {
        c = ByteOrder(a.Text, b.Text);
    }
    const bool ascending = (cap->Flags & CCapInfo::FlagSortReversed) ? !cap->SortAsc : cap->SortAsc;
    return ascending ? c : -c;
}
}  // namespace

void FillSortCaps(CCapInfoList* keys, CCapInfoList* caps) {
    if (!caps) return;
    for (int i = 0; i < caps->Count(); ++i)
        if (caps->Get(i)->SortOrder > 0) InsertByPriority(keys, caps->Get(i));
}

void SortResultRows(CStringsList* rows, CCapInfoList* keys, CCapInfoList* caps) {
    if (!rows || !keys || !caps || keys->Count() == 0) return;
    // The keys' cells, read once: their positions in the rows and each row's key texts and numbers.
    struct TKey {
        CCapInfo* Cap;
        int Cell;
        bool Numeric;
    };
    std::vector<TKey> order;
    for (int k = 0; k < keys->Count(); ++k) {
        CCapInfo* cap = keys->Get(k);
        const int cell = caps->IndexOf(cap);
        if (cap && cell >= 0)
            order.push_back({cap, cell, cap->Type == CCapInfo::TypeInteger || cap->Type == CCapInfo::TypeReal});
    }
    const int n = rows->Count();
    const size_t width = order.size();
    std::vector<TCellKey> cells(static_cast<size_t>(n) * width);
    for (int r = 0; r < n; ++r) {
        const TStringList* row = rows->Get(r);
        for (size_t k = 0; k < width; ++k) {
            TCellKey& key = cells[static_cast<size_t>(r) * width + k];
            if (!row || order[k].Cell >= row->Count()) continue;
            key.Text = CCapInfo::StripES(row->Strings(order[k].Cell));
            if (order[k].Numeric && CCapInfo::Str2Double(&key.Value, key.Text)) {
                key.IsNumber = true;
                if (order[k].Cap->Type == CCapInfo::TypeInteger) key.Value = std::trunc(key.Value);
            }
        }
    }
    std::vector<int> index(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) index[static_cast<size_t>(r)] = r;
    std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
        for (size_t k = 0; k < width; ++k) {
            const int c = CompareBySortCaps(order[k].Cap, order[k].Numeric, cells[static_cast<size_t>(a) * width + k],
                                      cells[static_cast<size_t>(b) * width + k]);
            if (c != 0) return c < 0;
        }
        return false;
    });
    std::vector<void*> sorted(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) sorted[static_cast<size_t>(r)] = rows->Items(index[static_cast<size_t>(r)]);
    for (int r = 0; r < n; ++r) rows->SetItem(r, sorted[static_cast<size_t>(r)]);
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

AnsiString SortKeyText(CCapInfoList* keys) {
    AnsiString text;
    if (!keys) return text;
    for (int i = 0; i < keys->Count(); ++i) {
        CCapInfo* cap = keys->Get(i);
        if (!cap) break;
        AnsiString name;
        if (cap->RowNames && cap->RowNames->Count() > 0) {
            name = cap->RowNames->Strings(0);
            for (int k = 1; k < cap->RowNames->Count(); ++k) name += "[" + cap->RowNames->Strings(k) + "]";
        } else {
            name = cap->Name;
        }
        const bool reversed = (cap->Flags & CCapInfo::FlagSortReversed) != 0;
        text += i == 0 ? "ソート: " : "  ";
        text += name + (reversed == cap->SortAsc ? "▽" : "△");
    }
    return text;
}

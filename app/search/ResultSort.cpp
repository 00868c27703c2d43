// The sort keys of the main view and the sort of its rows.
#include "app/search/ResultSort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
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

// One key of one row, made once per sort: for a number column the cell without its decoration and its
// value when it reads as a number; for any other column the rank of its text among the column's texts.
struct TCellKey {
    AnsiString Text;
    double Value = 0;
    int Rank = 0;
    bool IsNumber = false;
};

// The ascending order CCapInfo::Compare gives to two numbers' keys: non-numbers first (by their bytes),
// then numbers by value, equal values by their bytes.
int CompareNumberKeys(const TCellKey& a, const TCellKey& b) {
    if (a.IsNumber && b.IsNumber) return a.Value > b.Value ? 1 : a.Value < b.Value ? -1 : ByteOrder(a.Text, b.Text);
    if (a.IsNumber || b.IsNumber) return a.IsNumber ? 1 : -1;
    return ByteOrder(a.Text, b.Text);
}

// Ranks the keys of a number column in ascending order; equal keys share a rank. Answers the highest rank.
int RankNumbers(std::vector<TCellKey*>& keys) {
    std::vector<TCellKey*> sorted = keys;
    std::sort(sorted.begin(), sorted.end(), [](const TCellKey* a, const TCellKey* b) { return CompareNumberKeys(*a, *b) < 0; });
    int rank = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && CompareNumberKeys(*sorted[i - 1], *sorted[i]) != 0) ++rank;
        sorted[i]->Rank = rank;
    }
    for (TCellKey* key : keys) key->Text = AnsiString();
    return rank;
}

// Ranks the texts of a column: each distinct text once, in the column's own order of texts. Answers the
// highest rank.
int RankTexts(const CCapInfo* cap, std::vector<TCellKey*>& keys) {
    std::unordered_map<std::string, int> distinct;
    std::vector<AnsiString> texts;
    for (TCellKey* key : keys) {
        auto [it, added] = distinct.emplace(key->Text.str(), static_cast<int>(texts.size()));
        if (added) texts.push_back(key->Text);
        key->Rank = it->second;
    }
    std::vector<int> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    const bool plain = !(cap->Flags & CCapInfo::FlagSortKindMask);
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        const AnsiString& a = texts[static_cast<size_t>(x)];
        const AnsiString& b = texts[static_cast<size_t>(y)];
        return (plain ? ByteOrder(a, b) : cap->Compare(a, b)) < 0;
    });
    // Texts the column's order holds equal share a rank.
    std::vector<int> rankOf(texts.size());
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0) {
            const AnsiString& a = texts[static_cast<size_t>(order[i - 1])];
            const AnsiString& b = texts[static_cast<size_t>(order[i])];
            if ((plain ? ByteOrder(a, b) : cap->Compare(a, b)) != 0) ++rank;
        }
        rankOf[static_cast<size_t>(order[i])] = rank;
    }
    for (TCellKey* key : keys) {
        key->Rank = rankOf[static_cast<size_t>(key->Rank)];
        key->Text = AnsiString();
    }
    return rank;
}

// Bits that hold the numbers 0 .. n.
int BitsFor(uint64_t n) {
    int bits = 0;
    while (n >> bits) ++bits;
    return bits;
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
            key.Text = CCapInfo::StripES(row->CellText(order[k].Cell));
            if (order[k].Numeric && CCapInfo::Str2Double(&key.Value, key.Text)) {
                key.IsNumber = true;
                if (order[k].Cap->Type == CCapInfo::TypeInteger) key.Value = std::trunc(key.Value);
            }
        }
    }
    // Every key becomes a rank in its column's order, turned for a descending key.
    std::vector<int> top(width);
    int bits = BitsFor(static_cast<uint64_t>(n));
    for (size_t k = 0; k < width; ++k) {
        std::vector<TCellKey*> column(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) column[static_cast<size_t>(r)] = &cells[static_cast<size_t>(r) * width + k];
        top[k] = order[k].Numeric ? RankNumbers(column) : RankTexts(order[k].Cap, column);
        const CCapInfo* cap = order[k].Cap;
        if ((cap->Flags & CCapInfo::FlagSortReversed) ? cap->SortAsc : !cap->SortAsc)
            for (TCellKey* key : column) key->Rank = top[k] - key->Rank;
        bits += BitsFor(static_cast<uint64_t>(top[k]));
    }
    std::vector<int> index(static_cast<size_t>(n));
    if (bits <= 64) {
        // The ranks and the row's place side by side in one number: equal rows keep their order.
        std::vector<uint64_t> packed(static_cast<size_t>(n));
        const int rowBits = BitsFor(static_cast<uint64_t>(n));
        for (int r = 0; r < n; ++r) {
            uint64_t v = 0;
            for (size_t k = 0; k < width; ++k)
                v = (v << BitsFor(static_cast<uint64_t>(top[k]))) |
                    static_cast<uint64_t>(cells[static_cast<size_t>(r) * width + k].Rank);
            packed[static_cast<size_t>(r)] = rowBits > 0 ? (v << rowBits) | static_cast<uint64_t>(r) : v;
        }
        std::sort(packed.begin(), packed.end());
        const uint64_t rowMask = rowBits >= 64 ? ~0ull : (1ull << rowBits) - 1;
        for (int r = 0; r < n; ++r) index[static_cast<size_t>(r)] = static_cast<int>(packed[static_cast<size_t>(r)] & rowMask);
    } else {
        for (int r = 0; r < n; ++r) index[static_cast<size_t>(r)] = r;
        std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
            for (size_t k = 0; k < width; ++k) {
                const int ra = cells[static_cast<size_t>(a) * width + k].Rank;
                const int rb = cells[static_cast<size_t>(b) * width + k].Rank;
                if (ra != rb) return ra < rb;
            }
            return false;
        });
    }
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

namespace {
// "△" for ascending in effect, "▽" for descending.
const char* DirectionMark(const CCapInfo* cap) {
    const bool reversed = (cap->Flags & CCapInfo::FlagSortReversed) != 0;
    return reversed == cap->SortAsc ? "▽" : "△";
}
}  // namespace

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
        text += i == 0 ? "ソート: " : "  ";
        text += name + DirectionMark(cap);
    }
    return text;
}

AnsiString SortMark(CCapInfoList* keys, const CCapInfo* cap) {
    for (int i = 0; keys && cap && i < keys->Count() && keys->Get(i); ++i)
        if (keys->Get(i) == cap) return DirectionMark(cap);
    return AnsiString();
}

// The sort keys of the main view and the sort of its rows.
#include "app/search/ResultSort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "summary/values/SumVal.h"

namespace {
void InsertByPriority(CCapInfoList* keys, CCapInfo* cap) {
    int at = 0;
    while (at < keys->Count() && keys->Get(at)->SortOrder <= cap->SortOrder) ++at;
    cap->Flags &= ~CCapInfo::FlagSortReversed;
    keys->Insert(at, cap);
}

// A cell's text as a key reads it: the row's bytes in place, or for a decorated cell its text without the
// decoration, kept in store (whose items never move). Empty for a missing row or cell.
std::string_view KeyText(const TStringList* row, int cell, std::deque<AnsiString>& store) {
    if (!row || cell >= row->Count()) return {};
    const std::string_view text = row->Cell(cell);
    if (!CCapInfo::HasES(text)) return text;
    store.push_back(CCapInfo::StripES(AnsiString(text.data(), static_cast<int>(text.size()))));
    return store.back().str();
}

// Sorts items by the 64 bits key(item) gives, in place (equal keys in no particular order): by the highest
// byte the keys do not all share, then each group of one byte value by the next byte; small groups by
// comparison. Sorting in place keeps the memory the sort touches to the items themselves.
template <class T, class Key>
void RadixSort(T* first, T* last, Key key, int byte = 7) {
    for (; last - first > 64 && byte >= 0; --byte) {
        const int shift = 8 * byte;
        auto digit = [&](const T& item) { return static_cast<size_t>((key(item) >> shift) & 0xff); };
        std::array<size_t, 256> count{};
        for (const T* p = first; p < last; ++p) ++count[digit(*p)];
        if (count[digit(*first)] == static_cast<size_t>(last - first)) continue;
        std::array<T*, 256> head, tail;
        T* at = first;
        for (size_t d = 0; d < 256; ++d) {
            head[d] = at;
            at += count[d];
            tail[d] = at;
        }
        // Each item goes to the next free place of its group, the item there moving on in its turn.
        for (size_t d = 0; d < 256; ++d)
            while (head[d] < tail[d]) {
                T item = *head[d];
                for (size_t to = digit(item); to != d; to = digit(item)) std::swap(item, *head[to]++);
                *head[d]++ = item;
            }
        if (byte == 0) return;
        T* start = first;
        for (size_t d = 0; d < 256; ++d) {
            RadixSort(start, start + count[d], key, byte - 1);
            start += count[d];
        }
        return;
    }
    if (byte >= 0) std::sort(first, last, [&](const T& x, const T& y) { return key(x) < key(y); });
}

// Ranks count texts (textAt(i) the i-th) in the column's order of texts (bytes for a plain column): rank[i]
// is the rank of the i-th, equal texts share one. Answers the highest rank.
template <class TextAt>
uint32_t RankTexts(const CCapInfo* cap, bool plain, size_t count, TextAt textAt, uint32_t* rank) {
    std::unordered_map<std::string_view, uint32_t> distinct;
    std::vector<std::string_view> values;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view text = textAt(i);
        auto [it, added] = distinct.try_emplace(text, static_cast<uint32_t>(values.size()));
        if (added) values.push_back(text);
        rank[i] = it->second;
    }
    auto compare = [&](std::string_view a, std::string_view b) {
        if (plain) return a.compare(b);
        return cap->Compare(AnsiString(a.data(), static_cast<int>(a.size())), AnsiString(b.data(), static_cast<int>(b.size())));
    };
    std::vector<uint32_t> order(values.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return compare(values[x], values[y]) < 0; });
    // Texts the column's order holds equal share a rank.
    std::vector<uint32_t> rankOf(values.size());
    uint32_t top = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compare(values[order[i - 1]], values[order[i]]) != 0) ++top;
        rankOf[order[i]] = top;
    }
    for (size_t i = 0; i < count; ++i) rank[i] = rankOf[rank[i]];
    return top;
}

// The bits of a number whose unsigned order is the numbers' order (both zeros alike).
uint64_t OrderedBits(double value) {
    value += 0.0;  // -0 becomes +0
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> 63 ? ~bits : bits | (1ull << 63);
}

// Whether text is the one way of writing its number: up to 15 digits without a leading zero (a lone "0"
// aside), after a "-" for a number below zero. Two such texts of one value are the same text.
bool OnlyForm(std::string_view text) {
    if (!text.empty() && text[0] == '-') {
        text.remove_prefix(1);
        if (text == "0") return false;
    }
    if (text.empty() || text.size() > 15 || (text[0] == '0' && text.size() > 1)) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A row's place and the sort key made of it: a number's ordered bits while a number column is ranked,
// then the ranks of every key with the place itself, and at last the row.
struct TSortItem {
    uint64_t Key;
    uint32_t Row;
    uint32_t SoleForm;  // the number's text is the one way of writing it
};

// Ranks the cells of a number column (cell n of the rows) in the ascending order CCapInfo::Compare gives
// them: non-numbers first (by their bytes), then numbers by value (whole numbers for an integer column),
// equal values by their bytes; equal cells share a rank. work holds a place for every row. Answers the
// highest rank.
uint32_t RankNumbers(CStringsList* rows, int cell, bool integer, std::vector<TSortItem>& work, uint32_t* rank) {
    std::deque<AnsiString> stripped;
    size_t numbers = 0;
    std::vector<std::string_view> others;
    std::vector<uint32_t> otherRows;
    AnsiString text;
    for (int r = 0; r < rows->Count(); ++r) {
        const std::string_view view = KeyText(rows->Get(r), cell, stripped);
        text.str().assign(view);
        const CSumVal::TParsed parsed = CSumVal::Parse(text);
        if (parsed.number) {
            work[numbers++] = {OrderedBits(integer ? std::trunc(parsed.value) : parsed.value), static_cast<uint32_t>(r),
                               OnlyForm(view)};
        } else {
            others.push_back(view);
            otherRows.push_back(static_cast<uint32_t>(r));
        }
    }
    uint32_t next = 0;
    if (!others.empty()) {
        std::vector<uint32_t> otherRanks(others.size());
        next = RankTexts(nullptr, true, others.size(), [&](size_t i) { return others[i]; }, otherRanks.data()) + 1;
        for (size_t i = 0; i < others.size(); ++i) rank[otherRows[i]] = otherRanks[i];
    }
    if (numbers == 0) return next - 1;
    RadixSort(work.data(), work.data() + numbers, [](const TSortItem& x) { return x.Key; });
    // A run of equal values takes one rank per distinct text, in byte order.
    std::vector<std::pair<std::string_view, uint32_t>> run;
    for (size_t start = 0; start < numbers;) {
        size_t end = start + 1;
        bool onlyForms = work[start].SoleForm;
        for (; end < numbers && work[end].Key == work[start].Key; ++end) onlyForms = onlyForms && work[end].SoleForm;
        if (onlyForms) {
            for (size_t i = start; i < end; ++i) rank[work[i].Row] = next;
        } else {
            run.clear();
            for (size_t i = start; i < end; ++i)
                run.emplace_back(KeyText(rows->Get(static_cast<int>(work[i].Row)), cell, stripped), work[i].Row);
            std::sort(run.begin(), run.end());
            for (size_t i = 0; i < run.size(); ++i) {
                if (i > 0 && run[i].first != run[i - 1].first) ++next;
                rank[run[i].second] = next;
            }
        }
        ++next;
        start = end;
    }
    return next - 1;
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
    const int n = rows->Count();
    if (n == 0) return;
    std::vector<TSortItem> work(static_cast<size_t>(n));
    // The keys' cells, read once, column by column: each cell becomes its rank in its column's order,
    // turned for a descending key.
    std::vector<std::vector<uint32_t>> ranks;
    std::vector<uint32_t> top;
    for (int k = 0; k < keys->Count(); ++k) {
        CCapInfo* cap = keys->Get(k);
        const int cell = caps->IndexOf(cap);
        if (!cap || cell < 0) continue;
        std::vector<uint32_t> rank(static_cast<size_t>(n));
        uint32_t highest;
        if (cap->Type == CCapInfo::TypeInteger || cap->Type == CCapInfo::TypeReal) {
            highest = RankNumbers(rows, cell, cap->Type == CCapInfo::TypeInteger, work, rank.data());
        } else {
            std::deque<AnsiString> stripped;
            highest = RankTexts(cap, !(cap->Flags & CCapInfo::FlagSortKindMask), static_cast<size_t>(n),
                                [&](size_t r) { return KeyText(rows->Get(static_cast<int>(r)), cell, stripped); }, rank.data());
        }
        if ((cap->Flags & CCapInfo::FlagSortReversed) ? cap->SortAsc : !cap->SortAsc)
            for (uint32_t& r : rank) r = highest - r;
        ranks.push_back(std::move(rank));
        top.push_back(highest);
    }
    const size_t width = ranks.size();
    const int rowBits = BitsFor(static_cast<uint64_t>(n));
    std::vector<int> shift(width);
    int bits = rowBits;
    for (size_t k = 0; k < width; ++k) bits += shift[k] = BitsFor(top[k]);
    if (bits <= 64) {
        // The ranks and the row's place side by side in one number: equal rows keep their order.
        for (size_t r = 0; r < work.size(); ++r) {
            uint64_t v = 0;
            for (size_t k = 0; k < width; ++k) v = (v << shift[k]) | ranks[k][r];
            work[r].Key = rowBits > 0 ? (v << rowBits) | r : v;
        }
        ranks.clear();
        RadixSort(work.data(), work.data() + work.size(), [](const TSortItem& x) { return x.Key; });
        const uint64_t rowMask = rowBits >= 64 ? ~0ull : (1ull << rowBits) - 1;
        for (TSortItem& item : work) item.Row = static_cast<uint32_t>(item.Key & rowMask);
    } else {
        std::vector<uint32_t> index(static_cast<size_t>(n));
        for (size_t r = 0; r < index.size(); ++r) index[r] = static_cast<uint32_t>(r);
        std::stable_sort(index.begin(), index.end(), [&](uint32_t a, uint32_t b) {
            for (size_t k = 0; k < width; ++k)
                if (ranks[k][a] != ranks[k][b]) return ranks[k][a] < ranks[k][b];
            return false;
        });
        for (size_t r = 0; r < index.size(); ++r) work[r].Row = index[r];
    }
    // The rows in their new order, then put in place.
    for (TSortItem& item : work) item.Key = reinterpret_cast<uintptr_t>(rows->Items(static_cast<int>(item.Row)));
    for (int r = 0; r < n; ++r) rows->SetItem(r, reinterpret_cast<void*>(work[static_cast<size_t>(r)].Key));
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

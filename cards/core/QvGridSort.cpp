// Sorting the rows of a card grid; see QvGridSort.h.
#include "cards/core/QvGridSort.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "folders/columns/CapInfo.h"
#include "rtl/StringList.h"

namespace {

// The rank of every row's cell under key: the distinct cells are ordered once by the key's comparison and
// equal ones share a rank, so the rows then sort by integers. False when a row lacks the key's cell (the
// comparison calls such a cell equal to any other, which no rank can say).
bool RankKey(const CCapInfo* key, const std::vector<TStringList*>& data, std::vector<int>& ranks) {
    const int cell = key->CellIndex;
    std::unordered_map<std::string, int> distinct;
    std::vector<const AnsiString*> texts;
    ranks.resize(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        if (cell < 0 || cell >= data[i]->Count()) return false;
        const AnsiString& text = data[i]->Strings(cell);
        auto [it, added] = distinct.emplace(text.str(), static_cast<int>(texts.size()));
        if (added) texts.push_back(&text);
        ranks[i] = it->second;
    }
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    auto compare = [&](int a, int b) { return key->SortCompare(*texts[static_cast<size_t>(a)], *texts[static_cast<size_t>(b)]); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<int> rankOf(texts.size());
    int rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && compare(order[k - 1], order[k]) != 0) ++rank;
        rankOf[static_cast<size_t>(order[k])] = rank;
    }
    for (int& r : ranks) r = rankOf[static_cast<size_t>(r)];
    return true;
}

}  // namespace

std::vector<const CCapInfo*> CollectSortKeys(const std::vector<const CCapInfo*>& columns,
                                             const std::vector<int>& indexes) {
    std::vector<const CCapInfo*> keys;
    for (const CCapInfo* c : columns)
        if (c && c->SortOrder > 0) keys.push_back(c);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CCapInfo* a, const CCapInfo* b) { return a->SortOrder < b->SortOrder; });
    if (!keys.empty()) return keys;
    for (int i : indexes) {
        if (i < 0 || i >= static_cast<int>(columns.size())) break;
        if (columns[static_cast<size_t>(i)]) keys.push_back(columns[static_cast<size_t>(i)]);
    }
    return keys;
}

void SortRowInfos(TQvsgRowInfoList& rows, const std::vector<const CCapInfo*>& keys) {
    if (keys.empty()) return;
    std::vector<int> slots;
    std::vector<TStringList*> data;
    for (int i = 1; i < rows.Count(); ++i)
        if (rows[i].RowData) {
            slots.push_back(i);
            data.push_back(rows[i].RowData);
        }
    std::vector<std::vector<int>> ranks(keys.size());
    bool ranked = true;
    for (size_t k = 0; ranked && k < keys.size(); ++k) ranked = RankKey(keys[k], data, ranks[k]);
    if (ranked) {
        std::vector<int> order(data.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&ranks](int a, int b) {
            for (const std::vector<int>& r : ranks)
                if (r[static_cast<size_t>(a)] != r[static_cast<size_t>(b)]) return r[static_cast<size_t>(a)] < r[static_cast<size_t>(b)];
            return false;
        });
        std::vector<TStringList*> sorted(data.size());
        for (size_t j = 0; j < order.size(); ++j) sorted[j] = data[static_cast<size_t>(order[j])];
        data.swap(sorted);
    } else {
        std::stable_sort(data.begin(), data.end(), [&keys](const TStringList* a, const TStringList* b) {
            for (const CCapInfo* k : keys)
                if (int c = k->SortCompare(a, b)) return c < 0;
            return false;
        });
    }
    for (size_t j = 0; j < slots.size(); ++j) rows[slots[j]].RowData = data[j];
    rows.ResetShown(1);
}

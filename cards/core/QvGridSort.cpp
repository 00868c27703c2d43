// Sorting the rows of a card grid; see QvGridSort.h.
#include "cards/core/QvGridSort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <numeric>
#include <string>
#include <unordered_map>

#include "folders/columns/CapInfo.h"
#include "rtl/StringList.h"

namespace {

// One row's value under one key, made once before sorting so that no comparison parses a number again.
// Numeric columns: non-numbers (cls 0) before numbers (cls 1), then the value, then the bytes; weekday
// columns: the weekday's rank; text columns: the rank of the bytes among the distinct texts; IP and domain
// columns: the rank of the text among the distinct texts, ordered once by the descriptor's own comparison.
struct KeyValue {
    int cls = 0;
    double num = 0;
    const char* bytes = "";  // the cell's own bytes, or a stripped copy kept beside the values
};

enum class KeyKind { Numeric, Weekday, Text, Ranked };

KeyKind KindOf(const CCapInfo* key) {
    if (key->Type == CCapInfo::TypeInteger || key->Type == CCapInfo::TypeReal) return KeyKind::Numeric;
    switch (key->Flags & CCapInfo::FlagSortKindMask) {
        case CCapInfo::FlagSortWeekday: return KeyKind::Weekday;
        case CCapInfo::FlagSortIpAddress:
        case CCapInfo::FlagSortDomain: return KeyKind::Ranked;
        default: return KeyKind::Text;
    }
}

// Each row's value becomes the rank of its text among the distinct texts: every distinct text is turned
// into a form once (prepare), the forms are ordered once by compare, and equal ones share a rank, so the
// rows then sort by integers.
template <class Form, class Prepare, class Compare>
void RankDistinct(const std::vector<const AnsiString*>& cells, std::vector<KeyValue>& values, Prepare prepare,
                  Compare compare) {
    std::unordered_map<std::string, int> distinct;
    std::vector<Form> forms;
    std::vector<int> slot(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        auto [it, added] = distinct.emplace(cells[i]->str(), static_cast<int>(forms.size()));
        if (added) forms.push_back(prepare(*cells[i]));
        slot[i] = it->second;
    }
    std::vector<int> order(forms.size());
    std::iota(order.begin(), order.end(), 0);
    auto cmp = [&](int a, int b) { return compare(forms[static_cast<size_t>(a)], forms[static_cast<size_t>(b)]); };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return cmp(a, b) < 0; });
    std::vector<int> rankOf(forms.size());
    int rank = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && cmp(order[k - 1], order[k]) != 0) ++rank;
        rankOf[static_cast<size_t>(order[k])] = rank;
    }
    for (size_t i = 0; i < cells.size(); ++i) values[i].num = rankOf[static_cast<size_t>(slot[i])];
}

// The values of every row under key, in the order CCapInfo::Compare gives; false when a row lacks the
// key's cell (the comparison calls such a cell equal to any other, which no value can say).
// Stripped copies of decorated cells go to stripped, which must outlive the values.
bool MakeKeyValues(const CCapInfo* key, const std::vector<TStringList*>& data, std::vector<KeyValue>& values,
                   std::deque<AnsiString>& stripped) {
    const int cell = key->CellIndex;
    std::vector<const AnsiString*> cells(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        if (cell < 0 || cell >= data[i]->Count()) return false;
        cells[i] = &data[i]->Strings(cell);
    }
    values.assign(data.size(), KeyValue{});
    const KeyKind kind = KindOf(key);
    if (kind == KeyKind::Ranked) {
        // IP addresses and domain names: the descriptor's own comparison, once per pair of distinct texts.
        RankDistinct<const AnsiString*>(
            cells, values, [](const AnsiString& t) { return &t; },
            [key](const AnsiString* a, const AnsiString* b) { return key->Compare(*a, *b); });
        return true;
    }
    if (kind == KeyKind::Text) {
        // Plain text: the bytes without decorations, each distinct text stripped once.
        RankDistinct<std::string>(
            cells, values, [](const AnsiString& t) { return CCapInfo::StripES(t).str(); },
            [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()); });
        return true;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        KeyValue& v = values[i];
        // Only decorated cells (beginning with ESC) need a stripped copy; the others are used in place.
        const AnsiString* cell = cells[i];
        if (cell->Length() > 0 && (*cell)[1] == '\x1b') {
            stripped.emplace_back(CCapInfo::StripES(*cell));
            cell = &stripped.back();
        }
        if (kind == KeyKind::Weekday) {
            v.num = CCapInfo::int_youbi(*cell);
            continue;
        }
        v.bytes = cell->c_str();
        if (kind == KeyKind::Numeric && CCapInfo::Str2Double(&v.num, *cell)) {
            v.cls = 1;
            if (key->Type == CCapInfo::TypeInteger) v.num = std::trunc(v.num);
        }
    }
    return true;
}

int CompareValues(const KeyValue& a, const KeyValue& b) {
    if (a.cls != b.cls) return a.cls < b.cls ? -1 : 1;
    if (a.num != b.num) return a.num < b.num ? -1 : 1;
    return std::strcmp(a.bytes, b.bytes);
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
    std::vector<std::vector<KeyValue>> values(keys.size());
    std::deque<AnsiString> stripped;
    std::vector<int> signs(keys.size());
    bool made = true;
    for (size_t k = 0; made && k < keys.size(); ++k) {
        made = MakeKeyValues(keys[k], data, values[k], stripped);
        const bool ascending = (keys[k]->Flags & CCapInfo::FlagSortReversed) ? !keys[k]->SortAsc : keys[k]->SortAsc;
        signs[k] = ascending ? 1 : -1;
    }
    if (made) {
        std::vector<int> order(data.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            for (size_t k = 0; k < values.size(); ++k)
                if (int c = CompareValues(values[k][static_cast<size_t>(a)], values[k][static_cast<size_t>(b)]))
                    return c * signs[k] < 0;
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

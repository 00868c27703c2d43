// COxRecord: the delete of many records, a few hundred to a change. A change's index entries go index by
// index, each index's in key order and in one engine call, which takes the entries that lie in one data
// block from it without a descent per entry; then the bodies go the same way, in id order. The outcome is
// that of deleting the records one by one: a change that fails is taken back whole and its records are
// deleted one by one instead.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/values/OxrValue.h"

namespace {

// Records deleted in one change: enough for deletes that follow each other to share data blocks, few enough
// that the blocks a change touches stay in the engine's cache until it ends.
constexpr int kIdsPerChange = 512;

// Bytes that order the records' entries of a text column of an older file as its index orders them: the
// text (its entries follow the text's dictionary entry), then the id.
std::string TextOrder(const COxrColInfo& column, const COxrValue* value, uint32_t recId) {
    COxrValue tmp;
    const COxrValue& v = COxRecord::AsColumnType(value, column.Type, tmp);
    std::string order(reinterpret_cast<const char*>(v.GetData()), static_cast<size_t>(std::max(v.GetSize(), 0)));
    order.push_back('\0');
    unsigned char id[4];
    oxrbe::Put32(id, recId);
    order.append(reinterpret_cast<const char*>(id), 4);
    return order;
}

}  // namespace

int COxRecord::DelRecsById(const TStringList& ids) {
    // One change serves ids of this file only; pair entries are worked out from one record's values at a time.
    std::vector<uint32_t> numbers;
    bool together = file_ && columns_ && ids.Count() > 1 && !HasPairIndex();
    for (int i = 0; together && i < ids.Count(); ++i) {
        int fileNo = -1;
        uint32_t id = 0;
        if (ParseRecordId(ids[i], fileNo, id) && fileNo < 0) numbers.push_back(id);
        else together = false;
    }
    if (!together) numbers.clear();
    int deleted = 0;
    std::vector<std::unique_ptr<COxrValueList>> rows;
    for (int from = 0; from < ids.Count(); from += kIdsPerChange) {
        const int to = std::min(ids.Count(), from + kIdsPerChange);
        if (together) {
            const int n = DeleteInOneChange(std::vector<uint32_t>(numbers.begin() + from, numbers.begin() + to), rows);
            if (n >= 0) {
                deleted += n;
                continue;
            }
        }
        // One by one: each record goes whole or stays, whatever becomes of the others.
        for (int i = from; i < to; ++i)
            if (DelRecById(ids[i])) ++deleted;
    }
    return deleted;
}

int COxRecord::DeleteInOneChange(std::vector<uint32_t> ids, std::vector<std::unique_ptr<COxrValueList>>& rows) {
    if (!BeginChange()) return -1;
    // An id named twice is deleted once, as the second delete of it would find nothing.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // The records that exist, with their values and their body records as stored (what the undo log keeps
    // of a body deleted); an id without one is not deleted.
    // Record k's values are rows[k]; the lists are kept for the next change, whose values fill them again.
    std::vector<uint32_t> found;
    std::vector<std::vector<unsigned char>> bodies;
    COxrBuffer buffer(file_->GetMaxLen());
    for (uint32_t id : ids) {
        if (rows.size() <= found.size()) rows.push_back(std::make_unique<COxrValueList>());
        std::vector<unsigned char> body;
        unsigned char key[oxr::kRecIdLen];
        oxrbe::Put32(key, id);
        if (!ReadBody(key, buffer, &body) || !MakeValueList(*rows[found.size()], buffer, *columns_)) continue;
        found.push_back(id);
        bodies.push_back(std::move(body));
    }
    bool ok = true;
    const bool v110 = oxr::IsV110(version_);
    std::vector<std::pair<std::string, size_t>> order;
    for (int i = 1; ok && i < columns_->Count(); ++i) {
        COxrColInfo& column = *columns_->Get(i);
        if (column.Flags & oxr::kFlagNoIndex) {
            column.PairBuf.Clear();
            continue;
        }
        if (OxrIsNumericType(column.Type)) {
            ok = DeleteNumericEntries(column, i, found, rows);
            continue;
        }
        if (v110) {
            ok = DeleteTextEntries(column, i, found, rows);
            continue;
        }
        order.clear();
        for (size_t k = 0; k < found.size(); ++k) order.emplace_back(TextOrder(column, rows[k]->Get(i), found[k]), k);
        std::sort(order.begin(), order.end());
        for (const auto& entry : order) {
            const size_t k = entry.second;
            if (!DeleteIndex(column, rows[k]->Get(i), found[k], i)) {
                ok = false;
                break;
            }
        }
    }
    // A record goes with every entry; a body that could not be removed takes the whole change back.
    ok = ok && DeleteBodies(found, bodies);
    if (!EndChange(ok)) return ok ? 0 : -1;
    return static_cast<int>(found.size());
}

bool COxRecord::DeleteTextEntries(COxrColInfo& column, int colNo, const std::vector<uint32_t>& ids,
                                  const std::vector<std::unique_ptr<COxrValueList>>& rows) {
    // The texts the records are indexed by (a keyword value's words; a word named twice by one record
    // counts twice, as its deletes do one by one), ordered by their bytes and then the record id. A value of
    // the column's type is its own text; words and converted values are kept in owned while they serve.
    struct Entry {
        const COxrValue* text;
        uint32_t id;
    };
    std::vector<Entry> entries;
    entries.reserve(ids.size());
    COxrValueList owned, words;
    for (size_t k = 0; k < ids.size(); ++k) {
        const COxrValue* value = rows[k]->Get(colNo);
        if (column.Type != OxrTypeKeyword && value && value->GetType() == column.Type) {
            entries.push_back(Entry{value, ids[k]});
            continue;
        }
        COxrValue tmp;
        const COxrValue& v = AsColumnType(value, column.Type, tmp);
        words.ClearObj();
        if (column.Type == OxrTypeKeyword) IndexWords(v, words);
        else words.Add(v.Clone());
        for (int w = 0; w < words.Count(); ++w) {
            owned.Add(words.Get(w));
            entries.push_back(Entry{words.Get(w), ids[k]});
        }
        words.Clear();
    }
    auto order = [](const COxrValue* a, const COxrValue* b) {
        const int na = std::max(a->GetSize(), 0), nb = std::max(b->GetSize(), 0);
        const int c = std::memcmp(a->GetData(), b->GetData(), static_cast<size_t>(std::min(na, nb)));
        return c != 0 ? c : na - nb;
    };
    std::sort(entries.begin(), entries.end(), [&order](const Entry& a, const Entry& b) {
        const int c = order(a.text, b.text);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    ChangeLockScope lock(*this);
    if (!lock.Locked()) return false;
    column.PairBuf.Clear();
    // Each text's dictionary record and the keys of its occurrences; a text without a dictionary record
    // keeps its occurrences, as each delete of it would.
    struct Text {
        std::vector<unsigned char> rec;
        uint32_t sid;
        uint32_t count;
        unsigned char last[oxr::kOccurKeyLen];
    };
    std::vector<Text> held;
    std::vector<std::array<unsigned char, oxr::kOccurKeyLen>> occurrences;
    COxrBuffer rec(oxr::kDictRecMax);
    for (size_t from = 0, to = 0; from < entries.size(); from = to) {
        to = from + 1;
        while (to < entries.size() && order(entries[to].text, entries[from].text) == 0) ++to;
        if (!GetStrEqlRec(rec, column, *entries[from].text, colNo)) continue;
        Text t{std::vector<unsigned char>(rec.Data(), rec.Data() + rec.Length()),
               oxrbe::Get32(rec.Data() + oxr::kDictSidPos), static_cast<uint32_t>(to - from), {}};
        for (size_t e = from; e < to; ++e) {
            occurrences.emplace_back();
            oxr::OccurKey(occurrences.back().data(), t.sid, entries[e].id);
        }
        std::memcpy(t.last, occurrences.back().data(), oxr::kOccurKeyLen);
        held.push_back(std::move(t));
    }
    // The occurrences go in key order, in one engine call; then each text's references at once.
    std::sort(occurrences.begin(), occurrences.end());
    std::vector<unsigned char> keys;
    keys.reserve(occurrences.size() * oxr::kOccurKeyLen);
    for (const auto& occ : occurrences) keys.insert(keys.end(), occ.begin(), occ.end());
    if (StoreDeleteMany(oxr::kIdxOccur, keys, oxr::kOccurKeyLen) < 0) return false;
    for (Text& t : held) {
        rec.SetLength(static_cast<int>(t.rec.size()));
        std::memcpy(rec.Data(), t.rec.data(), t.rec.size());
        if (!ReleaseDictRecord(rec, t.sid, t.last, t.count)) return false;
    }
    return true;
}

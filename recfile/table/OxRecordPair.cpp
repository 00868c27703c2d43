// COxRecord: the pair index, which joins the values of paired columns of one record. A pattern stands for
// one value (a keyword word, a text through its string id, or a number); every pattern of a column is
// combined with every pattern of each paired column. Changing a record replaces exactly the keys that
// differ between the old and the new values.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"

namespace {

using PairKeyBytes = std::array<unsigned char, oxr::kPairKeyLen>;

// Adds the keys of every pattern of a (last first) with every pattern of b (last first).
void Combine(const unsigned char* a, int na, const unsigned char* b, int nb, uint32_t recId,
             std::vector<PairKeyBytes>& keys) {
    for (int i = na / oxr::kPatternLen; i-- > 0;)
        for (int j = nb / oxr::kPatternLen; j-- > 0;) {
            PairKeyBytes key;
            oxr::PairKey(key.data(), a + i * oxr::kPatternLen, b + j * oxr::kPatternLen, recId);
            keys.push_back(key);
        }
}

}  // namespace

namespace {

// The pattern buffers of one record's values, one per column position, built on first use.
class PatternCache {
public:
    PatternCache(COxRecord& table, COxrColInfoList& columns, const COxrValueList& values)
        : table_(table), columns_(columns), values_(values), buffers_(static_cast<size_t>(columns.Count())) {}

    const COxrBuffer& MkPairPat(int colNo);

private:
    void AddText(COxrColInfo& column, const COxrValue& text, int colNo, COxrBuffer& out);

    COxRecord& table_;
    COxrColInfoList& columns_;
    const COxrValueList& values_;
    std::vector<std::unique_ptr<COxrBuffer>> buffers_;
};

}  // namespace

// The pattern buffer of column colNo's value (MkPairPat): keyword words through their dictionary records
// (words without one give nothing; a value without words counts as one text), a text through its string
// id, a number through its key form.
const COxrBuffer& PatternCache::MkPairPat(int colNo) {
    std::unique_ptr<COxrBuffer>& slot = buffers_[static_cast<size_t>(colNo)];
    if (slot) return *slot;
    slot = std::make_unique<COxrBuffer>(64);
    COxrColInfo& column = *columns_.Get(colNo);
    COxrValue tmp;
    const COxrValue& value = COxRecord::AsColumnType(values_.Get(colNo), column.Type, tmp);
    if (column.Type == OxrTypeKeyword) {
        COxrValueList words;
        value.GetKeywordList(&words);
        if (words.Count() == 0) AddText(column, value, colNo, *slot);
        for (int i = 0; i < words.Count(); ++i) AddText(column, *words.Get(i), colNo, *slot);
    } else if (column.Type == OxrTypeString) {
        AddText(column, value, colNo, *slot);
    } else {
        unsigned char pat[oxr::kPatternLen];
        oxr::NumericPattern(pat, colNo, value.GetData(), value.GetSize());
        slot->Add(pat, oxr::kPatternLen);
    }
    return *slot;
}

void PatternCache::AddText(COxrColInfo& column, const COxrValue& text, int colNo, COxrBuffer& out) {
    uint32_t sid = 0;
    if (!table_.LookUpStringId(column, text, colNo, sid)) return;
    unsigned char pat[oxr::kPatternLen];
    oxr::StringPattern(pat, colNo, sid);
    out.Add(pat, oxr::kPatternLen);
}

bool COxRecord::HasPairIndex() {
    return pairCount_ > 0 && oxr::IsV110(version_) && file_ && file_->GetKeyLen(oxr::kIdxPair) == oxr::kPairKeyLen;
}

void COxRecord::ValidPairs(COxrColInfo& column) {
    const int count = columns_->Count();
    column.Pairs.erase(std::remove_if(column.Pairs.begin(), column.Pairs.end(), [&](int p) { return p < 1 || p >= count; }),
                       column.Pairs.end());
}

int COxRecord::WritePairIndex(uint32_t recId, const COxrValueList& values) {
    if (!HasPairIndex()) return 0;
    PatternCache patterns(*this, *columns_, values);
    std::vector<PairKeyBytes> keys;
    for (int i = 1; i < columns_->Count() && i < values.Count(); ++i) {
        COxrColInfo& column = *columns_->Get(i);
        ValidPairs(column);
        for (int p : column.Pairs) {
            if (p >= values.Count()) continue;
            const COxrBuffer& a = patterns.MkPairPat(i);
            const COxrBuffer& b = patterns.MkPairPat(p);
            Combine(a.Data(), a.Length(), b.Data(), b.Length(), recId, keys);
        }
    }
    for (const PairKeyBytes& key : keys) StoreAdd(oxr::kIdxPair, key.data(), oxr::kPairKeyLen, oxr::kPairKeyLen);
    return static_cast<int>(keys.size());
}

// The pair keys of a record from the pattern buffers its index writes or removals just filled.
static std::vector<PairKeyBytes> KeysFromPatternBuffers(COxRecord& table, COxrColInfoList& columns, uint32_t recId) {
    std::vector<PairKeyBytes> keys;
    for (int i = 1; i < columns.Count(); ++i) {
        COxrColInfo& column = *columns.Get(i);
        table.ValidPairs(column);
        for (int p : column.Pairs) {
            const COxrBuffer& b = columns.Get(p)->PairBuf;
            Combine(column.PairBuf.Data(), column.PairBuf.Length(), b.Data(), b.Length(), recId, keys);
        }
    }
    return keys;
}

int COxRecord::WritePairIndex_b(uint32_t recId, AnsiString& error) {
    if (!HasPairIndex()) return 0;
    std::vector<PairKeyBytes> keys = KeysFromPatternBuffers(*this, *columns_, recId);
    int added = 0;
    for (const PairKeyBytes& key : keys) {
        if (StoreAdd(oxr::kIdxPair, key.data(), oxr::kPairKeyLen, oxr::kPairKeyLen)) ++added;
        else if (file_->GetRecSize(key.data()) < 0) {
            error = "連結インデックスの書き込みができません。";
            return -1;
        }
    }
    return added;
}

int COxRecord::CmpUpdPairIndex(uint32_t recId, const COxrValueList& nw, const COxrValueList& old) {
    if (!HasPairIndex()) return 0;
    PatternCache newPatterns(*this, *columns_, nw), oldPatterns(*this, *columns_, old);
    std::vector<PairKeyBytes> newKeys, oldKeys;
    const int count = std::min({columns_->Count(), nw.Count(), old.Count()});
    for (int i = 1; i < count; ++i) {
        COxrColInfo& column = *columns_->Get(i);
        ValidPairs(column);
        for (int p : column.Pairs) {
            if (p >= count) continue;
            const COxrBuffer& na = newPatterns.MkPairPat(i);
            const COxrBuffer& nb = newPatterns.MkPairPat(p);
            Combine(na.Data(), na.Length(), nb.Data(), nb.Length(), recId, newKeys);
            const COxrBuffer& oa = oldPatterns.MkPairPat(i);
            const COxrBuffer& ob = oldPatterns.MkPairPat(p);
            Combine(oa.Data(), oa.Length(), ob.Data(), ob.Length(), recId, oldKeys);
        }
    }
    std::sort(newKeys.begin(), newKeys.end());
    newKeys.erase(std::unique(newKeys.begin(), newKeys.end()), newKeys.end());
    std::sort(oldKeys.begin(), oldKeys.end());
    oldKeys.erase(std::unique(oldKeys.begin(), oldKeys.end()), oldKeys.end());
    std::vector<PairKeyBytes> gone, added;
    std::set_difference(oldKeys.begin(), oldKeys.end(), newKeys.begin(), newKeys.end(), std::back_inserter(gone));
    std::set_difference(newKeys.begin(), newKeys.end(), oldKeys.begin(), oldKeys.end(), std::back_inserter(added));
    for (const PairKeyBytes& key : gone) StoreDelete(oxr::kIdxPair, key.data(), key.data(), oxr::kPairKeyLen);
    for (const PairKeyBytes& key : added)
        if (!StoreAdd(oxr::kIdxPair, key.data(), oxr::kPairKeyLen, oxr::kPairKeyLen) && file_->GetRecSize(key.data()) < 0)
            return -1;
    return static_cast<int>(gone.size() + added.size());
}

void COxRecord::DeletePairIndex(uint32_t recId) {
    if (!HasPairIndex()) return;
    for (const PairKeyBytes& key : KeysFromPatternBuffers(*this, *columns_, recId)) StoreDelete(oxr::kIdxPair, key.data(), key.data(), oxr::kPairKeyLen);
}

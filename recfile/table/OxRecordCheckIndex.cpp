// COxRecord: the check and repair of a table's indexes. It walks every record body, writes the index
// entries a record lacks (filling new columns by their default rule for new records first, and rewriting
// the body when anything was written) and its pair entries; before every step it removes, in batches of at
// most 100, the entries of columns flagged not indexed and pair entries of pairs no longer defined.
#include <algorithm>
#include <cstring>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"

namespace {

// Removals of one batch.
constexpr int kBatch = 100;

}  // namespace

// Progress is called before each step with the number of steps done so far, and a negative answer
// ends the run with -1. Batches of stale entries count as steps just as records do: 250 stale
// entries of one numeric column and 3 records take 3 batches (100, 100, 50) and 3 record steps, so
// 6 is returned. An empty table with nothing stale gives 1.
int COxRecord::CheckColIndex(int (*progress)(void* argument, int step), void* argument) {
    // Drops whatever state an earlier run left behind; this has to come before checkWasOpen_ is
    // set below.
    CheckColIndex_3();
    int opened = Open();
    if (opened < 0) return -1;
    checkWasOpen_ = opened == 1;
    bool paired = false;
    for (int i = 1; i < columns_->Count(); ++i)
        if (!columns_->Get(i)->Pairs.empty()) paired = true;
    if (paired && oxr::IsV110(version_) && file_->GetKeyLen(oxr::kIdxPair) < 0) {
        // The engine adds indexes to a closed file only.
        Close();
        bool added = InitPairIndex();
        if (Open() < 0 || !added) {
            if (!checkWasOpen_) Close();
            return -1;
        }
    }
    const int maxLen = file_->GetMaxLen();
    checkBuffer_ = std::make_unique<COxrBuffer>(maxLen);
    checkBuffer_->SetLength(maxLen);
    checkValues_ = std::make_unique<COxrValueList>();
    int len = 0;
    checkCurrent_ = file_->SetIdx(oxr::kIdxBody) && file_->GainLstRec(len, checkBuffer_->Data());
    if (checkCurrent_) checkBuffer_->SetLength(len);

    int steps = 0;
    for (;;) {
        if (progress && progress(argument, steps) < 0) {
            steps = -1;
            break;
        }
        bool more = CheckColIndexStep();
        ++steps;
        if (!more) break;
    }
    CheckColIndex_3();
    return steps;
}

// Ends a run. The buffer doubles as the mark that a run is in progress, so a second call finds
// none and closes nothing.
void COxRecord::CheckColIndex_3() {
    // Worked out first, since both fields it reads are reset below.
    bool close = checkBuffer_ && !checkWasOpen_;
    checkCurrent_ = false;
    checkBuffer_.reset();
    checkValues_.reset();
    checkWasOpen_ = false;
    checkClean_ = false;
    if (close) Close();
}

// Does one batch of stale entries or one record. True asks for another step; false means that no
// record is left or that the record's change could not be begun or carried through.
bool COxRecord::CheckColIndexStep() {
    // The pair lists do not change during the check, so once a batch finds nothing stale the walk over the
    // pair index is not repeated for every record.
    if (!checkClean_) {
        if (ClearIndex() > 0) return true;
        checkClean_ = true;
    }
    // Tested only after the stale entries are gone, so a table without records still gets its
    // indexes cleared.
    if (!checkCurrent_) return false;
    COxrBuffer& body = *checkBuffer_;
    const uint32_t id = oxrbe::Get32(body.Data());
    COxrValueList& values = *checkValues_;
    // A body that cannot be read or split into values is passed over, and the walk goes on to the
    // next id.
    if (ReadBodyExt(body) && MakeValueList(values, body, *columns_)) {
        if (!BeginChange()) return false;
        bool ok = true, wrote = false;
        for (int i = 1; ok && i < columns_->Count(); ++i) {
            COxrColInfo& column = *columns_->Get(i);
            COxrValue* value = values.Get(i);
            if (!value) continue;
            if (column.Flags & oxr::kFlagNoIndex) {
                DeleteIndex(column, value, id, i);
            } else if (!CheckIndex(column, value, id, i)) {
                // The default goes in before the index entry is written, so that the entry and the
                // body rewritten below carry the same value.
                CheckDefValue(*value, i, false);
                ok = WriteIndex(column, value, id, i);
                wrote = true;
            }
        }
        // Comes after the column loop, so that the pair entries are made from values with their
        // defaults already filled in.
        if (ok) WritePairIndex(id, values);
        if (ok && wrote) {
            unsigned char key[oxr::kRecIdLen];
            oxrbe::Put32(key, id);
            // WriteBody2 gets the id as an argument and the list without its id value. The value
            // goes back in front afterwards, whether or not the write succeeded, so that list
            // positions match column numbers again.
            COxrValue* first = static_cast<COxrValue*>(values.Extract(0));
            ok = DeleteBody(key) && WriteBody2(values, id, false);
            values.Insert(0, first);
        }
        EndChange(ok);
        if (!ok) return false;
    }
    // The next record after this id: the index walk above moved the file's position.
    unsigned char key[oxr::kRecIdLen];
    oxrbe::Put32(key, id);
    // The length was cut to the last record's; the next one may be longer, so the full room is
    // restored before reading.
    body.SetLength(file_->GetMaxLen());
    int len = 0;
    // Strictly greater, so a record just rewritten under the same id is not met twice. With ids 3,
    // 7 and 9, the key 00 00 00 07 leads to 9; big-endian bytes sort as the numbers do.
    checkCurrent_ = file_->SetIdx(oxr::kIdxBody) && file_->GainGrtRec(len, key, body.Data());
    if (checkCurrent_) body.SetLength(len);
    return checkCurrent_;
}

// Returns how many entries this batch removed; 0 tells the step that the record walk can start.
int COxRecord::ClearIndex() {
    if (!file_ || !columns_) return 0;
    ChangeLockScope lock(*this);
    if (!lock.Locked()) return 0;
    const int count = columns_->Count();
    // The key buffers below are kPairKeyLen long, so a pair index with any other key length is
    // left alone.
    const bool pairIndex = oxr::IsV110(version_) && file_->GetKeyLen(oxr::kIdxPair) == oxr::kPairKeyLen;
    int removed = 0;
    for (int col = count - 1; col >= 1 && removed < kBatch; --col) {
        COxrColInfo& column = *columns_->Get(col);
        if (column.Flags & oxr::kFlagNoIndex) {
            removed += DeleteAllIndex(column, col);
            // With its list empty, every pair entry led by this column counts as stale in the walk
            // below.
            column.Pairs.clear();
        }
        if (removed >= kBatch) break;
        // Partners must be indexed columns from 1 to count - 1: with 5 columns, partners 0 and 5
        // are dropped.
        auto stale = [&](int p) { return p < 1 || p >= count || (columns_->Get(p)->Flags & oxr::kFlagNoIndex); };
        column.Pairs.erase(std::remove_if(column.Pairs.begin(), column.Pairs.end(), stale), column.Pairs.end());
        if (!pairIndex || !file_->SetIdx(oxr::kIdxPair)) continue;
        // Pair entries whose pattern A is this column and whose pattern B names a column no longer paired.
        unsigned char key[oxr::kPairKeyLen] = {}, found[oxr::kPairKeyLen];
        // The column number followed by zeros sorts before every pair entry of this column, so the
        // walk starts at its first.
        oxrbe::Put16(key, static_cast<unsigned>(col));
        bool more = file_->GetGteKey(key, found);
        while (more && removed < kBatch && oxrbe::Get16(found) == static_cast<unsigned>(col)) {
            int partner = static_cast<int>(oxrbe::Get16(found + oxr::kPatternLen));
            // The walk goes on from this key whether or not the entry is deleted: the search for a
            // greater key needs no entry at the key itself, and an entry that could not be removed
            // is not tried again in this batch.
            std::memcpy(key, found, sizeof key);
            if (std::find(column.Pairs.begin(), column.Pairs.end(), partner) == column.Pairs.end() &&
                StoreDelete(oxr::kIdxPair, key, nullptr, 0))
                ++removed;
            more = file_->SetIdx(oxr::kIdxPair) && file_->GetGrtKey(key, found);
        }
    }
    return removed;
}

// Removes up to kBatch entries of one column and returns the number removed; later calls carry on
// with what is left.
int COxRecord::DeleteAllIndex(COxrColInfo& column, int colNo) {
    if (!file_) return 0;
    int removed = 0;
    if (OxrIsTextType(column.Type)) {
        unsigned char key[oxr::kDictKeyLen] = {};
        oxrbe::Put16(key, static_cast<unsigned>(colNo));
        std::vector<unsigned char> rec(static_cast<size_t>(std::max(file_->GetMaxLen(), oxr::kDictRecMax)) + 1);
        while (removed < kBatch && file_->SetIdx(oxr::kIdxDict) && file_->GetGteRec(key, rec.data()) &&
               oxrbe::Get16(rec.data()) == static_cast<unsigned>(colNo)) {
            std::memcpy(key, rec.data(), sizeof key);
            const uint32_t sid = oxrbe::Get32(key + oxr::kDictSidPos);
            unsigned char occ[oxr::kOccurKeyLen], next[oxr::kOccurKeyLen];
            // Occurrences go before their dictionary entry, which holds the only string id leading
            // to them here. With 130 occurrences, the first call removes 100 and keeps the entry;
            // the next finds it again, removes the other 30 and then the entry.
            oxr::OccurKey(occ, sid, 0);
            while (removed < kBatch && file_->SetIdx(oxr::kIdxOccur) && file_->GetGteKey(occ, next) &&
                   oxrbe::Get32(next) == sid) {
                // An occurrence that stays keeps its dictionary entry too, so it can still be
                // found.
                if (!StoreDelete(oxr::kIdxOccur, next, nullptr, 0)) return removed;
                ++removed;
                std::memcpy(occ, next, sizeof occ);
            }
            if (removed >= kBatch) break;
            if (!StoreDelete(oxr::kIdxDict, key, nullptr, 0)) break;
            ++removed;
        }
        return removed;
    }
    const int idx = GetOxIndex(column);
    const int keyLen = file_->GetKeyLen(idx);
    // Covers an index that does not exist (negative length) as well as keys too short for the
    // column number.
    if (keyLen < 2) return 0;
    std::vector<unsigned char> key(static_cast<size_t>(keyLen), 0), found(static_cast<size_t>(keyLen));
    oxrbe::Put16(key.data(), static_cast<unsigned>(colNo));
    while (removed < kBatch && file_->SetIdx(idx) && file_->GetGteKey(key.data(), found.data()) &&
           oxrbe::Get16(found.data()) == static_cast<unsigned>(colNo)) {
        if (!StoreDelete(idx, found.data(), nullptr, 0)) break;
        ++removed;
        // The deleted key serves as the next starting point; as its entry is gone, the search
        // lands on the one after it.
        key = found;
    }
    return removed;
}

// Tells whether the record has all its entries for this column. A keyword value needs one for each
// word, and a single missing word gives false, upon which the step writes the column's index
// again. A keyword value without words is looked up as one string.
bool COxRecord::CheckIndex(COxrColInfo& column, const COxrValue* value, uint32_t recId, int colNo) {
    if (!file_) return false;
    COxrValue tmp;
    const COxrValue& v = AsColumnType(value, column.Type, tmp);
    if (column.Type == OxrTypeKeyword) {
        COxrValueList words;
        v.GetKeywordList(&words);
        if (words.Count() == 0) return CheckStringIndex(column, v, recId, colNo);
        for (int i = 0; i < words.Count(); ++i)
            if (!CheckStringIndex(column, *words.Get(i), recId, colNo)) return false;
        return true;
    }
    if (column.Type == OxrTypeString) return CheckStringIndex(column, v, recId, colNo);
    unsigned char key[oxr::kNumKeyMax];
    oxr::NumericIndexKey(key, oxr::IsV110(version_), colNo, v.GetData(), v.GetSize(), recId);
    // The key already holds column, value and record id, so its presence is the whole test; a
    // record size of 0 counts as present.
    return file_->SetIdx(GetOxIndex(column)) && file_->GetRecSize(key) >= 0;
}

// Finds the string id under which a text's occurrences are filed; false if the dictionary has no
// such text.
bool COxRecord::FindStringId(COxrColInfo& column, const COxrValue& text, int colNo, uint32_t& sid) {
    if (!file_) return false;
    if (oxr::IsV110(version_)) return LookUpStringId(column, text, colNo, sid);
    const int keyLen = column.KeyLen;
    std::vector<unsigned char> key(static_cast<size_t>(keyLen)), rec;
    const unsigned char* bytes = text.GetSize() > 0 ? text.GetData() : reinterpret_cast<const unsigned char*>("");
    oxr::OldDictKey(key.data(), keyLen, colNo, bytes, std::max(text.GetSize(), 1));
    // In the older layout the string id follows the key within the record: with a key length of
    // 20, a record needs at least 24 bytes and the id is read at offset 20. A shorter record
    // counts as not found.
    if (!ReadRecord(column.IdxNo, key.data(), rec) || static_cast<int>(rec.size()) < keyLen + 4) return false;
    sid = oxrbe::Get32(rec.data() + keyLen);
    return true;
}

// Takes two look-ups, text to string id and then string id with record id. The column matters only
// in the first, as the occurrence key does not contain it.
bool COxRecord::CheckStringIndex(COxrColInfo& column, const COxrValue& text, uint32_t recId, int colNo) {
    uint32_t sid = 0;
    if (!FindStringId(column, text, colNo, sid)) return false;
    unsigned char occ[oxr::kOccurKeyLen];
    oxr::OccurKey(occ, sid, recId);
    return file_->SetIdx(oxr::kIdxOccur) && file_->GetRecSize(occ) >= 0;
}

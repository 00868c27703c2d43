// COxRecord: the value indexes of numeric columns and the string dictionary with its occurrence index, for
// one value of one record: adding, removing, comparing, and the dictionary look-up with its cache of long
// texts. Every entry written or removed also leaves its 8-byte pair pattern in the column's pattern buffer.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/engine/OxErrors.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrStatistics.h"
#include "recfile/table/OxrTableInfo.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CoarseTick.h"

extern "C" {
// Slot 0 sums milliseconds, slot 1 counts calls, slot 2 texts new to the dictionary, slot 3 texts
// found there, slot 4 calls that ended without success.
int st_WriteStringIndex_ar[st_WriteStringIndex_ar_n];
}

namespace {

// Counts one string index write into st_WriteStringIndex_ar: the call, its milliseconds and, unless it
// was marked as done, a failure.
class StringIndexTally {
public:
    StringIndexTally() : start_(TickCount32Coarse()) { ++st_WriteStringIndex_ar[1]; }
    ~StringIndexTally() {
        // The destructor runs on every return path, so calls that leave early are timed as well.
        // The start is kept unsigned, so a tick counter that wraps still gives the right span:
        // from 0xFFFFFFF0 to 0x10 is 32.
        st_WriteStringIndex_ar[0] += static_cast<int>(TickCount32Coarse() - start_);
        if (!ok_) ++st_WriteStringIndex_ar[4];
    }
    StringIndexTally(const StringIndexTally&) = delete;
    StringIndexTally& operator=(const StringIndexTally&) = delete;
    // The text was new to the dictionary (or found there).
    void Text(bool isNew) { ++st_WriteStringIndex_ar[isNew ? 2 : 3]; }
    // Stores the outcome and hands it back, so the caller can end with it in the return statement.
    // A return that does not pass through here counts as a failure, since ok_ starts false.
    bool Done(bool ok) { return ok_ = ok; }

private:
    uint32_t start_;
    bool ok_ = false;
};

// Limits of a column's cache of long texts: it grows to 64 entries, and a scan that runs past the
// end goes on at slot 10, which spares the entries that hits have moved to the front.
constexpr int kCacheMax = 64;
constexpr int kCacheRecent = 10;

// The bytes a text is indexed by: its key form with the NUL (a lone NUL for a value without bytes).
struct TextBytes {
    // p points into the value's own bytes, so the value must outlive this object and stay
    // unchanged. n is at least 1, which lets callers look at p[n - 1] without a test.
    explicit TextBytes(const COxrValue& v)
        : p(v.GetSize() > 0 ? v.GetData() : reinterpret_cast<const unsigned char*>("")), n(std::max(v.GetSize(), 1)) {}
    const unsigned char* p;
    int n;
};

bool HasEqual(const COxrValueList& list, const COxrValue& v) {
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Compare(v) == 0) return true;
    return false;
}

// True when the file's last call failed rather than found nothing (no such key, no further key).
bool EngineFailed(COrvex& file) {
    // The code belongs to the latest engine call, so this must be asked before any other call on
    // the file.
    const int code = file.GetOXerr();
    return code != 0 && code != OXE_NOT_FOUND && code != OXE_NO_GREATER && code != OXE_NO_SMALLER;
}

// A stored index number within the numeric range wins; with any other number the column's type
// picks the index. Writing and deleting both choose through here, so an entry is looked for where
// it was put.
int NumericIdx(const COxrColInfo& column) {
    if (column.IdxNo >= oxr::kIdxInt && column.IdxNo <= oxr::kIdxReal) return column.IdxNo;
    return column.Type == OxrTypeInt ? oxr::kIdxInt : column.Type == OxrTypeUnsigned ? oxr::kIdxUnsigned : oxr::kIdxReal;
}

}  // namespace

// The list is never left empty: a value that yields no keywords is indexed as a whole, so its
// record still gets an entry. Writing and deleting must split a value the same way, or entries
// would stay behind.
void COxRecord::IndexWords(const COxrValue& v, COxrValueList& words) {
    words.ClearObj();
    v.GetKeywordList(&words);
    if (words.Count() == 0) words.Add(v.Clone());
}

// The result refers either to the caller's value or to tmp, so both must live as long as it is
// used. A null value becomes an empty value of the column's type, and another type is converted
// through its display text: the text "12" becomes the number 12 in an integer column.
const COxrValue& COxRecord::AsColumnType(const COxrValue* value, int type, COxrValue& tmp) {
    if (value && value->GetType() == type) return *value;
    tmp = COxrValue(type);
    if (value) tmp.FromDisp(type, value->ToDisp());
    return tmp;
}

void COxRecord::MakeStrRec(COxrBuffer& buffer, int colNo, const COxrValue& text, uint32_t sid, uint32_t refCount) {
    TextBytes t(text);
    unsigned char rec[oxr::kDictRecMax];
    int n = oxr::DictRecord(rec, colNo, t.p, t.n, sid, refCount);
    buffer.Clear();
    buffer.Add(rec, n);
}

int COxRecord::CompareIndex(const COxrValue& a, const COxrValue& b) {
    // Two dictionary records of one column differ only in their key prefix (the first bytes of the text)
    // and in the stored text, which begins with the same bytes: they agree exactly when the stored lengths
    // and the stored texts agree, so the texts are compared without laying out either record.
    TextBytes ta(a), tb(b);
    // The order is by stored length first, so this is a test for equality and not a sort order for
    // texts: "b" comes before "aa". Texts that differ only beyond their stored length count as
    // equal, because the dictionary cannot tell them apart.
    const int da = oxr::DictStoredLength(ta.p, ta.n);
    const int db = oxr::DictStoredLength(tb.p, tb.n);
    if (da != db) return da < db ? -1 : 1;
    return std::memcmp(ta.p, tb.p, static_cast<size_t>(da));
}

// Finds the dictionary record of a text, first by a cached string id and then by a scan of the
// records that share its key prefix. On success the buffer is cut to the record's length; after a
// scan without a match it is empty. False can mean absent or unreadable, so a caller about to add
// the text must ask EngineFailed next.
bool COxRecord::GetStrEqlRec(COxrBuffer& buffer, COxrColInfo& column, const COxrValue& text, int colNo) {
    if (!file_ || !file_->SetIdx(oxr::kIdxDict)) return false;
    TextBytes t(text);
    const int d = oxr::DictStoredLength(t.p, t.n);
    unsigned char key[oxr::kDictKeyLen];
    // String id 0 places the key before the records of this column and prefix, so the search for a
    // greater key begins at the first of them.
    oxr::DictKey(key, colNo, t.p, t.n, 0);
    const int maxLen = file_->GetMaxLen();
    // The engine writes whole records here, so the buffer keeps room for the largest one until a
    // match is found.
    buffer.SetLength(std::max(maxLen, oxr::kDictRecMax));
    int len = 0;
    const bool isLong = t.n >= oxr::kLongTextMin;

    if (isLong) {
        // The final NUL is dropped because cached texts are kept without it; otherwise the
        // comparison would not match.
        AnsiString str(reinterpret_cast<const char*>(t.p), t.n - (t.p[t.n - 1] == 0 ? 1 : 0));
        TStringList& cache = column.StrCache;
        for (int i = 0; i < cache.Count(); ++i) {
            if (cache[i] != str) continue;
            // The cached id completes the key, so one exact read replaces the scan. The record is
            // still checked against the text, as it may have been removed or changed since it was
            // cached.
            oxrbe::Put32(key + oxr::kDictSidPos, static_cast<uint32_t>(cache.Tag(i)));
            if (file_->GainEqlRec(len, key, buffer.Data()) && oxr::DictRecordHolds(buffer.Data(), len, t.p, d)) {
                cache.Move(i, 0);
                buffer.SetLength(len);
                return true;
            }
            // The entry no longer leads to this text. It is dropped and the scan decides.
            cache.Delete(i);
            break;
        }
        // Without this reset the scan would start after the stale id: with cached id 57 and
        // records under ids 12 and 80, the record with id 12 would be missed.
        oxrbe::Put32(key + oxr::kDictSidPos, 0);
    }

    // With 4 cached texts learning appends from slot 4; with 12 it replaces slots 10 and 11 and
    // then appends.
    int slot = std::min(column.StrCache.Count(), kCacheRecent);
    bool found = file_->GainGrtRec(len, key, buffer.Data());
    // Records with the same prefix lie next to each other, ordered by string id, so the first
    // record with another prefix ends the search.
    while (found && std::memcmp(buffer.Data(), key, oxr::kDictPrefixLen) == 0) {
        const unsigned char* rec = buffer.Data();
        if (isLong && len > oxr::kDictTextPos) {
            // Learn what the scan meets: slots from min(count, 10) upward, wrapping from 63 to 10.
            int stored = std::min<int>(rec[oxr::kDictStoredLenPos], len - oxr::kDictTextPos);
            const char* s = reinterpret_cast<const char*>(rec + oxr::kDictTextPos);
            AnsiString seen(s, stored - (stored > 0 && s[stored - 1] == 0 ? 1 : 0));
            intptr_t sid = static_cast<intptr_t>(oxrbe::Get32(rec + oxr::kDictSidPos));
            TStringList& cache = column.StrCache;
            // Text and id are replaced together, since a text left with another's id would send
            // the exact read to the wrong record.
            if (slot < cache.Count()) {
                cache.Put(slot, seen);
                cache.SetTag(slot, sid);
            } else {
                // The id travels in the object slot as a plain number and is read back through
                // Tag; it is never used as an address.
                cache.AddObject(seen, reinterpret_cast<void*>(sid));
            }
            if (++slot >= kCacheMax) slot = kCacheRecent;
        }
        // The test comes after the learning step, so the matching text is cached too.
        if (oxr::DictRecordHolds(rec, len, t.p, d)) {
            buffer.SetLength(len);
            return true;
        }
        // The next record overwrites the buffer that rec points into, so anything needed from the
        // current one must be taken before this call.
        found = file_->GainNxtRec(len, buffer.Data());
    }
    buffer.SetLength(0);
    return false;
}

// sid is set only when the text is found, and nothing is added to the dictionary.
bool COxRecord::LookUpStringId(COxrColInfo& column, const COxrValue& text, int colNo, uint32_t& sid) {
    COxrBuffer rec(oxr::kDictRecMax);
    if (!GetStrEqlRec(rec, column, text, colNo)) return false;
    sid = oxrbe::Get32(rec.Data() + oxr::kDictSidPos);
    return true;
}

// Writes the dictionary side first, because the occurrence key needs the string id: a known text
// gets one more reference, a new one gets a fresh id and a count of 1. The lock is taken before
// the look-up and held to the end, so the count that is read is the one that gets updated.
bool COxRecord::WriteStringIndex(COxrColInfo& column, const COxrValue& text, uint32_t recId, int colNo) {
    StringIndexTally tally;
    if (!file_) return false;
    ChangeLockScope lock(*this);
    if (!lock.Locked()) return false;
    TextBytes t(text);
    uint32_t sid = 0;
    bool ok = true;
    if (oxr::IsV110(version_)) {
        COxrBuffer rec(oxr::kDictRecMax);
        if (GetStrEqlRec(rec, column, text, colNo)) {
            // A unique string column holds each text once; keyword columns are exempt.
            if (column.Type == OxrTypeString && (column.Flags & oxr::kFlagUnique)) {
                ok = false;
                // The flag sets a refused duplicate apart from a failed write, as both return
                // false.
                uniqueRefused_ = true;
            } else {
                tally.Text(false);
                // The record is copied before its count changes, because the update is given both
                // the old and the new bytes.
                std::vector<unsigned char> old(rec.Data(), rec.Data() + rec.Length());
                sid = oxrbe::Get32(rec.Data() + oxr::kDictSidPos);
                oxrbe::Put32(rec.Data() + oxr::kDictRefPos, oxrbe::Get32(rec.Data() + oxr::kDictRefPos) + 1);
                ok = StoreUpdate(oxr::kIdxDict, rec.Data(), rec.Length(), old.data(), static_cast<int>(old.size()));
            }
        } else if (EngineFailed(*file_)) {
            // A look-up that could not read the dictionary must not add the text a second time.
            ok = false;
        } else {
            tally.Text(true);
            // The counter supplies the new string id, and the record is stored only if that
            // succeeded.
            ok = IncrementCounter(1, sid);
            unsigned char buf[oxr::kDictRecMax];
            int n = oxr::DictRecord(buf, colNo, t.p, t.n, sid, 1);
            ok = ok && StoreAdd(oxr::kIdxDict, buf, n, oxr::kDictKeyLen);
        }
        if (ok) {
            // The pattern is appended and not put in place of others, so a keyword column gathers
            // one for each word written since WriteIndex emptied the buffer.
            unsigned char pat[oxr::kPatternLen];
            oxr::StringPattern(pat, colNo, sid);
            column.PairBuf.Add(pat, oxr::kPatternLen);
        }
    } else {
        // Older records are the key followed by a 4-byte string id and a 4-byte reference count.
        // With a key of 30 bytes the id is at 30, the count at 34 and the whole record takes 38.
        const int keyLen = column.KeyLen;
        std::vector<unsigned char> rec(static_cast<size_t>(keyLen + 8));
        oxr::OldDictKey(rec.data(), keyLen, colNo, t.p, t.n);
        std::vector<unsigned char> old;
        if (ReadRecord(column.IdxNo, rec.data(), old) && static_cast<int>(old.size()) >= keyLen + 8) {
            tally.Text(false);
            sid = oxrbe::Get32(old.data() + keyLen);
            oxrbe::Put32(rec.data() + keyLen, sid);
            oxrbe::Put32(rec.data() + keyLen + 4, oxrbe::Get32(old.data() + keyLen + 4) + 1);
            ok = StoreUpdate(column.IdxNo, rec.data(), keyLen + 8, old.data(), static_cast<int>(old.size()));
        } else {
            tally.Text(true);
            ok = IncrementCounter(1, sid);
            oxrbe::Put32(rec.data() + keyLen, sid);
            oxrbe::Put32(rec.data() + keyLen + 4, 1);
            ok = ok && StoreAdd(column.IdxNo, rec.data(), keyLen + 8, keyLen);
        }
    }
    if (ok) {
        unsigned char occ[oxr::kOccurKeyLen];
        // The key starts with the string id, so the occurrences of one text are neighbours;
        // ReleaseDictRecord depends on that order.
        oxr::OccurKey(occ, sid, recId);
        // An occurrence already present counts as written.
        ok = StoreAdd(oxr::kIdxOccur, occ, oxr::kOccurKeyLen, oxr::kOccurKeyLen) ||
             file_->GetRecSize(occ) >= 0;
    }
    return tally.Done(ok);
}

// Turns one value into entries according to the column's type: a keyword column gets one for each
// word, other text one for the whole value, and a number one key made of column, value and record
// number. The first word that fails ends the write, and nothing here takes back the words before
// it.
bool COxRecord::WriteIndex(COxrColInfo& column, const COxrValue* value, uint32_t recId, int colNo) {
    if (!file_) return false;
    // The buffer is emptied for every column, so a column left out never lends stale patterns to pairs.
    column.PairBuf.Clear();
    // An unindexed column succeeds without an entry, but only after its old patterns are gone.
    if (column.Flags & oxr::kFlagNoIndex) return true;
    COxrValue tmp;
    const COxrValue& v = COxRecord::AsColumnType(value, column.Type, tmp);
    if (column.Type == OxrTypeKeyword) {
        COxrValueList words;
        IndexWords(v, words);
        for (int i = 0; i < words.Count(); ++i)
            if (!WriteStringIndex(column, *words.Get(i), recId, colNo)) return false;
        return true;
    }
    if (!OxrIsNumericType(column.Type)) return WriteStringIndex(column, v, recId, colNo);

    const int idx = NumericIdx(column);
    const bool v110 = oxr::IsV110(version_);
    unsigned char key[oxr::kNumKeyMax], found[oxr::kNumKeyMax];
    const int keyLen = oxr::NumericIndexKey(key, v110, colNo, v.GetData(), v.GetSize(), recId);
    // The last 4 bytes of the key are the record number, so a 12-byte key has 8 bytes that stand
    // for column and value. Equal values of different records share those 8.
    const int prefix = keyLen - 4;
    ChangeLockScope lock(*this);
    if (!lock.Locked()) return false;
    bool ok = file_->SetIdx(idx);
    if (ok && (column.Flags & oxr::kFlagUnique)) {
        // Another record holding the same value refuses the write.
        unsigned char probe[oxr::kNumKeyMax];
        std::memcpy(probe, key, static_cast<size_t>(keyLen));
        // Record number 0 makes the lowest possible key for this value, so the walk starts at its
        // first entry whichever record owns it.
        oxrbe::Put32(probe + prefix, 0);
        bool more = file_->GetGteKey(probe, found);
        while (ok && more && std::memcmp(found, key, static_cast<size_t>(prefix)) == 0) {
            // The record's own entry is no conflict: writing a value again for record 7 passes
            // over 7's entry, while an entry of record 3 refuses it.
            if (oxrbe::Get32(found + prefix) != recId) {
                ok = false;
                uniqueRefused_ = true;
            } else {
                more = file_->GetNxtKey(found);
            }
        }
        // A walk that ended on a read failure has not shown the value to be free.
        if (ok && !more && EngineFailed(*file_)) ok = false;
    }
    if (ok) {
        unsigned char pat[oxr::kPatternLen];
        oxr::NumericPattern(pat, colNo, v.GetData(), v.GetSize());
        column.PairBuf.Add(pat, oxr::kPatternLen);
        // An add that fails because the same key is already present still counts as written.
        ok = StoreAdd(idx, key, keyLen, keyLen) || file_->GetRecSize(key) >= 0;
    }
    return ok;
}

// The caller must remove its occurrences first, or the search would find one of them and keep the
// record alive. n is how many references were given up. The surviving occurrences, not the stored
// count, decide between deleting and updating.
bool COxRecord::ReleaseDictRecord(COxrBuffer& rec, uint32_t sid, const unsigned char* occ, uint32_t n) {
    // The dictionary record lives while any record still holds the text: an occurrence of the text beside
    // the one last removed, looked for where it was (the neighbours share its data block).
    unsigned char near[oxr::kOccurKeyLen];
    // Both sides are needed. If record 20 gave up string 5 and record 31 still holds it, the
    // search upward finds it; if only record 8 does, the search upward meets another string and
    // the one downward finds it.
    const bool remains = file_->SetIdx(oxr::kIdxOccur) &&
                         ((file_->GetGteKey(occ, near) && oxrbe::Get32(near) == sid) ||
                          (file_->GetLssKey(occ, near) && oxrbe::Get32(near) == sid));
    std::vector<unsigned char> old(rec.Data(), rec.Data() + rec.Length());
    if (!remains) return StoreDelete(oxr::kIdxDict, rec.Data(), old.data(), static_cast<int>(old.size()));
    const uint32_t refs = oxrbe::Get32(rec.Data() + oxr::kDictRefPos);
    // The count stops at zero: 2 references less 3 would otherwise wrap to a huge unsigned number.
    oxrbe::Put32(rec.Data() + oxr::kDictRefPos, refs > n ? refs - n : 0);
    return StoreUpdate(oxr::kIdxDict, rec.Data(), rec.Length(), old.data(), static_cast<int>(old.size()));
}

// Undoes one WriteStringIndex for a record. A text that the dictionary does not hold leaves
// nothing to remove and counts as success.
bool COxRecord::DeleteStringIndex(COxrColInfo& column, const COxrValue& text, uint32_t recId, int colNo) {
    if (!file_) return false;
    TextBytes t(text);
    ChangeLockScope lock(*this);
    if (!lock.Locked()) return false;
    bool ok = true;
    uint32_t sid = 0;
    unsigned char occ[oxr::kOccurKeyLen];
    if (oxr::IsV110(version_)) {
        COxrBuffer rec(oxr::kDictRecMax);
        if (!GetStrEqlRec(rec, column, text, colNo)) return true;
        sid = oxrbe::Get32(rec.Data() + oxr::kDictSidPos);
        unsigned char pat[oxr::kPatternLen];
        oxr::StringPattern(pat, colNo, sid);
        column.PairBuf.Add(pat, oxr::kPatternLen);
        oxr::OccurKey(occ, sid, recId);
        // The occurrence goes before the dictionary record is released, since the release looks
        // for occurrences that remain.
        StoreDelete(oxr::kIdxOccur, occ, occ, oxr::kOccurKeyLen);
        ok = ReleaseDictRecord(rec, sid, occ, 1);
    } else {
        const int keyLen = column.KeyLen;
        std::vector<unsigned char> key(static_cast<size_t>(keyLen)), old;
        oxr::OldDictKey(key.data(), keyLen, colNo, t.p, t.n);
        if (!ReadRecord(column.IdxNo, key.data(), old) || static_cast<int>(old.size()) < keyLen + 8) return true;
        sid = oxrbe::Get32(old.data() + keyLen);
        uint32_t refs = oxrbe::Get32(old.data() + keyLen + 4);
        // In older files the stored count decides: 2 becomes 1 and the record stays, while 1 or 0
        // removes it.
        if (refs > 1) {
            std::vector<unsigned char> rec(old.begin(), old.begin() + keyLen + 8);
            oxrbe::Put32(rec.data() + keyLen + 4, refs - 1);
            ok = StoreUpdate(column.IdxNo, rec.data(), keyLen + 8, old.data(), static_cast<int>(old.size()));
        } else {
            ok = StoreDelete(column.IdxNo, key.data(), old.data(), static_cast<int>(old.size()));
        }
        oxr::OccurKey(occ, sid, recId);
        StoreDelete(oxr::kIdxOccur, occ, occ, oxr::kOccurKeyLen);
    }
    return ok;
}

// Builds the same keys as WriteIndex from the same value, so it must be given the value that was
// indexed, with the same record and column numbers.
bool COxRecord::DeleteIndex(COxrColInfo& column, const COxrValue* value, uint32_t recId, int colNo) {
    if (!file_) return false;
    column.PairBuf.Clear();
    COxrValue tmp;
    const COxrValue& v = COxRecord::AsColumnType(value, column.Type, tmp);
    if (column.Type == OxrTypeKeyword) {
        COxrValueList words;
        IndexWords(v, words);
        bool ok = true;
        // The call stands before && ok so that the remaining words are still removed after one has
        // failed.
        for (int i = 0; i < words.Count(); ++i) ok = DeleteStringIndex(column, *words.Get(i), recId, colNo) && ok;
        return ok;
    }
    if (!OxrIsNumericType(column.Type)) return DeleteStringIndex(column, v, recId, colNo);
    unsigned char key[oxr::kNumKeyMax], pat[oxr::kPatternLen];
    int keyLen = oxr::NumericIndexKey(key, oxr::IsV110(version_), colNo, v.GetData(), v.GetSize(), recId);
    oxr::NumericPattern(pat, colNo, v.GetData(), v.GetSize());
    column.PairBuf.Add(pat, oxr::kPatternLen);
    // An entry that is already missing (left so by damage) counts as removed.
    return StoreDelete(NumericIdx(column), key, key, keyLen) || file_->GetOXerr() == OXE_NOT_FOUND;
}

// Removes one numeric column's entries for many records in a single sorted batch. ids and rows run
// in parallel: rows[k] holds the values of record ids[k]. If a row handled singly fails, the batch
// is not started.
bool COxRecord::DeleteNumericEntries(COxrColInfo& column, int colNo, const std::vector<uint32_t>& ids,
                                     const std::vector<std::unique_ptr<COxrValueList>>& rows) {
    if (!file_) return false;
    // Keys gathered for the batch add no patterns; only a row that goes through DeleteIndex leaves
    // one.
    column.PairBuf.Clear();
    const int idx = NumericIdx(column);
    const int keyLen = file_->GetKeyLen(idx);
    const bool v110 = oxr::IsV110(version_);
    std::vector<std::array<unsigned char, oxr::kNumKeyMax>> keys;
    keys.reserve(ids.size());
    bool ok = true;
    for (size_t k = 0; k < ids.size(); ++k) {
        COxrValue tmp;
        const COxrValue& v = COxRecord::AsColumnType(rows[k]->Get(colNo), column.Type, tmp);
        unsigned char key[oxr::kNumKeyMax];
        const int n = oxr::NumericIndexKey(key, v110, colNo, v.GetData(), v.GetSize(), ids[k]);
        // The batch needs keys of one length, so a key that does not fit the index is removed by
        // itself.
        if (n != keyLen) {
            ok = DeleteIndex(column, rows[k]->Get(colNo), ids[k], colNo) && ok;
            continue;
        }
        keys.emplace_back();
        std::memcpy(keys.back().data(), key, static_cast<size_t>(n));
    }
    // A negative key length would become a huge size, so it is taken as zero; no key has been
    // gathered in that case.
    const size_t n = static_cast<size_t>(std::max(keyLen, 0));
    // Only the index's key length is compared, as the arrays are wider than the keys.
    std::sort(keys.begin(), keys.end(), [n](const auto& a, const auto& b) { return std::memcmp(a.data(), b.data(), n) < 0; });
    std::vector<unsigned char> all;
    all.reserve(keys.size() * n);
    // Keys are packed end to end without separators, so three 12-byte keys make 36 bytes, which
    // keyLen divides again.
    for (const auto& key : keys) all.insert(all.end(), key.begin(), key.begin() + static_cast<std::ptrdiff_t>(n));
    // An entry that is already missing (left so by damage) counts as removed, as DeleteIndex has it.
    return ok && StoreDeleteMany(idx, all, keyLen) >= 0;
}

// Writes what the new value adds and leaves the removal of the old entries to CmpDeleteIndex.
// Returns 0 for no change, -1 for a failed write and otherwise the number of changes, which is 1
// for a column that is not a keyword column.
int COxRecord::CmpWriteIndex(COxrColInfo& column, const COxrValue& nw, const COxrValue& old, uint32_t recId, int colNo) {
    if (CompareIndex(nw, old) == 0) return 0;
    if (column.Type != OxrTypeKeyword) return WriteIndex(column, &nw, recId, colNo) ? 1 : -1;
    COxrValue tn, to;
    COxrValueList newWords, oldWords;
    IndexWords(COxRecord::AsColumnType(&nw, column.Type, tn), newWords);
    IndexWords(COxRecord::AsColumnType(&old, column.Type, to), oldWords);
    int count = 0;
    // From "red, blue" to "blue, green, gold" the words green and gold are written, blue is left
    // alone and red is only counted below, giving 3. The same words in another order give 0.
    for (int i = 0; i < newWords.Count(); ++i) {
        if (HasEqual(oldWords, *newWords.Get(i))) continue;
        // In an unindexed column the word still counts as a change, though nothing is written.
        if (!(column.Flags & oxr::kFlagNoIndex) && !WriteStringIndex(column, *newWords.Get(i), recId, colNo)) return -1;
        ++count;
    }
    for (int i = 0; i < oldWords.Count(); ++i)
        if (!HasEqual(newWords, *oldWords.Get(i))) ++count;
    return count;
}

// Removes the entries of a that b does not share, so a is the value being given up and b the one
// that stays.
bool COxRecord::CmpDeleteIndex(COxrColInfo& column, const COxrValue& a, const COxrValue& b, uint32_t recId, int colNo) {
    // Index-equality, not Compare: a keyword list compares equal to any one of its words.
    if ((column.Flags & oxr::kFlagNoIndex) || CompareIndex(a, b) == 0) return true;
    COxrValue ta, tb;
    const COxrValue& va = COxRecord::AsColumnType(&a, column.Type, ta);
    const COxrValue& vb = COxRecord::AsColumnType(&b, column.Type, tb);
    if (column.Type == OxrTypeKeyword) {
        COxrValueList aWords, bWords;
        IndexWords(va, aWords);
        IndexWords(vb, bWords);
        bool ok = true;
        // Words found in both values keep their entries; removing them would take away entries
        // that b still needs.
        for (int i = 0; i < aWords.Count(); ++i)
            if (!HasEqual(bWords, *aWords.Get(i))) ok = DeleteStringIndex(column, *aWords.Get(i), recId, colNo) && ok;
        return ok;
    }
    // Values that differ as given can agree once converted: "007" and "7" are both 7 in an integer
    // column. They share one entry, which must stay for b.
    if (CompareIndex(va, vb) == 0) return true;
    if (!OxrIsNumericType(column.Type)) return DeleteStringIndex(column, va, recId, colNo);
    unsigned char key[oxr::kNumKeyMax];
    int keyLen = oxr::NumericIndexKey(key, oxr::IsV110(version_), colNo, va.GetData(), va.GetSize(), recId);
    StoreDelete(NumericIdx(column), key, key, keyLen);
    return true;
}

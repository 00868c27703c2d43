// COxRecord: the cross-check of a table's column indexes against its record bodies. Every indexed value of
// every body must have its entries, and every entry of an indexed column in the value indexes, the
// occurrence index and the dictionary must belong to a body that holds that value, so that what a crash or
// a damaged block left behind (an entry without its body, a body missing from an index) is found and the
// file goes to repair. Entries of columns flagged not indexed are the index check's to remove and are
// left alone here.
#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/engine/OxErrors.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CFormat.h"

namespace {

// An entry of index idx with its key bytes, as one string for the sets below.
std::string EntryOf(int idx, const unsigned char* key, int len) {
    std::string e(1, static_cast<char>(idx));
    e.append(reinterpret_cast<const char*>(key), static_cast<size_t>(len));
    return e;
}

// The texts a string or keyword value is indexed by: each word of a keyword list, else the value itself.
void IndexTexts(const COxrValue& v, int type, COxrValueList& texts) {
    texts.ClearObj();
    if (type == OxrTypeKeyword) v.GetKeywordList(&texts);
    if (texts.Count() == 0) texts.Add(v.Clone());
}

}  // namespace

int COxRecord::VerifyColIndex(AnsiString& problem) {
    problem = AnsiString();
    if (!file_ || !columns_) {
        problem = "the table is not open";
        return -1;
    }
    // A check answers promptly that the file is busy rather than wait for another process's long change:
    // the lock is tried briefly first, and the change lock then finds it held (and releases it at the end).
    if (!file_->TryLock(ox::kCheckLockWaitMs)) {
        problem = "the file lock cannot be had";
        return -2;
    }
    ChangeLockScope lock(*this);
    if (!lock.Locked()) {
        problem = "the file lock cannot be had";
        return -2;
    }
    const int count = columns_->Count();
    const bool v110 = oxr::IsV110(version_);
    auto indexed = [&](int col, bool text) {
        if (col < 1 || col >= count) return false;
        const COxrColInfo& c = *columns_->Get(col);
        return !(c.Flags & oxr::kFlagNoIndex) && (text ? OxrIsTextType(c.Type) : OxrIsNumericType(c.Type));
    };
    // Walks the keys (or, with records, the records) of index idx; false when a read fails on the way.
    std::vector<unsigned char> buf(static_cast<size_t>(std::max(file_->GetMaxLen(), 256)) + 1);
    auto walk = [&](int idx, bool records, const std::function<bool(const unsigned char*, int)>& visit) {
        const int keyLen = file_->GetKeyLen(idx);
        if (keyLen <= 0 || !file_->SetIdx(idx)) return true;
        int len = keyLen;
        bool more = records ? file_->GainLstRec(len, buf.data()) : file_->GetLstKey(buf.data());
        while (more) {
            if (!visit(buf.data(), records ? len : keyLen)) return true;
            std::vector<unsigned char> key(buf.begin(), buf.begin() + keyLen);
            more = file_->SetIdx(idx) && (records ? file_->GainGrtRec(len, key.data(), buf.data())
                                                  : file_->GetGrtKey(key.data(), buf.data()));
        }
        if (file_->GetOXerr() == OXE_NO_GREATER) return true;
        problem = CFormat("index %d cannot be read (error %d)", idx, file_->GetOXerr());
        return false;
    };

    // The dictionaries: the column of every string id.
    std::unordered_map<uint32_t, int> sidColumn;
    const int firstDict = oxr::kIdxDict, lastDict = v110 ? oxr::kIdxDict : contIdx_ - 1;
    for (int idx = firstDict; idx <= lastDict; ++idx) {
        const int keyLen = file_->GetKeyLen(idx);
        bool ok = walk(idx, true, [&](const unsigned char* rec, int len) {
            if (v110 && len >= oxr::kDictKeyLen)
                sidColumn[oxrbe::Get32(rec + oxr::kDictSidPos)] = static_cast<int>(oxrbe::Get16(rec));
            else if (!v110 && len >= keyLen + 4)
                sidColumn[oxrbe::Get32(rec + keyLen)] = static_cast<int>(oxrbe::Get32(rec));
            return true;
        });
        if (!ok) return -1;
    }

    // The bodies: each indexed value must have its entries; what they call for is gathered.
    std::unordered_set<std::string> expected;
    std::unordered_set<uint32_t> sidsUsed;
    COxrBuffer body(file_->GetMaxLen());
    body.SetLength(file_->GetMaxLen());
    COxrValueList values, texts;
    int len = 0;
    bool more = file_->SetIdx(oxr::kIdxBody) && file_->GainLstRec(len, body.Data());
    while (more) {
        const uint32_t id = oxrbe::Get32(body.Data());
        body.SetLength(len);
        if (!ReadBodyExt(body) || !MakeValueList(values, body, *columns_)) {
            problem = CFormat("record %u: its body cannot be read", id);
            return -1;
        }
        for (int i = 1; i < count && i < values.Count(); ++i) {
            COxrColInfo& column = *columns_->Get(i);
            if (column.Flags & oxr::kFlagNoIndex) continue;
            COxrValue tmp;
            const COxrValue& v = AsColumnType(values.Get(i), column.Type, tmp);
            if (OxrIsNumericType(column.Type)) {
                unsigned char key[oxr::kNumKeyMax];
                const int n = oxr::NumericIndexKey(key, v110, i, v.GetData(), v.GetSize(), id);
                const int idx = GetOxIndex(column);
                if (!file_->SetIdx(idx) || file_->GetRecSize(key) < 0) {
                    problem = CFormat("record %u: the value of column '%s' is missing from its index", id, column.Name.c_str());
                    return -1;
                }
                expected.insert(EntryOf(idx, key, n));
                continue;
            }
            IndexTexts(v, column.Type, texts);
            for (int w = 0; w < texts.Count(); ++w) {
                uint32_t sid = 0;
                unsigned char occ[oxr::kOccurKeyLen];
                if (FindStringId(column, *texts.Get(w), i, sid)) oxr::OccurKey(occ, sid, id);
                if (sid == 0 || !file_->SetIdx(oxr::kIdxOccur) || file_->GetRecSize(occ) < 0) {
                    problem = CFormat("record %u: the text '%s' of column '%s' is missing from its index", id,
                                      texts.Get(w)->ToDisp().c_str(), column.Name.c_str());
                    return -1;
                }
                expected.insert(EntryOf(oxr::kIdxOccur, occ, oxr::kOccurKeyLen));
                sidsUsed.insert(sid);
            }
        }
        unsigned char key[oxr::kRecIdLen];
        oxrbe::Put32(key, id);
        body.SetLength(file_->GetMaxLen());
        more = file_->SetIdx(oxr::kIdxBody) && file_->GainGrtRec(len, key, body.Data());
    }
    if (file_->GetOXerr() != OXE_NO_GREATER) {
        problem = CFormat("the record bodies cannot be read (error %d)", file_->GetOXerr());
        return -1;
    }

    // Every entry of an indexed column must be one a body called for.
    const int colBytes = v110 ? 2 : 4;
    for (int idx : {oxr::kIdxInt, oxr::kIdxUnsigned, oxr::kIdxReal}) {
        bool sound = true;
        bool ok = walk(idx, false, [&](const unsigned char* key, int n) {
            const int col = static_cast<int>(colBytes == 2 ? oxrbe::Get16(key) : oxrbe::Get32(key));
            if (!indexed(col, false) || expected.count(EntryOf(idx, key, n)) != 0) return true;
            problem = CFormat("index %d: an entry of record %u that no body holds", idx, oxrbe::Get32(key + n - 4));
            return sound = false;
        });
        if (!ok || !sound) return -1;
    }
    bool sound = true;
    bool ok = walk(oxr::kIdxOccur, false, [&](const unsigned char* key, int n) {
        auto it = sidColumn.find(oxrbe::Get32(key));
        if (it != sidColumn.end() && !indexed(it->second, true)) return true;
        if (expected.count(EntryOf(oxr::kIdxOccur, key, n)) != 0) return true;
        problem = CFormat("index %d: an occurrence of record %u that no body holds", oxr::kIdxOccur, oxrbe::Get32(key + 4));
        return sound = false;
    });
    if (!ok || !sound) return -1;
    for (const auto& entry : sidColumn) {
        if (v110 && indexed(entry.second, true) && sidsUsed.count(entry.first) == 0) {
            problem = CFormat("index %d: string %u of column %d is held by no record", oxr::kIdxDict, entry.first, entry.second);
            return -1;
        }
    }
    return 0;
}

int COxRecord::VerifyTableFile(const char* name, AnsiString& problem) {
    COxRecord table;
    table.SetFileName(AnsiString(name ? name : ""));
    if (table.Open_a(false) < 0) {
        if (table.OpenRefused() != OpenRefusal::Unreadable) return 0;
        problem = "the table's header records or column definitions cannot be read";
        return -1;
    }
    return table.VerifyColIndex(problem);
}

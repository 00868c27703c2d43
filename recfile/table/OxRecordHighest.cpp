// COxRecord: the highest and least value of a column read from its index (the default rule "ID number"
// numbers from the highest), and the number of records that hold a text. Version-110 keys only: the
// lookups address column numbers of 2 bytes.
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

// Dictionary texts whose keys agree in this many first bytes are compared in full: keys of texts that share
// their prefix are ordered by string id, not by text.
constexpr int kDictSameBytes = 16;

bool SameColumn(const unsigned char* rec, int number) { return oxrbe::Get16(rec) == static_cast<unsigned>(number); }

// The stored text of a dictionary record of len bytes (empty when the record is cut short).
AnsiString DictText(const unsigned char* rec, int len) {
    if (len <= oxr::kDictStoredLenPos) return AnsiString();
    int n = std::min<int>(rec[oxr::kDictStoredLenPos], len - oxr::kDictTextPos);
    const char* p = reinterpret_cast<const char*>(rec) + oxr::kDictTextPos;
    const void* nul = std::memchr(p, 0, static_cast<size_t>(n));
    return AnsiString(p, nul ? static_cast<int>(static_cast<const char*>(nul) - p) : n);
}

// The first (least) or last (highest) record of column number in index idx of file: the key is the column
// number followed by zero bytes or 0xFF bytes. False when the index holds no record of the column.
bool EdgeRecord(COrvex& file, int idx, int number, bool highest, int minLen, std::vector<unsigned char>& rec,
                int& len) {
    int keyLen = file.GetKeyLen(idx);
    if (keyLen < minLen || !file.SetIdx(idx)) return false;
    std::vector<unsigned char> key(static_cast<size_t>(keyLen), highest ? 0xFF : 0x00);
    oxrbe::Put16(key.data(), static_cast<unsigned>(number));
    rec.assign(static_cast<size_t>(file.GetMaxLen()) + 1, 0);
    bool found = highest ? file.GainLteRec(len, key.data(), rec.data()) : file.GainGteRec(len, key.data(), rec.data());
    return found && len >= minLen && SameColumn(rec.data(), number);
}

}  // namespace

bool COxRecord::ExtremeStr(int number, const COxrColInfo& column, bool highest, AnsiString& out) {
    if (!file_ || !oxr::IsV110(version_)) return false;
    std::vector<unsigned char> rec;
    int len = 0;
    if (!EdgeRecord(*file_, GetOxIndex(column), number, highest, kDictSameBytes, rec, len)) return false;
    // Step over the records that share the first key bytes, keeping the greatest (least) text.
    std::vector<unsigned char> same(rec.begin(), rec.begin() + kDictSameBytes);
    AnsiString best = DictText(rec.data(), len);
    while ((highest ? file_->GainPreRec(len, rec.data()) : file_->GainNxtRec(len, rec.data())) &&
           len >= kDictSameBytes && std::memcmp(rec.data(), same.data(), kDictSameBytes) == 0) {
        AnsiString text = DictText(rec.data(), len);
        int c = std::strcmp(text.c_str(), best.c_str());
        if (highest ? c > 0 : c < 0) best = text;
    }
    out = best;
    return true;
}

bool COxRecord::ExtremeNum(int number, const COxrColInfo& column, bool highest, AnsiString& out) {
    if (!file_ || !oxr::IsV110(version_)) return false;
    int size = column.Type == OxrTypeReal ? COxrValue::RealSize : COxrValue::IntSize;
    std::vector<unsigned char> rec;
    int len = 0;
    if (!EdgeRecord(*file_, GetOxIndex(column), number, highest, 2 + size, rec, len)) return false;
    // The key form followed by an empty display text is the value's body form.
    unsigned char form[COxrValue::RealSize + 1] = {};
    std::memcpy(form, rec.data() + 2, static_cast<size_t>(size));
    COxrValue value(column.Type);
    value.FromMem(form);
    out = value.ToDisp();
    return true;
}

bool COxRecord::GetHighestStr(int number, const COxrColInfo& column, AnsiString& out) {
    return ExtremeStr(number, column, true, out);
}
bool COxRecord::GetLeastStr(int number, const COxrColInfo& column, AnsiString& out) {
    return ExtremeStr(number, column, false, out);
}
bool COxRecord::GetHighestNum(int number, const COxrColInfo& column, AnsiString& out) {
    return ExtremeNum(number, column, true, out);
}
bool COxRecord::GetLeastNum(int number, const COxrColInfo& column, AnsiString& out) {
    return ExtremeNum(number, column, false, out);
}

bool COxRecord::Extreme(const AnsiString& name, bool highest, AnsiString& out) {
    if (!columns_ || !oxr::IsV110(version_)) return false;
    int number = columns_->GetIndex(name);
    if (number < 0) return false;
    const COxrColInfo& column = *columns_->Get(number);
    if (OxrIsTextType(column.Type)) return ExtremeStr(number, column, highest, out);
    return ExtremeNum(number, column, highest, out);
}

bool COxRecord::GetHighest(const AnsiString& name, AnsiString& out) { return Extreme(name, true, out); }
bool COxRecord::GetLeast(const AnsiString& name, AnsiString& out) { return Extreme(name, false, out); }

bool COxRecord::GetKeyCount(const AnsiString& name, const AnsiString& text, int& count) {
    if (!columns_ || !file_) return false;
    int number = columns_->GetIndex(name);
    if (number < 0) return false;
    COxrColInfo& column = *columns_->Get(number);
    if (!OxrIsTextType(column.Type)) return false;
    COxrValue value(text.c_str());
    if (oxr::IsV110(version_)) {
        COxrBuffer rec(oxr::kDictRecMax);
        if (!GetStrEqlRec(rec, column, value, number) || rec.Length() < oxr::kDictRefPos + 4) return false;
        count = static_cast<int>(oxrbe::Get32(rec.Data() + oxr::kDictRefPos));
        return true;
    }
    const int keyLen = column.KeyLen;
    std::vector<unsigned char> key(static_cast<size_t>(keyLen)), rec;
    const unsigned char* bytes = value.GetSize() > 0 ? value.GetData() : reinterpret_cast<const unsigned char*>("");
    oxr::OldDictKey(key.data(), keyLen, number, bytes, std::max(value.GetSize(), 1));
    if (!ReadRecord(column.IdxNo, key.data(), rec) || static_cast<int>(rec.size()) < keyLen + 8) return false;
    count = static_cast<int>(oxrbe::Get32(rec.data() + keyLen + 4));
    return true;
}

// COxRecord: the distinct texts of a string or keyword column read straight from its string dictionary,
// without conditions, cut to a maximum length. Version-110 dictionaries hold each text's first 200 bytes in
// the record; the older layout keeps texts in fixed-width keys, and a text longer than its key is read back
// from the records that hold it.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrEnumAbort.h"
#include "recfile/table/OxrEnumCut.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"

namespace {

// The output list with a set of its texts, so that "unless an equal item is present" costs no scan.
class EnumOutput {
public:
    explicit EnumOutput(TStringList& out) : out_(out) {
        for (int i = 0; i < out.Count(); ++i) seen_.insert(out[i].str());
    }
    void Add(const char* text, int n, bool cut) {
        std::string s(text, static_cast<size_t>(n));
        if (seen_.insert(s).second) out_.AddObject(AnsiString(s), oxr::CutMark(cut));
    }
    int Count() const { return out_.Count(); }

private:
    TStringList& out_;
    std::unordered_set<std::string> seen_;
};

// Length of the text at p before its NUL, at most n bytes.
int TextLength(const unsigned char* p, int n) {
    const void* nul = std::memchr(p, 0, static_cast<size_t>(n));
    return nul ? static_cast<int>(static_cast<const unsigned char*>(nul) - p) : n;
}

bool SameColumn(const unsigned char* key, const unsigned char* col, int width) {
    return std::memcmp(key, col, static_cast<size_t>(width)) == 0;
}

// Older layout: the texts of string id sid in column colNo, read from the records that hold it (through
// the occurrence index), each cut to maxLen bytes when maxLen > 0.
void AddLongOldTexts(COxRecord& table, EnumOutput& output, uint32_t sid, int colNo, int maxLen) {
    COrvex& file = *table.GetOrvex();
    unsigned char probe[oxr::kOccurKeyLen], occ[oxr::kOccurKeyLen];
    oxr::OccurKey(probe, sid, 0);
    COxrBuffer body(file.GetMaxLen());
    COxrValueList values, words;
    bool more = file.SetIdx(oxr::kIdxOccur) && file.GetGteKey(probe, occ);
    while (more && oxrbe::Get32(occ) == sid) {
        if (table.ReadBody(occ + 4, body) && table.MakeValueList(values, body, *table.GetColInfoList()) &&
            values.Get(colNo)) {
            const COxrValue& v = *values.Get(colNo);
            oxr::EnumWords(v, words);
            for (int i = 0; i < words.Count(); ++i) {
                AnsiString text = words.Get(i)->ToDisp();
                bool cut = maxLen > 0 && oxr::EnumCut(text, maxLen, false);
                output.Add(text.c_str(), text.Length(), cut);
            }
        }
        unsigned char next[oxr::kOccurKeyLen];
        more = file.SetIdx(oxr::kIdxOccur) && file.GetGrtKey(occ, next);
        std::memcpy(occ, next, sizeof occ);
    }
}

}  // namespace

bool COxRecord::EnumList2(TStringList& out, const AnsiString& name, int maxLen, int (*callback)(int count)) {
    if (OxrEnumAbort || !columns_ || !file_) return false;
    int colNo = columns_->GetIndex(name);
    COxrColInfo* column = columns_->Get(colNo);
    if (colNo < 0 || !OxrIsTextType(column->Type)) return false;
    if (!oxr::IsV110(version_)) return EnumListStringV100(out, colNo, *column, maxLen, callback);

    const int e = maxLen >= 1 && maxLen <= oxr::kEnumMaxDefault ? maxLen : oxr::kEnumMaxDefault;
    EnumOutput output(out);
    if (!file_->SetIdx(oxr::kIdxDict)) return true;
    unsigned char key[oxr::kDictKeyLen] = {};
    oxrbe::Put16(key, static_cast<uint16_t>(colNo));
    std::vector<unsigned char> rec(static_cast<size_t>(std::max(file_->GetMaxLen(), oxr::kDictRecMax)) + 1);
    int len = 0;
    bool more = file_->GainGteRec(len, key, rec.data());
    while (more && len >= oxr::kDictKeyLen && SameColumn(rec.data(), key, 2)) {
        if (OxrEnumAbort) return false;
        if (len > oxr::kDictStoredLenPos) {
            const unsigned char* text = rec.data() + oxr::kDictTextPos;
            int stored = std::min<int>(rec[oxr::kDictStoredLenPos], len - oxr::kDictTextPos);
            int t = TextLength(text, stored);
            const char* chars = reinterpret_cast<const char*>(text);
            if (stored < e || t < e)
                output.Add(chars, t, false);
            else
                output.Add(chars, oxr::EnumCutLength(chars, t, e), true);
        }
        if (callback && callback(output.Count()) < 0) return false;
        more = file_->GainNxtRec(len, rec.data());
    }
    return true;
}

bool COxRecord::EnumList(TStringList& out, const AnsiString& name) {
    if (!columns_ || !file_ || oxr::IsV110(version_)) return false;
    int colNo = columns_->GetIndex(name);
    COxrColInfo* column = columns_->Get(colNo);
    if (colNo < 0 || !OxrIsTextType(column->Type)) return false;
    return EnumListStringV100(out, colNo, *column, 0, nullptr);
}

bool COxRecord::EnumListStringV100(TStringList& out, int colNo, COxrColInfo& column, int maxLen,
                                   int (*callback)(int count)) {
    const int keyLen = column.KeyLen;
    const int textLen = keyLen - oxr::kOldDictColLen;
    if (textLen <= 0 || !file_->SetIdx(column.IdxNo)) return true;
    EnumOutput output(out);
    std::vector<unsigned char> key(static_cast<size_t>(keyLen), 0);
    oxrbe::Put32(key.data(), static_cast<uint32_t>(colNo));
    const std::vector<unsigned char> colKey(key.begin(), key.begin() + oxr::kOldDictColLen);
    std::vector<unsigned char> rec(static_cast<size_t>(file_->GetMaxLen()) + 1);
    const bool cutKeys = maxLen > 0 && maxLen < textLen;
    bool more = file_->GetGteRec(key.data(), rec.data());
    while (more && SameColumn(rec.data(), colKey.data(), oxr::kOldDictColLen)) {
        if (OxrEnumAbort) return false;
        std::memcpy(key.data(), rec.data(), static_cast<size_t>(keyLen));
        const char* text = reinterpret_cast<const char*>(key.data() + oxr::kOldDictColLen);
        if (cutKeys) {
            // The text up to its NUL, or to the first character boundary at or after maxLen bytes; the keys
            // sharing what was taken are then jumped over.
            int i = 0;
            while (i < textLen && text[i] != 0 && i < maxLen)
                i += COxrValue::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
            i = std::min(i, textLen);
            bool cut = i >= textLen || text[i] != 0;
            output.Add(text, i, cut);
            int from = oxr::kOldDictColLen + i + (cut ? 0 : 1);
            if (from < keyLen) std::memset(key.data() + from, 0xFF, static_cast<size_t>(keyLen - from));
        } else if (key[static_cast<size_t>(keyLen - 1)] == 0) {
            output.Add(text, TextLength(key.data() + oxr::kOldDictColLen, textLen), false);
        } else {
            // Only the beginning of a longer text is in the key: read the records that hold it.
            AddLongOldTexts(*this, output, oxrbe::Get32(rec.data() + keyLen), colNo, maxLen);
            if (!file_->SetIdx(column.IdxNo)) return true;
        }
        if (callback && callback(output.Count()) < 0) return false;
        more = file_->GetGrtRec(key.data(), rec.data());
    }
    return true;
}

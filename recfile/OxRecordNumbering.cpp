// COxRecord: automatic numbering of the default rule "ID number": the highest value of a column read
// from its index, and the increment rules that turn it into the next number.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "recfile/Orvex.h"
#include "recfile/OxRecord.h"
#include "recfile/OxrLayout.h"
#include "recfile/OxrValue.h"
#include "rtl/CodePage.h"

namespace {

// Bytes of a dictionary key compared when looking for texts that share the highest key.
constexpr int kDictSameBytes = 16;
// Offsets in a version-110 dictionary record: the key (30), then reference count (4), text length (1).
constexpr int kDictTextLenAt = oxr::kDictKeyLen110 + 4;

void PutColumnNumber(unsigned char* key, int number) {
    key[0] = static_cast<unsigned char>(number >> 8);
    key[1] = static_cast<unsigned char>(number);
}

bool SameColumn(const unsigned char* rec, int number) {
    return rec[0] == static_cast<unsigned char>(number >> 8) && rec[1] == static_cast<unsigned char>(number);
}

// The stored text of a dictionary record of len bytes (empty when the record is cut short).
AnsiString DictText(const unsigned char* rec, int len) {
    if (len <= kDictTextLenAt) return AnsiString();
    int n = std::min<int>(rec[kDictTextLenAt], len - kDictTextLenAt - 1);
    const char* p = reinterpret_cast<const char*>(rec) + kDictTextLenAt + 1;
    const void* nul = std::memchr(p, 0, static_cast<size_t>(n));
    return AnsiString(p, nul ? static_cast<int>(static_cast<const char*>(nul) - p) : n);
}

}  // namespace

bool COxRecord::GetHighestStr(int number, const COxrColInfo& column, AnsiString& out) {
    if (!file_ || !oxr::IsV110(version_) || !file_->SetIdx(GetOxIndex(column))) return false;
    int keyLen = file_->GetKeyLen(GetOxIndex(column));
    if (keyLen < kDictSameBytes) return false;
    std::vector<unsigned char> key(static_cast<size_t>(keyLen), 0xFF);
    PutColumnNumber(key.data(), number);
    std::vector<unsigned char> rec(static_cast<size_t>(file_->GetMaxLen()) + 1);
    int len = 0;
    if (!file_->GainLteRec(len, key.data(), rec.data()) || len < keyLen || !SameColumn(rec.data(), number))
        return false;
    // Texts that share the key's first bytes sort by string id, not by text: keep the greatest text.
    std::vector<unsigned char> same(rec.begin(), rec.begin() + kDictSameBytes);
    AnsiString best = DictText(rec.data(), len);
    while (file_->GainPreRec(len, rec.data()) && len >= kDictSameBytes &&
           std::memcmp(rec.data(), same.data(), kDictSameBytes) == 0) {
        AnsiString text = DictText(rec.data(), len);
        if (std::strcmp(text.c_str(), best.c_str()) > 0) best = text;
    }
    out = best;
    return true;
}

bool COxRecord::GetHighestNum(int number, const COxrColInfo& column, AnsiString& out) {
    if (!file_ || !oxr::IsV110(version_) || !file_->SetIdx(GetOxIndex(column))) return false;
    int keyLen = file_->GetKeyLen(GetOxIndex(column));
    int size = column.Type == OxrTypeReal ? COxrValue::RealSize : COxrValue::IntSize;
    if (keyLen < 2 + size) return false;
    std::vector<unsigned char> key(static_cast<size_t>(keyLen), 0xFF);
    PutColumnNumber(key.data(), number);
    std::vector<unsigned char> rec(static_cast<size_t>(file_->GetMaxLen()) + 1);
    int len = 0;
    if (!file_->GainLteRec(len, key.data(), rec.data()) || len < 2 + size || !SameColumn(rec.data(), number))
        return false;
    // The key form followed by an empty display text is the value's body form.
    unsigned char form[COxrValue::RealSize + 1] = {};
    std::memcpy(form, rec.data() + 2, static_cast<size_t>(size));
    COxrValue value(column.Type);
    value.FromMem(form);
    out = value.ToDisp();
    return true;
}

void COxRecord::StrIncrement(AnsiString& text) {
    if (text.IsEmpty()) {
        text = "000";
        return;
    }
    AnsiString result = text;
    const char* bytes = text.c_str();
    for (int i = text.Length() - 1; i >= 0; --i) {
        if (IsLeadByte(static_cast<unsigned char>(bytes[i])) || IsTrailByteAt(bytes, text.Length(), i))
            continue;  // double-byte characters stay as they are
        char& c = result[i + 1];
        if ((c >= '0' && c <= '8') || (c >= 'A' && c <= 'Y') || (c >= 'a' && c <= 'y')) {
            ++c;
            text = result;
            return;
        }
        if (c == '9')
            c = '0';
        else if (c == 'Z')
            c = 'A';
        else if (c == 'z')
            c = 'a';
    }
    // The carry ran past the first byte: the text as it was, with a new numbering part.
    text += "-000";
}

void COxRecord::NumIncrement(AnsiString& text) {
    double v = 0;
    if (std::sscanf(text.c_str(), "%lf", &v) == 1)
        text = FloatToStr(v + 1.0);
    else
        text = "ERROR";
}

AnsiString COxRecord::NextIdNumber(int position) {
    COxrColInfo* column = columns_->Get(position);
    AnsiString text;
    if (column->Type == OxrTypeString || column->Type == OxrTypeKeyword) {
        if (!GetHighestStr(position, *column, text)) text = AnsiString();
        StrIncrement(text);
    } else if (GetHighestNum(position, *column, text)) {
        NumIncrement(text);
    } else {
        text = "1";
    }
    return text;
}

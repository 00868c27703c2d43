// COxrCondControl: ranges of one column's condition, their engine keys, and the walk of the column's index
// over them.
#include "recfile/conditions/OxrCondControl.h"

#include <algorithm>
#include <cstring>

#include "recfile/engine/Orvex.h"
#include "recfile/engine/OxErrors.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/KeywordCmp.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"

namespace {
// Bytes of the record id (or string id) that end every index key of a value.
constexpr int kIdBytes = 4;
// Column number widths in keys.
constexpr int kColBytes110 = 2;
constexpr int kColBytesOld = 4;
// Full-text bounds hold at most the stored length of a dictionary text.
constexpr int kFullTextMax = oxr::kDictStoredMax;
// NextEnumPat works on prefixes of up to this many text bytes.
constexpr int kEnumPatMax = 13;
}  // namespace

bool COxrReadFault::Note(COrvex& file) {
    int flag = file.GetERflg();
    int err = file.GetOXerr();
    if (flag == 0 && err == 0) return false;  // a call that fails without a code: no such index or file
    if (flag == OX_FLAG_ENGINE &&
        (err == OXE_NOT_FOUND || err == OXE_NO_GREATER || err == OXE_NO_SMALLER || err == OXE_NO_CURRENT))
        return false;
    Err = err;
    Flag = flag;
    return true;
}

COxrCondControl::COxrCondControl() { ranges_.Init(); }

bool COxrCondControl::IsText() const {
    return column_ && OxrIsTextType(column_->Type);
}

bool COxrCondControl::IsRecIdColumn() const { return column_ && column_->IdxNo == oxr::kIdxBody; }

bool COxrCondControl::IsV110() const { return oxr::IsV110(version_); }

int COxrCondControl::IndexNumber() const { return column_ ? column_->IdxNo : 0; }

int COxrCondControl::CompareLength() const {
    if (IsRecIdColumn()) return kIdBytes;
    // Version 110 dictionaries compare column number and text prefix; the older layout's whole key.
    if (IsText() && !IsV110()) return column_->KeyLen;
    return column_->KeyLen - kIdBytes;
}

void COxrCondControl::Set(int colNo, COxrColInfo* column, int code, const AnsiString& text) {
    Set(colNo, column, std::vector<int>{code}, std::vector<AnsiString>{text});
}

void COxrCondControl::Set(int colNo, COxrColInfo* column, const std::vector<int>& codes,
                          const std::vector<AnsiString>& texts) {
    codes_.clear();
    quickText_ = nullptr;
    values_.ClearObj();
    ranges_.Init();
    colNo_ = colNo;
    column_ = column;
    if (column) {
        const bool numeric = OxrIsNumericType(column->Type);
        for (size_t i = 0; i < codes.size(); ++i) {
            auto* v = new COxrValue(column->Type);
            v->FromDisp(column->Type, i < texts.size() ? texts[i] : AnsiString());
            codes_.push_back(codes[i]);
            values_.Add(v);
            int code = codes[i];
            if (numeric) {
                if (code == oxr::OpLike || code == oxr::OpNotLike)
                    code = oxr::OpRej;
                else if (code != oxr::OpEql && code != oxr::OpNotEql && code != oxr::OpAll && v->IsNaN())
                    code = oxr::OpRej;
            }
            ranges_.Merge(code, *v);
        }
    }
    PrepareQuickCheck();
    Rewind();
}

bool COxrCondControl::RebindEql(const AnsiString& text) {
    // Set makes of one EQL comparison one range from the value to itself, both borders inclusive.
    COxrValue* value = values_.Get(0);
    COxrRange* range = ranges_.Get(0);
    if (!column_ || codes_.size() != 1 || codes_[0] != oxr::OpEql || values_.Count() != 1 || !value ||
        ranges_.Count() != 1 || !range->Low.IsValue() || !range->High.IsValue() || !range->Low.Inclusive ||
        !range->High.Inclusive)
        return false;
    value->FromDisp(column_->Type, text);
    range->Low.Val = *value;
    range->High.Val = *value;
    PrepareQuickCheck();
    Rewind();
    return true;
}

void COxrCondControl::PrepareQuickCheck() {
    allOnly_ = column_ && !codes_.empty();
    for (int code : codes_) allOnly_ = allOnly_ && code == oxr::OpAll;
    quickBounds_.clear();
    quick_ = column_ && (column_->Type == OxrTypeInt || column_->Type == OxrTypeUnsigned) && !codes_.empty();
    for (size_t i = 0; quick_ && i < codes_.size(); ++i) {
        const COxrValue* b = values_.Get(static_cast<int>(i));
        switch (codes_[i]) {
        case oxr::OpLes:
        case oxr::OpLesEql:
        case oxr::OpGrtEql:
        case oxr::OpGrt:
        case oxr::OpEql:
        case oxr::OpNotEql:
        case oxr::OpAll: break;
        default: quick_ = false; break;
        }
        quick_ = quick_ && b && b->GetType() == column_->Type && b->GetSize() == COxrValue::IntSize && !b->IsNaN();
        quickBounds_.push_back(quick_ ? oxrbe::Get32(b->GetData()) : 0);
    }
    const COxrValue* bound = values_.Get(0);
    bool text = column_ && OxrIsTextType(column_->Type) && codes_.size() == 1 && codes_[0] == oxr::OpEql && bound &&
                bound->GetType() == column_->Type && bound->GetSize() > 0;
    if (text && column_->Type == OxrTypeKeyword) {
        const char* bytes = reinterpret_cast<const char*>(bound->GetData());
        text = !IsKeywordBlank(bytes[0]) && !std::memchr(bytes, ',', static_cast<size_t>(bound->GetSize()));
    }
    quickText_ = text ? bound : nullptr;
}

// Two readable 4-byte numbers of one type compare as CompareBytes compares them: as big-endian unsigned
// numbers (ints are stored with their sign bit flipped); none is empty, so NumberCanMatch holds.
bool COxrCondControl::QuickCheck(uint32_t a) const {
    for (size_t i = 0; i < codes_.size(); ++i) {
        const uint32_t b = quickBounds_[i];
        bool ok = true;
        switch (codes_[i]) {
        case oxr::OpLes: ok = a < b; break;
        case oxr::OpLesEql: ok = a <= b; break;
        case oxr::OpGrtEql: ok = a >= b; break;
        case oxr::OpGrt: ok = a > b; break;
        case oxr::OpEql: ok = a == b; break;
        case oxr::OpNotEql: ok = a != b; break;
        default: break;  // ALL
        }
        if (!ok) return false;
    }
    return true;
}

void COxrCondControl::Rewind() {
    scan_.cur = 0;
    scan_.prepared = -1;
    scan_.rangeReads = 0;
    scan_.totalReads = 0;
    saved_ = scan_;
    fault_.Clear();
}

void COxrCondControl::StatSave() { saved_ = scan_; }

void COxrCondControl::StatRestore() { scan_ = saved_; }

// Comparisons on numbers that the index walk can never satisfy, so that a record's acceptance does not
// depend on whether its column drove the search: an empty (unreadable) number is not ordered against
// anything and differs from no number, an unreadable bound orders nothing, and numbers never match LIKE.
bool COxrCondControl::NumberCanMatch(int code, const COxrValue& value, const COxrValue& bound) {
    switch (code) {
    case oxr::OpLes:
    case oxr::OpLesEql:
    case oxr::OpGrtEql:
    case oxr::OpGrt:
        return !value.IsNaN() && !bound.IsNaN();
    case oxr::OpNotEql:
        return !value.IsNaN();
    case oxr::OpLike:
    case oxr::OpNotLike:
        return false;
    default:
        return true;
    }
}

bool COxrCondControl::CheckValue(const COxrValue* v) const {
    // A record found through an equality's index entries mostly holds the bound's very bytes.
    if (v && SameAsTextBound(*v)) return true;
    if (quick_ && v && v->GetType() == column_->Type && v->GetSize() == COxrValue::IntSize) {
        const uint32_t a = oxrbe::Get32(v->GetData());
        if (a != 0xFFFFFFFFu) return QuickCheck(a);
    }
    const bool numeric = column_ && OxrIsNumericType(column_->Type);
    for (size_t i = 0; i < codes_.size(); ++i) {
        const COxrValue* bound = values_.Get(static_cast<int>(i));
        // ALL holds for any value there is.
        if (codes_[i] == oxr::OpAll) {
            if (!v || !bound) return false;
            continue;
        }
        if (numeric && v && bound && !NumberCanMatch(codes_[i], *v, *bound)) return false;
        if (!COxRecord::CompColmSt(v, codes_[i], bound, false)) return false;
    }
    return true;
}

int COxrCondControl::GetCount() const {
    if (!IsText()) return 1;
    // The reference count follows the key (version 110) or the string id (older layout).
    int at = IsV110() ? column_->KeyLen : column_->KeyLen + kIdBytes;
    if (at + 4 > recLen_) return 0;
    return static_cast<int>(oxrbe::Get32(rec_.data() + at));
}

void COxrCondControl::BorderKey(COxrBuffer& key, const COxrBorderPt& border, int n, int colBytes) const {
    key.Clear();
    if (colBytes == kColBytes110)
        key.Add(static_cast<unsigned short>(colNo_));
    else
        key.Add(static_cast<unsigned int>(colNo_));
    if (border.IsValue()) key.Add(border.Val.GetData(), border.Val.GetSize());
    if (key.Length() < n)
        key.Fill(border.Kind == COxrBorderPt::PlusInf ? 0xFF : 0x00, n - key.Length());
    else
        key.SetLength(n);
}

void COxrCondControl::FullTextBound(const COxrBorderPt& border, int mode, int inclMode, int& outMode,
                                    std::string& out) {
    outMode = 0;
    out.clear();
    if (!border.IsValue()) return;
    AnsiString text = border.Val.GetString();
    outMode = mode;
    out = text.str();
    if (static_cast<int>(out.size()) > kFullTextMax) {
        // Cut as the dictionary stores it: 200 bytes, 201 when byte 200 would split a character.
        int n = oxr::DictStoredLength(reinterpret_cast<const unsigned char*>(out.data()), static_cast<int>(out.size()));
        out.resize(static_cast<size_t>(n));
        outMode = inclMode;
    }
}

void COxrCondControl::PrepareKeyBuffer(int index) {
    Scan& s = scan_;
    const COxrRange& r = *ranges_.Get(index);
    s.desc = false;
    s.rangeReads = 0;
    s.prepared = index;
    s.lowFullMode = s.highFullMode = 0;
    s.lowFull.clear();
    s.highFull.clear();

    if (IsRecIdColumn()) {
        auto idKey = [](COxrBuffer& key, const COxrBorderPt& b) {
            key.Clear();
            if (b.IsValue()) {
                unsigned char bytes[kIdBytes] = {0, 0, 0, 0};
                std::memcpy(bytes, b.Val.GetData(), static_cast<size_t>(std::min(kIdBytes, b.Val.GetSize())));
                key.Add(bytes, kIdBytes);
            } else {
                key.Fill(b.Kind == COxrBorderPt::PlusInf ? 0xFF : 0x00, kIdBytes);
            }
        };
        idKey(s.lowKey, r.Low);
        idKey(s.highKey, r.High);
        s.lowMode = r.Low.Inclusive ? ModeLowIncl : ModeLowExcl;
        s.highMode = r.High.Inclusive ? ModeHighIncl : ModeHighExcl;
        s.curKey = s.lowKey;
        return;
    }

    if (!IsV110()) {
        // Older layout: whole-length keys, ascending scans.
        const int n = column_->KeyLen;
        BorderKey(s.lowKey, r.Low, n, kColBytesOld);
        BorderKey(s.highKey, r.High, n, kColBytesOld);
        s.lowMode = r.Low.Inclusive ? ModeLowIncl : ModeLowExcl;
        s.highMode = r.High.Inclusive ? ModeHighIncl : ModeHighExcl;
        if (IsText()) {
            if (s.lowKey.Data()[n - 1] != 0) s.lowMode = ModeLowIncl;
            if (s.highKey.Data()[n - 1] != 0) s.highMode = ModeHighIncl;
        }
        s.curKey = s.lowKey;
        return;
    }

    // Version 110: n bytes of column number and value (text prefix), then the 4-byte id.
    const int n = column_->KeyLen - kIdBytes;
    s.desc = r.Low.Kind == COxrBorderPt::MinusInf && r.High.IsValue();
    BorderKey(s.lowKey, r.Low, n, kColBytes110);
    BorderKey(s.highKey, r.High, n, kColBytes110);
    s.lowMode = !r.Low.IsValue() || r.Low.Inclusive ? ModeLowIncl : ModeLowExcl;
    s.highMode = !r.High.IsValue() || r.High.Inclusive ? ModeHighIncl : ModeHighExcl;
    if (IsText()) {
        FullTextBound(r.Low, s.lowMode, ModeLowIncl, s.lowFullMode, s.lowFull);
        FullTextBound(r.High, s.highMode, ModeHighIncl, s.highFullMode, s.highFull);
        // A text that fills the key prefix does not end in it: the key comparison must include it.
        if (s.lowKey.Data()[n - 1] != 0) s.lowMode = ModeLowIncl;
        if (s.highKey.Data()[n - 1] != 0) s.highMode = ModeHighIncl;
    } else {
        if (r.High.Kind == COxrBorderPt::PlusInf && r.Low.Kind != COxrBorderPt::MinusInf) {
            // An open upper range stops before the error marker (all 0xFF) that empty numbers hold; the
            // whole range (ALL) takes every record, the empty ones too.
            s.highKey.Data()[n - 1] = 0xFE;
        }
        if (column_->Type == OxrTypeReal) {
            // Reals compare by their texts, which may differ beyond the nine digits of the key form: an
            // exclusive border must not pass over the other values of the same key.
            s.lowMode = ModeLowIncl;
            s.highMode = ModeHighIncl;
        }
    }
    const bool numeric = !IsText();
    if (!s.desc) {
        s.curKey = s.lowKey;
        s.curKey.Fill(s.lowMode == ModeLowExcl && numeric ? 0xFF : 0x00, kIdBytes);
    } else {
        s.curKey = s.highKey;
        s.curKey.Fill(s.highMode == ModeHighIncl ? 0xFF : 0x00, kIdBytes);
    }
}

int COxrCondControl::get_from_index(COrvex& file) {
    Scan& s = scan_;
    const bool first = s.rangeReads == 0;
    // A read the gap answers needs no index of the file.
    const bool fromGap = gap_ && !s.desc && s.curKey.Length() >= gap_->KeyLen &&
                         gap_->Answers(IndexNumber(), s.curKey.Data(), first && s.lowMode == ModeLowIncl);
    if (!fromGap && !file.SetIdx(IndexNumber())) return fault_.Note(file) ? -1 : 0;
    ++s.rangeReads;
    ++s.totalReads;
    const unsigned char* key = s.curKey.Data();
    bool ok;
    if (!s.desc) {
        // Upward walks read a data block at a time.
        const unsigned char* rec = nullptr;
        int len = 0;
        const bool orEqual = first && s.lowMode == ModeLowIncl;
        int r;
        if (fromGap) {
            // A cursor of the stream already found the entry this read would find (the first of the next
            // value, after the last record of this one).
            rec = gap_->Past;
            len = gap_->PastLen;
            r = 1;
        } else {
            r = file.RunGrt(IndexNumber(), key, orEqual, rec, len);
        }
        if (r < 0) return fault_.Note(file) ? -1 : 0;
        if (r == 0) return 0;
        // The record-id index: keys only, the record id is the whole key.
        recLen_ = IsRecIdColumn() ? kIdBytes : len;
        if (rec_.size() < static_cast<size_t>(recLen_) + 1) rec_.resize(static_cast<size_t>(recLen_) + 1);
        oxrbe::CopyKey(rec_.data(), rec, recLen_);
        if (!IsRecIdColumn() && len < column_->KeyLen) return 0;  // a record shorter than its key: nothing more to read
        ok = true;
    } else if (IsRecIdColumn()) {
        rec_.resize(kIdBytes);
        ok = first && s.highMode == ModeHighIncl ? file.GetLteKey(key, rec_.data()) : file.GetLssKey(key, rec_.data());
        recLen_ = kIdBytes;
    } else {
        size_t need = static_cast<size_t>(std::max(file.GetMaxLen(), column_->KeyLen)) + 1;
        if (rec_.size() < need) rec_.resize(need);
        int len = 0;
        ok = first && s.highMode == ModeHighIncl ? file.GainLteRec(len, key, rec_.data())
                                                 : file.GainLssRec(len, key, rec_.data());
        recLen_ = ok ? len : 0;
        if (ok && len < column_->KeyLen) return 0;  // a record shorter than its key: nothing more to read
    }
    if (!ok) return fault_.Note(file) ? -1 : 0;

    const int cmpLen = CompareLength();
    if (!s.desc) {
        int c = oxrbe::KeyCmp(rec_.data(), s.highKey.Data(), cmpLen);
        if (s.highMode == ModeHighIncl ? c > 0 : c >= 0) return 0;
    } else {
        int c = oxrbe::KeyCmp(rec_.data(), s.lowKey.Data(), cmpLen);
        if (s.lowMode == ModeLowIncl ? c < 0 : c <= 0) return 0;
    }
    // The record read becomes the key of the next read.
    s.curKey.Clear();
    s.curKey.Add(rec_.data(), recLen_);
    return 1;
}

int COxrCondControl::get_strid_v100(COrvex& file, COxrBuffer& out) {
    for (;;) {
        int r = get_from_index(file);
        if (r <= 0) return r;
        // The string id is the data after the key.
        if (recLen_ < column_->KeyLen + kIdBytes) continue;
        curStrId_ = oxrbe::Get32(rec_.data() + column_->KeyLen);
        out.Add(rec_.data() + column_->KeyLen, kIdBytes);
        return 1;
    }
}

int COxrCondControl::get_strid(COrvex& file, COxrBuffer& out) {
    if (!IsV110()) return get_strid_v100(file, out);
    const Scan& s = scan_;
    for (;;) {
        int r = get_from_index(file);
        if (r <= 0) return r;
        if (recLen_ < oxr::kDictTextPos) continue;
        // The stored text, terminated (a text cut at 200 bytes is stored without its NUL).
        int stored = std::min<int>(rec_[oxr::kDictStoredLenPos], recLen_ - oxr::kDictTextPos);
        rec_[static_cast<size_t>(oxr::kDictTextPos + stored)] = 0;
        const char* text = reinterpret_cast<const char*>(rec_.data() + oxr::kDictTextPos);
        if (s.lowFullMode) {
            int c = std::strcmp(text, s.lowFull.c_str());
            if (s.lowFullMode == ModeLowExcl ? c <= 0 : c < 0) continue;
        }
        if (s.highFullMode) {
            int c = std::strcmp(text, s.highFull.c_str());
            if (s.highFullMode == ModeHighExcl ? c >= 0 : c > 0) continue;
        }
        curStrId_ = oxrbe::Get32(rec_.data() + oxr::kDictSidPos);
        out.Add(rec_.data() + oxr::kDictSidPos, kIdBytes);
        return 1;
    }
}

int COxrCondControl::GetIdSub(COrvex& file, COxrBuffer& out) {
    if (IsText()) return get_strid(file, out);
    int r = get_from_index(file);
    if (r <= 0) return r;
    if (IsRecIdColumn()) {
        out.Add(rec_.data(), kIdBytes);
        return 1;
    }
    const int n = column_->KeyLen - kIdBytes;
    out.Add(rec_.data(), n);
    // Skip the other records of the same value.
    std::memset(scan_.curKey.Data() + n, scan_.desc ? 0x00 : 0xFF, kIdBytes);
    return 1;
}

bool COxrCondControl::GetId(COrvex& file, COxrBuffer& out) {
    fault_.Clear();
    if (!column_) return false;
    while (scan_.cur < ranges_.Count()) {
        if (scan_.prepared != scan_.cur) PrepareKeyBuffer(scan_.cur);
        int r = GetIdSub(file, out);
        if (r > 0) return true;
        if (r < 0) return false;  // the file failed: the walk stops, the fault is kept
        ++scan_.cur;
    }
    return false;
}

void COxrCondControl::NextEnumPat(int n) {
    if (!column_ || IsRecIdColumn()) return;
    COxrBuffer& key = scan_.curKey;
    const int keyLen = column_->KeyLen;
    if (key.Length() < keyLen) return;
    if (IsText()) {
        if (n < 1 || n > kEnumPatMax) return;
        const char* text = reinterpret_cast<const char*>(key.Data() + kColBytes110);
        if (COxrValue::MultiByteType(text, n - 1) == 1) ++n;
        if (n > kEnumPatMax) return;
        // A descending walk reads below its key: the group is passed over from its low end.
        std::memset(key.Data() + kColBytes110 + n, scan_.desc ? 0x00 : 0xFF,
                    static_cast<size_t>(keyLen - kColBytes110 - n));
    } else {
        std::memset(key.Data() + keyLen - kIdBytes, scan_.desc ? 0x00 : 0xFF, kIdBytes);
    }
}

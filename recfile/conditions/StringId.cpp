// CStringId and CStringIdList: the streams of a condition module, their prefetch, the prefixes they serve
// (from the index or through the pair index) and the odometer over the enabled streams.
#include "recfile/conditions/StringId.h"

#include <cstring>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/ErrorReport.h"

namespace {
constexpr int kStringIdBytes = 4;
// Pair keys: pattern A (8), pattern B (8), record id (4); a pair-driven stream matches pattern A and the
// column number of pattern B.
constexpr int kPairPatternLen = oxr::kPatternLen + 2;
constexpr int kPairIdAt = 2 * oxr::kPatternLen;
// Where a pair key holds the string id (texts) or the value key (numbers) of pattern B.
constexpr int kPairSidAt = oxr::kPatternLen + 2;
// A number's value key takes in the column number, so it begins at pattern B itself; a string id
// begins two bytes later, after that number.
constexpr int kPairValueAt = oxr::kPatternLen;

bool IsRecIdName(const COxrColInfo* column) { return column && column->Name == oxr::kRecIdColumn; }
}  // namespace

CStringId::CStringId(int colPos, COxrColInfo* column, int version) : column_(column), colPos_(colPos) {
    control_.SetVersion(version);
    const bool text = IsText();
    // A prefix is the index key without its trailing four-byte record id, so a 12-byte key leaves
    // 8. On the body index the next line adds the four bytes back, since there the record id is
    // itself the prefix.
    width_ = text ? kStringIdBytes : column->KeyLen - kStringIdBytes;
    if (!text && column->IdxNo == oxr::kIdxBody) width_ += kStringIdBytes;
}

bool CStringId::IsIndexed() const { return (column_->Flags & oxr::kFlagNoIndex) == 0; }

bool CStringId::IsText() const { return OxrIsTextType(column_->Type); }

int CStringId::SeekIndex() const { return IsText() ? oxr::kIdxOccur : column_->IdxNo; }

// A pair fault hides the controller's, so GetId and Reset clear it before a new read can be
// judged.
const COxrReadFault& CStringId::GetFault() const { return pairFault_.Failed() ? pairFault_ : control_.GetFault(); }

void CStringId::AddCond(int code, const AnsiString& text) {
    if (IsRecIdName(column_)) {
        for (int i = 1; i <= text.Length(); ++i) {
            char c = text[i];
            if (!((c >= '0' && c <= '9') || c == '+')) {
                code = oxr::OpRej;
                break;
            }
        }
    }
    codes_.push_back(code);
    texts_.push_back(text);
}

void CStringId::SetCond(int code, const AnsiString& text) {
    codes_.clear();
    texts_.clear();
    AddCond(code, text);
}

void CStringId::AddCondEnd() {
    control_.Set(colPos_, column_, codes_, texts_);
    // Read after Set, which gives the controller the ranges being measured. Codes() is empty from
    // here on.
    rangeWidth_ = control_.GetRangeWidth();
    codes_.clear();
    texts_.clear();
}

bool CStringId::RebindEql(int code, const AnsiString& text) {
    if (code != oxr::OpEql || !codes_.empty() || IsRecIdName(column_) || !control_.RebindEql(text)) return false;
    rangeWidth_ = control_.GetRangeWidth();
    return true;
}

bool CStringId::DropAllCodes() {
    // Walking backwards keeps the lower positions valid while both parallel lists lose the same
    // entry.
    for (size_t i = codes_.size(); i-- > 0;) {
        if (codes_[i] == oxr::OpAll) {
            codes_.erase(codes_.begin() + static_cast<long>(i));
            texts_.erase(texts_.begin() + static_cast<long>(i));
        }
    }
    return !codes_.empty();
}

void CStringId::Reset() {
    control_.Rewind();
    prefetch_.Clear();
    readPos_ = 0;
    requested_ = obtained_ = 0;
    estimate_ = 0;
    pairFault_.Clear();
}

void CStringId::Rewind() {
    control_.StatRestore();
    // For a pair-driven stream, position 0 also makes GetPairId rebuild its pattern from the
    // partner's new prefix.
    readPos_ = 0;
}

void CStringId::Prefetch(COrvex& file, int n) {
    if (PairPartner || !IsIndexed()) {
        // Zero requested marks the stream as unsampled: neither IsKnown nor IsOpen holds, and
        // StringIdOrder puts it behind the sampled ones.
        requested_ = obtained_ = 0;
        estimate_ = 0;
        return;
    }
    int got = 0;
    while (got < n && control_.GetId(file, prefetch_)) {
        estimate_ += control_.GetCount();
        ++got;
    }
    // The saved position lies just after the last buffered prefix, so a pass that has served the
    // buffer continues in the controller without gap or repeat.
    if (got > 0) control_.StatSave();
    obtained_ += got;
    // Counting the full n is what reveals a short sample: requests of 5 and 50 that yield 5 and 25
    // leave 30 of 55, so IsKnown holds. A failed read also comes back short, so callers must look
    // at GetFault before trusting the count.
    requested_ += n;
}

bool CStringId::GetId(COrvex& file) {
    pairFault_.Clear();
    if (PairPartner) return GetPairId(file);
    if (readPos_ < obtained_) {
        current_.Clear();
        // Prefixes have a fixed width and no separators: with width 4, the prefix at position 3
        // starts at byte 12.
        current_.Add(prefetch_.Data() + readPos_ * width_, width_);
        ++readPos_;
        return true;
    }
    if (IsKnown()) return false;
    current_.Clear();
    return control_.GetId(file, current_);
}

bool CStringId::GetPairId(COrvex& file) {
    // Here readPos_ is a flag rather than a count: 0 starts a pass, 1 continues from the key left
    // in pairProbe_.
    if (readPos_ == 0) {
        // Pattern A is the partner's value (its column number first when its prefix is a bare string id),
        // followed by this column's number: the start of pattern B.
        const COxrBuffer& p = PairPartner->CurrentPrefix();
        pairPattern_.Clear();
        if (PairPartner->Width() == kStringIdBytes) pairPattern_.Add(static_cast<unsigned short>(PairPartner->ColPos()));
        pairPattern_.Add(p.Data(), p.Length());
        if (pairPattern_.Length() < oxr::kPatternLen)
            pairPattern_.Fill(0, oxr::kPatternLen - pairPattern_.Length());
        else
            pairPattern_.SetLength(oxr::kPatternLen);
        pairPattern_.Add(static_cast<unsigned short>(colPos_));
        pairProbe_ = pairPattern_;
        pairProbe_.Fill(0, oxr::kPairKeyLen - pairProbe_.Length());
        readPos_ = 1;
    } else {
        // The highest record id makes the strictly-greater search pass over every other record of
        // the same value, so each value is yielded once per pass.
        std::memset(pairProbe_.Data() + kPairIdAt, 0xFF, kStringIdBytes);
    }
    const unsigned char* key = nullptr;
    int len = 0;
    const int r = file.RunGrt(oxr::kIdxPair, pairProbe_.Data(), false, key, len);
    if (r < 0) pairFault_.Note(file);
    if (r <= 0 || len < oxr::kPairKeyLen) return false;
    // Keys are sorted, so the first one outside the ten pattern bytes ends the partner's group.
    if (std::memcmp(key, pairPattern_.Data(), kPairPatternLen) != 0) return false;
    // The key lies in a run that a later read may replace; the copy is where the next search
    // starts.
    std::memcpy(pairProbe_.Data(), key, oxr::kPairKeyLen);
    current_.Clear();
    if (IsText())
        current_.Add(key + kPairSidAt, kStringIdBytes);
    else
        current_.Add(key + kPairValueAt, width_);
    return true;
}

bool CStringId::SkipEnumId(int maxLen) {
    // While buffered prefixes remain, the controller already stands beyond them, and moving it
    // would lose values not yet enumerated.
    if (PairPartner || readPos_ < obtained_ || IsKnown()) return false;
    control_.NextEnumPat(maxLen);
    return true;
}

// ---- CStringIdList

void CStringIdList::ClearItems() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    // The qualified call is needed: the overridden Clear() calls ClearItems and would recurse.
    TList::Clear();
}

void CStringIdList::Delete(int index) {
    delete Get(index);
    TList::Delete(index);
}

void CStringIdList::AddCond(int colPos, COxrColInfo* column, int code, const AnsiString& text) {
    CStringId* stream = nullptr;
    if (column->Type != OxrTypeKeyword) {
        for (int i = Count() - 1; i >= 0 && !stream; --i)
            if (Get(i)->ColPos() == colPos) stream = Get(i);
    }
    if (!stream) {
        stream = new CStringId(colPos, column, version_);
        Add(stream);
    }
    stream->AddCond(code, text);
    cursor_ = -1;
}

// Expects the enumeration stream to be marked already and the comparisons to be complete: a stream
// closed earlier has empty lists and would count as left empty. With A = 5 and B = ALL, both
// indexed, B's stream is deleted; with ALL alone, everything stays.
void CStringIdList::AddCondEnd() {
    auto drivenByIndex = [](const CStringId* s) { return s->IsIndexed() && !s->EnumFlag; };
    bool real = false;
    for (int i = 0; i < Count() && !real; ++i) {
        const CStringId* s = Get(i);
        if (!drivenByIndex(s)) continue;
        for (int code : s->Codes())
            if (code != oxr::OpAll) real = true;
    }
    if (real) {
        for (int i = Count() - 1; i >= 0; --i)
            if (drivenByIndex(Get(i)) && !Get(i)->DropAllCodes()) Delete(i);
    }
    for (int i = 0; i < Count(); ++i) Get(i)->AddCondEnd();
    cursor_ = 0;
}

void CStringIdList::SetEnumCol(int position, COxrColInfo* column) {
    CStringId* stream = nullptr;
    for (int i = 0; i < Count() && !stream; ++i)
        if (Get(i)->ColPos() == position) stream = Get(i);
    if (!stream) {
        AddCond(position, column, oxr::OpAll, AnsiString());
        // No stream held the column, so AddCond has appended the new one at the end.
        stream = Get(Count() - 1);
    }
    for (int i = 0; i < Count(); ++i) Get(i)->EnumFlag = false;
    stream->EnumFlag = true;
}

CStringId* CStringIdList::GetEnumStream() const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->EnumFlag) return Get(i);
    return nullptr;
}

int CStringIdList::NextEnabled(int from) const {
    for (int i = from + 1; i < Count(); ++i)
        if (Get(i)->Enabled) return i;
    return -1;
}

int CStringIdList::PrevEnabled(int from) const {
    for (int i = from - 1; i >= 0; --i)
        if (Get(i)->Enabled) return i;
    return -1;
}

// With prefixes a, b in the first stream and x, y in the second, successive calls give ax, ay, bx,
// by. The cursor rests on the last enabled stream after a success; an exhausted stream hands over
// to the one before it, whose next prefix restarts those behind.
bool CStringIdList::GetIds(COrvex& file) {
    fault_.Clear();
    if (cursor_ < 0) cursor_ = 0;
    for (;;) {
        while (cursor_ < Count() && !Get(cursor_)->Enabled) ++cursor_;
        if (cursor_ >= Count()) return false;
        CStringId* s = Get(cursor_);
        if (s->GetId(file)) {
            int next = NextEnabled(cursor_);
            if (next < 0) return true;
            cursor_ = next;
            Get(next)->Rewind();
            continue;
        }
        // A failure must not pass for exhaustion: stepping back would silently skip the remaining
        // combinations.
        if (s->GetFault().Failed()) {
            fault_ = s->GetFault();
            return false;
        }
        int prev = PrevEnabled(cursor_);
        if (prev < 0) return false;
        cursor_ = prev;
    }
}

void CStringIdList::Dump() const {
    for (int i = 0; i < Count(); ++i) {
        const CStringId* s = Get(i);
        // NumRecid sums the counts of the prefixes sampled by Prefetch; those GetId reads later
        // from the controller are not included.
        PrintLog("CStringIdList::Dump(): [%d] カラム=%s, NumPrefetch=%d, NumRecid=%lld, Enabled=%s", i,
                 s->Column()->Name.c_str(), s->Obtained(), static_cast<long long>(s->Estimate()),
                 s->Enabled ? "TRUE" : "FALSE");
    }
}

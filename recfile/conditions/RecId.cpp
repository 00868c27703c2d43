// CRecId and CRecIdList: cursors over the record ids under the streams' key prefixes.
#include "recfile/conditions/RecId.h"

#include <cstring>
#include <vector>

#include "recfile/engine/Orvex.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/conditions/StringId.h"

namespace {
constexpr int kRecIdBytes = 4;
}

// Copies the stream's current prefix into the cursor's own key and appends record id 0, so the
// walk starts below every id above 0. It must be called again once the stream's prefix changes.
void CRecId::SetStream(CStringId* stream) {
    stream_ = stream;
    column_ = stream->Column();
    seekIdx_ = stream->SeekIndex();
    const COxrBuffer& prefix = stream->CurrentPrefix();
    width_ = prefix.Length();
    key_.Clear();
    key_.Add(prefix.Data(), width_);
    idAt_ = width_;
    key_.Fill(0, kRecIdBytes);
    fault_.Clear();
}

void CRecId::SetRecId(uint32_t id) { oxrbe::Put32(key_.Data() + idAt_, id); }

uint32_t CRecId::GetRecId() const { return oxrbe::Get32(key_.Data() + idAt_); }

// Compares instead of subtracting, because the difference of two unsigned ids can wrap.
int CRecId::Compare(const CRecId& other) const {
    uint32_t a = GetRecId(), b = other.GetRecId();
    return a < b ? -1 : a > b ? 1 : 0;
}

bool CRecId::GetGrt(COrvex& file) { return Move(file, false, nullptr); }

bool CRecId::GetGte(COrvex& file) { return Move(file, true, nullptr); }

bool CRecId::GetGrt(COrvex& file, COxrIndexGap& gap) { return Move(file, false, &gap); }

// Returns 1 when moved to the gap's entry, 0 when no id is left under the prefix, and -1 when the
// gap cannot tell and the file must be read.
int CRecId::GetGrtFrom(const COxrIndexGap& gap) {
    if (seekIdx_ == oxr::kIdxBody) return -1;
    const int keyLen = idAt_ + kRecIdBytes;
    // Answers compares the gap's own KeyLen bytes, so a different length would compare the wrong
    // part of this key.
    if (gap.KeyLen != keyLen || !gap.Answers(seekIdx_, key_.Data(), false)) return -1;
    fault_.Clear();
    if (gap.PastLen < keyLen || oxrbe::KeyCmp(gap.Past, key_.Data(), width_) != 0) return 0;
    oxrbe::CopyKey(key_.Data(), gap.Past, keyLen);
    return 1;
}

// The key changes only on success; after false, fault_ separates a failure from the end.
bool CRecId::Move(COrvex& file, bool orEqual, COxrIndexGap* gap) {
    fault_.Clear();
    if (seekIdx_ == oxr::kIdxBody) {
        // The record-id column: the prefix is the one record id there is.
        uint32_t only = oxrbe::Get32(key_.Data());
        uint32_t cur = GetRecId();
        // With prefix id 7 and current id 0, GetGrt moves to 7; a second GetGrt finds 7 <= 7 and
        // ends.
        if (orEqual ? only < cur : only <= cur) return false;
        SetRecId(only);
        return true;
    }
    const int keyLen = idAt_ + kRecIdBytes;
    const unsigned char* rec = nullptr;
    int len = 0;
    const int r = file.RunGrt(seekIdx_, key_.Data(), orEqual, rec, len);
    if (r < 0) fault_.Note(file);
    if (r <= 0 || len < keyLen) return false;
    if (oxrbe::KeyCmp(rec, key_.Data(), width_) != 0) {
        // The entry lies beyond this prefix, so it also answers later reads whose keys fall before
        // it.
        if (gap) gap->Note(seekIdx_, key_.Data(), orEqual, keyLen, rec, len);
        return false;
    }
    oxrbe::CopyKey(key_.Data(), rec, keyLen);
    return true;
}

void CRecIdList::ClearItems() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

// Cursor i belongs to stream i. The list only grows here, and a disabled stream's cursor keeps its
// earlier state.
void CRecIdList::SetStrIds(const CStringIdList& streams) {
    while (Count() < streams.Count()) Add(new CRecId);
    for (int i = 0; i < streams.Count(); ++i)
        if (streams.Get(i)->Enabled) Get(i)->SetStream(streams.Get(i));
}

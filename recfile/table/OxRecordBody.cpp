// COxRecord: record bodies. A body is built from the values, compressed above OxrNoCompressSize bytes,
// scrambled by the seed and option of the file's own header, and stored as one record of index 2 plus
// continuation records when it is longer than one record may be. Reading reverses each step and refuses a
// body that is incomplete or damaged, so scans skip it.
#include <algorithm>
#include <cstring>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrBodyCodec.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "recfile/engine/Tunables.h"

namespace {

void AddBodyForm(COxrBuffer& buffer, const COxrValue& v) {
    switch (v.GetType()) {
    case OxrTypeReal: {
        buffer.Add(v.GetData(), v.GetSize());
        AnsiString text = v.HasDispText() ? v.ToDisp() : AnsiString();
        buffer.Add(text.c_str(), text.Length() + 1);
        break;
    }
    case OxrTypeString:
    case OxrTypeKeyword:
        if (v.GetSize() > 0) buffer.Add(v.GetData(), v.GetSize());
        else buffer.Fill(0, 1);
        break;
    default: buffer.Add(v.GetData(), v.GetSize()); break;
    }
}

}  // namespace

const oxr::COxrBodyScramble& COxRecord::BodyScramble() {
    if (bodyScramble_.Seed() != recUniv_ || bodyScramble_.Option() != recUnivOpt_) bodyScramble_.Set(recUniv_, recUnivOpt_);
    return bodyScramble_;
}

bool COxRecord::ReadRecord(int idx, const void* key, std::vector<unsigned char>& out) {
    out.resize(static_cast<size_t>(std::max(file_->GetMaxLen(), 1)));
    int len = 0;
    if (!file_->SetIdx(idx) || !file_->GainEqlRec(len, key, out.data())) return false;
    out.resize(static_cast<size_t>(std::max(len, 0)));
    return true;
}

void COxRecord::Values2Buf(COxrBuffer& buffer, uint32_t id, const COxrValueList& values, int first) const {
    buffer.Clear();
    buffer.Add(static_cast<unsigned int>(id));
    buffer.Add(static_cast<unsigned int>(0));
    int count = columns_ ? columns_->Count() - 1 : values.Count() - first;
    for (int i = 0; i < count; ++i) {
        const COxrValue* v = values.Get(i + first);
        if (columns_) {
            // A value of the column's type goes in as it is; only another is converted, in a value of its own.
            const int type = columns_->Get(i + 1)->Type;
            if (v && v->GetType() == type) {
                AddBodyForm(buffer, *v);
            } else {
                COxrValue tmp;
                AddBodyForm(buffer, AsColumnType(v, type, tmp));
            }
        } else if (v) {
            AddBodyForm(buffer, *v);
        }
    }
    oxrbe::Put32(buffer.Data() + oxr::kBodyLenPos, static_cast<uint32_t>(buffer.Length()));
}

void COxRecord::Compression(COxrBuffer& buffer) const {
    std::vector<unsigned char> packed;
    if (!oxr::CompressBody(buffer.Data(), buffer.Length(), packed)) return;
    buffer.Clear();
    buffer.Add(packed.data(), static_cast<int>(packed.size()));
}

bool COxRecord::Decompression(COxrBuffer& buffer) const {
    std::vector<unsigned char> plain;
    const int64_t maxBody = file_ ? oxr::MaxBodyLength(file_->GetMaxLen()) : 0;
    if (!oxr::DecompressBody(buffer.Data(), buffer.Length(), maxBody, plain)) return false;
    buffer.Clear();
    buffer.Add(plain.data(), static_cast<int>(plain.size()));
    return true;
}

bool COxRecord::EncodeBody(const COxrValueList& values, uint32_t id, int first) {
    if (!file_) return false;
    Values2Buf(work_, id, values, first);
    // A body longer than the file can hold is refused even when it would compress to fit: reads inflate
    // no further than that, so it could never be read back.
    if (work_.Length() > oxr::MaxBodyLength(file_->GetMaxLen())) return false;
    if (work_.Length() > OxrNoCompressSize) Compression(work_);
    BodyScramble().Apply(work_.Data(), work_.Length());
    return true;
}

bool COxRecord::WriteBody2(const COxrValueList& values, uint32_t id, bool append) {
    return EncodeBody(values, id) && StoreEncodedBody(append);
}

bool COxRecord::StoreEncodedBody(bool append) {
    if (!file_) return false;
    const int maxLen = file_->GetMaxLen();
    const int len = work_.Length();
    const int pieces = oxr::ContinuationCount(len, maxLen);
    // A body that cannot be stored whole is not stored at all.
    if (pieces > oxr::kMaxContinuations) return false;
    const int first = std::min(len, maxLen);
    bool ok = append ? StoreAppend(oxr::kIdxBody, work_.Data(), first, oxr::kRecIdLen)
                     : StoreAdd(oxr::kIdxBody, work_.Data(), first, oxr::kRecIdLen);
    if (!ok || pieces == 0) return ok;

    if (file_->GetKeyLen(contIdx_) != oxr::kContKeyLen) {
        // A file without the continuation index gets one: the engine adds indexes to a closed file.
        int16_t idx[2] = {1, oxr::kContKeyLen};
        bool relock = changeLocked_;
        StoreDelete(oxr::kIdxBody, work_.Data(), work_.Data(), first);
        file_->Close();
        bool added = file_->AddIdx(fileName_.c_str(), idx);
        bool reopened = file_->Open(fileName_.c_str()) && (!relock || file_->Lock());
        if (!added || !reopened || file_->GetKeyLen(contIdx_) != oxr::kContKeyLen) return false;
        if (!StoreAdd(oxr::kIdxBody, work_.Data(), first, oxr::kRecIdLen)) return false;
    }
    const int piece = maxLen - oxr::kContHeadLen;
    scratch_.resize(static_cast<size_t>(maxLen));
    for (int seq = 0, at = first; at < len; ++seq, at += piece) {
        int n = std::min(piece, len - at);
        oxr::ContinuationKey(work_.Data(), seq, scratch_.data());
        std::memcpy(scratch_.data() + oxr::kContHeadLen, work_.Data() + at, static_cast<size_t>(n));
        if (!StoreAdd(contIdx_, scratch_.data(), oxr::kContHeadLen + n, oxr::kContKeyLen)) return false;
    }
    return true;
}

bool COxRecord::ReadBody(const unsigned char* id, COxrBuffer& buffer, std::vector<unsigned char>* stored) {
    if (!file_) return false;
    // Bodies are read a data block at a time: neighbouring ids cost no further engine call.
    const unsigned char* rec = nullptr;
    int len = 0;
    if (file_->RunEql(oxr::kIdxBody, id, rec, len) <= 0) return false;
    if (stored) stored->assign(rec, rec + len);
    buffer.SetLength(len);
    std::memcpy(buffer.Data(), rec, static_cast<size_t>(len));
    return ReadBodyExt(buffer);
}

bool COxRecord::ReadBodyExt(COxrBuffer& buffer) {
    if (!file_ || buffer.Length() < oxr::kBodyHeadLen) return false;
    const int maxLen = file_->GetMaxLen();
    const uint32_t stored = oxr::BodyStoredLength(buffer.Data());
    const bool compressed = oxr::BodyIsCompressed(buffer.Data());
    if (stored < static_cast<uint32_t>(oxr::kBodyHeadLen) ||
        oxr::ContinuationCount(static_cast<int>(std::min<uint32_t>(stored, 0x7FFFFFFF)), maxLen) > oxr::kMaxContinuations)
        return false;
    const int total = static_cast<int>(stored);
    if (total <= maxLen) {
        if (buffer.Length() < total) return false;
        buffer.SetLength(total);
    } else {
        if (buffer.Length() < maxLen) return false;
        buffer.SetLength(maxLen);
        const int piece = maxLen - oxr::kContHeadLen;
        std::vector<unsigned char> rec(static_cast<size_t>(maxLen));
        unsigned char key[oxr::kContKeyLen];
        unsigned char id[4];
        std::memcpy(id, buffer.Data(), 4);
        for (int seq = 0; seq < oxr::kMaxContinuations && buffer.Length() < total; ++seq) {
            oxr::ContinuationKey(id, seq, key);
            int len = 0;
            if (!file_->SetIdx(contIdx_) || !file_->GainEqlRec(len, key, rec.data())) break;
            int n = std::min(piece, total - buffer.Length());
            if (len - oxr::kContHeadLen < n) return false;
            buffer.Add(rec.data() + oxr::kContHeadLen, n);
        }
        if (buffer.Length() != total) return false;
    }
    BodyScramble().Apply(buffer.Data(), buffer.Length());
    if (compressed && !Decompression(buffer)) return false;
    buffer.SetPtr(0);
    return true;
}

int COxRecord::PlainBodyLength(const unsigned char* rec, int len) {
    if (!file_ || len < oxr::kBodyHeadLen || oxr::BodyIsCompressed(rec) || BodyScramble().Active()) return -1;
    const uint32_t stored = oxr::BodyStoredLength(rec);
    // Longer than one record: continued; longer than the record: damaged. ReadBodyExt decides both.
    if (stored < static_cast<uint32_t>(oxr::kBodyHeadLen) || stored > static_cast<uint32_t>(len) ||
        stored > static_cast<uint32_t>(file_->GetMaxLen()))
        return -1;
    return static_cast<int>(stored);
}

bool COxRecord::BodyValues(const unsigned char* rec, int len, COxrValueList& values, std::vector<int>* leftAt) {
    const int plain = PlainBodyLength(rec, len);
    if (plain >= 0 && !leftAt) return MakeValueList(values, rec, plain, *columns_);
    const unsigned char* p = rec;
    int n = plain;
    if (plain < 0) {
        body_.SetLength(len);
        std::memcpy(body_.Data(), rec, static_cast<size_t>(len));
        if (!ReadBodyExt(body_)) return false;
        p = body_.Data();
        n = body_.Length();
    }
    if (!leftAt) return MakeValueList(values, p, n, *columns_);
    // The plain body is kept while the change runs: the forms of the values left unread lie in it.
    heldPlain_.assign(p, p + n);
    return MakeValueList(values, heldPlain_.data(), n, *columns_, leftAt);
}

bool COxRecord::MakeValueList(COxrValueList& values, const COxrBuffer& buffer, const COxrColInfoList& columns) const {
    return MakeValueList(values, buffer.Data(), buffer.Length(), columns);
}

bool COxRecord::StoredCompared(const COxrColInfo& column) {
    return (column.Flags & oxr::kFlagNoIndex) &&
           (column.Type == OxrTypeInt || column.Type == OxrTypeUnsigned || column.Type == OxrTypeString);
}

int COxRecord::StoredFormCompare(const COxrValue& value, int type, const unsigned char* form) {
    if (value.GetType() != type) return -1;
    const int size = value.GetSize();
    if (type != OxrTypeString) {
        // Both four key bytes: the error marker is all ones on either side, so the values compare equal
        // exactly when the bytes are.
        if (size != COxrValue::IntSize) return -1;
        return std::memcmp(value.GetData(), form, COxrValue::IntSize) == 0 ? 1 : 0;
    }
    // Texts compare to their NULs; the same text is the same form when the value's key form is the text
    // and its NUL alone.
    const char* text = size > 0 ? reinterpret_cast<const char*>(value.GetData()) : "";
    const char* stored = reinterpret_cast<const char*>(form);
    if (std::strcmp(text, stored) != 0) return 0;
    const size_t n = std::strlen(stored);
    return static_cast<size_t>(size) == n + 1 || (size == 0 && n == 0) ? 1 : -1;
}

bool COxRecord::MakeValueList(COxrValueList& values, const unsigned char* p, int length,
                              const COxrColInfoList& columns, std::vector<int>* leftAt) const {
    // A list that holds the values of an earlier record of these columns is filled again in place. The
    // lists are read without range checks: every index below is under count.
    const int count = columns.Count();
    auto value = [&values](int i) { return static_cast<COxrValue*>(values.Items(i)); };
    auto typeOf = [&columns](int i) { return static_cast<const COxrColInfo*>(columns.Items(i))->Type; };
    bool reuse = values.Count() == count && count > 0 && value(0);
    for (int i = 1; reuse && i < count; ++i) reuse = value(i) && value(i)->GetType() == typeOf(i);
    if (!reuse) values.ClearObj();
    if (length < oxr::kBodyHeadLen) {
        values.ClearObj();
        return false;
    }
    // The id's key form is its 4 big-endian bytes, as the body holds them (a further file's row of a
    // threaded fetch held its id text there before).
    if (reuse)
        value(0)->SetUnsigned(oxrbe::Get32(p));
    else
        values.Add(new COxrValue(oxrbe::Get32(p)));
    if (leftAt) leftAt->assign(static_cast<size_t>(count), -1);
    const int end = std::min<int>(length, static_cast<int>(std::min<uint32_t>(oxr::BodyStoredLength(p), 0x7FFFFFFF)));
    int pos = oxr::kBodyHeadLen;
    bool sound = true;
    for (int i = 1; i < count; ++i) {
        const int type = typeOf(i);
        COxrValue* v = reuse ? value(i) : new COxrValue(type);
        if (!reuse) values.Add(v);
        if (pos >= end || !sound) {
            if (reuse) *v = COxrValue(type);
            continue;
        }
        // Each form must lie wholly inside the body: fixed widths, and a NUL before the end for texts.
        int need = 0, textLen = -1;
        const unsigned char* at = p + pos;
        switch (type) {
        case OxrTypeInt:
        case OxrTypeUnsigned: need = COxrValue::IntSize; break;
        case OxrTypeReal:
            need = COxrValue::RealSize;
            if (end - pos > need) {
                const void* nul = std::memchr(at + need, 0, static_cast<size_t>(end - pos - need));
                need = nul ? static_cast<int>(static_cast<const unsigned char*>(nul) - at) + 1 : end - pos + 1;
            } else {
                need += 1;
            }
            break;
        case OxrTypeString:
        case OxrTypeKeyword: {
            const void* nul = std::memchr(at, 0, static_cast<size_t>(end - pos));
            if (nul) textLen = static_cast<int>(static_cast<const unsigned char*>(nul) - at);
            need = nul ? textLen + 1 : end - pos + 1;
            break;
        }
        default: need = end - pos + 1; break;
        }
        if (need > end - pos) {
            sound = false;
            if (reuse) *v = COxrValue(type);
            continue;
        }
        if (leftAt && StoredCompared(*static_cast<const COxrColInfo*>(columns.Items(i)))) {
            (*leftAt)[static_cast<size_t>(i)] = pos;
            pos += need;
            continue;
        }
        pos += v->FromMem(at, textLen);
    }
    return sound;
}

bool COxRecord::DeleteBody(const unsigned char* id) {
    if (!file_) return false;
    const bool keep = undo_.Active();
    std::vector<unsigned char> rec;
    if (keep && !ReadRecord(oxr::kIdxBody, id, rec)) return false;
    bool removed = StoreDelete(oxr::kIdxBody, id, keep ? rec.data() : nullptr, static_cast<int>(rec.size()));
    DeleteContinuations(id);
    return removed;
}

void COxRecord::DeleteContinuations(const unsigned char* id) {
    const bool keep = undo_.Active();
    std::vector<unsigned char> rec;
    unsigned char key[oxr::kContKeyLen];
    for (int seq = 0; seq < oxr::kMaxContinuations; ++seq) {
        oxr::ContinuationKey(id, seq, key);
        if (keep && !ReadRecord(contIdx_, key, rec)) break;
        if (!StoreDelete(contIdx_, key, keep ? rec.data() : nullptr, static_cast<int>(rec.size()))) break;
    }
}

bool COxRecord::DeleteBodies(const std::vector<uint32_t>& ids, const std::vector<std::vector<unsigned char>>& bodies) {
    if (!file_) return false;
    const size_t n = ids.size();
    std::vector<unsigned char> keys(n * oxr::kRecIdLen);
    for (size_t k = 0; k < n; ++k) oxrbe::Put32(keys.data() + k * oxr::kRecIdLen, ids[k]);
    if (StoreDeleteMany(oxr::kIdxBody, keys, oxr::kRecIdLen, &bodies) != static_cast<int>(n)) return false;
    // Continuation records: one seek in order finds the bodies that have a first one; the rest have none.
    // Without an answer (a file without the continuation index) every body looks for its own.
    std::vector<unsigned char> first(n * oxr::kContKeyLen), found(n * oxr::kContKeyLen);
    for (size_t k = 0; k < n; ++k) oxr::ContinuationKey(keys.data() + k * oxr::kRecIdLen, 0, first.data() + k * oxr::kContKeyLen);
    const int answered = n > 0 ? file_->SeekKeys(contIdx_, first.data(), static_cast<int>(n), found.data()) : 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t at = k * oxr::kContKeyLen;
        if (answered < 0 || (static_cast<int>(k) < answered &&
                             std::memcmp(first.data() + at, found.data() + at, oxr::kContKeyLen) == 0))
            DeleteContinuations(keys.data() + k * oxr::kRecIdLen);
    }
    return true;
}

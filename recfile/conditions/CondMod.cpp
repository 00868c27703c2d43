// CCondMod: closing a table's conditions into streams, and the record-id iteration over the driving
// streams' indexes (odometer over prefixes, leapfrog intersection of record ids).
#include "recfile/conditions/CondMod.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxrLayout.h"

#include "recfile/values/OxrBigEndian.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/engine/Tunables.h"

std::atomic<int> OxrCntGetRecIdDuplicate{0};

namespace {
// Moves of the leading cursor per non-blocking request.
constexpr int kMovesPerRequest = 100;
}  // namespace

CCondMod::CCondMod(COxrColInfoList* columns, int version) : streams_(version), columns_(columns) {}

void CCondMod::Reset() {
    current_ = false;
    active_.clear();
    orderingNeeded_ = true;
    requests_ = 0;
    ended_ = false;
    returned_.Clear();
    ahead_.Reset();
    fault_.Clear();
    walksAll_ = -1;
    walkStarted_ = false;
    std::memset(walkKey_, 0, sizeof walkKey_);
    enumsWhole_ = -1;
    enumsBounded_ = -1;
    dictStarted_ = false;
    std::memset(dictKey_, 0, sizeof dictKey_);
    dictCol_ = -1;
    firstOccurLoaded_ = false;
    firstOccur_.clear();
}

void CCondMod::AddCond(int colPos, COxrColInfo* column, int code, const AnsiString& text) {
    Reset();
    streams_.AddCond(colPos, column, code, text);
    if (conds_ >= 0) ++conds_;
    condPos_ = colPos;
    condCode_ = code;
}

bool CCondMod::Rebind(int colPos, int code, const AnsiString& text) {
    // One comparison makes one stream; closing the conditions adds a second only when its column has no
    // index, and such a module is made afresh.
    if (conds_ != 1 || condPos_ != colPos || condCode_ != code || streams_.Count() != 1) return false;
    CStringId* stream = streams_.Get(0);
    if (stream->ColPos() != colPos || stream->EnumFlag || stream->PairPartner) return false;
    const bool closed = started_;
    Reset();
    started_ = false;
    dictEntry_ = false;
    occurStarted_ = false;
    stream->Reset();
    stream->Enabled = true;
    // A closed module of one EQL stream moves the stream's one range to the new value; closing it again
    // would build the same range anew.
    if (closed && stream->RebindEql(code, text)) {
        started_ = true;
        streams_.SetCursor(stream);
        return true;
    }
    stream->SetCond(code, text);
    return true;
}

void CCondMod::SetEnumCol(int position, COxrColInfo* column) {
    conds_ = -1;
    streams_.SetEnumCol(position, column);
}

void CCondMod::AddCondEnd_b() {
    bool indexed = false;
    for (int i = 0; i < streams_.Count(); ++i) indexed = indexed || streams_.Get(i)->IsIndexed();
    if (!indexed && columns_ && columns_->Get(0)) streams_.AddCond(0, columns_->Get(0), oxr::OpAll, AnsiString());
    started_ = true;
    streams_.AddCondEnd();
}

void CCondMod::Optimize(COrvex& file, const AnsiString& name) {
    active_.clear();
    streams_.Optimize_1(file);
    for (int i = 0; i < streams_.Count(); ++i) {
        CStringId* s = streams_.Get(i);
        if (s->Column()->Name != name || !s->Enabled) continue;
        // In front nothing precedes it: it walks its own index rather than the pair index.
        s->PairPartner = nullptr;
        streams_.Move(i, 0);
        break;
    }
}

void CCondMod::Prepare(COrvex& file, const AnsiString& enumName) {
    // A module is closed once, by its first request; a module used without closing would yield nothing.
    if (!started_) AddCondEnd_b();
    ++requests_;
    if (orderingNeeded_) {
        orderingNeeded_ = false;
        active_.clear();
        if (enumName.IsEmpty())
            streams_.Optimize_1(file);
        else
            Optimize(file, enumName);
        if (streams_.GetFault().Failed()) End(streams_.GetFault());
    }
}

int CCondMod::End(const COxrReadFault& fault) {
    ended_ = true;
    current_ = false;
    if (fault.Failed()) fault_ = fault;
    return -1;
}

int CCondMod::NextId(COrvex& file, unsigned char* id, int budget, const std::atomic<int>* abort) {
    // Every move of the leading cursor counts against the budget; stopping before one leaves the cursors
    // where a later request can go on (they only ever stand on ids no result lies below).
    int moves = 0;
    auto spent = [&] {
        if ((budget > 0 && moves >= budget) || (abort && *abort)) return true;
        ++moves;
        return false;
    };
    // The leading cursor's read past the last record of its prefix finds the entry after it, mostly the
    // first of its stream's next prefix: the stream's walk to that prefix and the cursor's first move under
    // it take that entry instead of reading it twice more. What it tells holds for this request only.
    gap_.Forget();
    for (;;) {
        if (ended_) return -1;
        if (!current_) {
            CStringId* leadStream = active_.empty() ? nullptr : active_.front()->Stream();
            if (leadStream && gap_.Known) leadStream->Control().UseGap(&gap_);
            const bool got = streams_.GetIds(file);
            if (leadStream) leadStream->Control().UseGap(nullptr);
            if (!got) return End(streams_.GetFault());
            // One driving stream: its cursor alone starts under the new prefix.
            if (active_.size() == 1)
                active_.front()->SetStream(leadStream);
            else
                cursors_.SetStrIds(streams_);
            // Which streams drive is fixed once they are ordered: the cursor list is made once.
            if (active_.empty()) {
                for (int i = 0; i < streams_.Count(); ++i)
                    if (streams_.Get(i)->Enabled) active_.push_back(cursors_.Get(i));
            }
            current_ = true;
        }
        if (spent()) return 0;
        // The leading cursor moves past the last id; the others catch up with the candidate, and any that
        // lands beyond it makes a new candidate until all stand on one id.
        CRecId* lead = active_.front();
        const int known = gap_.Known ? lead->GetGrtFrom(gap_) : -1;
        gap_.Forget();
        if (known == 0 || (known < 0 && !lead->GetGrt(file, gap_))) {
            if (lead->GetFault().Failed()) return End(lead->GetFault());
            current_ = false;
            continue;
        }
        uint32_t candidate = lead->GetRecId();
        bool finished = false;
        for (size_t i = 1; i < active_.size();) {
            CRecId* c = active_[i];
            if (c->GetRecId() == candidate) {
                ++i;
                continue;
            }
            if (i == 0 && spent()) return 0;
            c->SetRecId(candidate);
            if (!c->GetGte(file)) {
                if (c->GetFault().Failed()) return End(c->GetFault());
                finished = true;
                break;
            }
            if (c->GetRecId() > candidate) {
                candidate = c->GetRecId();
                i = 0;  // from the leading cursor again
                continue;
            }
            ++i;
        }
        if (finished) {
            current_ = false;
            continue;
        }
        oxrbe::Put32(id, candidate);
        return 1;
    }
}

bool CCondMod::GetRecId_1(COrvex& file, unsigned char* id) {
    Prepare(file, AnsiString());
    return NextId(file, id, 0, nullptr) > 0;
}

bool CCondMod::GetRecId_0(COrvex& file, unsigned char* id) { return GetRecId_1(file, id); }

int CCondMod::NextIdNB(COrvex& file, unsigned char* id) {
    int r = NextId(file, id, kMovesPerRequest, nullptr);
    if (r <= 0 || OxrRecidsNoCheck == 1) return r;
    if (!returned_.Insert(oxrbe::Get32(id))) {
        ++OxrCntGetRecIdDuplicate;
        return 0;
    }
    return 1;
}

int CCondMod::GetRecIdNB_1(COrvex& file, unsigned char* id) {
    Prepare(file, AnsiString());
    return NextIdNB(file, id);
}

int CCondMod::GetRecIdNB_0(COrvex& file, unsigned char* id) { return GetRecIdNB_1(file, id); }

bool CCondMod::WalksAllRecords(COrvex& file) {
    if (walksAll_ < 0) {
        Prepare(file, AnsiString());
        const CStringId* driver = nullptr;
        int enabled = 0;
        for (int i = 0; i < streams_.Count(); ++i) {
            const CStringId* s = streams_.Get(i);
            if (!s->Enabled) continue;
            ++enabled;
            driver = s;
        }
        bool all = enabled == 1 && !driver->PairPartner && driver->Control().IsRecIdColumn() &&
                   !driver->Control().Codes().empty();
        for (size_t i = 0; all && i < driver->Control().Codes().size(); ++i)
            all = driver->Control().Codes()[i] == oxr::OpAll;
        walksAll_ = all ? 1 : 0;
    }
    return walksAll_ == 1;
}

int CCondMod::WalkBodyNB(COrvex& file, const unsigned char*& rec, int& len) {
    if (ended_) return -1;
    // The reserved all-zero key is never handed over, so the walk starts at or above it.
    const int r = file.RunGrt(oxr::kIdxBody, walkKey_, !walkStarted_, rec, len);
    walkStarted_ = true;
    if (r < 0) {
        COxrReadFault fault;
        fault.Note(file);
        return End(fault);
    }
    if (r == 0 || len < static_cast<int>(sizeof walkKey_)) return End(COxrReadFault());
    std::memcpy(walkKey_, rec, sizeof walkKey_);
    return 1;
}

void CCondMod::DecideDictWalk() {
    if (enumsWhole_ >= 0) return;
    // Closing the conditions first: an unindexed column's stream then gives way to a walk over every
    // record, and ALL comparisons beside real ones are dropped.
    if (!started_) AddCondEnd_b();
    const CStringId* s = streams_.Count() == 1 ? streams_.Get(0) : nullptr;
    const bool lone = s && s->EnumFlag && !s->PairPartner && s->IsIndexed() && s->IsText() &&
                      !s->Control().Codes().empty();
    bool all = lone;
    for (size_t i = 0; all && i < s->Control().Codes().size(); ++i) all = s->Control().Codes()[i] == oxr::OpAll;
    enumsWhole_ = all ? 1 : 0;
    enumsBounded_ = lone && !all ? 1 : 0;
}

bool CCondMod::EnumsWholeColumn() {
    DecideDictWalk();
    return enumsWhole_ == 1;
}

bool CCondMod::EnumsBoundedColumn() {
    DecideDictWalk();
    return enumsBounded_ == 1;
}

int CCondMod::WalkDictRangeNB(COrvex& file, const unsigned char*& rec, int& len) {
    if (ended_ || !EnumsBoundedColumn()) return -1;
    // The stream's own controller walks the dictionary over its ranges, applying the full-text borders at
    // the ends of each: the entries it gives are those the walk over the records starts from. Its key is
    // the whole dictionary record last read.
    COxrCondControl& control = streams_.Get(0)->Control();
    if (!dictStarted_) {
        control.Rewind();
        dictStarted_ = true;
        // The records of an entry are sought from its own occurrences: a range may hold few of the
        // column's texts, so their first records are not sought for all of them at once.
        firstOccurLoaded_ = true;
        firstOccur_.clear();
    }
    dictIds_.Clear();
    if (!control.GetId(file, dictIds_)) return End(control.GetFault());
    const COxrBuffer& key = control.CurrentKey();
    if (key.Length() < oxr::kDictKeyLen) return End(COxrReadFault());
    rec = key.Data();
    len = key.Length();
    std::memcpy(dictKey_, rec, sizeof dictKey_);
    dictEntry_ = true;
    occurStarted_ = false;
    return 1;
}

bool CCondMod::AcceptsDictText(const AnsiString& text) {
    const CStringId* s = streams_.Count() == 1 ? streams_.Get(0) : nullptr;
    if (!s || !s->Column()) return false;
    const int pos = s->ColPos();
    if (dictValues_.Count() <= pos) dictValues_.SetCount(pos + 1);
    COxrValue* value = dictValues_.Get(pos);
    if (!value) {
        value = new COxrValue(static_cast<OxrValueType>(s->Column()->Type));
        dictValues_.SetItem(pos, value);
    }
    // The record's value of a string column is its text with the NUL that ends it.
    value->FromMem(reinterpret_cast<const unsigned char*>(text.c_str()), text.Length());
    return s->BodyCheck(dictValues_);
}

int CCondMod::WalkDictNB(COrvex& file, int colNo, const unsigned char*& rec, int& len) {
    if (ended_) return -1;
    if (!dictStarted_) {
        std::memset(dictKey_, 0, sizeof dictKey_);
        oxrbe::Put16(dictKey_, static_cast<unsigned>(colNo));
        dictCol_ = colNo;
    }
    const int r = file.RunGrt(oxr::kIdxDict, dictKey_, !dictStarted_, rec, len);
    dictStarted_ = true;
    if (r < 0) {
        COxrReadFault fault;
        fault.Note(file);
        return End(fault);
    }
    // The column's texts end where the next column's begin.
    if (r == 0 || len < oxr::kDictKeyLen || oxrbe::Get16(rec) != static_cast<unsigned>(colNo))
        return End(COxrReadFault());
    std::memcpy(dictKey_, rec, sizeof dictKey_);
    dictEntry_ = true;
    occurStarted_ = false;
    return 1;
}

int CCondMod::LoadFirstOccur(COrvex& file, int colNo) {
    firstOccurLoaded_ = true;
    firstOccur_.clear();
    firstOccurStamp_ = file.RunStamp();
    std::vector<uint32_t> sids;
    unsigned char key[oxr::kDictKeyLen] = {};
    oxrbe::Put16(key, static_cast<unsigned>(colNo));
    const unsigned char* rec = nullptr;
    int len = 0;
    for (bool first = true;; first = false) {
        const int r = file.RunGrt(oxr::kIdxDict, key, first, rec, len);
        if (r < 0) return -1;
        if (r == 0 || len < oxr::kDictKeyLen || oxrbe::Get16(rec) != static_cast<unsigned>(colNo)) break;
        std::memcpy(key, rec, sizeof key);
        sids.push_back(oxrbe::Get32(rec + oxr::kDictSidPos));
    }
    std::sort(sids.begin(), sids.end());
    firstOccur_.reserve(sids.size());
    // The first occurrence of each text, sought in ascending ids by the engine in one walk per slice.
    constexpr size_t kSlice = 1024;
    std::vector<unsigned char> probes(kSlice * oxr::kOccurKeyLen), found(kSlice * oxr::kOccurKeyLen);
    for (size_t from = 0; from < sids.size(); from += kSlice) {
        const size_t n = std::min(kSlice, sids.size() - from);
        for (size_t k = 0; k < n; ++k) oxr::OccurKey(&probes[k * oxr::kOccurKeyLen], sids[from + k], 0);
        const int answered = file.SeekKeys(oxr::kIdxOccur, probes.data(), static_cast<int>(n), found.data());
        if (answered < 0) return -1;
        for (int k = 0; k < answered; ++k) {
            const unsigned char* occ = &found[static_cast<size_t>(k) * oxr::kOccurKeyLen];
            const uint32_t sid = sids[from + static_cast<size_t>(k)];
            if (oxrbe::Get32(occ) == sid) firstOccur_.emplace_back(sid, oxrbe::Get32(occ + 4));
        }
        if (static_cast<size_t>(answered) < n) break;
    }
    // A change while the walk went on leaves a mixed picture: it is not used.
    if (firstOccurStamp_ == COrvex::kNoStamp || file.RunStamp() != firstOccurStamp_) firstOccur_.clear();
    return 0;
}

bool CCondMod::FirstOccur(COrvex& file, uint32_t sid, uint32_t& id) {
    if (firstOccur_.empty()) return false;
    if (file.RunStamp() != firstOccurStamp_) {
        firstOccur_.clear();
        return false;
    }
    auto it = std::lower_bound(firstOccur_.begin(), firstOccur_.end(), std::make_pair(sid, uint32_t{0}));
    if (it == firstOccur_.end() || it->first != sid) return false;
    id = it->second;
    return true;
}

int CCondMod::WalkOccurNB(COrvex& file, unsigned char* id) {
    if (ended_) return -1;
    if (!dictEntry_) return 0;
    const uint32_t sid = oxrbe::Get32(dictKey_ + oxr::kDictSidPos);
    if (!occurStarted_) {
        // The first record of a text comes from the ordered walk made once; a text written since (not in
        // it) is sought alone. Its further records, asked for only when the caller passed over its row, are
        // sought after it.
        if (!firstOccurLoaded_ && LoadFirstOccur(file, dictCol_) < 0) {
            COxrReadFault fault;
            fault.Note(file);
            return End(fault);
        }
        uint32_t first = 0;
        if (FirstOccur(file, sid, first)) {
            oxr::OccurKey(occurKey_, sid, first);
            occurStarted_ = true;
            oxrbe::Put32(id, first);
            return 1;
        }
        oxr::OccurKey(occurKey_, sid, 0);
    }
    const unsigned char* rec = nullptr;
    int len = 0;
    const int r = file.RunGrt(oxr::kIdxOccur, occurKey_, !occurStarted_, rec, len);
    occurStarted_ = true;
    if (r < 0) {
        COxrReadFault fault;
        fault.Note(file);
        return End(fault);
    }
    if (r == 0 || len < oxr::kOccurKeyLen || oxrbe::Get32(rec) != sid) {
        dictEntry_ = false;
        return 0;
    }
    std::memcpy(occurKey_, rec, sizeof occurKey_);
    std::memcpy(id, rec + 4, 4);
    return 1;
}

bool CCondMod::GetEnumId(COrvex& file, const AnsiString& name, unsigned char* id) {
    Prepare(file, name);
    return NextId(file, id, 0, &OxrEnumAbort) > 0;
}

int CCondMod::GetEnumIdNB(COrvex& file, const AnsiString& name, unsigned char* id) {
    Prepare(file, name);
    return NextId(file, id, kMovesPerRequest, nullptr);
}

void CCondMod::RestartAt(CStringId* stream) {
    current_ = false;
    if (stream) streams_.SetCursor(stream);
}

void CCondMod::SkipEnumId(int maxLen) {
    // A disabled stream drives nothing: restarting there would end the search after the first value.
    CStringId* s = streams_.GetEnumStream();
    if (!s || !s->Enabled) return;
    s->SkipEnumId(maxLen);
    RestartAt(s);
}

bool CCondMod::BodyCheck(const COxrValueList& values) const {
    for (int i = 0; i < streams_.Count(); ++i)
        if (!streams_.Get(i)->BodyCheck(values)) return false;
    return true;
}

// COxRecord: the fetch of the records that satisfy the conditions. One file is read directly (or, read
// beside, by one reader thread); a table spread over several files is read by one reader thread per file
// (TOxRecordTh), which build each row whole
// and hand the rows over in batches under the table's mutex, as images of their values; the consumer fills
// the caller's list from them. The consumer pauses the readers while more than 32 batches wait and resumes
// them once at most one waits; a reader ends by lowering the running count itself, so the end of the fetch
// needs no event loop on the consumer's thread.
#include <charconv>
#include <chrono>
#include <cstring>
#include <cstdio>

#include "recfile/conditions/CondMod.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/OxErrors.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxRecordTh.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrEnumAbort.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"

namespace {
// Batches waiting beyond which the readers pause, and at or below which they resume.
constexpr int kPauseAbove = 32;
constexpr int kResumeAtMost = 1;
// Records examined by one non-blocking step.
constexpr int kRecordsPerStep = 100;
// Records examined counted by a file before they enter the process-wide count.
constexpr int kExaminedStep = 256;
// Longest wait of the consumer for a reader, in milliseconds.
constexpr uint32_t kFetchConsumerWaitMs = 100;
// How long a consumer without rows looks out for a hand-over before it sleeps on its event, and its looks
// between two readings of the clock.
constexpr std::chrono::microseconds kLookForHandOver{50};
constexpr int kLooksPerClockRead = 64;

// Tells the processor that the thread spins on a value another thread writes.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
// How far ahead of the row being filled the consumer asks for the images of a batch, in bytes.
constexpr size_t kImagesAhead = 256;
// Emptied batches kept for each reader to fill again.
constexpr size_t kSpareBatches = 64;
}  // namespace

bool COxRecord::HasFurtherFiles() const { return FurtherFileCount() > 0; }

int COxRecord::FurtherFileCount() const {
    if (!multiFile_) return 0;
    int n = 0;
    for (int i = 0; i < subFiles_.Count(); ++i)
        if (SubTable(i)) ++n;
    return n;
}

TStringList* COxRecord::ListCol(TStringList* names) {
    if (names)
        names->Clear();
    else
        names = new TStringList;
    if (columns_)
        for (int i = 0; i < columns_->Count(); ++i) names->Add(columns_->Get(i)->Name);
    return names;
}

void COxRecord::MapRow(COxrValueList& row, const std::vector<int>& map, const COxrColInfoList& mainColumns) {
    std::vector<COxrValue*> taken(static_cast<size_t>(row.Count()));
    for (int i = 0; i < row.Count(); ++i) taken[static_cast<size_t>(i)] = row.Get(i);
    row.Clear();
    for (int i = 0; i < mainColumns.Count(); ++i) {
        int at = i < static_cast<int>(map.size()) ? map[static_cast<size_t>(i)] : -1;
        COxrValue* v = nullptr;
        if (at >= 0 && at < static_cast<int>(taken.size())) std::swap(v, taken[static_cast<size_t>(at)]);
        row.Add(v ? v : new COxrValue(mainColumns.Get(i)->Type));
    }
    for (COxrValue* v : taken) delete v;
}

bool COxRecord::FetchFailed() const {
    if (ReadFailed()) return true;
    std::lock_guard<TMutex> lock(const_cast<TMutex&>(fetchMutex_));
    return readerFailed_;
}

void COxRecord::ReportFetchFailure() {
    if (failureReported_) return;
    failureReported_ = true;
    PrintErr("%s%s", "レコードの読み込みができません。", WhereText().c_str());
}

bool COxRecord::NoteReadFailure() {
    bool failed = (file_ && (file_->GetERflg() & OX_FLAG_FILE)) || (condMod_ && condMod_->GetFault().Failed());
    if (failed) fetchFailed_ = true;
    return failed;
}

bool COxRecord::ReadFetched(const unsigned char* id, COxrValueList& values) {
    if (!file_ || !columns_) return false;
    // Bodies are read a data block at a time: neighbouring ids cost no further engine call.
    const unsigned char* rec = nullptr;
    int len = 0;
    if (file_->RunEql(oxr::kIdxBody, id, rec, len) > 0 && BodyValues(rec, len, values)) return true;
    // The parts of a long body read without the lock may come from either side of another process's
    // change: once more under the lock, where the body is whole.
    if (!changeLocked_) {
        ChangeLockScope lock(*this);
        if (lock.Locked() && ReadBody(id, body_) && MakeValueList(values, body_, *columns_)) return true;
    }
    if (file_->GetERflg() & OX_FLAG_FILE) fetchFailed_ = true;
    else if (file_->SetIdx(oxr::kIdxBody) && file_->GetRecSize(id) >= 0) bodyUnreadable_ = true;
    return false;
}

bool COxRecord::GetRec(COxrValueList& values) { return GetRecSub(values); }

bool COxRecord::GetRecSub(COxrValueList& values) {
    if (!condMod_ || !file_ || !columns_) return false;
    // Ids a non-blocking request of the same walk took ahead come first.
    while (!condMod_->Ahead().Empty()) {
        const int r = NextOfAhead(values);
        if (r == 1) return true;
        if (r < 0) return false;
    }
    unsigned char id[4];
    while (condMod_->GetRecId_1(*file_, id)) {
        // An unreadable record is skipped; a file that cannot be read ends the fetch.
        if (!ReadFetched(id, values)) {
            if (fetchFailed_) return false;
            continue;
        }
        if (condMod_->BodyCheck(values)) return true;
    }
    NoteReadFailure();
    return false;
}

int COxRecord::NextMatch(bool enumeration, COxrValueList& values) {
    if (!enumeration && condMod_->WalksAllRecords(*file_)) return NextBody(values);
    if (!enumeration) return NextAhead(values);
    unsigned char id[4];
    int r = enumeration ? condMod_->GetEnumIdNB(*file_, enumColName_, id) : condMod_->GetRecIdNB_1(*file_, id);
    if (r <= 0) {
        if (r < 0) NoteReadFailure();
        return r;
    }
    if (!enumeration) ++examined_;
    // An unreadable record is skipped; a file that cannot be read ends the walk.
    if (!ReadFetched(id, values)) return fetchFailed_ ? -1 : 2;
    return condMod_->BodyCheck(values) ? 1 : 2;
}

int COxRecord::NextAhead(COxrValueList& values) {
    CIdsAhead& ahead = condMod_->Ahead();
    unsigned char id[4];
    if (ahead.Empty()) {
        // A batch of ids as the requests give them: it ends early where a request finds none yet. The ids
        // are taken at one moment, under one reading of the file's change counter; each answer given
        // from them reads it afresh.
        ahead.Clear();
        int r = 1;
        {
            COrvex::StampHold hold(*file_);
            while (static_cast<int>(ahead.Count()) < ahead.Want() && (r = condMod_->GetRecIdNB_1(*file_, id)) == 1)
                ahead.Add(id);
        }
        if (ahead.Empty()) {
            if (r < 0) NoteReadFailure();
            return r;
        }
        ahead.ReadBodies(*file_);
    }
    ++examined_;
    return NextOfAhead(values);
}

int COxRecord::NextOfAhead(COxrValueList& values) {
    unsigned char id[4];
    const unsigned char* rec = nullptr;
    int len = 0;
    condMod_->Ahead().Next(*file_, id, rec, len);
    // An unreadable record is skipped; a file that cannot be read ends the walk.
    if (!(rec && BodyValues(rec, len, values)) && !ReadFetched(id, values)) return fetchFailed_ ? -1 : 2;
    return condMod_->BodyCheck(values) ? 1 : 2;
}

int COxRecord::NextBody(COxrValueList& values) {
    const unsigned char* rec = nullptr;
    int len = 0;
    if (condMod_->WalkBodyNB(*file_, rec, len) < 0) {
        NoteReadFailure();
        return -1;
    }
    ++examined_;
    unsigned char id[4];
    std::memcpy(id, rec, sizeof id);
    // A body that does not read whole is read again as any fetched record is (under the lock if need be).
    if (!BodyValues(rec, len, values) && !ReadFetched(id, values)) return fetchFailed_ ? -1 : 2;
    return condMod_->BodyCheck(values) ? 1 : 2;
}

int COxRecord::GetRecSubNB(COxrValueList& values) {
    if (!condMod_ || !file_ || !columns_) return -1;
    int r = 0;
    for (int n = 0; n < kRecordsPerStep; ++n) {
        r = NextMatch(false, values);
        if (r <= 1) break;
    }
    if (r == 2) r = 0;
    // The process-wide count is shared by the reader threads of every table: it takes this file's count
    // in steps, and whole whenever this file's walk pauses or ends.
    if (r <= 0 || examined_ >= kExaminedStep) {
        OxrCntGetRecSubNB += examined_;
        examined_ = 0;
    }
    return r;
}

bool COxRecord::GetColumn(const AnsiString& name, AnsiString& out) {
    if (!condMod_ || !file_ || !columns_) return false;
    int pos = columns_->GetIndex(name);
    if (pos < 0) return false;
    COxrValueList values;
    unsigned char id[4];
    while (condMod_->GetRecId_0(*file_, id)) {
        if (!ReadFetched(id, values) || !condMod_->BodyCheck(values)) continue;
        out = values.Get(pos)->ToDisp();
        return true;
    }
    return false;
}

void COxRecord::SetFurtherId(int fileNo, COxrValueList& values) {
    if (values.Count() == 0) return;
    COxrValue& id = *values.Get(0);
    char text[32];
    if (id.GetType() == OxrTypeUnsigned && !id.HasDispText() && !id.IsNaN()) {
        // The common case, a record id as MakeValueList gives it: "%i_%u" without the formatting machinery.
        char* end = std::to_chars(text, text + 12, fileNo).ptr;
        *end++ = '_';
        end = std::to_chars(end, text + sizeof text - 1, id.GetUnsigned()).ptr;
        id.SetString(text, static_cast<int>(end - text));
    } else {
        std::snprintf(text, sizeof text, "%i_%s", fileNo, id.ToDisp().c_str());
        id.FromDisp(OxrTypeString, text);
    }
}

int COxRecord::GetRecNB_th(TOxRecordTh* thread, COxrValueList& values) {
    int r = GetRecSubNB(values);
    // A record of a further file is named by the file's position and its id.
    if (r == 1 && thread && thread->Index() > 0) SetFurtherId(thread->FileNo(), values);
    return r;
}

int COxRecord::GetRecNB(COxrValueList& values) {
    // While reader threads run, the consumer's call reads nothing but its own state and the batches.
    if (consumer_.threaded) return NextHandedRow(values);
    // Once the readers run, the further files are known to be there. A lone file read beside goes through
    // the start below, which reads it on the caller's thread all the same when no processor is idle.
    if ((restart_ || threads_.empty()) && !HasFurtherFiles() && !(readBeside_ && restart_)) {
        int r = GetRecNB_th(nullptr, values);
        if (r < 0 && ReadFailed()) ReportFetchFailure();
        return r;
    }
    if (restart_) {
        // The readers beside the consumer (whose own thread the load already counts) need idle processors:
        // without them the threads mostly wait for each other, and the files are read one after the other.
        serialFetch_ = noThread_ || (OxrReadersByIdle == 1 && IdleProcessors() < 1 + FurtherFileCount());
        StartThread(false);
        restart_ = false;
        threadCur_ = 0;
        consumer_.threaded = !serialFetch_;
    }
    if (serialFetch_) {
        while (threadCur_ < static_cast<int>(threads_.size())) {
            TOxRecordTh* th = threads_[static_cast<size_t>(threadCur_)];
            int r = th->Table()->GetRecNB_th(th, values);
            if (r == 1 && !th->Table()->ColumnMap().empty()) MapRow(values, th->Table()->ColumnMap(), *columns_);
            if (r >= 0) return r;
            if (th->Table()->ReadFailed()) {
                std::lock_guard<TMutex> lock(fetchMutex_);
                readerFailed_ = true;
            }
            ++threadCur_;
        }
        if (FetchFailed()) ReportFetchFailure();
        return -1;
    }
    return NextHandedRow(values);
}

int COxRecord::NextHandedRow(COxrValueList& values) {
    ConsumerSide& c = consumer_;
    std::unique_ptr<COxrBatch>& reading = c.reading;
    if (!reading || c.row >= reading->Rows) {
        // One turn of the mutex gives the batch read back to its reader and takes the next.
        std::lock_guard<TMutex> lock(fetchMutex_);
        if (reading) {
            auto& spares = spareBatches_[static_cast<size_t>(reading->Reader)];
            if (spares.size() < kSpareBatches) spares.push_back(std::move(reading));
            reading.reset();
        }
        int waiting = batchesIn_ - batchesTaken_;
        if (paused_ && waiting <= kResumeAtMost) {
            ResumeReaders();
        } else if (!paused_ && waiting > kPauseAbove) {
            PauseReaders();
        }
        if (!batches_.empty()) {
            reading = std::move(batches_.front());
            batches_.pop_front();
            ++batchesTaken_;
            c.pos = 0;
            c.row = 0;
        }
    }
    if (reading) {
        // The reader built the row whole: the caller's values are filled again in place from its image, and
        // the reader's memory is only read, front to back. The images a few rows on are asked for now: they
        // were written on another processor.
        const std::vector<unsigned char>& images = reading->Images;
        if (c.pos + kImagesAhead < images.size()) __builtin_prefetch(images.data() + c.pos + kImagesAhead);
        c.pos += values.FromImage(images.data() + c.pos);
        ++c.row;
        return 1;
    }
    if (AwaitHandOver()) return 0;
    {
        std::lock_guard<TMutex> lock(fetchMutex_);
        // A batch handed over since the look above is taken by the next call, without waiting.
        if (!batches_.empty()) return 0;
        if (threadsRunning_ == 0) {
            if (readerFailed_) ReportFetchFailure();
            return -1;
        }
        // Reset under the mutex: a reader that hands over after this wakes the wait below.
        fetchEvent_.ResetEvent();
        consumerIdle_ = true;
        consumerAsleep_ = true;
    }
    fetchEvent_.WaitFor(kFetchConsumerWaitMs);
    consumerIdle_ = false;
    std::lock_guard<TMutex> lock(fetchMutex_);
    consumerAsleep_ = false;
    return 0;
}

bool COxRecord::AwaitHandOver() {
    // A reader is mostly a few microseconds from its next hand-over, while a consumer that went to sleep
    // wakes far later (and giving the processor away may hand it to another process for a whole time
    // slice): look for a while, pausing in between, before sleeping.
    const int seen = handOvers_.load(std::memory_order_acquire);
    const auto until = std::chrono::steady_clock::now() + kLookForHandOver;
    do {
        for (int i = 0; i < kLooksPerClockRead; ++i) {
            CpuRelax();
            if (handOvers_.load(std::memory_order_acquire) != seen) return true;
        }
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

void COxRecord::GetRecPause() {
    std::lock_guard<TMutex> lock(fetchMutex_);
    if (!paused_) PauseReaders();
}

void COxRecord::PauseReaders() {
    if (stopping_) return;
    for (TOxRecordTh* th : threads_) th->Event().ResetEvent();
    paused_ = true;
}

void COxRecord::ResumeReaders() {
    for (TOxRecordTh* th : threads_) th->Event().SetEvent();
    paused_ = false;
}

bool COxRecord::IsEmptyRec() {
    std::lock_guard<TMutex> lock(fetchMutex_);
    return batchesIn_ == batchesTaken_;
}

void COxRecord::StartThread(bool enumeration) {
    ClearThList();
    auto add = [&](COxRecord* table, int fileNo) {
        auto* th = new TOxRecordTh(table, this, static_cast<int>(threads_.size()), fileNo, enumeration);
        th->CallbackData = this;
        th->OnTerminate = &COxRecord::OxrThDone;
        if (enumeration) {
            th->OnGetEnum = &COxRecord::OxrThGetEnum;
            th->OnExit = &COxRecord::OxrThExit;
        } else {
            th->OnGetRec = &COxRecord::OxrThGetRec;
        }
        threads_.push_back(th);
    };
    add(this, -1);
    for (int i = 0; i < subFiles_.Count(); ++i)
        if (SubTable(i)) add(SubTable(i), i);
    {
        std::lock_guard<TMutex> lock(fetchMutex_);
        threadsRunning_ = static_cast<int>(threads_.size());
        spareBatches_.clear();
        spareBatches_.resize(threads_.size());
        enumQueues_.clear();
        enumQueues_.resize(threads_.size());
        enumPaused_.assign(threads_.size(), false);
        enumOffered_.clear();
        enumEnded_.assign(threads_.size(), false);
    }
    if (!(enumeration ? noThread_ : serialFetch_))
        for (TOxRecordTh* th : threads_) th->Start();
}

void COxRecord::ClearThList() {
    {
        // Under the mutex nobody pauses a reader after it was woken to stop.
        std::lock_guard<TMutex> lock(fetchMutex_);
        stopping_ = true;
        for (TOxRecordTh* th : threads_) th->Stop();
    }
    for (TOxRecordTh* th : threads_) {
        th->WaitFor();
        delete th;
    }
    threads_.clear();
    std::lock_guard<TMutex> lock(fetchMutex_);
    stopping_ = false;
    enumQueues_.clear();
    enumEnded_.clear();
    enumPaused_.clear();
    enumOffered_.clear();
    spareBatches_.clear();
    consumerIdle_ = false;
    consumerAsleep_ = false;
    batches_.clear();
    consumer_.reading.reset();
    consumer_.pos = 0;
    consumer_.row = 0;
    consumer_.threaded = false;
    batchesIn_ = batchesTaken_ = 0;
    threadsRunning_ = 0;
    threadCur_ = 0;
    paused_ = false;
    restart_ = true;
    fetchFailed_ = false;
    bodyUnreadable_ = false;
    readerFailed_ = false;
    failureReported_ = false;
}

void COxRecord::OxrThGetRec(void* data, TOxRecordTh* thread) {
    auto* base = static_cast<COxRecord*>(data);
    bool wake = false;
    {
        std::lock_guard<TMutex> lock(base->fetchMutex_);
        base->batches_.push_back(thread->TakeBatch());
        ++base->batchesIn_;
        ++base->handOvers_;
        auto& spares = base->spareBatches_[static_cast<size_t>(thread->Index())];
        if (thread->WantsSpareBatch() && !spares.empty()) {
            thread->GiveSpareBatch(std::move(spares.back()));
            spares.pop_back();
        }
        // The readers also pause themselves, so the queue stays bounded while the consumer is busy elsewhere.
        if (!base->paused_ && base->batchesIn_ - base->batchesTaken_ > kPauseAbove) base->PauseReaders();
        // A consumer that is not asleep finds the batch by itself.
        wake = base->consumerAsleep_;
    }
    if (wake) base->fetchEvent_.SetEvent();
}

void COxRecord::OxrThDone(void* data, TOxRecordTh* thread) {
    auto* base = static_cast<COxRecord*>(data);
    if (!thread->IsEnumeration()) OxrThExit(data, thread);
    base->fetchEvent_.SetEvent();
}

void COxRecord::OxrThGetEnum(void* data, TOxRecordTh* thread) {
    auto* base = static_cast<COxRecord*>(data);
    {
        std::lock_guard<TMutex> lock(base->fetchMutex_);
        std::unique_ptr<COxrEnumBatch> batch = thread->TakeEnumBatch();
        auto& queue = base->enumQueues_[static_cast<size_t>(thread->Index())];
        for (auto& result : *batch) queue.push_back(std::move(result));
        ++base->handOvers_;
        // A reader far ahead of the consumer waits until its values are taken.
        if (!base->stopping_ && queue.size() > static_cast<size_t>(TOxRecordTh::EnumAhead)) {
            base->enumPaused_[static_cast<size_t>(thread->Index())] = true;
            thread->Event().ResetEvent();
        }
    }
    base->fetchEvent_.SetEvent();
}

void COxRecord::OxrThExit(void* data, TOxRecordTh* thread) {
    auto* base = static_cast<COxRecord*>(data);
    std::lock_guard<TMutex> lock(base->fetchMutex_);
    --base->threadsRunning_;
    ++base->handOvers_;
    if (thread->IsEnumeration() && static_cast<size_t>(thread->Index()) < base->enumEnded_.size())
        base->enumEnded_[static_cast<size_t>(thread->Index())] = true;
    if (thread->Failed()) base->readerFailed_ = true;
}

// TPdReadingTh: the watching loop, the file queue, and the disposal of imported files.
#include "io/PdReadingTh.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"

namespace {
// Runs a worker loop that lists folders into a queue sorted by modification time, imports each
// file that has been still long enough, and then moves or deletes it. Execute drives the rest:
// UpdateFileList fills the queue, FindTargetFile picks from it, ProcessFile imports and disposes,
// and WaitMs sets the sleep until the next listing or ripe file. A path is in queue_ and queued_
// together, so both must change in step. done_ holds the stamps of files that a later listing must
// pass over.
constexpr int kPreviewRows = 20;
constexpr int kMaxNumbered = 10000;  // base_00 .. base_9999

// Wall clock, because it is compared with file modification times.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
// Steady clock for intervals and sleeps, so that setting the system time neither delays nor
// hurries a listing.
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// An ordinary file (a link, folder or device is never taken) with its stamp.
bool StatFile(const AnsiString& path, int64_t& mtimeNs, int64_t& size) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    size = static_cast<int64_t>(st.st_size);
    return true;
}
// Steps by whole characters, so a byte inside a multi-byte character is not taken for a wildcard.
bool HasWildcard(const AnsiString& text) {
    const std::string& s = text.str();
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        const int n = MbcsCharLen(p, end);
        if (n == 1 && (*p == '*' || *p == '?')) return true;
        p += n;
    }
    return false;
}
}  // namespace

TPdReadingTh::TPdReadingTh(bool createSuspended) : TReadingTh(createSuspended) {}

TPdReadingTh::~TPdReadingTh() {
    // The worker uses watcher_ and the queue, so it has to end here, before the members are
    // destroyed.
    Stop();
    WaitFor();
}

void TPdReadingTh::Stop() {
    // The flag is set before the wake-up; the other way round the worker could wake, find no flag
    // and go back to sleep.
    Terminate();
    watcher_.Wake();
}

AnsiString TPdReadingTh::OperationName(int operation) {
    static const char* const names[] = {"追加", "更新/追加", "更新", "削除", "無し"};
    if (operation >= 0 && operation <= 4) return names[operation];
    if (operation == CReadCsvParam::OpDefinitions) return "取込定義の実行";
    return "不明";
}

int64_t TPdReadingTh::WaitMs(int64_t nowMs, int64_t lastLookMs, int64_t intervalMs, bool lookWanted,
                             int64_t matureMs) {
    // -1 stands for "nothing to wait for" until one of the two cases sets a time; the nearer one
    // wins. With now 5000, last listing 3000, interval 5000 and a file mature at 6500, the listing
    // is 3000 ms away and the file 1500 ms, so the result is 1500.
    int64_t wait = -1;
    if (lookWanted) wait = std::max<int64_t>(0, lastLookMs + intervalMs - nowMs);
    if (matureMs >= 0) {
        const int64_t untilMature = std::max<int64_t>(0, matureMs - nowMs);
        wait = wait < 0 ? untilMature : std::min(wait, untilMature);
    }
    return wait;
}

// ---- The loop.

void TPdReadingTh::Execute() {
    QuietBefore = SilentPrintErr.load();
    ThreadQuietScope quietRun;
    InRun = true;
    TableName = Param->TableName;
    PrintLog("連続取込(%s)を開始。", OperationName(Param->Operation).c_str());
    Param->CsvFile.reset();
    if (!ExeCsvInit()) {
        // ExeCsvFinish also runs after a failed ExeCsvInit, so both ways out of Execute pass
        // through it.
        ExeCsvFinish();
        InRun = false;
        return;
    }
    // Both settings are in seconds: the interval becomes milliseconds for the steady clock, the
    // judge time nanoseconds for file stamps.
    const int64_t intervalMs = static_cast<int64_t>(std::clamp(Param->Interval, 1, 600)) * 1000;
    const int64_t judgeNs = static_cast<int64_t>(std::clamp(Param->JudgeTime, 0, 600)) * 1000000000;
    bool lookWanted = true;  // the full listing at the start
    // Set one interval back so that the first listing is due at once.
    int64_t lastLook = SteadyMs() - intervalMs;
    while (!Terminated()) {
        if (lookWanted && SteadyMs() >= lastLook + intervalMs) {
            UpdateFileList();
            lastLook = SteadyMs();
            // Read after UpdateFileList, which has just worked out polling_ anew. Without polling,
            // the next listing waits for an event or a processed file.
            lookWanted = polling_;
        }
        for (;;) {
            if (Terminated()) break;
            const int at = FindTargetFile(NowNs() - judgeNs);
            if (at < 0) break;
            // A copy, since erasing the queue entry destroys the original. The path leaves queued_
            // before the import, otherwise the next listing would skip a file that could not be
            // opened.
            const AnsiString path = queue_[static_cast<size_t>(at)].path;
            queued_.erase(path.str());
            queue_.erase(queue_.begin() + at);
            ProcessFile(path);  // a file that could not be opened is queued again by the next listing
            lookWanted = true;  // one that could not be opened is found again
        }
        if (Terminated()) break;
        int64_t mature = -1;
        if (!queue_.empty()) {
            // The front entry is the oldest and so the first to mature. The added millisecond
            // makes up for the division cutting off: 2500000 ns left gives 3 ms, not 2, which
            // would wake the loop too early.
            const int64_t ns = queue_.front().mtimeNs + judgeNs - NowNs();
            mature = SteadyMs() + std::max<int64_t>(0, ns / 1000000 + 1);
        }
        const int64_t wait = WaitMs(SteadyMs(), lastLook, intervalMs, lookWanted || polling_, mature);
        // The cap of 600000 ms keeps the value within int; waking early does no harm, as the loop
        // just works out the wait again.
        const CDirWatcher::Events events =
            watcher_.Wait(wait < 0 ? -1 : static_cast<int>(std::min<int64_t>(wait, 600000)));
        for (const std::string& dir : events.goneDirs) PrintLog("フォルダ %s を監視できなくなった。", dir.c_str());
        // Events only ask for a listing. The interval check at the top of the loop still holds, so
        // a burst of changes ends in one listing.
        if (events.changed || events.overflow || events.gone) lookWanted = true;
    }
    ExeCsvFinish();
    Param->CsvFile.reset();
    InRun = false;
}

// ---- The queue.

std::vector<AnsiString> TPdReadingTh::AbsolutePatterns() const {
    std::vector<AnsiString> patterns;
    for (int i = 0; i < Param->Patterns.Count(); ++i) {
        AnsiString p = Param->Patterns[i].Trim();
        if (p.IsEmpty()) continue;
        if (p[1] != '/' && !Param->FileDir.IsEmpty()) p = Param->FileDir + "/" + p;
        patterns.push_back(ExpandFileName(p));
    }
    return patterns;
}

int TPdReadingTh::UpdateFileList() {
    ++ScanCount;
    polling_ = !watcher_.Ready();
    int added = 0;
    for (const AnsiString& pattern : AbsolutePatterns()) {
        const AnsiString dir = ExtractFileDir(pattern);
        if (HasWildcard(dir)) {
            polling_ = true;  // folders that come and go under a wildcard are listed at the interval
        } else if (!DirectoryExists(dir)) {
            // insert reports true only for a folder not yet in missing_, so the message is logged
            // once; the erase below lets a later disappearance be logged again.
            if (missing_.insert(dir.str()).second) PrintLog("フォルダ %s がありません。", dir.c_str());
            continue;
        } else {
            missing_.erase(dir.str());
            // The watch is set before the files are listed, so that a file arriving in between
            // raises an event instead of being missed. A network folder is not watched at all.
            if (CDirWatcher::IsNetworkFolder(dir) || !watcher_.Watch(dir)) polling_ = true;
        }
        TStringList files;
        CCsvFile::GetFiles(pattern, files);
        for (int f = 0; f < files.Count(); ++f) {
            const AnsiString& path = files[f];
            // Also keeps out a file that two overlapping patterns both match.
            if (queued_.count(path.str())) continue;
            int64_t mtime = 0, size = 0;
            if (!StatFile(path, mtime, size) || Remembered(path, mtime, size)) continue;
            queue_.push_back({path, mtime, size});
            queued_.insert(path.str());
            ++added;
            PrintLog("ファイル %s を待ち行列に追加。", ExtractFileName(path).c_str());
        }
    }
    // Stable, so files with equal times keep the order in which they were listed.
    std::stable_sort(queue_.begin(), queue_.end(),
                     [](const Queued& a, const Queued& b) { return a.mtimeNs < b.mtimeNs; });
    return added;
}

// ripeNs is the newest stamp accepted, the current time less the judge time: at 100 s with a judge
// time of 10 s, a file stamped 92 s has to wait.
int TPdReadingTh::FindTargetFile(int64_t ripeNs) {
    bool resort = false;
    int found = -1;
    for (size_t i = 0; i < queue_.size() && found < 0;) {
        Queued& q = queue_[i];
        if (q.mtimeNs > ripeNs) {
            if (!resort) break;  // sorted: none later is older
            ++i;
            continue;
        }
        int64_t mtime = 0, size = 0;
        if (!StatFile(q.path, mtime, size)) {  // vanished
            queued_.erase(q.path.str());
            // i stays where it is, because the next entry moves into this place.
            queue_.erase(queue_.begin() + static_cast<long>(i));
            continue;
        }
        // The size is compared too, which catches a write that left the time unchanged. The entry
        // is passed over in this call even if its new stamp is already ripe; a later call takes
        // it.
        if (mtime != q.mtimeNs || size != q.size) {  // still being written: wait again from its new stamp
            q.mtimeNs = mtime;
            q.size = size;
            resort = true;
            ++i;
            continue;
        }
        found = static_cast<int>(i);
    }
    if (resort) {
        // Sorting moves the entries, so the found one is looked up again by its path, which is in
        // the queue only once.
        const AnsiString keep = found >= 0 ? queue_[static_cast<size_t>(found)].path : AnsiString();
        std::stable_sort(queue_.begin(), queue_.end(),
                         [](const Queued& a, const Queued& b) { return a.mtimeNs < b.mtimeNs; });
        if (found >= 0)
            for (size_t i = 0; i < queue_.size(); ++i)
                if (queue_[i].path == keep) found = static_cast<int>(i);
    }
    return found;
}

bool TPdReadingTh::Remembered(const AnsiString& path, int64_t mtimeNs, int64_t size) const {
    auto it = done_.find(path.str());
    return it != done_.end() && it->second.first == mtimeNs && it->second.second == size;
}

void TPdReadingTh::Remember(const AnsiString& path, int64_t mtimeNs, int64_t size) {
    done_[path.str()] = {mtimeNs, size};
}

// ---- One file.

void TPdReadingTh::PreRead() {
    CCsvFile* reader = Param->CsvFile.get();
    if (!reader || !OnPreview) return;
    CStringsList rows;
    for (int i = 0; i < kPreviewRows; ++i) {
        auto* row = new TStringList;
        if (!reader->ReadLine(*row)) {
            // The row that met the end was not added to the list, so it is freed here.
            delete row;
            break;
        }
        rows.Add(row);
    }
    // The import reads through this same reader and needs the previewed rows again.
    reader->Rewind();
    TStringList passedOver;
    reader->TakeRejected(passedOver);  // reported again by the run, which reads them once more
    // rows is captured by reference, which relies on Synchronize returning only after the call has
    // run.
    Synchronize([this, &rows] { OnPreview(rows); });
}

int TPdReadingTh::ProcessFile(const AnsiString& path) {
    int64_t mtime = 0, size = 0;
    // The stamp is taken before the import. If the file is written to meanwhile and then cannot be
    // disposed of, the remembered stamp no longer matches and the file is queued again.
    StatFile(path, mtime, size);
    if (NewCsvFile(path) != 0) return -1;
    SuccessCount = 0;
    ErrorCount = 0;
    ProcessedCount = 0;
    ReadFailed = false;
    // BeginUndo and FinishRun enclose the whole file, all its chosen sheets included.
    BeginUndo();
    bool stopped = false;  // 停止 came while rows were still being read
    if (!Param->WorkSheets || Param->WorkSheets->Count() == 0) {
        PreRead();
        ExeCsv();
        stopped = Terminated();
        PrintLog("取込終了。成功 %d 件、エラー %d 件", SuccessCount.load(), ErrorCount.load());
    } else {
        for (int s = 0; s < Param->WorkSheets->Count(); ++s) {
            double index = -1;
            CStrToDouble((*Param->WorkSheets)[s].c_str(), index);
            if (!Param->CsvFile->SetSubName(static_cast<int>(index))) {
                PrintLog("%d 番目のワークシートは選択できませんでした。", s + 1);
                break;
            }
            PreRead();
            const bool ok = ExeCsv();
            stopped = Terminated();
            PrintLog("取込終了。成功 %d 件、エラー %d 件", SuccessCount.load(), ErrorCount.load());
            if (!ok) break;
        }
    }
    // 停止 in the middle of a file that is then taken back leaves the file where it is, for the next run; a
    // stop that comes after the last row keeps the file's rows.
    stopped = stopped && ErrorCount == 0 && !ReadFailed;
    FinishRun(stopped || ErrorCount > 0 || ReadFailed);
    Param->CsvFile.reset();
    // Returns before the disposal and without Remember, so a later listing can queue the file
    // again. TakenBack is cleared on both paths so that it does not carry over to the next file.
    if (stopped && TakenBack) {
        TakenBack = false;
        return 0;
    }
    TakenBack = false;
    bool disposed;
    // Failed rows come before PostProcess: such a file goes to "Error" even when deletion is set.
    if (ErrorCount > 0) {
        disposed = MoveFile(path, "Error");
    } else if (Param->PostProcess == 1) {
        disposed = DeleteFile(path);
        if (!disposed) PrintErr("ファイル %s を削除できない。", path.c_str());
    } else {
        disposed = MoveFile(path, "");
    }
    // A file left in place is not imported again while it stays as it is (reported once, above).
    if (!disposed) Remember(path, mtime, size);
    return 0;
}

bool TPdReadingTh::MoveFile(const AnsiString& path, const AnsiString& sub) {
    const AnsiString name = ExtractFileName(path);
    const AnsiString ext = ExtractFileExt(name);
    const AnsiString base = name.SubString(1, name.Length() - ext.Length());
    AnsiString folderName = sub;
    if (folderName.IsEmpty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        folderName = CFormat("%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    const AnsiString folder = ExtractFileDir(path) + "/" + folderName;
    if (!DirectoryExists(folder) && !CreateDir(folder)) {
        PrintErr("フォルダ %s が作れない。", folder.c_str());
        return false;
    }
    // A rename changes neither size nor modification time, so the stamp read here also holds for
    // the target.
    int64_t mtime = 0, size = 0;
    StatFile(path, mtime, size);
    for (int i = 0; i < kMaxNumbered; ++i) {
        // "data.csv" becomes "data_00.csv", then "data_01.csv"; from 100 on the number simply
        // grows to three digits.
        const AnsiString target = CFormat("%s/%s_%02d%s", folder.c_str(), base.c_str(), i, ext.c_str());
        // Never over an existing file, also when another program puts one there in the meantime.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            Remember(target, mtime, size);  // a pattern reaching into the sub-folders must not take it again
            return true;
        }
        // Only a taken name is worth another number; any other error ends the attempt.
        if (errno != EEXIST) {
            PrintErr("ファイル %s の名前変更ができない。", path.c_str());
            return false;
        }
    }
    PrintErr("フォルダ %s のファイルが多過ぎる。", folder.c_str());
    return false;
}

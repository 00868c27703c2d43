// TPdReadingTh: the continuous import. It watches the file patterns of its parameters, takes each new file
// once it has been left alone for the judge time, imports it exactly as a one-shot import would (the rows
// of TReadingTh), and then moves it into a sub-folder named by today's date ("YYYYMMDD/name_NN.ext"), into
// "Error" when rows failed, or deletes it. Files are taken oldest first.
//
// It does not list its folders at every interval: it lists everything at the start and after the kernel
// dropped change events, and otherwise sleeps on inotify (CDirWatcher) until a watched folder changes, a
// queued file matures or Stop is called. The interval is the least time between two listings; a folder on
// a network file system (remote writes raise no events), or a pattern with wildcards in its folder steps,
// is listed at the interval. A file that changes or vanishes while queued is passed over until stable.
// A file that could not be moved or deleted is remembered by path, size and modification time and not
// imported again while it stays so (its failure is reported once). A row that fails stops the watching
// after that file has gone to "Error".
//
// The import dialog starts it and stops it with Stop (停止 or closing); log lines go through ShowLog to the
// log memo (OnMemoChanged tells the window) and the first rows of the file in work to OnPreview, both on the
// GUI thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "io/ReadingTh.h"
#include "rtl/DirWatcher.h"

class TPdReadingTh : public TReadingTh {
public:
    // One file waiting to be imported.
    struct Queued {
        AnsiString path;     // absolute
        int64_t mtimeNs = 0;  // modification time when last seen
        int64_t size = 0;
    };

    explicit TPdReadingTh(bool createSuspended = true);
    // Stops the watching and waits for it.
    ~TPdReadingTh() override;

    // Asks the worker to end: sets the terminate flag and ends its wait at once. Safe from any thread.
    void Stop();

    // Lists the patterns and adds the files not yet queued (logging each); the queue is then sorted oldest
    // first. Returns how many were added. Also (re)watches the patterns' folders.
    int UpdateFileList();
    // Imports one file and disposes of it: 0 done, -1 when it could not be opened (it stays, to be queued
    // again by the next listing).
    int ProcessFile(const AnsiString& path);
    // Moves path into its folder's sub-folder sub (empty: today's date, "YYYYMMDD") under the first free
    // name base_NN.ext (NN from 00); false, reported through PrintErr, when that fails.
    bool MoveFile(const AnsiString& path, const AnsiString& sub);
    // The index of the first queued file whose time stamp lies at least the judge time before nowNs and
    // that is still as it was queued, or -1. Files that vanished are dropped; files that changed take
    // their new stamp and wait again.
    int FindTargetFile(int64_t nowNs);

    // How long the watching loop may sleep (ms, -1 without limit) when the next listing is wanted
    // (lookWanted) no earlier than lastLookMs + intervalMs and the first queued file matures at matureMs
    // (-1: none queued). A listing that is due, or a file that is mature, gives 0.
    static int64_t WaitMs(int64_t nowMs, int64_t lastLookMs, int64_t intervalMs, bool lookWanted, int64_t matureMs);
    // The operation's name in the start line ("追加", ..., "取込定義の実行", "不明").
    static AnsiString OperationName(int operation);

    // The queue (worker thread only; tests read it while the worker is not running).
    const std::vector<Queued>& Queue() const { return queue_; }
    // Listings made (for checks that idle watching lists nothing).
    std::atomic<int> ScanCount{0};
    // Receives, on the GUI thread, the first rows of the file about to be imported.
    std::function<void(CStringsList& rows)> OnPreview;

protected:
    void Execute() override;

private:
    // Shows the first 20 records of the current reader through OnPreview and rewinds it.
    void PreRead();
    // Whether a file is remembered as done (moved here or left where it could not be moved) with this
    // stamp.
    bool Remembered(const AnsiString& path, int64_t mtimeNs, int64_t size) const;
    void Remember(const AnsiString& path, int64_t mtimeNs, int64_t size);
    // The patterns as absolute patterns.
    std::vector<AnsiString> AbsolutePatterns() const;

    CDirWatcher watcher_;
    std::vector<Queued> queue_;
    std::unordered_set<std::string> queued_;  // paths in queue_
    std::map<std::string, std::pair<int64_t, int64_t>> done_;  // path -> (mtime, size) not to import again
    std::set<std::string> missing_;  // folders reported missing, reported again only once back
    bool polling_ = false;           // some folder is listed at the interval (no events for it)
};

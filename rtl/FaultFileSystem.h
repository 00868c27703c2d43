// A file system for tests: passes everything to the OS file system, but can fail the N-th write or read,
// return short reads, or act as if the process or the machine stopped after the N-th write. For a machine
// stop it keeps what was written since the last Sync of each file in memory (reads see it), and at the
// crash drops it, or lets a random part of it reach the disk in any order; files created or removed since
// the last SyncDirectory of their folder come back or go away.
#pragma once
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "rtl/FileSystem.h"

class FaultFileSystem : public FileSystem {
public:
    // What a crash keeps of the work done before it.
    enum class CrashKind {
        Stop,       // the process stops: every write done so far stays, as the OS keeps it
        PowerLoss,  // the machine stops: unflushed writes are lost, unflushed creations and removals undone
        Reorder,    // as PowerLoss, but each unflushed write reaches the disk or not at random, in any order
    };

    FaultFileSystem() = default;
    // Flushes what is still held in memory (as a clean shutdown would).
    ~FaultFileSystem() override;

    // The n-th write (or read) from now (1-based) fails with EIO, a write with the error given (ENOSPC for
    // a full disk); 0 turns it off.
    void FailNthWrite(long n, int error = EIO) {
        failWriteErrno_ = error;
        failWrite_ = writes_ + n;
    }
    void FailNthRead(long n) { failRead_ = reads_ + n; }
    // The n-th read from now and every one after it fail with EIO (a file that has become unreadable).
    void FailReadsFrom(long n) { failReadsFrom_ = reads_ + n; }
    // When on, every read returns at most half of what was asked (at least one byte).
    void ShortReads(bool on) { shortReads_ = on; }
    // The crash comes with the (n+1)-th write from now: it and every later write, truncation, flush,
    // removal and rename report success and change nothing. Kinds other than Stop hold writes in memory
    // from this call on; seed drives Reorder's choice.
    void CrashAfterWrites(long n, CrashKind kind = CrashKind::Stop, unsigned seed = 0);
    // True once the crash happened.
    bool Crashed() const { return crashed_; }
    // Turns every fault off and counts from 0 again: writes held in memory go to the disk (or stay lost
    // after a crash), and files act normally from now on.
    void Reset();

    long Writes() const { return writes_; }
    long Reads() const { return reads_; }

    std::unique_ptr<RandomAccessFile> Open(const AnsiString& name, FileOpenMode mode) override;
    bool Remove(const AnsiString& name) override;
    bool Rename(const AnsiString& from, const AnsiString& to) override;
    bool Exists(const AnsiString& name) override { return Os().Exists(name); }
    bool OwnPermissions(const AnsiString& name, unsigned& mode) override { return Os().OwnPermissions(name, mode); }
    bool SyncDirectory(const AnsiString& name) override;

private:
    friend class FaultFile;
    // A write or a truncation held in memory until its file's Sync.
    struct HeldOp {
        bool truncate = false;
        long long off = 0;  // write offset, or the new size
        std::string bytes;
    };
    // What happens at the (n+1)-th write; true when the write is to be dropped.
    bool CrashNow(long writeNumber);
    void CrashLocked();
    // Writes the held operations of path to the disk through base (or, with keepAtRandom, a random part of
    // them in random order) and forgets them. Require: mutex_ held.
    void ApplyHeld(const std::string& path, RandomAccessFile& base);
    void FlushAllLocked(bool keepAtRandom);
    void ForgetFolderChangesLocked(bool undo);
    bool Holding() const { return holding_ && !crashed_; }

    std::atomic<long> writes_{0}, reads_{0};
    std::atomic<long> failWrite_{0}, failRead_{0}, failReadsFrom_{0}, crashAfter_{0};
    std::atomic<int> failWriteErrno_{EIO};
    std::atomic<bool> shortReads_{false};
    std::atomic<bool> crashArmed_{false};
    std::atomic<bool> crashed_{false};
    std::atomic<bool> holding_{false};  // writes are held in memory (kinds other than Stop)
    CrashKind kind_ = CrashKind::Stop;
    unsigned seed_ = 0;

    std::mutex mutex_;                                 // guards the members below
    std::map<std::string, std::vector<HeldOp>> held_;  // by file name
    std::vector<std::string> created_;                 // files created since their folder's last flush
    std::vector<std::pair<std::string, std::string>> removed_;  // removed files and where they wait
    long removedCount_ = 0;
};

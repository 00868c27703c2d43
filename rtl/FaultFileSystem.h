// A file system for tests: passes everything to the OS file system, but can fail the N-th write or read,
// return short reads, or act as if the machine stopped after the N-th write (later writes report success
// and change nothing).
#pragma once
#include <atomic>

#include "rtl/FileSystem.h"

class FaultFileSystem : public FileSystem {
public:
    FaultFileSystem() = default;

    // The n-th write (or read) from now (1-based) fails with EIO; 0 turns it off.
    void FailNthWrite(long n) { failWrite_ = writes_ + n; }
    void FailNthRead(long n) { failRead_ = reads_ + n; }
    // When on, every read returns at most half of what was asked (at least one byte).
    void ShortReads(bool on) { shortReads_ = on; }
    // Writes after the n-th from now are dropped while reported as done.
    void CrashAfterWrites(long n) { crashAfter_ = writes_ + n; }
    void Reset();

    long Writes() const { return writes_; }
    long Reads() const { return reads_; }

    std::unique_ptr<RandomAccessFile> Open(const AnsiString& name, FileOpenMode mode) override;
    bool Remove(const AnsiString& name) override { return Os().Remove(name); }
    bool Rename(const AnsiString& from, const AnsiString& to) override { return Os().Rename(from, to); }
    bool Exists(const AnsiString& name) override { return Os().Exists(name); }

private:
    friend class FaultFile;
    std::atomic<long> writes_{0}, reads_{0};
    std::atomic<long> failWrite_{0}, failRead_{0}, crashAfter_{0};
    std::atomic<bool> shortReads_{false};
};

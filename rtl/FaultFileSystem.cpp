// The fault-injecting test file system.
#include "rtl/FaultFileSystem.h"

#include <cerrno>

class FaultFile : public RandomAccessFile {
public:
    FaultFile(FaultFileSystem& fs, std::unique_ptr<RandomAccessFile> base) : fs_(fs), base_(std::move(base)) {}

    long long ReadAt(long long off, void* buf, size_t n) override {
        return CountRead(n) ? base_->ReadAt(off, buf, n) : -1;
    }
    // Counted and failed as reads are, so faults reach the header checks too.
    long long PeekAt(long long off, void* buf, size_t n) override {
        return CountRead(n) ? base_->PeekAt(off, buf, n) : -1;
    }
    long long WriteAt(long long off, const void* buf, size_t n) override {
        long k = ++fs_.writes_;
        if (fs_.failWrite_ != 0 && k == fs_.failWrite_) {
            errno = EIO;
            return -1;
        }
        if (fs_.crashAfter_ != 0 && k > fs_.crashAfter_) return static_cast<long long>(n);
        return base_->WriteAt(off, buf, n);
    }
    bool LockRange(long long off, long long len, bool wait) override { return base_->LockRange(off, len, wait); }
    bool UnlockRange(long long off, long long len) override { return base_->UnlockRange(off, len); }
    int LockedElsewhere(long long off, long long len) override { return base_->LockedElsewhere(off, len); }
    long long Size() override { return base_->Size(); }
    bool Truncate(long long n) override {
        if (fs_.crashAfter_ != 0 && fs_.writes_ >= fs_.crashAfter_) return true;
        return base_->Truncate(n);
    }
    bool Sync() override { return base_->Sync(); }

private:
    // Counts one read; false (errno EIO) when it is the one to fail, else n cut as short reads want.
    bool CountRead(size_t& n) {
        long k = ++fs_.reads_;
        if (fs_.failRead_ != 0 && k == fs_.failRead_) {
            errno = EIO;
            return false;
        }
        if (fs_.shortReads_ && n > 1) n /= 2;
        return true;
    }

    FaultFileSystem& fs_;
    std::unique_ptr<RandomAccessFile> base_;
};

void FaultFileSystem::Reset() {
    writes_ = 0;
    reads_ = 0;
    failWrite_ = 0;
    failRead_ = 0;
    crashAfter_ = 0;
    shortReads_ = false;
}

std::unique_ptr<RandomAccessFile> FaultFileSystem::Open(const AnsiString& name, FileOpenMode mode) {
    auto base = Os().Open(name, mode);
    if (!base) return nullptr;
    return std::make_unique<FaultFile>(*this, std::move(base));
}

// The fault-injecting test file system.
#include "rtl/FaultFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "rtl/Files.h"

// Wraps the real file system and makes chosen reads or writes fail, cuts reads short, or plays a
// crash after a given number of writes. Each FaultFile counts its reads and writes in the shared
// FaultFileSystem, which decides their fate. When a crash kind other than Stop is armed, writes
// and truncations queue in held_ by path; reads and Size replay that queue over the base file, and
// Sync sends it there. Creations and removals wait in created_ and removed_ until SyncDirectory,
// so that a crash can undo them. Reset ends the run and clears the faults.
class FaultFile : public RandomAccessFile {
public:
    FaultFile(FaultFileSystem& fs, std::unique_ptr<RandomAccessFile> base, std::string path)
        : fs_(fs), base_(std::move(base)), path_(std::move(path)) {}

    long long ReadAt(long long off, void* buf, size_t n) override { return Read(off, buf, n, false); }
    // Counted and failed as reads are, so faults reach the header checks too; held writes are seen alike.
    long long PeekAt(long long off, void* buf, size_t n) override { return Read(off, buf, n, true); }
    void KeepMapped(bool keep) override { base_->KeepMapped(keep); }

    long long WriteAt(long long off, const void* buf, size_t n) override {
        // The count runs over all files of this file system, and a write that fails or is lost to
        // the crash counts too.
        long k = ++fs_.writes_;
        if (fs_.failWrite_ != 0 && k == fs_.failWrite_) {
            errno = fs_.failWriteErrno_;
            return -1;
        }
        // After the crash a write reports full success but stores nothing, so the caller runs on
        // without noticing.
        if (fs_.CrashNow(k)) return static_cast<long long>(n);
        if (fs_.Holding()) {
            std::lock_guard<std::mutex> lock(fs_.mutex_);
            FaultFileSystem::HeldOp op;
            op.off = off;
            op.bytes.assign(static_cast<const char*>(buf), n);
            fs_.held_[path_].push_back(std::move(op));
            return static_cast<long long>(n);
        }
        return base_->WriteAt(off, buf, n);
    }

    bool LockRange(long long off, long long len, bool wait) override { return base_->LockRange(off, len, wait); }
    bool SetPermissions(unsigned mode) override { return base_->SetPermissions(mode); }
    bool UnlockRange(long long off, long long len) override { return base_->UnlockRange(off, len); }
    int LockedElsewhere(long long off, long long len) override { return base_->LockedElsewhere(off, len); }

    long long Size() override {
        if (fs_.Holding()) {
            std::lock_guard<std::mutex> lock(fs_.mutex_);
            auto it = fs_.held_.find(path_);
            if (it != fs_.held_.end()) return HeldSize(it->second);
        }
        return base_->Size();
    }

    bool Truncate(long long n) override {
        if (fs_.crashed_) return true;
        if (fs_.Holding()) {
            std::lock_guard<std::mutex> lock(fs_.mutex_);
            FaultFileSystem::HeldOp op;
            op.truncate = true;
            op.off = n;
            fs_.held_[path_].push_back(std::move(op));
            return true;
        }
        return base_->Truncate(n);
    }

    // While writes are held in memory, a flush is simulated: they go to the OS, which the crash
    // simulation then treats as the disk.
    bool Sync() override {
        if (fs_.crashed_) return true;
        if (fs_.Holding()) {
            std::lock_guard<std::mutex> lock(fs_.mutex_);
            // Only this file's queue is written out; writes held for other files can still be
            // lost.
            fs_.ApplyHeld(path_, *base_);
            return true;
        }
        return base_->Sync();
    }

private:
    // Counts one read and fails it when it is one to fail (errno EIO), cuts it as short reads want, and
    // answers it from the held writes while there are any for this file.
    long long Read(long long off, void* buf, size_t n, bool peek) {
        long k = ++fs_.reads_;
        // failRead_ fails a single read by its number, while failReadsFrom_ fails that read and
        // all later ones. Zero turns either off.
        if ((fs_.failRead_ != 0 && k == fs_.failRead_) || (fs_.failReadsFrom_ != 0 && k >= fs_.failReadsFrom_)) {
            errno = EIO;
            return -1;
        }
        // A request for 10 bytes becomes 5, but one for a single byte stays whole, so a caller
        // that loops over short reads still gets to its end.
        if (fs_.shortReads_ && n > 1) n /= 2;
        if (fs_.Holding()) {
            std::lock_guard<std::mutex> lock(fs_.mutex_);
            auto it = fs_.held_.find(path_);
            if (it != fs_.held_.end() && !it->second.empty()) return ReadHeld(it->second, off, static_cast<char*>(buf), n);
        }
        return peek ? base_->PeekAt(off, buf, n) : base_->ReadAt(off, buf, n);
    }

    // The file's size with the held operations applied.
    long long HeldSize(const std::vector<FaultFileSystem::HeldOp>& ops) {
        long long size = base_->Size();
        if (size < 0) return -1;
        // Order matters: with 100 bytes on disk, a truncation to 40 and then 10 bytes written at
        // 60 give 40 and then 70.
        for (const auto& op : ops)
            size = op.truncate ? op.off : std::max(size, op.off + static_cast<long long>(op.bytes.size()));
        return size;
    }

    // A read of the file as the held operations leave it.
    long long ReadHeld(const std::vector<FaultFileSystem::HeldOp>& ops, long long off, char* buf, size_t n) {
        long long size = HeldSize(ops);
        if (size < 0) return -1;
        if (off >= size) return 0;
        // The read is cut at the simulated end of file, which may lie before or after the real
        // one.
        size_t m = static_cast<size_t>(std::min<long long>(static_cast<long long>(n), size - off));
        long long got = base_->ReadAt(off, buf, m);
        if (got < 0) return -1;
        // Bytes past the end of the base file start as zeros, as a gap left by a write further on
        // would read.
        std::memset(buf + got, 0, m - static_cast<size_t>(got));
        const long long end = off + static_cast<long long>(m);
        // Replayed oldest first, so a later write covers an earlier one.
        for (const auto& op : ops) {
            if (op.truncate) {
                // Everything from the cut onward becomes zero, even if a later write made the file
                // longer again. Reading 40 bytes at 30 after a truncation to 40 and a write at 60
                // keeps 10 bytes of the base, then 20 zeros, then the 10 written.
                if (op.off < end) {
                    long long from = std::max(op.off, off);
                    std::memset(buf + (from - off), 0, static_cast<size_t>(end - from));
                }
                continue;
            }
            long long from = std::max(op.off, off);
            long long to = std::min(op.off + static_cast<long long>(op.bytes.size()), end);
            if (from < to) std::memcpy(buf + (from - off), op.bytes.data() + (from - op.off), static_cast<size_t>(to - from));
        }
        return static_cast<long long>(m);
    }

    // Held by reference, so the file system must outlive the files it opened.
    FaultFileSystem& fs_;
    std::unique_ptr<RandomAccessFile> base_;
    std::string path_;
};

FaultFileSystem::~FaultFileSystem() { Reset(); }

void FaultFileSystem::CrashAfterWrites(long n, CrashKind kind, unsigned seed) {
    std::lock_guard<std::mutex> lock(mutex_);
    kind_ = kind;
    seed_ = seed;
    // Counted from the writes made so far: after 5 writes, n = 3 lets writes 6 to 8 through, and
    // the 9th sets off the crash.
    crashAfter_ = writes_ + n;
    crashArmed_ = true;
    // With Stop, writes before the crash go straight to the base file, so only later ones are
    // lost.
    holding_ = kind != CrashKind::Stop;
}

bool FaultFileSystem::CrashNow(long writeNumber) {
    if (crashed_) return true;
    if (!crashArmed_ || writeNumber <= crashAfter_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested again under the mutex, because two writers can both pass the checks above and the
    // crash must be played once.
    if (!crashed_) CrashLocked();
    return true;
}

void FaultFileSystem::CrashLocked() {
    // This must come before the folder changes are undone. Files are opened by name here, and if a
    // removed file had been replaced by a new one of the same name, the new file's writes would
    // land in the old one just put back.
    if (kind_ == CrashKind::Reorder) FlushAllLocked(true);
    held_.clear();
    if (kind_ != CrashKind::Stop) ForgetFolderChangesLocked(true);
    crashed_ = true;
}

// Writes the queue in its original order and then drops it, so later reads go to the base file.
// The caller holds mutex_.
void FaultFileSystem::ApplyHeld(const std::string& path, RandomAccessFile& base) {
    auto it = held_.find(path);
    if (it == held_.end()) return;
    for (const auto& op : it->second) {
        if (op.truncate) base.Truncate(op.off);
        else base.WriteAt(op.off, op.bytes.data(), op.bytes.size());
    }
    held_.erase(it);
}

void FaultFileSystem::FlushAllLocked(bool keepAtRandom) {
    // Seeded afresh on each call, so the same seed and the same held operations give the same
    // damage.
    std::mt19937 random(seed_);
    for (auto& entry : held_) {
        // Opened through Os(), not this class, so these writes are neither counted nor held again.
        // A file that no longer opens is skipped.
        auto f = Os().Open(AnsiString(entry.first), FileOpenMode::ReadWrite);
        if (!f) continue;
        std::vector<HeldOp>& ops = entry.second;
        if (keepAtRandom) {
            std::shuffle(ops.begin(), ops.end(), random);
            // Each shuffled operation is dropped with even odds, so about half reach the disk, out
            // of order.
            ops.erase(std::remove_if(ops.begin(), ops.end(), [&](const HeldOp&) { return random() % 2 == 0; }),
                      ops.end());
        }
        for (const auto& op : ops) {
            if (op.truncate) f->Truncate(op.off);
            else f->WriteAt(op.off, op.bytes.data(), op.bytes.size());
        }
    }
    held_.clear();
}

void FaultFileSystem::ForgetFolderChangesLocked(bool undo) {
    if (undo) {
        // New files go first: one may bear the name of a removed file, and removing it after the
        // renames would delete the file just restored.
        for (const auto& name : created_) Os().Remove(AnsiString(name));
        for (const auto& r : removed_) Os().Rename(AnsiString(r.second), AnsiString(r.first));
    } else {
        // Without a crash the removals become final, so the files waiting under their other names
        // are deleted.
        for (const auto& r : removed_) Os().Remove(AnsiString(r.second));
    }
    created_.clear();
    removed_.clear();
}

void FaultFileSystem::Reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // After a crash the disk stays as the crash left it, ready to be opened for recovery.
        // Otherwise all held writes and removals are carried out first.
        if (!crashed_) {
            FlushAllLocked(false);
            ForgetFolderChangesLocked(false);
        }
        held_.clear();
        created_.clear();
        removed_.clear();
        holding_ = false;
        crashed_ = false;
        kind_ = CrashKind::Stop;
    }
    writes_ = 0;
    reads_ = 0;
    failWrite_ = 0;
    failRead_ = 0;
    failReadsFrom_ = 0;
    crashAfter_ = 0;
    crashArmed_ = false;
    shortReads_ = false;
}

std::unique_ptr<RandomAccessFile> FaultFileSystem::Open(const AnsiString& name, FileOpenMode mode) {
    // Decided before the file is opened, since ReadWriteCreate would make it exist and hide that
    // it is new.
    const bool isNew = Holding() && (mode == FileOpenMode::CreateNew ||
                                      (mode == FileOpenMode::ReadWriteCreate && !Os().Exists(name)));
    auto base = Os().Open(name, mode);
    if (!base) return nullptr;
    if (isNew) {
        std::lock_guard<std::mutex> lock(mutex_);
        created_.push_back(name.str());
    }
    return std::make_unique<FaultFile>(*this, std::move(base), name.str());
}

bool FaultFileSystem::Remove(const AnsiString& name) {
    if (crashed_) return true;
    if (!Holding()) return Os().Remove(name);
    std::lock_guard<std::mutex> lock(mutex_);
    // Held writes are found by name, so leaving them would hand them to the next file created
    // under this name.
    held_.erase(name.str());
    auto c = std::find(created_.begin(), created_.end(), name.str());
    if (c != created_.end()) {
        // Created and removed again since the last flush of the folder: nothing for a crash to undo.
        created_.erase(c);
        return Os().Remove(name);
    }
    // The file waits under another name until the folder is flushed; a crash before puts it back.
    AnsiString waiting = name + ".removed-" + IntToStr(static_cast<int>(++removedCount_));
    if (!Os().Rename(name, waiting)) return false;
    removed_.emplace_back(name.str(), waiting.str());
    return true;
}

bool FaultFileSystem::Rename(const AnsiString& from, const AnsiString& to) {
    if (crashed_) return true;
    if (!Holding()) return Os().Rename(from, to);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Os().Rename(from, to)) return false;
    auto it = held_.find(from.str());
    if (it != held_.end()) {
        // The queue moves with the file and replaces whatever was held for the target name.
        held_[to.str()] = std::move(it->second);
        held_.erase(from.str());
    }
    return true;
}

bool FaultFileSystem::SyncDirectory(const AnsiString& name) {
    if (crashed_) return true;
    if (Holding()) {
        std::lock_guard<std::mutex> lock(mutex_);
        const AnsiString dir = ExtractFileDir(name);
        auto inDir = [&](const std::string& file) { return ExtractFileDir(AnsiString(file)) == dir; };
        // From here on a crash leaves these files in place, though their held writes still wait
        // for Sync. The folder is the one ExtractFileDir takes from name.
        created_.erase(std::remove_if(created_.begin(), created_.end(), inDir), created_.end());
        for (auto it = removed_.begin(); it != removed_.end();) {
            if (inDir(it->first)) {
                // The removal is now final, so the waiting copy goes and a crash can no longer
                // bring the file back.
                Os().Remove(AnsiString(it->second));
                it = removed_.erase(it);
            } else {
                ++it;
            }
        }
        return true;
    }
    return Os().SyncDirectory(name);
}

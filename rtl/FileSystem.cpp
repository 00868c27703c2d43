// The OS file system: pread/pwrite, open-file-description range locks, and a shared read-only mapping of
// each file for the reads of the record-file engine.
#include "rtl/FileSystem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "rtl/BatchRead.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "rtl/MappedCopy.h"
#include "rtl/MappingPool.h"
#include "rtl/Tick.h"

int LockRetries = 10;
unsigned LockIntervalMs = 1000;

namespace {
FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.dev = static_cast<unsigned long long>(st.st_dev);
    s.ino = static_cast<unsigned long long>(st.st_ino);
    s.size = static_cast<unsigned long long>(st.st_size);
    s.changedNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

class OsFile : public RandomAccessFile {
public:
    explicit OsFile(int fd) : fd_(fd) {}
    ~OsFile() override {
        // The mapping serves the file's next open (a file that shrank under it is not mapped any more),
        // without the pages a batch kept.
        KeepMapped(false);
        if (map_) MappingPool::Keep({map_, mapLen_, dev_, ino_});
        map_ = nullptr;
        ::close(fd_);
    }

    long long ReadAt(long long off, void* buf, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(off + static_cast<long long>(done)));
            if (r < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (r == 0) break;
            done += static_cast<size_t>(r);
        }
        return static_cast<long long>(done);
    }

    long long PeekAt(long long off, void* buf, size_t n) override {
        const unsigned long long end = static_cast<unsigned long long>(off) + n;
        if (off < 0 || (end > mapLen_ && !Map(end))) return ReadAt(off, buf, n);
        const bool next = static_cast<unsigned long long>(off) == lastEnd_;
        lastEnd_ = end;
        if (!Through(static_cast<unsigned long long>(off), end, next)) return ReadAt(off, buf, n);
        if (MappedCopy(buf, static_cast<const char*>(map_) + off, n)) return static_cast<long long>(n);
        // The file was cut below the mapping since: read, and map no more.
        Unmap();
        mapRefused_ = true;
        return ReadAt(off, buf, n);
    }

    void KeepMapped(bool keep) override {
        keepMapped_ = keep;
        if (keep || !map_ || mapped_ < kReleaseAfter) return;
        Release();
        ForgetWindows();
    }

    int ReadBlocksAt(const long long* offs, int n, void* out, size_t len) override {
        return BatchRead(fd_, offs, n, out, len);
    }

    long long WriteAt(long long off, const void* buf, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t r = ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done, static_cast<off_t>(off + static_cast<long long>(done)));
            if (r < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            done += static_cast<size_t>(r);
        }
        return static_cast<long long>(n);
    }

    bool SetPermissions(unsigned mode) override { return ::fchmod(fd_, static_cast<mode_t>(mode & 07777)) == 0; }

    bool LockRange(long long off, long long len, bool wait) override {
        for (int attempt = 0;; ++attempt) {
            if (SetLock(F_WRLCK, off, len)) return true;
            if (errno != EAGAIN && errno != EACCES) return false;
            if (!wait) {
                errno = EAGAIN;
                return false;
            }
            if (attempt + 1 >= LockRetries) {
                errno = EDEADLK;
                return false;
            }
            SleepMs(LockIntervalMs);
        }
    }

    bool UnlockRange(long long off, long long len) override { return SetLock(F_UNLCK, off, len); }

    int LockedElsewhere(long long off, long long len) override {
        struct flock fl = Range(F_WRLCK, off, len);
        if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return -1;
        return fl.l_type == F_UNLCK ? 0 : 1;
    }

    long long Size() override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return -1;
        return static_cast<long long>(st.st_size);
    }

    bool Truncate(long long n) override { return ::ftruncate(fd_, static_cast<off_t>(n)) == 0; }
    bool Sync() override { return ::fdatasync(fd_) == 0; }
    void StartWriteBack(long long off, long long len) override {
        const int saved = errno;
        ::sync_file_range(fd_, static_cast<off_t>(off), static_cast<off_t>(len), SYNC_FILE_RANGE_WRITE);
        errno = saved;
    }
    bool Stamp(FileStamp& out) override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return false;
        out = StampOf(st);
        return true;
    }

private:
    // Maps the whole file when it holds the bytes up to end (a mapping past the end would read zeros where
    // a read comes back short), taking the mapping kept from an earlier open of the file where there is
    // one; a file that grew is mapped again. False when the bytes are not there or the file cannot be mapped.
    bool Map(unsigned long long end) {
        if (mapRefused_) return false;
        struct stat st;
        if (::fstat(fd_, &st) != 0 || static_cast<unsigned long long>(st.st_size) < end) return false;
        const size_t len = static_cast<size_t>(st.st_size);
        MappingPool::Mapping kept;
        if (!map_ && MappingPool::Take(st.st_dev, st.st_ino, kept)) {
            // Its count starts again: a release in the first reads of the new open would cost it what it
            // kept, and at most twice the bound stays resident.
            map_ = kept.addr;
            mapLen_ = kept.len;
            ForgetWindows();
        }
        dev_ = st.st_dev;
        ino_ = st.st_ino;
        void* m = map_;
        if (!map_) m = ::mmap(nullptr, len, PROT_READ, MAP_SHARED, fd_, 0);
        else if (mapLen_ != len) m = ::mremap(map_, mapLen_, len, MREMAP_MAYMOVE);
        if (m == MAP_FAILED) {
            Unmap();
            mapRefused_ = true;
            return false;
        }
        map_ = m;
        mapLen_ = len;
        return true;
    }
    void Unmap() {
        if (map_) ::munmap(map_, mapLen_);
        map_ = nullptr;
        mapLen_ = 0;
        ForgetWindows();
    }
    // A page the mapping was read through stays resident in this process until it is released, although
    // the system's page cache holds it anyway: a walk over a large file would hold all of it resident.
    // A first touch maps the pages around the one touched as well, an aligned window of kMappedAround
    // bytes, so the mapping is followed by such windows. Once kReleaseAfter bytes of windows were mapped,
    // the mapping's pages are released (they are the file's, so nothing is lost; the next read maps a page
    // again from the page cache), which bounds what the mapping keeps resident by about that many bytes
    // (twice that across a kept mapping), besides the pages of the first reads (at most kFirstReadBytes).
    // A first touch costs a page fault, several times a plain read of a block, and pays only where its
    // window is read again: a read that goes on from the last one (a walk), one of the open's first reads,
    // or one in a window read before since the last release is copied out of the mapping; a scattered read
    // in a window not read before is read plainly. Blocks read over and over (the upper levels of an index)
    // are so mapped once per release, blocks read once (scattered leaves) are not mapped at all. While the
    // mapping is kept (KeepMapped), the bound is kKeptReleaseAfter: a batch whose scattered blocks come
    // back many times over tens of megabytes of the file maps each window once, on its second read, and
    // copies every later read of it, where a plain read costs a system call each time.
    // The file's first page, a header read on every call, is one page however often it is read: its reads
    // do not count and it stays. The pages of the open's first reads stay as well (NoteFirstRead).
    // True where [off, end) is to be copied out of the mapping.
    bool Through(unsigned long long off, unsigned long long end, bool next) {
        if (end <= kFirstPage) return true;
        const size_t first = static_cast<size_t>(off / kMappedAround), last = static_cast<size_t>((end - 1) / kMappedAround);
        if (windows_.size() <= last) windows_.resize(last + 1, kUnseen);
        bool mapped = true, seen = true;
        for (size_t w = first; w <= last; ++w) {
            mapped = mapped && windows_[w] == kMapped;
            seen = seen && windows_[w] != kUnseen;
        }
        const bool firstRead = firstReadsLeft_ > 0;
        NoteFirstRead(static_cast<size_t>(off), static_cast<size_t>(end));
        if (mapped) return true;
        if (!next && !seen && !firstRead) {
            for (size_t w = first; w <= last; ++w) windows_[w] = kSeen;
            return false;
        }
        for (size_t w = first; w <= last; ++w) {
            if (windows_[w] == kMapped) continue;
            windows_[w] = kMapped;
            mapped_ += kMappedAround;
        }
        if (mapped_ < (keepMapped_ ? kKeptReleaseAfter : kReleaseAfter)) return true;
        // The copy that follows maps this read's windows again: they count from here on.
        Release();
        ForgetWindows();
        for (size_t w = first; w <= last; ++w) windows_[w] = kMapped;
        mapped_ = (last - first + 1) * kMappedAround;
        return true;
    }
    // Forgets which windows were read or mapped: the mapping's pages were released (or are not this open's).
    void ForgetWindows() {
        windows_.assign(windows_.size(), kUnseen);
        mapped_ = 0;
    }
    // The first reads of an open are the table's description and the index's descent to its first row; the
    // next open of the file (the same folder listed again) reads the same pages first. A first touch of a
    // page costs many times the copy out of it, so their pages are not released with the others: at most
    // kFirstReads reads and kFirstReadBytes bytes, kept as page ranges.
    void NoteFirstRead(size_t from, size_t to) {
        if (firstReadsLeft_ == 0) return;
        --firstReadsLeft_;
        from &= ~(kPage - 1);
        to = (to + kPage - 1) & ~(kPage - 1);
        if (firstBytes_ + (to - from) > kFirstReadBytes) return;
        firstBytes_ += to - from;
        first_[firstCount_++] = {from, to};
    }
    // Releases the mapping's pages but the first page and those of the first reads.
    void Release() {
        std::sort(first_, first_ + firstCount_, [](const PageRange& a, const PageRange& b) { return a.from < b.from; });
        size_t from = kFirstPage;
        auto releaseUpTo = [&](size_t to) {
            to = std::min(to, mapLen_);
            if (to > from) ::madvise(static_cast<char*>(map_) + from, to - from, MADV_DONTNEED);
        };
        for (int i = 0; i < firstCount_; ++i) {
            releaseUpTo(first_[i].from);
            from = std::max(from, first_[i].to);
        }
        releaseUpTo(mapLen_);
    }
    static constexpr size_t kReleaseAfter = size_t{4} << 20;
    static constexpr size_t kKeptReleaseAfter = size_t{256} << 20;
    static constexpr size_t kMappedAround = size_t{64} << 10;
    static constexpr unsigned long long kFirstPage = 4096;
    static constexpr size_t kPage = 4096;
    static constexpr int kFirstReads = 16;
    static constexpr size_t kFirstReadBytes = size_t{256} << 10;
    enum : unsigned char { kUnseen, kSeen, kMapped };  // a window's state since the last release

    // Open-file-description locks belong to this open file, not to the process, so closing another
    // descriptor of the same file keeps them, and two opens in one process exclude each other.
    bool SetLock(short type, long long off, long long len) {
        struct flock fl = Range(type, off, len);
        return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
    }
    // The lock request of type over [off, off+len).
    static struct flock Range(short type, long long off, long long len) {
        struct flock fl = {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(off);
        fl.l_len = static_cast<off_t>(len);
        fl.l_pid = 0;
        return fl;
    }

    int fd_;
    void* map_ = nullptr;       // the file's first mapLen_ bytes, shared and read-only
    size_t mapLen_ = 0;
    std::vector<unsigned char> windows_;  // per kMappedAround window of the file
    size_t mapped_ = 0;         // bytes of windows mapped since the mapping's pages were last released
    unsigned long long lastEnd_ = ~0ULL;  // where the last peek ended
    dev_t dev_ = 0;             // the mapped file's device and inode
    ino_t ino_ = 0;
    bool mapRefused_ = false;   // the file cannot be mapped, or shrank under its mapping: read
    bool keepMapped_ = false;   // see KeepMapped
    struct PageRange {
        size_t from, to;        // byte offsets, page-aligned
    };
    PageRange first_[kFirstReads];  // the pages of this open's first reads, which releases keep
    int firstCount_ = 0;
    int firstReadsLeft_ = kFirstReads;
    size_t firstBytes_ = 0;
};

// Once a file is opened for writing: a file size limit (ulimit -f) left at its default would kill the
// process at the first write beyond it, without a word and with its temporaries left; ignored, the write
// fails with EFBIG and is reported as the failed write it is.
void LetFileSizeLimitFailWrites() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction old = {};
        if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
    });
}

class OsFileSystem : public FileSystem {
public:
    std::unique_ptr<RandomAccessFile> Open(const AnsiString& name, FileOpenMode mode) override {
        if (mode != FileOpenMode::ReadOnly) LetFileSizeLimitFailWrites();
        int flags = O_CLOEXEC;
        switch (mode) {
            case FileOpenMode::ReadOnly: flags |= O_RDONLY; break;
            case FileOpenMode::ReadWrite: flags |= O_RDWR; break;
            case FileOpenMode::ReadWriteCreate: flags |= O_RDWR | O_CREAT; break;
            case FileOpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
        }
        int fd = OpenRegularFile(name, flags);
        if (fd < 0) return nullptr;
        return std::make_unique<OsFile>(fd);
    }
    bool Remove(const AnsiString& name) override { return ::unlink(Cp932ToUtf8(name).c_str()) == 0; }
    bool Rename(const AnsiString& from, const AnsiString& to) override {
        return std::rename(Cp932ToUtf8(from).c_str(), Cp932ToUtf8(to).c_str()) == 0;
    }
    bool Exists(const AnsiString& name) override { return ::access(Cp932ToUtf8(name).c_str(), F_OK) == 0; }
    bool Stamp(const AnsiString& name, FileStamp& out) override {
        struct stat st;
        if (::stat(Cp932ToUtf8(name).c_str(), &st) != 0) return false;
        out = StampOf(st);
        return true;
    }
    bool OwnPermissions(const AnsiString& name, unsigned& mode) override {
        struct stat st;
        if (::lstat(Cp932ToUtf8(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        mode = st.st_mode & 07777;
        return true;
    }
    bool SyncDirectory(const AnsiString& name) override {
        AnsiString dir = ExtractFileDir(name);
        int fd = ::open(Cp932ToUtf8(dir.IsEmpty() ? AnsiString(".") : dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::fsync(fd) == 0;
        int saved = errno;
        ::close(fd);
        errno = saved;
        return ok;
    }
};

FileSystem* g_default = nullptr;
}  // namespace

int OpenRegularFile(const AnsiString& name, int flags, unsigned mode) {
    return OpenRegularPath(Cp932ToUtf8(name).c_str(), flags, mode);
}

AnsiString FileErrorText(int err) {
    switch (err) {
        case ENODEV: return "通常のファイルではありません (FIFO や装置など)";
        case EISDIR: return "フォルダーです";
        case EFBIG: return "大きすぎます";
        default: return AnsiString(std::strerror(err));
    }
}

int OpenRegularPath(const char* path, int flags, unsigned mode) {
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int why = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        errno = why;
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

AnsiString FileSystem::FullPath(const AnsiString& name) { return ExpandFileName(name); }

FileSystem& FileSystem::Os() {
    static OsFileSystem os;
    return os;
}

FileSystem& FileSystem::Default() { return g_default ? *g_default : Os(); }
void FileSystem::SetDefault(FileSystem* fs) { g_default = fs; }

// The OS file system: pread/pwrite, open-file-description range locks, and a shared mapping of a file's
// first page for the reads that are repeated on every call.
#include "rtl/FileSystem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "rtl/MappedCopy.h"
#include "rtl/Tick.h"

int LockRetries = 10;
unsigned LockIntervalMs = 1000;

namespace {
// Bytes of the start of a file that PeekAt serves from a mapping: one page.
constexpr size_t kPeekBytes = 4096;

class OsFile : public RandomAccessFile {
public:
    explicit OsFile(int fd) : fd_(fd) {}
    ~OsFile() override {
        Unmap();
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
        if (off < 0 || static_cast<unsigned long long>(off) + n > kPeekBytes) return ReadAt(off, buf, n);
        if (!map_ && !mapTried_) Map();
        if (map_ && MappedCopy(buf, static_cast<const char*>(map_) + off, n)) return static_cast<long long>(n);
        // No mapping, or the file was cut below it since: read, and map no more.
        Unmap();
        return ReadAt(off, buf, n);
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
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(off);
        fl.l_len = static_cast<off_t>(len);
        fl.l_pid = 0;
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

private:
    // Maps the first page when the file holds all of it (a mapping past the end would read zeros where a
    // read comes back short). Tried once per open file.
    void Map() {
        mapTried_ = true;
        struct stat st;
        if (::fstat(fd_, &st) != 0 || static_cast<unsigned long long>(st.st_size) < kPeekBytes) return;
        void* m = ::mmap(nullptr, kPeekBytes, PROT_READ, MAP_SHARED, fd_, 0);
        if (m != MAP_FAILED) map_ = m;
    }
    void Unmap() {
        if (map_) ::munmap(map_, kPeekBytes);
        map_ = nullptr;
    }

    // Open-file-description locks belong to this open file, not to the process, so closing another
    // descriptor of the same file keeps them, and two opens in one process exclude each other.
    bool SetLock(short type, long long off, long long len) {
        struct flock fl = {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(off);
        fl.l_len = static_cast<off_t>(len);
        fl.l_pid = 0;
        return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
    }

    int fd_;
    void* map_ = nullptr;    // the first kPeekBytes of the file, shared and read-only
    bool mapTried_ = false;  // Map ran (whether or not it made a mapping)
};

class OsFileSystem : public FileSystem {
public:
    std::unique_ptr<RandomAccessFile> Open(const AnsiString& name, FileOpenMode mode) override {
        int flags = O_CLOEXEC;
        switch (mode) {
            case FileOpenMode::ReadOnly: flags |= O_RDONLY; break;
            case FileOpenMode::ReadWrite: flags |= O_RDWR; break;
            case FileOpenMode::ReadWriteCreate: flags |= O_RDWR | O_CREAT; break;
        }
        int fd = ::open(Cp932ToUtf8(name).c_str(), flags, 0666);
        if (fd < 0) return nullptr;
        return std::make_unique<OsFile>(fd);
    }
    bool Remove(const AnsiString& name) override { return ::unlink(Cp932ToUtf8(name).c_str()) == 0; }
    bool Rename(const AnsiString& from, const AnsiString& to) override {
        return std::rename(Cp932ToUtf8(from).c_str(), Cp932ToUtf8(to).c_str()) == 0;
    }
    bool Exists(const AnsiString& name) override { return ::access(Cp932ToUtf8(name).c_str(), F_OK) == 0; }
};

FileSystem* g_default = nullptr;
}  // namespace

AnsiString FileSystem::FullPath(const AnsiString& name) { return ExpandFileName(name); }

FileSystem& FileSystem::Os() {
    static OsFileSystem os;
    return os;
}

FileSystem& FileSystem::Default() { return g_default ? *g_default : Os(); }
void FileSystem::SetDefault(FileSystem* fs) { g_default = fs; }

// The one narrow file interface under the record-file engine: open, read at, write at, lock a range,
// unlock, close, remove, rename. The real implementation calls the OS; tests swap in FaultFileSystem,
// which fails chosen reads or writes, returns short reads or drops writes as a crash would.
// Names are CP932; they become UTF-8 only at the OS call.
#pragma once
#include <cstddef>
#include <memory>

#include "rtl/AnsiString.h"

// Opening a file for writing on the OS file system lets a file size limit (ulimit -f) fail the write with
// EFBIG instead of ending the process by SIGXFSZ.
// CreateNew makes a file that is not there yet, read and write: it fails (EEXIST) when the name exists,
// as a file or as a link, so that a link planted at the name is never followed.
enum class FileOpenMode { ReadOnly, ReadWrite, ReadWriteCreate, CreateNew };

// What the system records of a file: its device and inode, its size and the time of its last change of
// contents or status (a write, a change of rights or of links). Two equal stamps of one name are the same
// file, left untouched in between (as far as the clock's steps tell).
struct FileStamp {
    unsigned long long dev = 0, ino = 0, size = 0;
    long long changedNs = 0;
    bool operator==(const FileStamp& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && changedNs == o.changedNs;
    }
};

// Opens the name (CP932) with the flags of open(2) when it is a regular file, or is made one by O_CREAT:
// the open does not wait (a FIFO would block it until a writer came), and a FIFO, a device, a socket or a
// folder is closed again and refused with errno ENODEV (EISDIR for a folder). The descriptor, close-on-exec
// and blocking, or -1 with errno set.
int OpenRegularFile(const AnsiString& name, int flags = 0, unsigned mode = 0666);
// The same for a name already in the system's form (UTF-8).
int OpenRegularPath(const char* path, int flags = 0, unsigned mode = 0666);
// Why a file could not be opened or read, for a message: the system's text of err, but a plain word for
// what OpenRegularFile and the whole-file reads refuse (no regular file, a folder, too large).
AnsiString FileErrorText(int err);

// One open file. Failures return -1 or false and leave errno set. Not copyable; closing is destruction.
class RandomAccessFile {
public:
    RandomAccessFile() = default;
    virtual ~RandomAccessFile() = default;
    RandomAccessFile(const RandomAccessFile&) = delete;
    RandomAccessFile& operator=(const RandomAccessFile&) = delete;

    // Reads up to n bytes at off; returns the count read (less than n only at the end of the file or
    // for a short read) or -1.
    virtual long long ReadAt(long long off, void* buf, size_t n) = 0;
    // As ReadAt, for the many small reads of the record-file engine (a header checked on every call, its
    // blocks): a file that can be mapped copies from a shared mapping, so no system call is made, and sees
    // what other writers of the file wrote as a read would. The default reads.
    virtual long long PeekAt(long long off, void* buf, size_t n) { return ReadAt(off, buf, n); }
    // While kept, the pages PeekAt mapped stay mapped (up to a bound far above the usual one), for a run of
    // many peeks at scattered places read again and again (an update batch's blocks): each part of the
    // file then costs one first touch, and every later peek there a copy. Turned off, the pages kept past
    // the usual bound are released. The default does nothing.
    virtual void KeepMapped(bool keep) { (void)keep; }
    // Reads n blocks of len bytes at offs[0..n) into out (block k at out + k * len) in one batch, for
    // walks that know the blocks they will read next: the number read whole from the first on, or -1 when
    // the file reads no batches (the caller reads block by block). The default reads none.
    virtual int ReadBlocksAt(const long long* offs, int n, void* out, size_t len) {
        (void)offs, (void)n, (void)out, (void)len;
        return -1;
    }
    // Writes n bytes at off, extending the file as needed; returns n or -1.
    virtual long long WriteAt(long long off, const void* buf, size_t n) = 0;
    // Takes an exclusive lock on [off, off+len). The lock belongs to this open file: closing another
    // descriptor of the same file does not drop it. With wait, a held lock is tried LockRetries times
    // LockIntervalMs apart before failing with EDEADLK; without, it fails at once with EAGAIN.
    virtual bool LockRange(long long off, long long len, bool wait) = 0;
    virtual bool UnlockRange(long long off, long long len) = 0;
    // 1 when another open file (of this process or another) holds a lock overlapping [off, off+len), 0
    // when none does (a lock of this open file itself does not count), -1 on failure (errno set).
    virtual int LockedElsewhere(long long off, long long len) = 0;
    virtual long long Size() = 0;
    virtual bool Truncate(long long n) = 0;
    // Flushes what was written to the file to the disk; only then does it survive a power loss.
    virtual bool Sync() = 0;
    // Starts writing [off, off+len) to the disk without waiting for it, so that a later Sync of a long
    // file written piece by piece has little left to wait for. A hint: it makes nothing durable, and does
    // nothing where unsupported (the default).
    virtual void StartWriteBack(long long off, long long len) { (void)off, (void)len; }
    // The open file's stamp; false where the file system keeps none (the default).
    virtual bool Stamp(FileStamp& out) {
        (void)out;
        return false;
    }
    // Gives the open file the permission bits mode (07777 of it); true where the file system keeps none
    // (the default does nothing).
    virtual bool SetPermissions(unsigned mode) {
        (void)mode;
        return true;
    }
};

class FileSystem {
public:
    FileSystem() = default;
    virtual ~FileSystem() = default;
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Opens name (ReadWriteCreate creates it with permission 0666 when missing, never truncates);
    // null with errno set on failure.
    virtual std::unique_ptr<RandomAccessFile> Open(const AnsiString& name, FileOpenMode mode) = 0;
    virtual bool Remove(const AnsiString& name) = 0;
    virtual bool Rename(const AnsiString& from, const AnsiString& to) = 0;
    virtual bool Exists(const AnsiString& name) = 0;
    // Flushes the folder that holds name to the disk, so that files created, removed or renamed in it
    // stay so after a power loss.
    virtual bool SyncDirectory(const AnsiString& name) = 0;
    // The stamp of the file now at name; false when it is not there or the file system keeps none (the
    // default).
    virtual bool Stamp(const AnsiString& name, FileStamp& out) {
        (void)name, (void)out;
        return false;
    }
    // The permission bits (07777) of the regular file at name itself, a link not followed; false when name
    // is no regular file (a link, a folder, missing) or the file system keeps none (the default).
    virtual bool OwnPermissions(const AnsiString& name, unsigned& mode) {
        (void)name, (void)mode;
        return false;
    }
    // The absolute form of name (relative names against the working directory, "." and ".." folded).
    virtual AnsiString FullPath(const AnsiString& name);

    // The file system the engine uses; the OS one unless a test installed another.
    static FileSystem& Default();
    // Installs fs as the default (null restores the OS one). The caller keeps ownership.
    static void SetDefault(FileSystem* fs);
    // The OS file system itself.
    static FileSystem& Os();
};

// Retry behaviour of a waiting range lock.
extern int LockRetries;          // 10
extern unsigned LockIntervalMs;  // 1000

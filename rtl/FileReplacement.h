// The safe replacement of a file. The new content goes to a temporary file made for this replacement alone
// in the target's folder (a fresh random name, created exclusively, so a file or link already at that
// name is never opened), is flushed to the disk, and only then renamed over the target. A reader sees the
// old content or the new one whole; a link at the target is replaced by the file, never followed into
// the file it names. The new file keeps the permissions of the regular file it replaces (a link's target
// is neither read nor changed). Every file the program replaces goes through this class.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "rtl/AnsiString.h"
#include "rtl/FileSystem.h"

class FileReplacement {
public:
    // Nothing is made until Create. The caller keeps ownership of fs, which must outlive this object.
    FileReplacement(FileSystem& fs, const AnsiString& target);
    // Removes the temporary file unless Commit renamed it.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the temporary file, with the permissions of the regular file at the target, or 0666 less the
    // umask as a new file gets where there is none (or a link); false (errno set) when no fresh name could
    // be created in the target's folder, or when the target is a device, FIFO or socket (ENODEV; a link to
    // one included), which is never replaced. Temporaries of the target that a killed run left are removed
    // first; one of this run is removed when SIGTERM, SIGINT or SIGHUP ends it. (A file size limit fails
    // the write with EFBIG: see FileSystem.)
    bool Create();
    // Appends data to the temporary file; false when it is not created or the write fails, after which
    // Commit refuses. A long file's bytes start toward the disk as it grows (StartWriteBack).
    bool Write(const void* data, size_t n);
    bool Write(const std::string& data) { return Write(data.data(), data.size()); }
    // Flushes the temporary file, renames it over the target and flushes the folder. False when any step
    // fails: up to the rename the target is untouched and the temporary removed; after it (Renamed() true)
    // the target holds the new content but a power loss may undo the rename.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    bool Renamed() const { return renamed_; }
    const AnsiString& Target() const { return target_; }
    // The temporary file's name; empty before Create.
    const AnsiString& TempName() const { return temp_; }

    // True when name has the form of a temporary file made for target (a test's check that none is left).
    static bool IsTempNameFor(const AnsiString& target, const AnsiString& name);
    // Removes the temporaries made for target (OS files) that no replacement is writing any more: those
    // unchanged for minAgeSeconds, left by a process that stopped before its commit (a replacement of a
    // small file is written and renamed in far less). A link or other entry of that form is removed as it
    // is, never followed.
    static void RemoveLeftovers(const AnsiString& target, int minAgeSeconds);

private:
    FileSystem& fs_;
    const AnsiString target_;
    AnsiString temp_;
    std::unique_ptr<RandomAccessFile> file_;
    // Written bytes are handed to the disk's write-back every kWriteBackStep bytes; those below
    // startedTo_ were.
    static constexpr long long kWriteBackStep = 512 << 10;
    long long size_ = 0;
    long long startedTo_ = 0;
    bool failed_ = false;
    bool renamed_ = false;
    int slot_ = -1;  // where the temporary is listed for removal on a stopping signal
    // Temporaries of the target unchanged this long are left by a killed run, and removed by Create.
    static constexpr int kLeftoverSeconds = 600;
};

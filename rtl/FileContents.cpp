// Whole-file reads and writes, and the safe replacement of a file.
#include "rtl/FileContents.h"

#include <cerrno>

#include "rtl/FileReplacement.h"
#include "rtl/Files.h"

// Loads a file by its size at opening, and stores one either in place or through a
// FileReplacement, each step running only if the one before succeeded.
bool ReadFileContents(FileSystem& fs, const AnsiString& name, std::string& out) {
    std::unique_ptr<RandomAccessFile> file = fs.Open(name, FileOpenMode::ReadOnly);
    if (!file) return false;
    const long long size = file->Size();
    if (size < 0) return false;
    if (size > kMaxWholeFile) {
        errno = EFBIG;
        return false;
    }
    out.assign(static_cast<size_t>(size), '\0');
    long long done = 0;
    while (done < size) {
        const long long n = file->ReadAt(done, &out[static_cast<size_t>(done)], static_cast<size_t>(size - done));
        // Short reads just go round again; zero means the file now ends before the size taken
        // above, and the loop would never finish.
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool WriteFileContents(FileSystem& fs, const AnsiString& name, const std::string& data) {
    std::unique_ptr<RandomAccessFile> file = fs.Open(name, FileOpenMode::ReadWriteCreate);
    // Opening keeps old content: without the cut, 3 bytes written over 10 would leave 7 old ones
    // behind.
    if (!file || !file->Truncate(0)) return false;
    if (!data.empty() && file->WriteAt(0, data.data(), data.size()) != static_cast<long long>(data.size()))
        return false;
    return file->Sync();
}

bool ReplaceFileContents(FileSystem& fs, const AnsiString& name, const std::string& data) {
    FileReplacement replacement(fs, name);
    // After a failed step, the destructor discards any temporary not yet renamed.
    return replacement.Create() && replacement.Write(data) && replacement.Commit();
}

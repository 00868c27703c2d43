// A file replaced through an exclusive temporary beside it, flushed and renamed.
#include "rtl/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "rtl/CodePage.h"
#include "rtl/Files.h"

namespace {
// The temporary's name: the target's file name (cut so that the whole stays within a folder entry's
// length), a dot, six random letters or digits and ".tmp".
constexpr int kRandomLetters = 6;
constexpr int kMaxBaseBytes = 200;
const char kSuffix[] = ".tmp";

AnsiString TempPrefix(const AnsiString& target) {
    const AnsiString base = ExtractFileName(target);
    const AnsiString cut(base.c_str(), MbcsCutLength(base.c_str(), base.Length(), kMaxBaseBytes));
    const std::string& whole = target.str();
    return AnsiString(whole.substr(0, whole.size() - base.str().size())) + cut + ".";
}

std::string RandomLetters() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    std::string s;
    for (int i = 0; i < kRandomLetters; ++i) s += kLetters[engine() % (sizeof kLetters - 1)];
    return s;
}
}  // namespace

FileReplacement::FileReplacement(FileSystem& fs, const AnsiString& target) : fs_(fs), target_(target) {}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Create() {
    Discard();
    failed_ = false;
    renamed_ = false;
    size_ = 0;
    startedTo_ = 0;
    const AnsiString prefix = TempPrefix(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const AnsiString name = prefix + AnsiString(RandomLetters()) + kSuffix;
        file_ = fs_.Open(name, FileOpenMode::CreateNew);
        if (file_) {
            temp_ = name;
            unsigned mode = 0;
            if (fs_.OwnPermissions(target_, mode) && !file_->SetPermissions(mode)) {
                Discard();
                return false;
            }
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool FileReplacement::Write(const void* data, size_t n) {
    if (!file_ || failed_) return false;
    if (n > 0 && file_->WriteAt(size_, data, n) != static_cast<long long>(n)) {
        failed_ = true;
        return false;
    }
    size_ += static_cast<long long>(n);
    // A long file goes to the disk while the rest is made, so that Commit's flush waits for its end only.
    if (size_ - startedTo_ >= kWriteBackStep) {
        file_->StartWriteBack(startedTo_, size_ - startedTo_);
        startedTo_ = size_;
    }
    return true;
}

bool FileReplacement::Commit() {
    if (!file_ || failed_ || !file_->Sync()) {
        Discard();
        return false;
    }
    file_.reset();
    if (!fs_.Rename(temp_, target_)) {
        const int saved = errno;
        Discard();
        errno = saved;
        return false;
    }
    temp_ = AnsiString();
    renamed_ = true;
    return fs_.SyncDirectory(target_);
}

void FileReplacement::Discard() {
    file_.reset();
    if (temp_.IsEmpty()) return;
    const int saved = errno;
    fs_.Remove(temp_);
    errno = saved;
    temp_ = AnsiString();
}

bool FileReplacement::IsTempNameFor(const AnsiString& target, const AnsiString& name) {
    const std::string prefix = TempPrefix(target).str();
    const std::string s = name.str();
    const size_t suffix = sizeof kSuffix - 1;
    return s.size() == prefix.size() + kRandomLetters + suffix && s.compare(0, prefix.size(), prefix) == 0 &&
           s.compare(s.size() - suffix, suffix, kSuffix) == 0;
}

void FileReplacement::RemoveLeftovers(const AnsiString& target, int minAgeSeconds) {
    // The folder as the temporaries' names begin (empty for the working folder).
    const std::string& whole = target.str();
    const AnsiString folder(whole.substr(0, whole.size() - ExtractFileName(target).str().size()));
    const std::string osDir = Cp932ToUtf8(folder.IsEmpty() ? AnsiString(".") : folder);
    const int dirFd = ::open(osDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    std::vector<std::string> names;
    if (DIR* d = ::fdopendir(::dup(dirFd))) {
        while (struct dirent* e = ::readdir(d))
            if (IsTempNameFor(target, folder + Utf8ToCp932(e->d_name))) names.push_back(e->d_name);
        ::closedir(d);
    }
    const time_t now = ::time(nullptr);
    for (const std::string& name : names) {
        // Looked at without following a link: a regular file unchanged for minAgeSeconds, or a link or
        // other entry of that form, goes; a temporary written just now stays.
        struct stat st;
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        if (S_ISREG(st.st_mode) && now - st.st_mtime < minAgeSeconds) continue;
        ::unlinkat(dirFd, name.c_str(), 0);
    }
    ::close(dirFd);
}

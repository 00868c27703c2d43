// A file replaced through an exclusive temporary beside it, flushed and renamed.
#include "rtl/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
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

// The file name cut between characters so that its system form (UTF-8, up to 3 bytes for each 2 of
// Shift_JIS) stays within kMaxBaseBytes: the temporary's name is then within a folder entry's 255 bytes.
AnsiString TempPrefix(const AnsiString& target) {
    const AnsiString base = ExtractFileName(target);
    int keep = MbcsCutLength(base.c_str(), base.Length(), kMaxBaseBytes);
    for (;;) {
        const size_t osBytes = Cp932ToUtf8(AnsiString(base.c_str(), keep)).size();
        if (osBytes <= static_cast<size_t>(kMaxBaseBytes) || keep == 0) break;
        keep = MbcsCutLength(base.c_str(), keep, keep - static_cast<int>((osBytes - kMaxBaseBytes + 2) / 3));
    }
    const AnsiString cut(base.c_str(), keep);
    const std::string& whole = target.str();
    return AnsiString(whole.substr(0, whole.size() - base.str().size())) + cut + ".";
}

// The temporaries being written, by their system names, for the handler of a stopping signal: a run ended
// by SIGTERM, SIGINT or SIGHUP removes them before it ends as the signal ends it. Fixed slots, so that the
// handler touches no memory the run may be changing.
constexpr int kSlots = 16;
constexpr size_t kSlotBytes = 4096;
char g_temps[kSlots][kSlotBytes];
volatile sig_atomic_t g_used[kSlots];
std::mutex g_slotsMutex;

void RemoveTempsAndStop(int sig) {
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i]) ::unlink(g_temps[i]);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Once per process: a stopping signal left at its default removes the temporaries first.
void InstallSignalCleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction old = {};
            if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
            struct sigaction sa = {};
            sa.sa_handler = &RemoveTempsAndStop;
            sigemptyset(&sa.sa_mask);
            ::sigaction(sig, &sa, nullptr);
        }
    });
}

int TakeSlot(const std::string& osName) {
    if (osName.size() >= kSlotBytes) return -1;
    std::lock_guard<std::mutex> lock(g_slotsMutex);
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i]) continue;
        std::memcpy(g_temps[i], osName.c_str(), osName.size() + 1);
        g_used[i] = 1;
        return i;
    }
    return -1;
}

void ReleaseSlot(int slot) {
    if (slot < 0) return;
    std::lock_guard<std::mutex> lock(g_slotsMutex);
    g_used[slot] = 0;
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
    // A device, a FIFO or a socket at the name (or where a link there points) is not replaced by a file:
    // writing into it is not what a replacement does, and renaming over it would take the node away.
    {
        struct stat st;
        const std::string os = Cp932ToUtf8(target_);
        if (::stat(os.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
            return false;
        }
    }
    InstallSignalCleanup();
    // Temporaries of this target left by a run that was killed outright (unchanged for ten minutes).
    if (&fs_ == &FileSystem::Os()) RemoveLeftovers(target_, kLeftoverSeconds);
    const AnsiString prefix = TempPrefix(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const AnsiString name = prefix + AnsiString(RandomLetters()) + kSuffix;
        file_ = fs_.Open(name, FileOpenMode::CreateNew);
        if (file_) {
            temp_ = name;
            if (&fs_ == &FileSystem::Os()) slot_ = TakeSlot(Cp932ToUtf8(name));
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
    ReleaseSlot(slot_);
    slot_ = -1;
    renamed_ = true;
    return fs_.SyncDirectory(target_);
}

void FileReplacement::Discard() {
    file_.reset();
    if (temp_.IsEmpty()) return;
    const int saved = errno;
    fs_.Remove(temp_);
    ReleaseSlot(slot_);
    slot_ = -1;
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

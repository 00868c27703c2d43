// The safe replacement of a file: a link at the target is replaced and never written through, a name
// already taken is never opened for the temporary, a failure leaves the target as it was and no
// temporary behind, and the new file gets the permission a newly made file gets.
#include "rtl/FileReplacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "rtl/CodePage.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/FileContents.h"
#include "rtl/Files.h"

namespace {
struct Scratch {
    Scratch() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/rtl_replace_XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    AnsiString File(const char* name) const { return AnsiString(path + "/" + name); }
    int Entries() const { return static_cast<int>(std::distance(std::filesystem::directory_iterator(path), {})); }
    std::string path;
};

std::string Contents(const AnsiString& name) {
    std::string s;
    return ReadFileContents(FileSystem::Os(), name, s) ? s : std::string("<missing>");
}
}  // namespace

TEST(FileReplacement, ALinkAtTheTargetIsReplacedAndATakenNameNeverOpened) {
    Scratch s;
    const AnsiString victim = s.File("victim"), target = s.File("out.txt");
    ASSERT_TRUE(ReplaceFileContents(FileSystem::Os(), victim, "victim"));
    ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
    // A new file is never made through a link, nor over a file that is there.
    errno = 0;
    EXPECT_EQ(FileSystem::Os().Open(target, FileOpenMode::CreateNew), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(FileSystem::Os().Open(victim, FileOpenMode::CreateNew), nullptr);

    FileReplacement r(FileSystem::Os(), target);
    ASSERT_TRUE(r.Create());
    EXPECT_TRUE(FileReplacement::IsTempNameFor(target, r.TempName())) << r.TempName().str();
    EXPECT_TRUE(r.Write("new ") && r.Write(std::string("text")));
    ASSERT_TRUE(r.Commit());
    EXPECT_TRUE(r.Renamed());
    EXPECT_EQ(Contents(victim), "victim");
    EXPECT_EQ(Contents(target), "new text");
    struct stat st;
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The permission of a new file (0666 less the umask), not a private temporary's 0600.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(s.Entries(), 2);
}

TEST(FileReplacement, FailuresLeaveTheTargetAndNoTemporary) {
    Scratch s;
    const AnsiString target = s.File("tree.fld");
    ASSERT_TRUE(ReplaceFileContents(FileSystem::Os(), target, "old"));
    {  // The write fails: the commit is refused.
        FaultFileSystem fs;
        fs.FailNthWrite(1);
        FileReplacement r(fs, target);
        ASSERT_TRUE(r.Create());
        EXPECT_FALSE(r.Write("new"));
        EXPECT_FALSE(r.Commit());
        EXPECT_FALSE(r.Renamed());
    }
    {  // Dropped before its commit.
        FileReplacement r(FileSystem::Os(), target);
        ASSERT_TRUE(r.Create());
        ASSERT_TRUE(r.Write("new"));
    }
    {  // Never created.
        FileReplacement r(FileSystem::Os(), target);
        EXPECT_FALSE(r.Write("new"));
        EXPECT_FALSE(r.Commit());
    }
    {  // The folder is gone.
        FileReplacement r(FileSystem::Os(), s.File("none/x.txt"));
        EXPECT_FALSE(r.Create());
        EXPECT_EQ(errno, ENOENT);
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(s.Entries(), 1);
}

TEST(FileReplacement, ALongFileWrittenInPiecesIsCommittedWhole) {
    // Its bytes go toward the disk as it grows; the commit holds every piece in order.
    Scratch s;
    const AnsiString target = s.File("rows.csv");
    std::string expected;
    FileReplacement r(FileSystem::Os(), target);
    ASSERT_TRUE(r.Create());
    for (char c : {'a', 'b', 'c', 'd'}) {
        const std::string piece(300 << 10, c);
        ASSERT_TRUE(r.Write(piece));
        expected += piece;
    }
    ASSERT_TRUE(r.Commit());
    EXPECT_TRUE(Contents(target) == expected);
    EXPECT_EQ(s.Entries(), 1);
}

// A device, a FIFO, or a link to a device at the target is never replaced by a file (as root, renaming over
// /dev/null would take the system's node away): refused, the node as it was, no temporary left.
TEST(FileReplacement, ADeviceOrFifoAtTheTargetIsRefusedAndKept) {
    Scratch s;
    ASSERT_EQ(::mkfifo((s.path + "/fifo.csv").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/null", (s.path + "/mynull").c_str()), 0);
    for (const char* name : {"fifo.csv", "mynull"}) {
        SCOPED_TRACE(name);
        FileReplacement r(FileSystem::Os(), s.File(name));
        errno = 0;
        EXPECT_FALSE(r.Create());
        EXPECT_EQ(errno, ENODEV);
        EXPECT_FALSE(ReplaceFileContents(FileSystem::Os(), s.File(name), "x"));
    }
    struct stat st;
    ASSERT_EQ(::lstat((s.path + "/fifo.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat((s.path + "/mynull").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(s.Entries(), 2);
}

// Names of 240 to 255 bytes in the file system's form (Japanese: three bytes a character there, two in
// Shift_JIS) are replaced: the temporary's name is cut to fit a folder entry.
TEST(FileReplacement, LongJapaneseNamesAreReplaced) {
    Scratch s;
    for (size_t osBytes : {200u, 245u, 250u, 254u, 255u}) {
        const size_t chars = (osBytes - 4) / 3;
        std::string base;
        for (size_t i = 0; i < chars; ++i) base += "表";
        base += std::string(osBytes - 4 - 3 * chars, 'x') + ".csv";
        SCOPED_TRACE(osBytes);
        ASSERT_EQ(Cp932ToUtf8(AnsiString(base)).size(), osBytes);
        const AnsiString target = s.File(base.c_str());
        EXPECT_TRUE(ReplaceFileContents(FileSystem::Os(), target, "a,b\r\n")) << std::strerror(errno);
        EXPECT_EQ(Contents(target), "a,b\r\n");
    }
}

// Temporaries of a target left by a run killed outright (unchanged for ten minutes) are removed by the next
// replacement of that target; one being written just now, and those of other targets, stay.
TEST(FileReplacement, TemporariesAKilledRunLeftAreRemovedByTheNext) {
    Scratch s;
    const AnsiString target = s.File("out.csv");
    const std::string old = s.path + "/out.csv.Ab12Cd.tmp", fresh = s.path + "/out.csv.Xy34Zw.tmp",
                      other = s.path + "/other.csv.Ab12Cd.tmp";
    for (const std::string& f : {old, fresh, other}) std::ofstream(f) << "part";
    struct timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
    ASSERT_TRUE(ReplaceFileContents(FileSystem::Os(), target, "new"));
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(Contents(target), "new");
}

// A run ended by SIGTERM while it writes a replacement (or by a file size limit) leaves no temporary: the
// stopping signal removes it first and still ends the run; a write beyond the size limit fails as a write.
TEST(FileReplacement, AStoppedRunLeavesNoTemporaryAndASizeLimitFailsTheWrite) {
    Scratch s;
    const AnsiString target = s.File("out.csv");
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileReplacement r(FileSystem::Os(), target);
        if (!r.Create() || !r.Write("part")) _exit(2);
        ::raise(SIGTERM);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(s.Entries(), 0);

    const pid_t limited = ::fork();
    if (limited == 0) {
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileReplacement r(FileSystem::Os(), target);
        if (!r.Create()) _exit(2);
        const std::string big(8192, 'x');
        const bool wrote = r.Write(big);
        const int err = errno;
        r.Discard();
        _exit(!wrote && err == EFBIG ? 0 : 4);
    }
    ASSERT_EQ(::waitpid(limited, &status, 0), limited);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(s.Entries(), 0);
}

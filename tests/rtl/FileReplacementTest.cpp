// The safe replacement of a file: a link at the target is replaced and never written through, a name
// already taken is never opened for the temporary, a failure leaves the target as it was and no
// temporary behind, and the new file gets the permission a newly made file gets.
#include "rtl/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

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

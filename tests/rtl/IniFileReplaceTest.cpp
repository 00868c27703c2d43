// The settings file as it is replaced on disk: its permissions kept, a link at its name replaced and never
// written through (its target's text and permissions left alone, nothing made where a dangling one
// points), and a temporary of its own that a stopped process left (unchanged for a minute) removed at the
// next write while one being written stays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "rtl/FileReplacement.h"
#include "rtl/FileSystem.h"
#include "rtl/IniFile.h"

namespace ini_replace {
namespace fs = std::filesystem;

class IniReplace : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/talvenor_ini_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ + "/conf");
        ini_ = dir_ + "/conf/settings.ini";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static unsigned ModeOf(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // The mode a newly made file gets: 0666 less the umask.
    static unsigned NewFileMode() {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666u & ~static_cast<unsigned>(mask);
    }
    // Writes one key through the settings file; whether the write reached the disk.
    bool WriteKey(int value) {
        TIniFile ini{AnsiString(ini_)};
        ini.WriteInteger("A", "x", value);
        return ini.UpdateFile();
    }

    std::string dir_, ini_;
};

TEST_F(IniReplace, TheFileKeepsItsPermissions) {
    for (const unsigned mode : {0600u, 0640u, 0400u, 0644u}) {
        SCOPED_TRACE(mode);
        Put(ini_, "[A]\nx=0\n");
        ASSERT_EQ(::chmod(ini_.c_str(), mode), 0);
        ASSERT_TRUE(WriteKey(7));
        EXPECT_EQ(ModeOf(ini_), mode);
        EXPECT_EQ(Get(ini_), "[A]\nx=7\n");
    }
}

TEST_F(IniReplace, ALinkIsReplacedAndItsTargetLeftAlone) {
    const std::string target = dir_ + "/target.ini";
    Put(target, "[A]\nx=1\n");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    fs::create_symlink("../target.ini", ini_);
    ASSERT_TRUE(WriteKey(2));
    EXPECT_FALSE(fs::is_symlink(ini_));
    EXPECT_EQ(Get(ini_), "[A]\nx=2\n");
    EXPECT_EQ(Get(target), "[A]\nx=1\n");
    EXPECT_EQ(ModeOf(target), 0444u);
    // The new file has the mode a new file gets, not the mode of the file the link named (which a
    // replacement that looked through the link would copy).
    EXPECT_EQ(ModeOf(ini_), NewFileMode());
    EXPECT_NE(ModeOf(ini_), 0444u);
}

TEST_F(IniReplace, ADanglingLinkMakesNothingWhereItPoints) {
    fs::create_symlink("../elsewhere/made.ini", ini_);
    fs::create_directory(dir_ + "/elsewhere");
    ASSERT_TRUE(WriteKey(3));
    EXPECT_FALSE(fs::exists(dir_ + "/elsewhere/made.ini"));
    EXPECT_TRUE(fs::is_empty(dir_ + "/elsewhere"));
    EXPECT_FALSE(fs::is_symlink(ini_));
    EXPECT_EQ(Get(ini_), "[A]\r\nx=3\r\n");  // a new file, with the line ends new files get
    EXPECT_EQ(ModeOf(ini_), NewFileMode());
}

TEST_F(IniReplace, ALeftTemporaryIsRemovedAtTheNextWriteAndOneBeingWrittenStays) {
    Put(ini_, "[A]\nx=0\n");
    // Left by a process that stopped: a whole temporary, and a link of that form pointing outside.
    const std::string left = ini_ + ".aB3dE9.tmp", link = ini_ + ".Zz0000.tmp";
    Put(left, "[A]\nx=9\n");
    fs::last_write_time(left, fs::last_write_time(left) - std::chrono::minutes(2));
    const std::string outside = dir_ + "/outside.txt";
    Put(outside, "kept");
    fs::create_symlink(outside, link);
    ASSERT_TRUE(FileReplacement::IsTempNameFor(AnsiString(ini_), AnsiString(left)));
    // A replacement of the same file being written, by another writer.
    FileReplacement live(FileSystem::Os(), AnsiString(ini_));
    ASSERT_TRUE(live.Create());
    ASSERT_TRUE(WriteKey(4));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Get(outside), "kept");
    EXPECT_TRUE(fs::exists(live.TempName().str()));
    EXPECT_EQ(Get(ini_), "[A]\nx=4\n");
    ASSERT_TRUE(live.Write(std::string("[A]\nx=5\n")));
    ASSERT_TRUE(live.Commit());
    EXPECT_EQ(Get(ini_), "[A]\nx=5\n");
    // Nothing but the file is left in its folder.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(dir_ + "/conf")) ++entries, (void)entry;
    EXPECT_EQ(entries, 1);
}

// A settings name that is no regular file (a FIFO, a link to a device giving bytes without end) or a file
// beyond the settings bound is read at once as no keys, says why, and is never written over: the FIFO and
// the link stay, and the large file keeps every byte.
TEST_F(IniReplace, ASettingsFileThatCannotBeReadIsSaidAndLeftAlone) {
    ASSERT_EQ(::mkfifo(ini_.c_str(), 0600), 0);
    {
        TIniFile ini{AnsiString(ini_)};
        EXPECT_EQ(ini.ReadError(), ENODEV);
        EXPECT_EQ(ini.ReadInteger("A", "x", 5), 5);
        ini.WriteInteger("A", "x", 6);
        EXPECT_FALSE(ini.UpdateFile());
    }
    struct stat st {};
    ASSERT_EQ(::lstat(ini_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::unlink(ini_.c_str()), 0);

    fs::create_symlink("/dev/zero", ini_);
    EXPECT_FALSE(WriteKey(7));
    EXPECT_TRUE(fs::is_symlink(ini_));
    ASSERT_EQ(::unlink(ini_.c_str()), 0);

    const std::string big = "[A]\nx=1\n" + std::string(17u << 20, ';');
    Put(ini_, big);
    {
        TIniFile ini{AnsiString(ini_)};
        EXPECT_EQ(ini.ReadError(), EFBIG);
        ini.WriteInteger("A", "x", 8);
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(Get(ini_).size(), big.size());
    // A settings file that is not there is no error: it is made.
    ASSERT_EQ(::unlink(ini_.c_str()), 0);
    TIniFile fresh{AnsiString(ini_)};
    EXPECT_EQ(fresh.ReadError(), 0);
}

}  // namespace ini_replace

// The settings file as the program leaves it: a batch import replaces it once when its window part had to
// be added, and leaves it untouched (same inode, same time) when nothing in it changed; a change made in
// the window is still written when the window closes. The replacements are counted by watching the folder
// (a replacement renames a temporary file onto the settings file). The file keeps its permissions and is
// never written through a link.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "BatchRun.h"
#include "app/main/MainForm.h"
#include "rtl/Color.h"
#include "rtl/Files.h"
#include "rtl/IniFile.h"
#include "sample/Sample.h"
#include "tests/QtTestSupport.h"
#include "vcl/QtText.h"
#include "vcl/controls/TreeView.h"

namespace {

struct BatchSettingsFile : ::testing::Test {
    QTemporaryDir dir;
    AnsiString out;
    AnsiString cwd = GetCurrentDir();

    void SetUp() override {
        SplashMinimumMs = 0;
        out = dir.path().toStdString().c_str();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, out));
        ASSERT_TRUE(WriteWholeFile(out + "/in.csv", "20001,2024/12/01,C001,P02,1,500,佐藤 一郎\r\n"));
    }
    void TearDown() override {
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
    }
    AnsiString Ini() const { return out + "/talvenor-sample.ini"; }
    std::string IniText() const {
        std::string text;
        return ReadWholeFile(Ini(), text) ? text : std::string("(unreadable)");
    }
    // The settings file's inode and modification time in nanoseconds.
    std::pair<ino_t, long long> Stamp() const {
        struct stat st {};
        if (::stat(Ini().c_str(), &st) != 0) return {0, 0};
        return {st.st_ino, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    // How often the settings file was replaced or written in place while step ran.
    int Writes(const std::function<void()>& step) {
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(watch, 0);
        EXPECT_GE(inotify_add_watch(watch, dir.path().toStdString().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
        step();
        int writes = 0;
        alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len && std::strcmp(e->name, "talvenor-sample.ini") == 0) ++writes;
                p += sizeof(inotify_event) + e->len;
            }
        ::close(watch);
        return writes;
    }
    // The program's batch import of in.csv into the sales table; its exit code.
    int Import() {
        return RunBatch(dir.path(), dir.path() + "/talvenor-sample",
                        {"-f", ToQString(AnsiString("/売上")), "-c", ToQString(AnsiString("CSV入力")), "-i",
                         dir.path() + "/in.csv"});
    }
};

TEST_F(BatchSettingsFile, AnImportWritesTheFileOnceAndThenNotAtAll) {
    // The user's file holds a search limit and one key of the window part: the rest of the window part
    // is added in one replacement, the user's lines kept.
    ASSERT_TRUE(WriteWholeFile(Ini(), "[Search]\r\nMaxCount=1000\r\n\r\n[TreeView1]\r\nWidth=220\r\n"));
    int code = -2;
    EXPECT_EQ(Writes([&] { code = Import(); }), 1);
    ASSERT_EQ(code, 0);
    const std::string written = IniText();
    EXPECT_EQ(written.rfind("[Search]\r\nMaxCount=1000\r\n\r\n[TreeView1]\r\nWidth=220\r\n", 0), 0u) << written;
    TIniFile settings(Ini());
    EXPECT_TRUE(settings.ValueExists("FormMain", "Width"));
    EXPECT_TRUE(settings.ValueExists("CoolBar1", "Band0.Control"));
    EXPECT_TRUE(settings.ValueExists("TabControl1", "TabPosition"));

    // The same import again changes no setting: the file is not touched.
    const auto before = Stamp();
    EXPECT_EQ(Writes([&] { code = Import(); }), 0);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(Stamp(), before);
    EXPECT_EQ(IniText(), written);
}

// The file keeps its permissions; one its owner may not write is left as it is; a link at its name is
// replaced by the file, its target's text and permissions left alone, and nothing is made where a dangling
// one points.
TEST_F(BatchSettingsFile, TheFileKeepsItsModeAndIsNeverWrittenThroughALink) {
    const std::string ini = Ini().str(), user = "[Search]\r\nMaxCount=1000\r\n";
    const auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    ASSERT_TRUE(WriteWholeFile(Ini(), user));
    ASSERT_EQ(::chmod(ini.c_str(), 0600), 0);
    ASSERT_EQ(Import(), 0);
    EXPECT_EQ(modeOf(ini), 0600u);
    EXPECT_NE(IniText(), user);
    EXPECT_TRUE(TIniFile(Ini()).ValueExists("FormMain", "Width"));

    ASSERT_TRUE(WriteWholeFile(Ini(), user));
    ASSERT_EQ(::chmod(ini.c_str(), 0400), 0);
    ASSERT_EQ(Import(), 0);
    EXPECT_EQ(modeOf(ini), 0400u);
    EXPECT_EQ(IniText(), user);

    const std::string target = (out + "/target.ini").str();
    ASSERT_TRUE(WriteWholeFile(AnsiString(target), user));
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_EQ(::unlink(ini.c_str()), 0);
    ASSERT_EQ(::symlink("target.ini", ini.c_str()), 0);
    ASSERT_EQ(Import(), 0);
    EXPECT_EQ(modeOf(target), 0444u);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(AnsiString(target), text));
    EXPECT_EQ(text, user);
    struct stat st {};
    ASSERT_EQ(::lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(TIniFile(Ini()).ValueExists("FormMain", "Width"));

    const std::string elsewhere = (out + "/elsewhere").str();
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::unlink(ini.c_str()), 0);
    ASSERT_EQ(::symlink("elsewhere/made.ini", ini.c_str()), 0);
    ASSERT_EQ(Import(), 0);
    EXPECT_NE(::access((elsewhere + "/made.ini").c_str(), F_OK), 0) << "made where the link points";
    ASSERT_EQ(::lstat(ini.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(BatchSettingsFile, AChangeMadeInTheWindowIsWrittenOnceAtClose) {
    ASSERT_TRUE(WriteWholeFile(Ini(), "[Search]\r\nMaxCount=1000\r\n"));
    const auto start = [&] {
        auto w = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        w->resize(900, 600);
        ShowAndWait(w.get());
        return w;
    };
    // The first close adds the window part in one replacement.
    EXPECT_EQ(Writes([&] {
                  auto w = start();
                  w->Close();
                  QApplication::processEvents();
              }),
              1);
    // A close with nothing changed leaves the file alone; a changed colour is written, once.
    const auto before = Stamp();
    EXPECT_EQ(Writes([&] {
                  auto w = start();
                  w->Close();
                  QApplication::processEvents();
              }),
              0);
    EXPECT_EQ(Stamp(), before);
    EXPECT_EQ(Writes([&] {
                  auto w = start();
                  w->TreeView1->SetColor(clYellow);
                  w->Close();
                  QApplication::processEvents();
              }),
              1);
    EXPECT_EQ(TIniFile(Ini()).ReadInteger("TreeView1", "Color", 0), static_cast<int>(clYellow));
    EXPECT_EQ(TIniFile(Ini()).ReadInteger("Search", "MaxCount", 0), 1000);
}

}  // namespace

// The continuous import on real folders and tables: files taken once each into the dated folder, a
// failing file into Error with the watching ended, a file that cannot be moved not imported again, and
// idle watching that lists nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "ImportTestUtil.h"
#include "io/PdReadingTh.h"
#include "rtl/CFormat.h"
#include "rtl/Thread.h"

namespace {

class PdReadingThBase : public importtest::Fixture {
protected:
    void SetUp() override {
        importtest::Fixture::SetUp();
        MakeTable("売上", {{"伝票番号", OxrTypeInt}, {"得意先コード", OxrTypeString}});
        watched = dir_ + "/in";
        std::filesystem::create_directories(watched);
    }
    // A worker watching in/*.csv with interval 1 and judge time 1.
    std::unique_ptr<TPdReadingTh> Watcher() {
        auto w = std::make_unique<TPdReadingTh>(true);
        Aim(*w, "");
        w->Param->Patterns.SetText(AnsiString(watched + "/*.csv"));
        w->Param->Interval = 1;
        w->Param->JudgeTime = 1;
        w->LogMemo = &memo;
        return w;
    }
    // Writes a file in the watched folder, its time stamp set back so that it is mature at once.
    void Drop(const std::string& name, const std::string& text) {
        const AnsiString path = Write("in/" + name, text);
        utimbuf old{std::time(nullptr) - 10, std::time(nullptr) - 10};
        utime(path.c_str(), &old);
    }
    // Serves the worker's synchronised calls until done() holds (false when it never does).
    static bool Until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            CheckSynchronize(20);
        }
        return true;
    }
    static void Idle(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) CheckSynchronize(20);
    }
    static std::string Today() {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return CFormat("%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday).str();
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(watched + "/" + rel); }
    int MemoCount(const std::string& text) const {
        int n = 0;
        for (int i = 0; i < memo.Count(); ++i) n += memo[i].str().find(text) != std::string::npos;
        return n;
    }

    std::string watched;
};

class PdReadingTh : public PdReadingThBase {};

TEST_F(PdReadingTh, AFileDroppedTwiceIsImportedOnceEachUnderNumberedNames) {
    auto w = Watcher();
    w->Start();
    ASSERT_TRUE(Until([&] { return w->ScanCount >= 1; }));
    Idle(1500);
    EXPECT_EQ(w->ScanCount, 1);  // nothing arrived: no listing after the first
    Drop("b.csv", "1,C1\r\n");
    ASSERT_TRUE(Until([&] { return Exists(Today() + "/b_00.csv"); }));
    Drop("b.csv", "2,C2\r\n");
    ASSERT_TRUE(Until([&] { return Exists(Today() + "/b_01.csv"); }));
    w->Stop();
    w->WaitFor();
    EXPECT_FALSE(Exists("b.csv"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|C1", "2|C2"}));
    EXPECT_TRUE(MemoHas("連続取込(追加)を開始。"));
    EXPECT_EQ(MemoCount("を待ち行列に追加。"), 2);
}

TEST_F(PdReadingTh, AFailingFileGoesToErrorTakenBackAndTheWatchingEnds) {
    Drop("a.csv", "1,C1\r\nxx,C2\r\n");
    auto w = Watcher();
    w->Start();
    ASSERT_TRUE(Until([&] { return w->Finished(); }));
    EXPECT_TRUE(Exists("Error/a_00.csv"));
    EXPECT_TRUE(Rows().empty());
}

TEST_F(PdReadingTh, AFileThatCannotBeMovedIsNotImportedAgainAndReportedOnce) {
    Write("in/" + Today(), "a file where the dated folder would be");
    Drop("b.csv", "1,C1\r\n");
    auto w = Watcher();
    w->Start();
    ASSERT_TRUE(Until([&] { return MemoCount("が作れない") >= 1; }));
    Drop("c.csv", "2,C2\r\n");  // an event: the folder is listed again and b.csv found still there
    ASSERT_TRUE(Until([&] { return MemoCount("が作れない") >= 2; }));
    Idle(1200);
    w->Stop();
    w->WaitFor();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|C1", "2|C2"}));
    EXPECT_EQ(MemoCount("が作れない"), 2);  // once for each file
    EXPECT_TRUE(Exists("b.csv"));
}

TEST(PdReadingThWait, TheLoopSleepsWithoutLimitWhenNothingIsQueuedOrWanted) {
    // now, last look, interval, look wanted, matures at -> wait
    struct Case {
        int64_t now, last, interval;
        bool wanted;
        int64_t mature, wait;
    } cases[] = {
        {5000, 0, 1000, false, -1, -1},    // idle: no listing at all
        {5000, 4500, 1000, true, -1, 500},  // a change seen: not before the interval has passed
        {5000, 0, 1000, true, -1, 0},       // due
        {5000, 4500, 1000, true, 5200, 200},  // a queued file matures first
        {5000, 0, 1000, false, 9000, 4000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPdReadingTh::WaitMs(c.now, c.last, c.interval, c.wanted, c.mature), c.wait) << c.now << " " << c.last;
}

}  // namespace

namespace {

// A continuous import and a one-shot import into the same table at once: both store their rows, and the
// process-wide quiet switch is left as it was (each worker keeps its own).
class ConcurrentImports : public PdReadingThBase {};

TEST_F(ConcurrentImports, AContinuousAndAOneShotImportRunTogether) {
    SilentPrintErr = false;
    std::string many;
    for (int i = 100; i < 3100; ++i) many += std::to_string(i) + ",O\r\n";
    const AnsiString oneShotFile = Write("one.csv", many);
    for (int i = 0; i < 5; ++i) Drop("w" + std::to_string(i) + ".csv", std::to_string(i) + ",W\r\n");
    auto watcher = Watcher();
    auto oneShot = Worker(oneShotFile);
    TStringList otherMemo;
    oneShot->LogMemo = &otherMemo;
    watcher->Start();
    oneShot->Start();
    oneShot->WaitFor();
    ASSERT_TRUE(Until([&] { return MemoCount("取込終了。") >= 5; }));
    watcher->Stop();
    watcher->WaitFor();
    EXPECT_FALSE(SilentPrintErr);
    EXPECT_EQ(oneShot->SuccessCount, 3000);
    EXPECT_EQ(Rows().size(), 3005u);
}

}  // namespace

// The folder watcher: a new file is seen, Wake ends a wait from another thread, a removed folder is
// reported and no longer watched, and a missing folder cannot be watched.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "rtl/DirWatcher.h"

namespace {

class DirWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/talvenor_watch_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(DirWatcherTest, ChangesWakesAndRemovedFoldersAreReported) {
    CDirWatcher w;
    ASSERT_TRUE(w.Ready());
    const std::string sub = dir_ + "/in";
    std::filesystem::create_directories(sub);
    ASSERT_TRUE(w.Watch(sub.c_str()));
    EXPECT_FALSE(w.Watch((dir_ + "/missing").c_str()));
    EXPECT_FALSE(w.Wait(0).changed);  // nothing yet

    std::ofstream(sub + "/a.csv") << "1\n";
    const CDirWatcher::Events seen = w.Wait(5000);
    EXPECT_TRUE(seen.changed);
    EXPECT_FALSE(seen.woken);

    std::thread waker([&] { w.Wake(); });
    const CDirWatcher::Events woken = w.Wait(-1);  // without limit: only the wake ends it
    waker.join();
    EXPECT_TRUE(woken.woken);

    std::filesystem::remove_all(sub);
    CDirWatcher::Events gone;
    for (int i = 0; i < 10 && !gone.gone; ++i) gone = w.Wait(2000);
    EXPECT_TRUE(gone.gone);
    ASSERT_EQ(gone.goneDirs.size(), 1u);
    EXPECT_EQ(gone.goneDirs[0], sub);
    EXPECT_FALSE(w.Watching(sub.c_str()));
    EXPECT_FALSE(CDirWatcher::IsNetworkFolder(dir_.c_str()));
}

}  // namespace

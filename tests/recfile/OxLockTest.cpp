// The file lock between processes and handles, and the lock and batch calls' own rules.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "OxTestUtil.h"
#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxEngine.h"

using namespace oxtest;

namespace {

std::string MakeFile(const TempDir& dir) {
    std::string name = dir.File("lock.oxr");
    auto idx = Idx({8});
    EXPECT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
    return name;
}

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TEST(OxLock, LockAndBatchCallRules) {
    TunablesGuard guard;
    TempDir dir;
    std::string name = MakeFile(dir);
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Ulock_OX(h), -1);  // not held
    EXPECT_EQ(Lock_OX(h), 0);
    EXPECT_EQ(Lock_OX(h), 0);  // already held
    EXPECT_EQ(AddRec_OX(h, Record(Key8(1), 20, 1).data(), 20), 0);  // runs under the held lock
    EXPECT_EQ(Ulock_OX(h), 0);
    EXPECT_EQ(Ulock_OX(h), -1);
    EXPECT_EQ(UpdBgn_OX(h), 0);
    EXPECT_EQ(UpdBgn_OX(h), -1);  // one batch at a time
    EXPECT_EQ(AddRec_OX(h, Record(Key8(2), 20, 1).data(), 20), 0);
    EXPECT_EQ(UpdEnd_OX(h), 0);
    UpdBufMax_OX = 0;
    EXPECT_EQ(UpdBgn_OX(h), 0);  // batching off: no batch, no lock
    OxHandle* other = Open_OX(name.c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Lock_OX(other), 0);
    EXPECT_EQ(Ulock_OX(other), 0);
    EXPECT_EQ(Close_OX(other), 0);
    EXPECT_EQ(UpdEnd_OX(h), 0);
    // Closing a handle with an open batch writes the batch.
    UpdBufMax_OX = 100;
    EXPECT_EQ(UpdBgn_OX(h), 0);
    EXPECT_EQ(AddRec_OX(h, Record(Key8(3), 20, 1).data(), 20), 0);
    EXPECT_EQ(Close_OX(h), 0);
    h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetTotalRec_OX(h), 3);
    EXPECT_EQ(Close_OX(h), 0);
}

TEST(OxLock, LockHeldElsewhereTimesOutWithItsCode) {
    TunablesGuard guard;
    guard.FailFast(3);
    TempDir dir;
    std::string name = MakeFile(dir);
    OxHandle* holder = Open_OX(name.c_str());
    OxHandle* writer = Open_OX(name.c_str());
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(Lock_OX(holder), 0);
    // A reader needs no lock, even while another handle holds it.
    char out[100];
    EXPECT_EQ(GetLstRec_OX(writer, out), -1);
    EXPECT_EQ(OXerr, OXE_NO_GREATER);
    EXPECT_EQ(GetModCnt_OX(writer, 1), 0);
    EXPECT_EQ(AddRec_OX(writer, Record(Key8(1), 20, 1).data(), 20), -1);
    EXPECT_EQ(OXerr, OXE_LOCK_TIMEOUT);
    EXPECT_EQ(ERflg, OX_FLAG_ENGINE);
    ASSERT_EQ(Ulock_OX(holder), 0);
    EXPECT_EQ(AddRec_OX(writer, Record(Key8(1), 20, 1).data(), 20), 0);
    // The holder sees the other writer's change through the change counter.
    EXPECT_EQ(GetModCnt_OX(holder, 1), 1);
    EXPECT_EQ(GetLstRec_OX(holder, out), 20);
    EXPECT_EQ(Close_OX(writer), 0);
    EXPECT_EQ(Close_OX(holder), 0);
}

TEST(OxLock, TwoProcessesShareAFile) {
    TunablesGuard guard;
    LockIntervalMs = 50;
    TempDir dir;
    std::string name = MakeFile(dir);
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child adds a record, then takes the lock, adds another under it, holds it a while, then
        // lets go: what it changed under the lock appears when the lock ends.
        OxHandle* h = Open_OX(name.c_str());
        int ok = h && AddRec_OX(h, Record(Key8(100), 30, 1).data(), 30) == 0 && Lock_OX(h) == 0 &&
                 AddRec_OX(h, Record(Key8(150), 30, 3).data(), 30) == 0;
        char c = ok ? 'L' : 'E';
        if (write(toParent[1], &c, 1) != 1) _exit(2);
        usleep(700 * 1000);
        ok = ok && Ulock_OX(h) == 0 && Close_OX(h) == 0;
        _exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    // A reader keeps reading while the other process holds the lock.
    char out[100];
    long long t0 = NowMs();
    EXPECT_EQ(GetEqlRec_OX(h, Key8(100).data(), out), 30);
    EXPECT_EQ(GetEqlRec_OX(h, Key8(150).data(), out), -1);
    EXPECT_EQ(OXerr, OXE_NOT_FOUND);
    EXPECT_LT(NowMs() - t0, 500);
    // A writer waits for the lock, then succeeds.
    EXPECT_EQ(AddRec_OX(h, Record(Key8(200), 30, 2).data(), 30), 0);
    EXPECT_GE(NowMs() - t0, 300);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(GetTotalRec_OX(h), 3);
    EXPECT_EQ(GetEqlRec_OX(h, Key8(150).data(), out), 30);
    EXPECT_EQ(Close_OX(h), 0);
    close(toChild[0]);
    close(toChild[1]);
    close(toParent[0]);
    close(toParent[1]);
}

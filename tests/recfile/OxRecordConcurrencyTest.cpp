// Record changes against other processes and failing files: two processes inserting into one table get
// distinct ids and one dictionary record per text; a write failing anywhere inside an insert is reported
// and leaves every record in its old or its new state.
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>

#include "OxRecordSharedTable.h"
#include "OxRecordTestUtil.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/ErrorReport.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/Files.h"

namespace {

using oxrtest::Texts;

// Number of dictionary records of column colNo whose key prefix is text's (short texts: one per text).
int DictRecords(COxRecord& t, int colNo, const std::string& text) {
    COrvex& f = *t.GetOrvex();
    unsigned char key[64] = {};
    key[1] = static_cast<unsigned char>(colNo);
    std::memcpy(key + 2, text.c_str(), text.size() + 1);
    unsigned char found[64];
    int n = 0;
    bool more = f.SetIdx(oxr::kIdxDict) && f.GetGteKey(key, found);
    while (more && std::memcmp(found, key, 26) == 0) {
        ++n;
        more = f.GetNxtKey(found);
    }
    return n;
}

// A table file shared by processes that wait for each other's file lock as long as it takes.
class OxRecordConcurrency : public oxrtest::SharedTable {};

TEST_F(OxRecordConcurrency, TwoProcessesInsertingGetDistinctIdsAndOneDictionaryRecordPerText) {
    const int perProcess = 1500;
    TwoWriters([&](COxRecord& t, int c) {
        for (int n = 0; n < perProcess; ++n)
            if (oxrtest::Insert(t, {std::to_string(c), std::to_string(n), "shared", "1", "w" + std::to_string(n % 7)}) == 0)
                return false;
        return true;
    });
    auto t = oxrtest::OpenTable(file);
    std::vector<uint32_t> ids = oxrtest::BodyIds(*t);
    ASSERT_EQ(ids.size(), static_cast<size_t>(2 * perProcess));
    EXPECT_EQ(ids.front(), 1u);
    EXPECT_EQ(ids.back(), static_cast<uint32_t>(2 * perProcess));
    std::set<std::pair<std::string, std::string>> seen;
    for (uint32_t id : ids) {
        Texts row;
        ASSERT_TRUE(oxrtest::Row(*t, id, row)) << id;
        EXPECT_TRUE(seen.insert({row[0], row[1]}).second) << id;
    }
    EXPECT_EQ(DictRecords(*t, 3, "shared"), 1);
    EXPECT_EQ(oxrtest::RefCount(*t, 3, "shared"), 2 * perProcess);
    for (int w = 0; w < 7; ++w) EXPECT_EQ(DictRecords(*t, 5, "w" + std::to_string(w)), 1);
}

TEST_F(OxRecordConcurrency, TwoWritersAndAReaderInThreeProcessesLoseNoRowAndFailNoFetch) {
    const int perWriter = 400;
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // Fetches every row again and again until told to stop; the exit code counts failed fetches and
        // rows that were not whole (a long text cut or mixed with another row's).
        SilentPrintErr = true;
        close(stop[1]);
        COxRecord t;
        t.SetFileName(AnsiString(file));
        int bad = t.Open() == 0 ? 0 : 1;
        for (bool more = true; more && bad < 100;) {
            char c;
            struct timeval none = {0, 0};
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(stop[0], &fds);
            more = select(stop[0] + 1, &fds, nullptr, nullptr, &none) == 0 || read(stop[0], &c, 1) != 1;
            t.ClearCond();
            t.AddCond("u", oxr::OpGrtEql, "0");
            t.AddCondEnd();
            COxrValueList values;
            while (t.GetRec(values)) {
                std::string s = values.Get(3)->ToDisp().str();
                if (s != std::string(600, static_cast<char>('a' + values.Get(2)->GetUnsigned() % 26))) ++bad;
            }
            if (t.FetchFailed()) ++bad;
        }
        _exit(bad > 99 ? 99 : bad);
    }
    close(stop[0]);
    TwoWriters([&](COxRecord& t, int c) {
        bool ok = true;
        for (int n = 0; ok && n < perWriter; ++n) {
            const unsigned u = static_cast<unsigned>(c * perWriter + n);
            uint32_t id = oxrtest::Insert(t, {std::to_string(c), std::to_string(u), std::string(600, static_cast<char>('a' + u % 26)), "1", "w"});
            ok = id != 0;
            // Every third row is changed again (a long body rewritten), every seventh deleted.
            if (ok && n % 3 == 0) ok = t.ChgRecById(AnsiString(std::to_string(id)), 5, "changed");
            if (ok && n % 7 == 0) ok = t.DelRecById(AnsiString(std::to_string(id)));
        }
        return ok;
    });
    ASSERT_EQ(write(stop[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed fetches and broken rows";
    close(stop[1]);
    auto t = oxrtest::OpenTable(file);
    int expected = 0;
    for (int n = 0; n < perWriter; ++n) expected += n % 7 != 0;
    EXPECT_EQ(oxrtest::BodyIds(*t).size(), static_cast<size_t>(2 * expected));
    AnsiString problem;
    EXPECT_EQ(t->VerifyColIndex(problem), 0) << problem.c_str();
}

// The data check of a table whose file another process keeps locked answers busy promptly (the lock waits
// here are set to last for ever), and checks the table once the lock is free.
TEST_F(OxRecordConcurrency, TheDataCheckAnswersBusyPromptlyWhileAnotherProcessHoldsTheLock) {
    {
        auto t = oxrtest::OpenTable(file);
        ASSERT_NE(oxrtest::Insert(*t, {"1", "1", "one", "1.5", "a"}), 0u);
    }
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        COrvex f;
        char c = f.Open(file.c_str()) && f.Lock() ? 'L' : 'E';
        if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(2);
        _exit(f.Ulock() && f.Close() ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    auto t = oxrtest::OpenTable(file);
    AnsiString problem;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(t->VerifyColIndex(problem), -2);
    EXPECT_FALSE(problem.IsEmpty());
    EXPECT_EQ(Check_OX(file.c_str()), OX_CHECK_BUSY);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(t->VerifyColIndex(problem), 0) << problem.c_str();
    EXPECT_EQ(Check_OX(file.c_str()), 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

// Copies a file byte for byte.
void CopyFile(const std::string& from, const std::string& to) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(AnsiString(from), bytes));
    ASSERT_TRUE(WriteWholeFile(AnsiString(to), bytes));
}

// Runs work on a fresh copy of base once for each write it makes, that write failing, then check on the
// reopened copy with what work answered; the number of runs whose work failed.
int FailEachWrite(const std::string& base, const std::string& file, const std::function<bool(COxRecord&)>& work,
                  const std::function<void(COxRecord&, bool ok, long n)>& check) {
    FaultFileSystem fs;
    int failures = 0;
    for (long n = 1;; ++n) {
        CopyFile(base, file);
        bool ok = false;
        long writes = 0;
        {
            FileSystem::SetDefault(&fs);
            fs.Reset();
            auto t = oxrtest::OpenTable(file);
            long opened = fs.Writes();
            fs.FailNthWrite(n);
            ok = work(*t);
            writes = fs.Writes() - opened;
            t.reset();  // closing writes back what is left
            FileSystem::SetDefault(nullptr);
        }
        if (!ok) ++failures;
        auto t = oxrtest::OpenTable(file);
        EXPECT_TRUE(t->IsOpen()) << n;
        check(*t, ok, n);
        if (writes < n) break;  // the work (and close) wrote less than n times: every point was tried
    }
    return failures;
}

TEST(OxRecordFaults, AFailedWriteInsideAnInsertIsReportedAndLeavesOldOrNewStates) {
    oxtest::TempDir dir;
    oxtest::TunablesGuard guard;
    SilentPrintErr = true;
    std::string base = dir.File("base.oxr"), file = dir.File("t.oxr");
    const std::vector<Texts> rows = {{"1", "1", "one", "1.5", "a,b"}, {"2", "2", "two", "2.5", "b"}};
    {
        auto t = oxrtest::MakeTable(base);
        t->GetColInfoList()->Get(5)->Pairs = {1};
        t->GetColInfoList()->Get(1)->Flags = oxr::kFlagUnique;
        ASSERT_TRUE(t->WriteColInfoList());
        for (const Texts& r : rows) ASSERT_NE(oxrtest::Insert(*t, r), 0u);
    }
    const Texts added = {"3", "3", std::string(3000, 'x'), "3.5", "b,c"};  // a compressed body
    int failures = FailEachWrite(
        base, file,
        [&](COxRecord& t) {
            PrintErr("%s", "");
            bool inserted = oxrtest::Insert(t, added) != 0;
            if (!inserted) {
                EXPECT_NE(PrintErrStr(), AnsiString());
            }
            return inserted;
        },
        [&](COxRecord& t, bool inserted, long n) {
            for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(oxrtest::Row(t, static_cast<uint32_t>(i + 1)), rows[i]) << n;
            Texts row;
            bool present = oxrtest::Row(t, 3, row);
            if (present) {
                EXPECT_EQ(row, added) << n;
            }
            EXPECT_EQ(present, inserted) << n;
        });
    EXPECT_GT(failures, 0);
}

TEST(OxRecordFaults, AFailedReadIsNoDuplicateValue) {
    oxtest::TempDir dir;
    oxtest::TunablesGuard guard;
    SilentPrintErr = true;
    std::string file = dir.File("t.oxr");
    {
        auto t = oxrtest::MakeTable(file);
        t->GetColInfoList()->Get(1)->Flags = oxr::kFlagUnique;
        t->GetColInfoList()->Get(3)->Flags = oxr::kFlagUnique;
        ASSERT_TRUE(t->WriteColInfoList());
        for (int k = 1; k <= 50; ++k) ASSERT_NE(oxrtest::Insert(*t, {std::to_string(k), "1", "s" + std::to_string(k), "1", "a"}), 0u);
        // A value another record holds is a duplicate.
        EXPECT_EQ(oxrtest::Insert(*t, {"7", "1", "new", "1", "a"}), 0u);
        EXPECT_NE(std::string(PrintErrStr().c_str()).find("重複"), std::string::npos);
    }
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    int failures = 0;
    for (long n = 1; n < 200; ++n) {
        auto t = oxrtest::OpenTable(file);
        fs.Reset();
        fs.FailNthRead(n);
        PrintErr("none");
        uint32_t id = oxrtest::Insert(*t, {std::to_string(1000 + n), "1", "fresh" + std::to_string(n), "1", "a"});
        long reads = fs.Reads();
        fs.Reset();
        if (id == 0) {
            ++failures;
            EXPECT_EQ(std::string(PrintErrStr().c_str()).find("重複"), std::string::npos) << n << " " << PrintErrStr().c_str();
        }
        if (reads < n) break;
    }
    FileSystem::SetDefault(nullptr);
    EXPECT_GT(failures, 0);
    SilentPrintErr = false;
}

TEST(OxRecordFaults, AFailedWriteAtABatchEndIsAnsweredAndTakesTheWholeBatchBack) {
    oxtest::TempDir dir;
    oxtest::TunablesGuard guard;
    SilentPrintErr = true;
    std::string base = dir.File("base.oxr"), file = dir.File("t.oxr");
    ASSERT_NE(oxrtest::Insert(*oxrtest::MakeTable(base), {"1", "1", "one", "1.5", "a"}), 0u);
    int failures = FailEachWrite(
        base, file,
        [](COxRecord& t) {
            t.UpdBgn();
            bool inserted = true;
            for (int k = 0; k < 30; ++k)
                inserted = oxrtest::Insert(t, {std::to_string(10 + k), "2", "row" + std::to_string(k), "2.5", "b"}) && inserted;
            EXPECT_TRUE(inserted);  // the batch's writes wait for its end
            return t.UpdEnd();
        },
        [](COxRecord& t, bool ended, long n) {
            EXPECT_EQ(oxrtest::BodyIds(t).size(), ended ? 31u : 1u) << n;
            AnsiString problem;
            EXPECT_EQ(t.VerifyColIndex(problem), 0) << n << ": " << problem.c_str();
        });
    EXPECT_GT(failures, 5);
    SilentPrintErr = false;
}

}  // namespace

// Record changes across crashes: the machine or the process stops at every write point of inserts,
// changes, deletes and update batches (through FaultFileSystem, unflushed writes lost or reaching the disk
// in any order), and a writer process is killed at random moments. After the next open every acknowledged
// change is there, the change under way is there whole or not at all, the indexes agree with the bodies
// and the file is sound.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>
#include <set>

#include "OxRecordTestUtil.h"
#include "rtl/ErrorReport.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/Files.h"

namespace {

using oxrtest::Texts;
using Rows = std::map<uint32_t, Texts>;

// One step of a scenario: what it does to the table (true when acknowledged) and to the expected rows.
struct Step {
    std::function<bool(COxRecord&)> run;
    std::function<void(Rows&)> apply;
};

Rows ReadRows(COxRecord& t) {
    Rows rows;
    for (uint32_t id : oxrtest::BodyIds(t)) {
        Texts row;
        EXPECT_TRUE(oxrtest::Row(t, id, row)) << id;
        rows[id] = row;
    }
    return rows;
}

Step InsertStep(uint32_t id, const Texts& row) {
    return {[=](COxRecord& t) { return oxrtest::Insert(t, row) == id; }, [=](Rows& r) { r[id] = row; }};
}

Step ChangeStep(uint32_t id, int column, const std::string& value) {
    return {[=](COxRecord& t) { return t.ChgRecById(AnsiString(std::to_string(id)), column, AnsiString(value)); },
            [=](Rows& r) { r[id][static_cast<size_t>(column - 1)] = value; }};
}

Step ReplaceStep(uint32_t id, const Texts& row) {
    return {[=](COxRecord& t) {
                Texts texts = row;
                texts.insert(texts.begin(), std::to_string(id));
                return t.ReplaceData(oxrtest::List(texts));
            },
            [=](Rows& r) { r[id] = row; }};
}

Step DeleteStep(uint32_t id) {
    return {[=](COxRecord& t) { return t.DelRecById(AnsiString(std::to_string(id))); }, [=](Rows& r) { r.erase(id); }};
}

// Records deleted together in one update batch (the batch delete's road), acknowledged by its end.
Step BatchDeleteStep(const std::vector<uint32_t>& ids) {
    return {[=](COxRecord& t) {
                TStringList list;
                for (uint32_t id : ids) list.Add(AnsiString(std::to_string(id)));
                t.UpdBgn();
                const int deleted = t.DelRecsById(list);
                return t.UpdEnd() && deleted == static_cast<int>(ids.size());
            },
            [=](Rows& r) {
                for (uint32_t id : ids) r.erase(id);
            }};
}

// A batch of inserts, acknowledged by its end.
Step BatchStep(uint32_t firstId, int count) {
    auto row = [](uint32_t id) {
        return Texts{std::to_string(1000 + id), std::to_string(id), "batch" + std::to_string(id % 7),
                     std::to_string(id) + ".25", "w" + std::to_string(id % 3) + ",x"};
    };
    return {[=](COxRecord& t) {
                t.UpdBgn();
                bool ok = true;
                for (int n = 0; n < count; ++n) ok = oxrtest::Insert(t, row(firstId + n)) == firstId + n && ok;
                return t.UpdEnd() && ok;
            },
            [=](Rows& r) {
                for (int n = 0; n < count; ++n) r[firstId + n] = row(firstId + n);
            }};
}

class OxRecordCrash : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        SyncMode_OX = 1;
        base_ = dir_.File("base.oxr");
        auto t = oxrtest::MakeTable(base_);
        t->GetColInfoList()->Get(1)->Flags = oxr::kFlagUnique;
        t->GetColInfoList()->Get(5)->Pairs = {1};
        ASSERT_TRUE(t->WriteColInfoList());
        for (uint32_t id = 1; id <= 6; ++id) {
            Texts row{std::to_string(id), std::to_string(id * 10), "name" + std::to_string(id),
                      std::to_string(id) + ".5", "a,b" + std::to_string(id)};
            ASSERT_EQ(oxrtest::Insert(*t, row), id);
            baseRows_[id] = row;
        }
    }
    void TearDown() override { SilentPrintErr = false; }

    // Runs the steps on a fresh copy of the base table once for every write point, crashing there.
    void CrashEverywhere(const std::vector<Step>& steps) {
        const std::string file = dir_.File("t.oxr");
        int crashes = 0;
        for (long at = 1;; ++at) {
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(AnsiString(base_), bytes));
            ASSERT_TRUE(WriteWholeFile(AnsiString(file), bytes));
            const auto kind = static_cast<FaultFileSystem::CrashKind>(at % 3);
            Rows expected = baseRows_, before, after;
            int crashedIn = -1;
            {
                FaultFileSystem fs;
                FileSystem::SetDefault(&fs);
                auto t = oxrtest::OpenTable(file);
                fs.CrashAfterWrites(at, kind, static_cast<unsigned>(at));
                for (size_t k = 0; k < steps.size(); ++k) {
                    bool acknowledged = steps[k].run(*t);
                    if (fs.Crashed()) {
                        // Changes made while the machine was down count for nothing.
                        if (crashedIn < 0) crashedIn = static_cast<int>(k);
                        continue;
                    }
                    ASSERT_TRUE(acknowledged) << "step " << k << " crash at " << at;
                    steps[k].apply(expected);
                }
                if (crashedIn >= 0) {
                    before = after = expected;
                    steps[static_cast<size_t>(crashedIn)].apply(after);
                }
                t.reset();
                bool crashed = fs.Crashed();
                FileSystem::SetDefault(nullptr);
                if (!crashed) {
                    auto check = oxrtest::OpenTable(file);
                    EXPECT_EQ(ReadRows(*check), expected);
                    break;
                }
            }
            ++crashes;
            auto t = oxrtest::OpenTable(file);
            ASSERT_TRUE(t->IsOpen()) << "crash at " << at;
            Rows rows = ReadRows(*t);
            if (crashedIn >= 0) {
                EXPECT_TRUE(rows == before || rows == after) << "crash at " << at << " in step " << crashedIn;
            }
            else EXPECT_EQ(rows, expected) << "crash at " << at << " while closing";
            AnsiString problem;
            EXPECT_EQ(t->VerifyColIndex(problem), 0) << "crash at " << at << ": " << problem.c_str();
            // The record-id counter came back with the records: the next id is above every one present.
            const uint32_t next = oxrtest::Insert(*t, {"999999", "1", "next", "1", "n"});
            EXPECT_TRUE(next > (rows.empty() ? 0u : rows.rbegin()->first)) << "crash at " << at << ": id " << next;
            t.reset();
            EXPECT_EQ(COrvex::Check(file.c_str()), 0) << "crash at " << at;
            EXPECT_FALSE(FileExists(AnsiString(file + ".jnl"))) << "crash at " << at;
        }
        EXPECT_GT(crashes, 10);
    }

    oxtest::TempDir dir_;
    oxtest::TunablesGuard guard_;
    std::string base_;
    Rows baseRows_;
};

TEST_F(OxRecordCrash, Inserts) {
    CrashEverywhere({InsertStep(7, {"7", "70", "seven", "7.5", "c,d"}),
                     InsertStep(8, {"8", "80", std::string(2000, 'l'), "8.5", "d"}),  // a long body
                     InsertStep(9, {"9", "90", "name1", "9.5", "a"})});
}

TEST_F(OxRecordCrash, Changes) {
    CrashEverywhere({ChangeStep(2, 3, "renamed"), ReplaceStep(3, {"33", "330", "name6", "3.25", "z"}),
                     ChangeStep(1, 1, "11"), ChangeStep(4, 3, std::string(1500, 'm'))});
}

TEST_F(OxRecordCrash, Deletes) { CrashEverywhere({DeleteStep(2), DeleteStep(6), DeleteStep(1)}); }

TEST_F(OxRecordCrash, BatchDeletes) { CrashEverywhere({BatchDeleteStep({2, 4, 5}), BatchDeleteStep({6, 1})}); }

TEST_F(OxRecordCrash, Batches) {
    CrashEverywhere({BatchStep(7, 40), InsertStep(47, {"47", "1", "after", "1", "b"})});
    // A batch whose cache fills up writes part of its blocks early: still all or nothing.
    UpdBufMax_OX = 6;
    CrashEverywhere({BatchStep(7, 25)});
}

// A writer process killed at random moments, again and again on the same table: single inserts and
// batches of five, each acknowledged (through a pipe) once its call returned.
TEST(OxRecordKill, AKilledWriterLosesNoAcknowledgedRowAndLeavesNoHalfBatch) {
    oxtest::TempDir dir;
    oxtest::TunablesGuard guard;
    const std::string file = dir.File("t.oxr");
    oxrtest::MakeTable(file).reset();
    std::set<int> acknowledged, present;
    std::mt19937 random(7);
    int next = 1;
    for (int round = 0; round < 25; ++round) {
        int pipeFd[2];
        ASSERT_EQ(pipe(pipeFd), 0);
        const int start = next;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFd[0]);
            SilentPrintErr = true;
            COxRecord t;
            t.SetFileName(AnsiString(file));
            if (t.Open() != 0) _exit(1);
            for (int k = start;; k += 5) {
                auto row = [](int n) { return Texts{std::to_string(n), "1", std::string(n % 3 == 0 ? 900 : 20, 'x'), "1", "w"}; };
                bool ok = true;
                if ((k / 5) % 2 == 0) {
                    t.UpdBgn();
                    for (int n = k; n < k + 5; ++n) ok = oxrtest::Insert(t, row(n)) != 0 && ok;
                    ok = t.UpdEnd() && ok;
                } else {
                    for (int n = k; n < k + 5 && ok; ++n) ok = oxrtest::Insert(t, row(n)) != 0;
                }
                if (!ok) _exit(2);
                if (write(pipeFd[1], &k, sizeof k) != static_cast<ssize_t>(sizeof k)) _exit(3);
            }
        }
        close(pipeFd[1]);
        // The kill comes after a few acknowledged steps (however fast the machine is) and a random while.
        int k = 0;
        next = start;
        auto take = [&] {
            if (read(pipeFd[0], &k, sizeof k) != static_cast<ssize_t>(sizeof k)) return false;
            for (int n = k; n < k + 5; ++n) acknowledged.insert(n);
            next = k + 5;
            return true;
        };
        for (int wanted = static_cast<int>(random() % 4); wanted > 0 && take(); --wanted) {
        }
        usleep(static_cast<useconds_t>(random() % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
        while (take()) {
        }
        close(pipeFd[0]);
        // The next writer starts after whatever the killed one may have written.
        next += 5;
        auto t = oxrtest::OpenTable(file);
        ASSERT_TRUE(t->IsOpen()) << round;
        present.clear();
        for (uint32_t id : oxrtest::BodyIds(*t)) {
            Texts row;
            ASSERT_TRUE(oxrtest::Row(*t, id, row)) << id;
            EXPECT_TRUE(present.insert(std::stoi(row[0])).second) << row[0];
        }
        for (int n : acknowledged) EXPECT_EQ(present.count(n), 1u) << "round " << round << " lost " << n;
        // A batch under way is there whole or not at all.
        for (int b = 1; b < next; b += 5) {
            if ((b / 5) % 2 != 0) continue;
            int in = 0;
            for (int n = b; n < b + 5; ++n) in += static_cast<int>(present.count(n));
            EXPECT_TRUE(in == 0 || in == 5) << "round " << round << " batch " << b << ": " << in;
        }
        AnsiString problem;
        EXPECT_EQ(t->VerifyColIndex(problem), 0) << round << ": " << problem.c_str();
        t.reset();
        EXPECT_EQ(COrvex::Check(file.c_str()), 0) << round;
    }
    EXPECT_GT(acknowledged.size(), 50u);
}

}  // namespace

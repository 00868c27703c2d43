// The rollback journal of the engine: a change a dead writer left half done is taken back by the next
// holder of the file lock (also a handle that was open all along), a change whose write-back fails is taken
// back at once and leaves the file's bytes as they were (also one of a batch over many blocks), a journal
// stays with its own file, and a single change journals only the bytes it changes.
#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "OxTestUtil.h"
#include "recfile/engine/OxJournal.h"
#include "recfile/engine/OxMaint.h"
#include "rtl/FaultFileSystem.h"

using namespace oxtest;

namespace {

const auto kIdx = Idx({8});

// A file with records 1..n (keys 8 bytes, 100-byte records).
std::string MakeFile(const TempDir& dir, const char* name, int n) {
    std::string file = dir.File(name);
    EXPECT_EQ(Create_MI(file.c_str(), 1024, 2048, kIdx.data()), 0);
    OxHandle* h = Open_OX(file.c_str());
    EXPECT_NE(h, nullptr);
    for (int k = 1; k <= n; ++k) EXPECT_EQ(AddRec_OX(h, Record(Key8(k), 100, k).data(), 100), 0);
    EXPECT_EQ(Close_OX(h), 0);
    return file;
}

int Count(OxHandle* h) {
    char out[600];
    int n = 0;
    for (int len = GetLstRec_OX(h, out); len >= 0; len = GetNxtRec_OX(h, out)) ++n;
    EXPECT_EQ(OXerr, OXE_NO_GREATER);
    return n;
}

// Leaves the batch of a writer that stops after writing its journal and `blocks` blocks of the batch.
void DieHalfWayThroughABatch(const std::string& file, int blocks) {
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    OxHandle* h = Open_OX(file.c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(UpdBgn_OX(h), 0);
    for (int k = 1000; k < 1400; ++k) ASSERT_EQ(AddRec_OX(h, Record(Key8(k), 100, k).data(), 100), 0);
    fs.CrashAfterWrites(2 + blocks);  // the journal's head and images, then the blocks
    UpdEnd_OX(h);
    Close_OX(h);
    FileSystem::SetDefault(nullptr);
    ASSERT_TRUE(fs.Crashed());
}

TEST(OxJournal, TheNextHolderOfTheLockTakesBackWhatADeadWriterLeft) {
    TunablesGuard guard;
    TempDir dir;
    std::string file = MakeFile(dir, "t.oxr", 300);
    OxHandle* survivor = Open_OX(file.c_str());
    ASSERT_NE(survivor, nullptr);
    DieHalfWayThroughABatch(file, 3);
    ASSERT_TRUE(FileSystem::Os().Exists(AnsiString(file + ".jnl")));
    EXPECT_EQ(Check_OX(file.c_str()), 0);  // the check's lock took the change back first
    DieHalfWayThroughABatch(file, 4);
    // A handle open since before the crash takes the lock for its own change.
    ASSERT_EQ(AddRec_OX(survivor, Record(Key8(5000), 100, 1).data(), 100), 0);
    EXPECT_FALSE(FileSystem::Os().Exists(AnsiString(file + ".jnl")));
    EXPECT_EQ(Count(survivor), 301);
    EXPECT_EQ(Close_OX(survivor), 0);
    EXPECT_EQ(Check_OX(file.c_str()), 0);
}

TEST(OxJournal, AFailedWriteBackLeavesTheFileAsItWas) {
    TunablesGuard guard;
    TempDir dir;
    std::string file = MakeFile(dir, "t.oxr", 300);
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    int failures = 0;
    for (long n = 1;; ++n) {
        const std::string before = ReadFileBytes(file);
        fs.Reset();
        OxHandle* h = Open_OX(file.c_str());
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(UpdBgn_OX(h), 0);
        for (int k = 2000; k < 2200; ++k) ASSERT_EQ(AddRec_OX(h, Record(Key8(k * 7 % 1000 + 2000), 100, k).data(), 100), 0);
        fs.FailNthWrite(n);
        const long start = fs.Writes();
        const int ended = UpdEnd_OX(h);
        const long writes = fs.Writes() - start;
        ASSERT_EQ(Close_OX(h), 0);
        if (ended != 0) {
            ++failures;
            // Byte for byte as before but the change counter, which moves on (once blocks were written
            // and put back) so that no reader keeps blocks of the change taken back.
            std::string after = ReadFileBytes(file);
            ASSERT_EQ(after.size(), before.size()) << n;
            after.replace(6, 2, before.substr(6, 2));
            EXPECT_TRUE(after == before) << n;
        } else {
            // Written whole: the next round starts from a file without the batch again.
            fs.Reset();
            ASSERT_EQ(Unlink_OX(file.c_str()), 0);
            MakeFile(dir, "t.oxr", 300);
        }
        if (writes < n) break;
    }
    FileSystem::SetDefault(nullptr);
    EXPECT_GT(failures, 3);
}

// A batch that rewrites records all over a file of many blocks (more than a small cache keeps in its
// first buffers, so its blocks live in the cache's arena; adjacent ones go in runs of a few dozen writes):
// a write-back that fails at its start or in its middle leaves the file's bytes as they were; one that
// does not fail stores every record.
TEST(OxJournal, AFailedWriteBackOfAManyBlockBatchLeavesTheFileAsItWas) {
    TunablesGuard guard;
    TempDir dir;
    constexpr int kRecords = 12000;
    const std::string file = MakeFile(dir, "t.oxr", kRecords);
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    for (long failAt : {2L, 20L, 1L << 30}) {
        const std::string before = ReadFileBytes(file);
        fs.Reset();
        OxHandle* h = Open_OX(file.c_str());
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(UpdBgn_OX(h), 0);
        for (int i = 0; i < kRecords; ++i) {
            const int k = 1 + static_cast<int>((static_cast<long>(i) * 7919) % kRecords);
            ASSERT_EQ(UpdRec_OX(h, Record(Key8(k), 110, k + 1).data(), 110), 0) << k;
        }
        fs.FailNthWrite(failAt);
        const int ended = UpdEnd_OX(h);
        ASSERT_EQ(Close_OX(h), 0);
        if (failAt < (1L << 30)) {
            ASSERT_NE(ended, 0) << failAt;
            std::string after = ReadFileBytes(file);
            ASSERT_EQ(after.size(), before.size()) << failAt;
            after.replace(6, 2, before.substr(6, 2));  // the change counter moves on
            EXPECT_TRUE(after == before) << failAt;
            continue;
        }
        ASSERT_EQ(ended, 0);
        fs.Reset();
        h = Open_OX(file.c_str());
        ASSERT_NE(h, nullptr);
        for (int k = 1; k <= kRecords; k += 97) {
            char out[200];
            ASSERT_EQ(GetEqlRec_OX(h, Key8(k).data(), out), 110) << k;
            EXPECT_EQ(std::string(out, 110), Record(Key8(k), 110, k + 1)) << k;
        }
        EXPECT_EQ(Close_OX(h), 0);
    }
    FileSystem::SetDefault(nullptr);
    EXPECT_EQ(Check_OX(file.c_str()), 0);
}

TEST(OxJournal, AJournalStaysWithItsOwnFile) {
    TunablesGuard guard;
    TempDir dir;
    std::string a = MakeFile(dir, "a.oxr", 300), b = dir.File("b.oxr"), c = dir.File("c.oxr");
    DieHalfWayThroughABatch(a, 4);
    const std::string journal = ReadFileBytes(a + ".jnl");
    ASSERT_FALSE(journal.empty());
    // Renamed with its file, the journal is taken back there.
    ASSERT_EQ(Rename_OX(a.c_str(), b.c_str()), 0);
    EXPECT_FALSE(FileSystem::Os().Exists(AnsiString(a + ".jnl")));
    OxHandle* h = Open_OX(b.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Count(h), 300);
    EXPECT_EQ(Close_OX(h), 0);
    // A new file never receives the journal of an old one of the same name.
    FILE* f = std::fopen((c + ".jnl").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(journal.data(), 1, journal.size(), f);
    std::fclose(f);
    ASSERT_EQ(Create_MI(c.c_str(), 1024, 2048, kIdx.data()), 0);
    EXPECT_FALSE(FileSystem::Os().Exists(AnsiString(c + ".jnl")));
    EXPECT_EQ(Check_OX(c.c_str()), 0);
    // Deleting a file deletes its journal.
    DieHalfWayThroughABatch(b, 2);
    ASSERT_EQ(Unlink_OX(b.c_str()), 0);
    EXPECT_FALSE(FileSystem::Os().Exists(AnsiString(b + ".jnl")));
}

// A change of one record journals the runs of bytes it changes, not its blocks whole, and a writer that
// dies after the journal still has its change taken back.
TEST(OxJournal, ASingleChangeJournalsOnlyTheBytesItChanges) {
    TunablesGuard guard;
    TempDir dir;
    std::string file = MakeFile(dir, "t.oxr", 300);
    {
        FaultFileSystem fs;
        FileSystem::SetDefault(&fs);
        OxHandle* h = Open_OX(file.c_str());
        ASSERT_NE(h, nullptr);
        fs.CrashAfterWrites(2);  // the journal's head and its images
        AddRec_OX(h, Record(Key8(1000), 100, 1).data(), 100);
        Close_OX(h);
        FileSystem::SetDefault(nullptr);
        ASSERT_TRUE(fs.Crashed());
    }
    // The header and the data block changed (2048 + 1024 bytes whole): a few small runs are journaled.
    const std::string journal = ReadFileBytes(file + ".jnl");
    ASSERT_FALSE(journal.empty());
    EXPECT_LT(journal.size(), 1024u);
    EXPECT_EQ(Check_OX(file.c_str()), 0);
    OxHandle* h = Open_OX(file.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Count(h), 300);
    ASSERT_EQ(AddRec_OX(h, Record(Key8(1000), 100, 1).data(), 100), 0);
    EXPECT_EQ(Count(h), 301);
    EXPECT_EQ(Close_OX(h), 0);
}

}  // namespace

// The runs a change writes and journals, computed a word at a time, are the runs a byte-by-byte walk finds:
// blocks that differ nowhere, everywhere, in single bytes at the word edges, and at random.
TEST(OxJournal, DifferingRunsMatchAByteWalk) {
    auto byteWalk = [](const uint8_t* a, const uint8_t* b, int len) {
        std::vector<std::pair<int, int>> runs;
        for (int i = 0; i < len;) {
            if (a[i] == b[i]) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < len && a[end] != b[end]) ++end;
            if (!runs.empty() && i - runs.back().second < 64) runs.back().second = end;
            else runs.emplace_back(i, end);
            i = end;
        }
        return runs;
    };
    std::mt19937 g(7);
    for (int round = 0; round < 400; ++round) {
        const int len = round < 4 ? 2048 : 1 + static_cast<int>(g() % 2100);
        std::vector<uint8_t> a(static_cast<size_t>(len)), b;
        for (auto& x : a) x = static_cast<uint8_t>(g());
        b = a;
        if (round == 1) {
            for (auto& x : b) x = static_cast<uint8_t>(x + 1);
        } else if (round == 2) {
            for (int i = 7; i < len; i += 8) b[static_cast<size_t>(i)] ^= 0x80;
        } else if (round == 3) {
            for (int i = 0; i < len; i += 9) b[static_cast<size_t>(i)] ^= 1;
        } else if (round > 3) {
            const int changes = static_cast<int>(g() % 12);
            for (int c = 0; c < changes; ++c) {
                const int at = static_cast<int>(g() % static_cast<unsigned>(len));
                const int n = std::min(len - at, 1 + static_cast<int>(g() % 80));
                for (int k = 0; k < n; ++k) b[static_cast<size_t>(at + k)] ^= static_cast<uint8_t>(1 + g() % 255);
            }
        }
        std::vector<std::pair<int, int>> got;
        for (const ox::BlockSpan& s : ox::DifferingRuns(a.data(), b.data(), len)) got.emplace_back(s.from, s.to);
        ASSERT_EQ(got, byteWalk(a.data(), b.data(), len)) << "round " << round;
    }
}

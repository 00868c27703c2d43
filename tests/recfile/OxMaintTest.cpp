// Whole-file maintenance: check, compaction, rebuild, rename and delete with extension files, the
// statistics text and the byte-string searches.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "OxBlockScan.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/engine/OxScramble.h"
#include "recfile/engine/OxStatistics.h"
#include "rtl/FaultFileSystem.h"

using namespace oxtest;

namespace {

// Records of one index, keyed by their 8-byte key.
using Contents = std::map<std::string, std::string>;

// A multi-index file with three 8-byte indexes holding 4000, 50 and 0 records (then, when churn is set,
// nine in ten records of the first half of index 1 deleted again, so that blocks are merged and freed).
std::vector<Contents> MakeFile(const std::string& name, bool churn = false, int K = 1024, int D = 2048) {
    auto idx = Idx({8, 8, 8});
    EXPECT_EQ(Create_MI(name.c_str(), K, D, idx.data()), 0);
    OxHandle* h = Open_OX(name.c_str());
    EXPECT_NE(h, nullptr);
    std::vector<Contents> contents(3);
    // Indexes are numbered from 1 in the engine but from 0 here and in contents, hence the i + 1
    // below. The empty third index makes check, copy and rebuild cope with an index that has no
    // records.
    const int counts[] = {4000, 50, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SetIdx_OX(h, i + 1), 0);
        for (int r = 1; r <= counts[i]; ++r) {
            // 100003 is prime, so the 4000 keys are distinct and arrive scattered: r = 1 gives
            // 7920, r = 13 gives 102947 % 100003 + 1 = 2945. Adding 1 keeps keys off the reserved
            // zero. Indexes 1 and 2 share their first 50 keys, and the seed r + i gives such twins
            // different contents, so a record that lands in the wrong index is noticed.
            std::string rec = Record(Key8(static_cast<uint64_t>(r) * 7919 % 100003 + 1), 40 + r % 30, r + i);
            EXPECT_EQ(AddRec_OX(h, rec.data(), static_cast<int>(rec.size())), 0) << OXerr << " idx " << i << " r " << r;
            contents[i][rec.substr(0, 8)] = rec;
        }
    }
    if (churn) {
        // The loop above leaves index 3 selected, so index 1 has to be chosen again before
        // anything is deleted from it.
        EXPECT_EQ(SetIdx_OX(h, 1), 0);
        int n = 0;
        const int half = static_cast<int>(contents[0].size()) / 2;
        for (auto it = contents[0].begin(); it != contents[0].end();) {
            // The map runs in key order, so the deletions hit runs of nine neighbours and drain
            // whole blocks. With 4000 records, positions 0 to 1999 lose 1800 and keep 200, which
            // leaves 2200 in index 1 and 2250 in the file.
            bool drop = n < half && n % 10 != 0;
            ++n;
            if (drop) {
                EXPECT_EQ(DelRec_OX(h, it->first.data()), 0);
                // erase answers with the next position, which is why the loop header has no
                // increment; the iterator of an erased entry must not be advanced.
                it = contents[0].erase(it);
            } else {
                ++it;
            }
        }
    }
    EXPECT_EQ(Close_OX(h), 0);
    return contents;
}

// Every record of every index of the file.
std::vector<Contents> ReadAll(const std::string& name) {
    std::vector<Contents> all;
    OxHandle* h = Open_OX(name.c_str());
    EXPECT_NE(h, nullptr);
    if (!h) return all;
    std::vector<char> buf(GetMaxLen_OX(h) + 1);
    // Selecting an index past the last one fails and ends the loop. An empty index still adds an
    // empty map, so the result can be compared with that of MakeFile element by element.
    for (int i = 1; SetIdx_OX(h, i) == 0; ++i) {
        Contents c;
        // GetLstRec_OX starts at the lowest key, whatever its name suggests, and GetNxtRec_OX
        // climbs from there until a negative length marks the end.
        for (int len = GetLstRec_OX(h, buf.data()); len >= 0; len = GetNxtRec_OX(h, buf.data()))
            c[std::string(buf.data(), 8)] = std::string(buf.data(), len);
        all.push_back(c);
    }
    Close_OX(h);
    return all;
}

// Records over all indexes together, which is the number that Comp_OX and Rebld_OX answer with
// when they succeed.
size_t Total(const std::vector<Contents>& c) {
    size_t n = 0;
    for (const auto& i : c) n += i.size();
    return n;
}

}  // namespace

TEST(OxMaint, CompactionKeepsEveryRecordOfEveryIndex) {
    TempDir dir;
    TunablesGuard guard;
    std::string src = dir.File("src.oxr"), dst = dir.File("dst.oxr"), big = dir.File("big.oxr");
    auto contents = MakeFile(src, true);
    // Zero for both block sizes keeps those of the source, as the header check below confirms. The
    // count is 2250: what the churn left of index 1, plus the 50 of index 2.
    EXPECT_EQ(Comp_OX(src.c_str(), dst.c_str(), 0, 0), static_cast<int>(Total(contents)));
    EXPECT_EQ(ReadAll(dst), contents);
    EXPECT_EQ(Check_OX(dst.c_str()), 0);
    std::string bytes = ReadFileBytes(dst);
    // The header stores the key-block size at offset 2 and the data-block size at offset 4, both
    // as big-endian 16-bit numbers.
    EXPECT_EQ(BeU16(bytes, 2), 1024);
    EXPECT_EQ(BeU16(bytes, 4), 2048);
    // The target comes out with full blocks: smaller than the churned source.
    EXPECT_LT(bytes.size(), ReadFileBytes(src).size());
    // New block sizes take effect in the target; an old target is replaced, not overlaid.
    EXPECT_EQ(Comp_OX(src.c_str(), big.c_str(), 2048, 4096), static_cast<int>(Total(contents)));
    EXPECT_EQ(Comp_OX(src.c_str(), big.c_str(), 2048, 4096), static_cast<int>(Total(contents)));
    bytes = ReadFileBytes(big);
    EXPECT_EQ(BeU16(bytes, 2), 2048);
    EXPECT_EQ(BeU16(bytes, 4), 4096);
    EXPECT_EQ(ReadAll(big), contents);
    EXPECT_EQ(Check_OX(big.c_str()), 0);
    // The source itself is never a target.
    EXPECT_EQ(Comp_OX(src.c_str(), src.c_str(), 0, 0), -1);
    // The refusal has to come before the target is emptied, or the source would have lost its
    // records by now.
    EXPECT_EQ(ReadAll(src), contents);
}

TEST(OxMaint, CopiesFailWhenAWriteToTheCopyFails) {
    TempDir dir;
    TunablesGuard guard;
    std::string src = dir.File("src.oxr"), dst = dir.File("dst.oxr");
    auto idx = Idx({8, 8});
    ASSERT_EQ(Create_MI(src.c_str(), 1024, 2048, idx.data()), 0);
    OxHandle* h = Open_OX(src.c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(UpdBgn_OX(h), 0);
    // 1009 is prime, so the 300 keys are distinct and none of the additions is refused as a
    // duplicate; r = 28 gives 1036 % 1009 + 1 = 28.
    for (int r = 1; r <= 300; ++r) ASSERT_EQ(AddRec_OX(h, Record(Key8(r * 37 % 1009 + 1), 60, r).data(), 60), 0);
    ASSERT_EQ(UpdEnd_OX(h), 0);
    ASSERT_EQ(Close_OX(h), 0);
    // Read while the ordinary file system is still the default, so this reference is taken without
    // any fault in play.
    const auto contents = ReadAll(src);
    FaultFileSystem fs;
    // The default now points at an object on this stack frame. Up to the reset at the end use only
    // EXPECT: a failing ASSERT would return at once and leave later tests with a dangling file
    // system.
    FileSystem::SetDefault(&fs);
    for (int copy = 0; copy < 2; ++copy) {
        int failures = 0;
        // Each round moves the fault one write further. If an undisturbed copy makes 12 writes,
        // rounds 1 to 12 each lose one of them, and round 13 counts only 12 writes, never meets
        // its fault and ends the loop.
        for (long n = 1;; ++n) {
            fs.Reset();
            fs.FailNthWrite(n);
            int r = copy == 0 ? Comp_OX(src.c_str(), dst.c_str(), 0, 0) : Rebld_OX(src.c_str(), dst.c_str(), 0, 0);
            // Taken before ReadAll opens the copy, so that the number covers the writes of the
            // copy alone.
            long writes = fs.Writes();
            if (r < 0) {
                ++failures;
                EXPECT_NE(OXerr, 0) << n;
            } else {
                // A copy that answers with its count is whole.
                EXPECT_EQ(r, 300) << copy << " " << n;
                // Disarms a fault that is still waiting, since it must not strike while the result
                // is being read back.
                fs.Reset();
                EXPECT_EQ(ReadAll(dst), contents) << copy << " " << n;
            }
            if (writes < n) break;
        }
        // Guards against a loop that ends without having tested much: at least four different
        // write positions must have made the copy fail.
        EXPECT_GT(failures, 3) << copy;
    }
    FileSystem::SetDefault(nullptr);
}

TEST(OxMaint, CopiesStopWhenTheCallbackSaysSo) {
    TempDir dir;
    std::string src = dir.File("src.oxr");
    MakeFile(src);
    // Static storage lets the lambda below use the variable without capturing it. Its
    // initialization happens once per process, so the assignment that follows is what resets it
    // when the test is repeated.
    static unsigned seen;
    seen = 0;
    OrvexCallBack = [](unsigned n) {
        seen = n;
        return n == 20 ? -1 : 0;
    };
    EXPECT_EQ(Comp_OX(src.c_str(), dir.File("c.oxr").c_str(), 0, 0), -1);
    // Exactly 20 shows that the copy stopped at the refusal; one more call would have raised the
    // number.
    EXPECT_EQ(seen, 20u);
    EXPECT_EQ(Rebld_OX(src.c_str(), dir.File("r.oxr").c_str(), 0, 0), -1);
    // Cleared before the missing files are tried, so that their failures cannot come from the
    // callback, and so that it does not reach into later tests.
    OrvexCallBack = nullptr;
    EXPECT_EQ(Comp_OX(dir.File("missing.oxr").c_str(), dir.File("c.oxr").c_str(), 0, 0), -1);
    EXPECT_EQ(Rebld_OX(dir.File("missing.oxr").c_str(), dir.File("r.oxr").c_str(), 0, 0), -1);
}

TEST(OxMaint, RebuildRecoversAllRecordsWhenKeyBlocksAreZeroed) {
    // Data blocks twice and one and a half times the key-block size.
    for (int D : {2048, 1536}) {
        TempDir dir;
        std::string src = dir.File("src.oxr"), dst = dir.File("dst.oxr");
        auto contents = MakeFile(src, true, 1024, D);
        std::string bytes = ReadFileBytes(src);
        int zeroed = 0;
        ScanBlocks(bytes, [&](BlockKind kind, size_t pos) {
            if (kind != BlockKind::Key) return;
            // Wipes the whole key block, its type byte included, so nothing of the tree above the
            // data blocks is left to follow. The data blocks stay untouched and are all the
            // rebuild has to work from.
            std::memset(&bytes[pos], 0, 1024);
            ++zeroed;
        });
        ASSERT_GE(zeroed, 4) << D;  // three roots and the level-1 blocks of the big index
        WriteFileBytes(src, bytes);
        EXPECT_EQ(Check_OX(src.c_str()), -1) << D;
        EXPECT_EQ(OXerr, OXE_CHAIN_BROKEN) << D;
        // The count must match exactly: a rebuild that also picked up deleted records, for
        // instance from freed blocks, would answer with more than the churn left.
        EXPECT_EQ(Rebld_OX(src.c_str(), dst.c_str(), 0, 0), static_cast<int>(Total(contents))) << D;
        EXPECT_EQ(ReadAll(dst), contents) << D;
        EXPECT_EQ(Check_OX(dst.c_str()), 0) << D;
    }
}

TEST(OxMaint, CheckReportsDamageAndPassesSoundFiles) {
    TempDir dir;
    std::string name = dir.File("t.oxr");
    MakeFile(name, true);
    AnsiString problem;
    EXPECT_EQ(ox::CheckFile(name.c_str(), problem), 0) << problem.c_str();
    EXPECT_TRUE(problem.IsEmpty());
    const std::string sound = ReadFileBytes(name);

    // Each damage on a fresh copy of the sound file; the checker must name it.
    const struct {
        // A damage function answers whether it found a place to strike. The loop below asserts on
        // that, so a change in file layout cannot quietly turn a case into a check of an undamaged
        // file.
        const char* what;
        std::function<bool(std::string&)> damage;
        const char* expect;
    } cases[] = {
        {"broken chain",
         [](std::string& f) {
             bool done = false;
             ScanBlocks(f, [&](BlockKind k, size_t pos) {
                 // Offset 12 of a data block holds the position of the next block in the chain,
                 // all ones at the end. The block struck must have a successor, because adding to
                 // the end mark would not make a link that is one block off.
                 if (k == BlockKind::Data && !done && BeU32(f, pos + 12) != 0xFFFFFFFFu && BeU16(f, pos + 2) == 1) {
                     PutBeU32(f, pos + 12, BeU32(f, pos + 12) + 2048);
                     done = true;
                 }
             });
             return done;
         },
         "chain"},
        {"keys out of order",
         [](std::string& f) {
             bool done = false;
             ScanBlocks(f, [&](BlockKind k, size_t pos) {
                 if (k != BlockKind::Data || done || BeU16(f, pos + 4) < 3) return;
                 // Swap the key bytes of the second and third record.
                 size_t r1 = pos + 16 + 2 + BeU16(f, pos + 16);
                 size_t r2 = r1 + 2 + BeU16(f, r1);
                 std::string k1 = f.substr(r1 + 2, 8);
                 // Both keys are 8 bytes long, so the swap leaves lengths and record count intact
                 // and the order is the only thing wrong.
                 f.replace(r1 + 2, 8, f.substr(r2 + 2, 8));
                 f.replace(r2 + 2, 8, k1);
                 done = true;
             });
             return done;
         },
         "out of order"},
        {"free list entry in use",
         [](std::string& f) {
             // Header offset 172 holds the position of the block that heads the free list for data
             // blocks. Its entry count is at offset 2 and its entries start at offset 12. The
             // churn is what puts entries there.
             size_t datFree = BeU32(f, 172);
             if (BeU16(f, datFree + 2) == 0) return false;
             PutBeU32(f, datFree + 12, 1024 + 3 * 1024);  // the first data block of index 1
             return true;
         },
         "used twice"},
        {"free list head type",
         [](std::string& f) {
             f[BeU32(f, 172)] = 0x0E;
             return true;
         },
         ""},
        {"record count",
         [](std::string& f) {
             bool done = false;
             ScanBlocks(f, [&](BlockKind k, size_t pos) {
                 if (k == BlockKind::Data && !done && BeU16(f, pos + 4) > 2) {
                     // Only the low byte of the big-endian count is lowered, say from 30 to 29, so
                     // the block holds one record more than it admits. No borrow is needed:
                     // records of 40 bytes and more keep the count of a 2048-byte block far below
                     // 256.
                     f[pos + 5] = static_cast<char>(f[pos + 5] - 1);
                     done = true;
                 }
             });
             return done;
         },
         ""},
    };
    for (const auto& c : cases) {
        std::string bytes = sound;
        ASSERT_TRUE(c.damage(bytes)) << c.what;
        WriteFileBytes(name, bytes);
        EXPECT_EQ(ox::CheckFile(name.c_str(), problem), -1) << c.what;
        EXPECT_NE(std::string(problem.c_str()).find(c.expect), std::string::npos) << c.what << ": " << problem.c_str();
        EXPECT_EQ(Check_OX(name.c_str()), -1) << c.what;
        EXPECT_NE(OXerr, 0) << c.what;
    }
    // A file that is not there is no sound file.
    EXPECT_EQ(Check_OX(dir.File("missing.oxr").c_str()), -1);
    EXPECT_NE(OXerr, 0);
}

// A file whose lock a long writer holds is busy, not damaged: the data check must not rebuild it.
TEST(OxMaint, CheckOfALockedFileAnswersBusy) {
    TunablesGuard guard;
    guard.FailFast();
    TempDir dir;
    std::string name = dir.File("t.oxr");
    auto idx = Idx({8});
    ASSERT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
    OxHandle* writer = Open_OX(name.c_str());
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(Lock_OX(writer), 0);
    AnsiString problem;
    EXPECT_EQ(ox::CheckFile(name.c_str(), problem), OX_CHECK_BUSY);
    EXPECT_FALSE(problem.IsEmpty());
    EXPECT_EQ(Check_OX(name.c_str()), OX_CHECK_BUSY);
    EXPECT_EQ(OXerr, OXE_LOCK_TIMEOUT);
    EXPECT_EQ(COrvex::Check(name.c_str()), OX_CHECK_BUSY);
    ASSERT_EQ(Ulock_OX(writer), 0);
    // The writer still has the file open here, so it is the lock and not the open handle that
    // makes a check answer busy.
    EXPECT_EQ(Check_OX(name.c_str()), 0);
    EXPECT_EQ(Close_OX(writer), 0);
}

// Another process holding the lock for as long as it likes: the check answers busy promptly, with the
// lock's waits as they are by default (which last minutes).
TEST(OxMaint, CheckWhileAnotherProcessHoldsTheLockAnswersBusyPromptly) {
    TempDir dir;
    std::string name = dir.File("t.oxr");
    auto idx = Idx({8});
    ASSERT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    // The parent has no handle open at this point. The child opens its own, so the lock belongs to
    // the other process alone.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        OxHandle* h = Open_OX(name.c_str());
        // The child reports failure as E instead of staying silent, because the parent blocks in
        // its read until a byte arrives.
        char c = h && Lock_OX(h) == 0 ? 'L' : 'E';
        // After reporting, the child sleeps in read until the parent sends a byte, which keeps the
        // lock held for the whole of the timed check.
        if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(2);
        // _exit ends the child without running destructors, such as that of dir, which the parent
        // still uses, and without returning into the test runner.
        _exit(Ulock_OX(h) == 0 && Close_OX(h) == 0 ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Check_OX(name.c_str()), OX_CHECK_BUSY);
    EXPECT_EQ(OXerr, OXE_LOCK_TIMEOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = 0;
    // The child unlocks and closes before it exits, so waiting for its end is what makes the final
    // check certain to find the lock released.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Check_OX(name.c_str()), 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST(OxMaint, RenameAndUnlinkCarryTheExtensionFiles) {
    TempDir dir;
    std::string a = dir.File("a.oxr"), b = dir.File("b.oxr");
    MakeFile(a);
    // The contents are plain text, not engine data: extension files are matched by name, with #
    // and a number before the suffix, and each must keep its number and bytes under the new name.
    WriteFileBytes(dir.File("a#1.oxr"), "one");
    WriteFileBytes(dir.File("a#2.oxr"), "two");
    EXPECT_EQ(Rename_OX(a.c_str(), b.c_str()), 0);
    for (const char* gone : {"a.oxr", "a#1.oxr", "a#2.oxr"}) EXPECT_FALSE(FileSystem::Os().Exists(dir.File(gone).c_str()));
    EXPECT_EQ(ReadFileBytes(dir.File("b#1.oxr")), "one");
    EXPECT_EQ(ReadFileBytes(dir.File("b#2.oxr")), "two");
    EXPECT_EQ(Check_OX(b.c_str()), 0);
    EXPECT_EQ(Unlink_OX(b.c_str()), 0);
    for (const char* gone : {"b.oxr", "b#1.oxr", "b#2.oxr"}) EXPECT_FALSE(FileSystem::Os().Exists(dir.File(gone).c_str()));
    // Without extension files only the main file goes; a missing file is a failure.
    MakeFile(a);
    EXPECT_EQ(Unlink_OX(a.c_str()), 0);
    EXPECT_EQ(Unlink_OX(a.c_str()), -1);
    EXPECT_EQ(Rename_OX(a.c_str(), b.c_str()), -1);
}

TEST(OxMaint, StatisticsText) {
    // The counters are shared by the whole process, so the two that are overwritten here are put
    // back at the end.
    int saved[2] = {st_OX_err_check_ar[0], st_OX_err_check_ar[1]};
    st_OX_err_check_ar[0] = 1234567;
    // Six digits behind a minus sign catch a grouping that counts the sign as a digit and would
    // print -,123,456.
    st_OX_err_check_ar[1] = -123456;
    std::vector<char> buf(4096);
    GetStatic_OX(buf.data(), static_cast<int>(buf.size()));
    std::string text = buf.data();
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // text begins. The six tunables must stand at the listed values when the test runs.
    EXPECT_EQ(text.rfind("UpdBufMax_OX=10000\r\nUpdSearchMethod_OX=1\r\nUpdCashRead_OX=1\r\nAskRecMethod_OX=1\r\n"
                         "AskKeyAMethod_OX=1\r\nUpdDebugNoWrite=0\r\nst_AddRec_OX_ar [0:",
                         0),
              0u);
    EXPECT_NE(text.find("\r\nst_OX_err_check_ar [0:1,234,567] [1:-123,456] [2:"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Six statistics lines follow the six tunables, in the documented order.
    size_t order = 0;
    for (const char* name : {"st_AddRec_OX_ar", "st_OX_add_i_rec_ar", "st_OX_read_blk_ar", "st_OX_upd_xxx_ar",
                             "st_OX_f_io_ar", "st_OX_err_check_ar"}) {
        size_t at = text.find(std::string("\r\n") + name + " [0:");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, order);
        order = at;
    }
    // A small buffer gets as much as fits and its NUL.
    char small[40];
    // Filled without any NUL, so the length below is right only if GetStatic_OX writes the
    // terminator itself. The first two lines of the text already take 42 characters, more than the
    // 39 that fit.
    std::memset(small, 'x', sizeof small);
    GetStatic_OX(small, sizeof small);
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
    st_OX_err_check_ar[0] = saved[0];
    st_OX_err_check_ar[1] = saved[1];
}

TEST(OxMaint, ByteStringSearchesOfTheFirstIndex) {
    TempDir dir;
    std::string name = dir.File("s.oxr");
    auto idx = Idx({8});
    ASSERT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    for (int r = 1; r <= 200; ++r) {
        // Every fourth of the 200 records holds the word, which gives the 50 expected below. The
        // key search must find none, since the word occurs only behind the keys.
        std::string rec = Key8(r) + (r % 4 == 0 ? "needle" : "hay") + std::string(r % 50, 'z');
        ASSERT_EQ(AddRec_OX(h, rec.data(), static_cast<int>(rec.size())), 0);
    }
    EXPECT_EQ(GetIncRec_OX(h, "needle", 6), 50);
    EXPECT_EQ(GetIncKey_OX(h, "needle", 6), 0);
    // The whole of key 7. Its leading zero bytes are part of the pattern, so the search has to go
    // by the length passed and not stop at a NUL.
    const char low[] = {0, 0, 0, 0, 0, 0, 0, 7};
    EXPECT_EQ(GetIncKey_OX(h, low, 8), 1);
    EXPECT_EQ(GetIncKey1_OX(h, "\x01", 1, dir.File("k.oxr").c_str()), 1);  // only key 1 holds a byte 1
    EXPECT_EQ(Close_OX(h), 0);
    h = Open_OX(dir.File("k.oxr").c_str());
    ASSERT_NE(h, nullptr);
    std::vector<char> buf(GetMaxLen_OX(h) + 1);
    // The file written by the search holds the full record of key 1, not just its key: 8 key
    // bytes, 3 for hay and a single z.
    EXPECT_EQ(GetLstRec_OX(h, buf.data()), 8 + 3 + 1);
    EXPECT_EQ(Close_OX(h), 0);
}

TEST(OxMaint, ScrambledFilesAreCheckedCompactedAndRebuilt) {
    TempDir dir;
    TunablesGuard guard;
    // Set before MakeFile runs, so that the source is written scrambled from its first block on.
    BlockFlat_OX = 0x5EED;
    std::string src = dir.File("src.oxr");
    auto contents = MakeFile(src, true);
    EXPECT_EQ(Check_OX(src.c_str()), 0);
    EXPECT_EQ(Comp_OX(src.c_str(), dir.File("c.oxr").c_str(), 0, 0), static_cast<int>(Total(contents)));
    EXPECT_EQ(ReadAll(dir.File("c.oxr")), contents);
    EXPECT_EQ(Rebld_OX(src.c_str(), dir.File("r.oxr").c_str(), 0, 0), static_cast<int>(Total(contents)));
    EXPECT_EQ(ReadAll(dir.File("r.oxr")), contents);
    // Without the scramble table the blocks cannot be read: no verdict of sound, no copy of garbage.
    ox::DropScrambleTable();
    BlockFlat_OX = 0;
    // The file has not changed since it passed the check above. The failure must carry the code
    // for scrambled blocks, so that a caller does not take it for damage.
    EXPECT_EQ(Check_OX(src.c_str()), -1);
    EXPECT_EQ(OXerr, OXE_SCRAMBLED);
    EXPECT_EQ(Comp_OX(src.c_str(), dir.File("c2.oxr").c_str(), 0, 0), -1);
    EXPECT_EQ(Rebld_OX(src.c_str(), dir.File("r2.oxr").c_str(), 0, 0), -1);
}

TEST(OxMaint, SingleIndexFilesWithAKeyInsideTheRecord) {
    TempDir dir;
    std::string src = dir.File("single.oxr");
    // The key is 4 bytes long and starts at offset 2, so code that assumes it at the start of the
    // record would sort and find by the wrong bytes.
    ASSERT_EQ(Create_OX(src.c_str(), 2, 4, 512, 1024), 0);
    OxHandle* h = Open_OX(src.c_str());
    ASSERT_NE(h, nullptr);
    Contents contents;
    for (int r = 1; r <= 600; ++r) {
        // 65521 is prime, so the 600 keys are distinct: r = 1 gives 40504, r = 2 gives 81006 %
        // 65521 + 1 = 15486. The values fit in the last four bytes of the big-endian key, so
        // substr drops only zeros.
        std::string key = Key8(static_cast<uint64_t>(r) * 40503 % 65521 + 1).substr(4);
        // Lengths run from 6 to 45 bytes. When r is a multiple of 40 the record ends right behind
        // its key, the shortest this layout allows.
        std::string rec = "ab" + key + std::string(r % 40, 'v');
        ASSERT_EQ(AddRec_OX(h, rec.data(), static_cast<int>(rec.size())), 0);
        contents[rec.substr(2, 4)] = rec;
    }
    ASSERT_EQ(Close_OX(h), 0);
    EXPECT_EQ(Check_OX(src.c_str()), 0);
    // Unlike ReadAll above, this takes the key from offset 2 and walks the only index there is,
    // without selecting one.
    auto readAll = [](const std::string& name) {
        Contents c;
        OxHandle* f = Open_OX(name.c_str());
        std::vector<char> buf(GetMaxLen_OX(f) + 1);
        for (int len = GetLstRec_OX(f, buf.data()); len >= 0; len = GetNxtRec_OX(f, buf.data()))
            c[std::string(buf.data() + 2, 4)] = std::string(buf.data(), len);
        Close_OX(f);
        return c;
    };
    EXPECT_EQ(Comp_OX(src.c_str(), dir.File("c.oxr").c_str(), 0, 0), 600);
    EXPECT_EQ(readAll(dir.File("c.oxr")), contents);
    EXPECT_EQ(Check_OX(dir.File("c.oxr").c_str()), 0);
    EXPECT_EQ(Rebld_OX(src.c_str(), dir.File("r.oxr").c_str(), 0, 0), 600);
    EXPECT_EQ(readAll(dir.File("r.oxr")), contents);
}

// The read path of the engine: the per-file block cache on its own (bound, order of use, write-through,
// views), the handle's cache against other writers (a changed header however small, a writer half way
// through writing a change back, a block written in place before its header, faults on the header read),
// paths kept per index, and the calls that hand over a data block's records at once (GetRun_OX, COrvex's
// runs).
#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include "OxTestUtil.h"
#include "recfile/engine/OxBlockCache.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/Orvex.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/Files.h"

using namespace ox;
using namespace oxtest;

namespace {

std::vector<uint8_t> Bytes(int len, uint8_t fill) { return std::vector<uint8_t>(static_cast<size_t>(len), fill); }

// Restores the cache bound.
struct CacheBound {
    size_t saved = BlockCacheBytes;
    explicit CacheBound(size_t bytes) { BlockCacheBytes = bytes; }
    ~CacheBound() { BlockCacheBytes = saved; }
};

// A multi-index file (8-byte keys in index 1, 6-byte keys in index 2) with n records in each index, their
// keys 1 .. n times step.
struct TwoIndexFile {
    TempDir dir;
    std::string name = dir.File("two.oxr");
    OxHandle* h = nullptr;
    char out[4096];
    explicit TwoIndexFile(int n, int step = 1) {
        auto idx = Idx({8, 6});
        EXPECT_EQ(Create_MI(name.c_str(), 512, 1024, idx.data()), 0);
        h = Open_OX(name.c_str());
        EXPECT_NE(h, nullptr);
        for (uint64_t k = step; k <= static_cast<uint64_t>(n) * step; k += step) {
            SetIdx_OX(h, 1);
            EXPECT_EQ(AddRec_OX(h, Record(Key8(k), 40, 1).data(), 40), 0);
            SetIdx_OX(h, 2);
            EXPECT_EQ(AddRec_OX(h, Record(Key8(k).substr(2), 30, 2).data(), 30), 0);
        }
    }
    ~TwoIndexFile() {
        if (h) Close_OX(h);
    }
    std::string Get(OxHandle* on, int index, uint64_t k) {
        SetIdx_OX(on, index);
        std::string key = index == 1 ? Key8(k) : Key8(k).substr(2);
        int n = GetEqlRec_OX(on, key.data(), out);
        return n < 0 ? std::string() : std::string(out, n);
    }
};

// Moves the change counter stored in the header of file name by one, as a writer's first write does.
void MoveStoredCounter(const std::string& name) {
    FILE* f = std::fopen(name.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    unsigned char c[2] = {};
    ASSERT_EQ(std::fseek(f, 6, SEEK_SET), 0);
    ASSERT_EQ(std::fread(c, 1, 2, f), 2u);
    const unsigned v = ((c[0] << 8) | c[1]) + 1u;
    c[0] = static_cast<unsigned char>(v >> 8);
    c[1] = static_cast<unsigned char>(v);
    ASSERT_EQ(std::fseek(f, 6, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(c, 1, 2, f), 2u);
    std::fclose(f);
}

// Makes the batch cache hold one block and send the next one straight to the file: in a change of one
// record the header waits in the cache while the record's data block is written in place.
void BlockBeforeHeader() {
    UpdBufMax_OX = 1;
    UpdSearchMethod_OX = 0;
    UpdCashRead_OX = 0;
}

}  // namespace

TEST(OxBlockCache, KeepsTheMostRecentlyUsedWithinItsBound) {
    CacheBound bound(4 * 1024);
    OxBlockCache c;
    const uint8_t img[4] = {1, 2, 3, 4};
    c.NewView(img, 4, true);
    for (uint32_t i = 1; i <= 4; ++i) c.Read(i * 1024, Bytes(1024, static_cast<uint8_t>(i)).data(), 1024);
    ASSERT_NE(c.Find(1024, 1024), nullptr);  // used: no longer the least recently used
    c.Read(5 * 1024, Bytes(1024, 5).data(), 1024);
    EXPECT_EQ(c.Count(), 4u);
    EXPECT_LE(c.Bytes(), 4u * 1024);
    EXPECT_EQ(c.Find(2 * 1024, 1024), nullptr);  // the least recently used went
    ASSERT_NE(c.Find(1024, 1024), nullptr);
    EXPECT_EQ(c.Find(1024, 1024)[0], 1);
    EXPECT_EQ(c.Find(1024, 512), nullptr);  // only a read of the same length hits
    // Write-through: a whole block replaces its entry, a part of one drops it, a failed write drops it.
    c.Written(3 * 1024, Bytes(1024, 33).data(), 1024, true);
    EXPECT_EQ(c.Find(3 * 1024, 1024)[0], 33);
    c.Written(3 * 1024, Bytes(16, 44).data(), 16, true);
    EXPECT_EQ(c.Find(3 * 1024, 1024), nullptr);
    c.Written(4 * 1024, Bytes(1024, 55).data(), 1024, false);
    EXPECT_EQ(c.Find(4 * 1024, 1024), nullptr);
    // A header written by the handle becomes the view and keeps the blocks; another image drops them.
    const uint8_t own[4] = {9, 9, 9, 9};
    c.Written(0, own, 4, true);
    EXPECT_TRUE(c.SameView(own, 4));
    EXPECT_NE(c.Find(1024, 1024), nullptr);
    c.NewView(img, 4, false);
    EXPECT_EQ(c.Count(), 0u);
    // An unsettled view keeps no block read.
    c.Read(1024, Bytes(1024, 1).data(), 1024);
    EXPECT_EQ(c.Find(1024, 1024), nullptr);
}

TEST(OxBlockCache, FindsWhatAMapOfTheSameBlocksHolds) {
    // Many positions in and out of a small table: every look-up agrees with a plain map of what is held.
    CacheBound bound(300 * 64);
    OxBlockCache c;
    const uint8_t img[1] = {7};
    c.NewView(img, 1, true);
    std::map<uint32_t, uint8_t> model;  // what may be held; the cache may have let the oldest go
    std::mt19937 rng(5);
    for (int step = 0; step < 20000; ++step) {
        uint32_t pos = (rng() % 900 + 1) * 128;
        uint8_t fill = static_cast<uint8_t>(rng());
        switch (rng() % 4) {
        case 0:
        case 1:
            c.Read(pos, Bytes(64, fill).data(), 64);
            model[pos] = fill;
            break;
        case 2:
            c.Drop(pos);
            model.erase(pos);
            break;
        default: {
            const uint8_t* b = c.Find(pos, 64);
            if (b) {
                ASSERT_TRUE(model.count(pos)) << step;
                ASSERT_EQ(b[0], model[pos]) << step;
            }
        }
        }
        ASSERT_LE(c.Bytes(), 300u * 64);
    }
    // The most recent blocks are all there.
    for (uint32_t i = 1; i <= 100; ++i) c.Read(i * 100000, Bytes(64, static_cast<uint8_t>(i)).data(), 64);
    for (uint32_t i = 1; i <= 100; ++i) ASSERT_NE(c.Find(i * 100000, 64), nullptr) << i;
}

// Repeated look-ups are served by the handle's cache and paths; switching between indexes keeps each
// index's path, so a reader alternating between them reads nothing from the file.
TEST(OxReadPath, CacheAndKeptPathsSpareTheFile) {
    TunablesGuard guard;
    TwoIndexFile f(300);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    for (int k = 1; k <= 300; ++k) {
        ASSERT_EQ(f.Get(r, 1, k), Record(Key8(k), 40, 1));
        ASSERT_EQ(f.Get(r, 2, k), Record(Key8(k).substr(2), 30, 2));
    }
    uint64_t reads = r->io->fileReads;
    for (int round = 0; round < 3; ++round)
        for (int k = 1; k <= 300; k += 7) {
            ASSERT_EQ(f.Get(r, 1, k), Record(Key8(k), 40, 1));
            ASSERT_EQ(f.Get(r, 2, k), Record(Key8(k).substr(2), 30, 2));
        }
    EXPECT_EQ(r->io->fileReads, reads);
    EXPECT_GT(r->io->blocks.Count(), 0u);
    {
        // Without a cache the paths alone spare the file: each index finds its own path again.
        CacheBound none(0);
        r->io->blocks.Clear();
        ASSERT_EQ(f.Get(r, 1, 77), Record(Key8(77), 40, 1));
        ASSERT_EQ(f.Get(r, 2, 77), Record(Key8(77).substr(2), 30, 2));
        reads = r->io->fileReads;
        for (int round = 0; round < 5; ++round) {
            ASSERT_EQ(f.Get(r, 1, 77), Record(Key8(77), 40, 1));
            ASSERT_EQ(f.Get(r, 2, 77), Record(Key8(77).substr(2), 30, 2));
        }
        EXPECT_EQ(r->io->fileReads, reads);
        EXPECT_EQ(r->io->blocks.Count(), 0u);
    }
    // A change by another handle reaches the reader on both indexes, also on the kept path.
    SetIdx_OX(f.h, 2);
    std::string changed = Record(Key8(50).substr(2), 30, 9);
    ASSERT_EQ(UpdRec_OX(f.h, changed.data(), 30), 0);
    EXPECT_EQ(f.Get(r, 1, 50), Record(Key8(50), 40, 1));
    EXPECT_EQ(f.Get(r, 2, 50), changed);
    EXPECT_EQ(Close_OX(r), 0);
}

// The cache is valid for one header image, not one change counter: 65,536 changes bring the counter back
// to where it was, and the reader still sees every one of them.
TEST(OxReadPath, ACounterThatWentRoundIsNoUnchangedFile) {
    TunablesGuard guard;
    TwoIndexFile f(200);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(f.Get(r, 1, 100), Record(Key8(100), 40, 1));
    const int counter = GetModCnt_OX(r, 1);
    SetIdx_OX(f.h, 1);
    ASSERT_EQ(UpdBgn_OX(f.h), 0);
    for (int i = 0; i < 65535; ++i) {
        std::string rec = Record(Key8(100), 40, 1000 + i);
        ASSERT_EQ(UpdRec_OX(f.h, rec.data(), 40), 0);
    }
    ASSERT_EQ(AddRec_OX(f.h, Record(Key8(1000), 40, 1).data(), 40), 0);
    ASSERT_EQ(UpdEnd_OX(f.h), 0);
    ASSERT_EQ(GetModCnt_OX(r, 1), counter);
    EXPECT_EQ(f.Get(r, 1, 100), Record(Key8(100), 40, 1000 + 65534));
    EXPECT_EQ(f.Get(r, 1, 1000), Record(Key8(1000), 40, 1));
    EXPECT_EQ(Close_OX(r), 0);
}

// A change whose header comes back to the very image it began with (65,536 updates in place of the record
// its writer wrote last) still moves the stored header: the reader does not keep the blocks it changed.
TEST(OxReadPath, AChangeThatEndsOnItsStartingHeaderIsStillSeen) {
    TunablesGuard guard;
    TwoIndexFile f(200);
    // The header stores the writer's current key as it was: one update first makes it the one to come.
    std::string rec = Record(Key8(200).substr(2), 30, 3);
    ASSERT_EQ(UpdRec_OX(f.h, rec.data(), 30), 0);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(f.Get(r, 2, 200), rec);
    const std::string before = ReadFileBytes(f.name).substr(0, 1024);
    ASSERT_EQ(UpdBgn_OX(f.h), 0);
    for (int i = 0; i < 65536; ++i) {
        rec = Record(Key8(200).substr(2), 30, 1000 + i);
        ASSERT_EQ(UpdRec_OX(f.h, rec.data(), 30), 0);
    }
    ASSERT_EQ(UpdEnd_OX(f.h), 0);
    const std::string after = ReadFileBytes(f.name).substr(0, 1024);
    EXPECT_NE(after, before);
    EXPECT_EQ(after.substr(0, 6) + after.substr(8), before.substr(0, 6) + before.substr(8));  // the counter alone
    EXPECT_EQ(f.Get(r, 2, 200), rec);
    EXPECT_EQ(Close_OX(r), 0);
}

// A writer that holds the file lock but has not begun to write its change back leaves the file as the last
// change left it: a reader reads and keeps its blocks. Once a change is being written back (its journal is
// beside the file and its first write has moved the header's change counter) the reader trusts nothing it
// reads: it keeps no block and, with the lock still held, answers that the lock could not be had instead
// of with what it read. When the lock ends it sees the change and its cache fills again.
TEST(OxReadPath, NothingIsKeptWhileAChangeIsWrittenBack) {
    TunablesGuard guard;
    guard.FailFast();
    TwoIndexFile f(200);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(Lock_OX(f.h), 0);
    SetIdx_OX(f.h, 1);
    std::string rec = Record(Key8(20), 40, 5);
    ASSERT_EQ(UpdRec_OX(f.h, rec.data(), 40), 0);
    // The change reaches the file when the lock span ends.
    EXPECT_EQ(f.Get(r, 1, 20), Record(Key8(20), 40, 1));
    EXPECT_GT(r->io->blocks.Count(), 0u);
    // The journal of a change being written back, and the counter its first write moves.
    const std::string journal = f.name + ".jnl";
    ASSERT_TRUE(WriteWholeFile(AnsiString(journal), std::string(64, 'j')));
    MoveStoredCounter(f.name);
    EXPECT_EQ(f.Get(r, 1, 150), std::string());
    EXPECT_EQ(OXerr, OXE_LOCK_TIMEOUT);
    EXPECT_EQ(r->io->blocks.Count(), 0u);
    ASSERT_EQ(std::remove(journal.c_str()), 0);
    ASSERT_EQ(Ulock_OX(f.h), 0);
    EXPECT_EQ(f.Get(r, 1, 20), rec);
    EXPECT_GT(r->io->blocks.Count(), 0u);
    EXPECT_EQ(Close_OX(r), 0);
}

// A reader that settled on the file confirms the blocks it reads with the stored header alone. A writer
// whose first write in place is a data block (its header still waiting in its cache) has moved the
// header's change counter before it: the reader never answers with the half-written change, whether the
// writer goes on to finish it or dies there; then the next holder of the lock takes it back.
TEST(OxReadPath, ABlockWrittenBeforeItsHeaderIsNotTrusted) {
    TunablesGuard guard;
    guard.FailFast();
    TwoIndexFile f(200);
    const std::string old = Record(Key8(190), 40, 1), rec = Record(Key8(190), 40, 7);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "the writer dies" : "the writer finishes");
        // The reader settles and reads one end of the index (not the block of record 190).
        ASSERT_EQ(f.Get(r, 1, 1), Record(Key8(1), 40, 1));
        FaultFileSystem fs;
        FileSystem::SetDefault(&fs);
        OxHandle* w = Open_OX(f.name.c_str());
        FileSystem::SetDefault(nullptr);
        ASSERT_NE(w, nullptr);
        {
            TunablesGuard batch;
            BlockBeforeHeader();
            SetIdx_OX(w, 1);
            ASSERT_EQ(UpdBgn_OX(w), 0);
            ASSERT_EQ(UpdRec_OX(w, rec.data(), 40), 0);
        }
        ASSERT_NE(ReadFileBytes(f.name).find(rec), std::string::npos);  // the block is in the file
        EXPECT_NE(f.Get(r, 1, 190), rec);
        if (dies) {
            fs.CrashAfterWrites(0);
            Close_OX(w);
            ASSERT_TRUE(FileSystem::Os().Exists(AnsiString(f.name + ".jnl")));
            EXPECT_EQ(f.Get(r, 1, 190), old);  // the reader took the lock and the change back
            EXPECT_FALSE(FileSystem::Os().Exists(AnsiString(f.name + ".jnl")));
        } else {
            ASSERT_EQ(UpdEnd_OX(w), 0);
            EXPECT_EQ(Close_OX(w), 0);
            EXPECT_EQ(f.Get(r, 1, 190), rec);
            // Back to the old record for the next round.
            SetIdx_OX(f.h, 1);
            ASSERT_EQ(UpdRec_OX(f.h, old.data(), 40), 0);
        }
    }
    EXPECT_EQ(Close_OX(r), 0);
    EXPECT_EQ(Check_OX(f.name.c_str()), 0);
}

// A handle that takes the file lock for a change compares the header with the image its path and cache
// belong to: another handle's change made meanwhile is not written over with the stale blocks.
TEST(OxReadPath, AChangeUnderTheLockSeesAnotherHandlesChange) {
    TunablesGuard guard;
    TwoIndexFile f(200);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(f.Get(r, 1, 20), Record(Key8(20), 40, 1));
    SetIdx_OX(f.h, 1);
    const std::string other = Record(Key8(21), 40, 5);
    ASSERT_EQ(UpdRec_OX(f.h, other.data(), 40), 0);
    const std::string mine = Record(Key8(20), 40, 7);
    ASSERT_EQ(UpdRec_OX(r, mine.data(), 40), 0);
    EXPECT_EQ(f.Get(f.h, 1, 21), other);
    EXPECT_EQ(f.Get(f.h, 1, 20), mine);
    EXPECT_EQ(f.Get(r, 1, 21), other);
    EXPECT_EQ(Close_OX(r), 0);
}

// The blocks a batch leaves in its cache serve the handle's next batch without a read of the file, unless
// another handle changed the file in between: then the next batch reads the other's record, not the kept
// block, and writing its own change back does not undo the other's.
TEST(OxReadPath, BlocksKeptForTheNextBatchGiveWayToAnotherWriter) {
    for (const bool otherWriter : {false, true}) {
        SCOPED_TRACE(otherWriter);
        TunablesGuard guard;
        UpdCashRead_OX = 1;
        TwoIndexFile f(200);
        SetIdx_OX(f.h, 1);
        ASSERT_EQ(UpdBgn_OX(f.h), 0);
        ASSERT_EQ(UpdRec_OX(f.h, Record(Key8(20), 40, 3).data(), 40), 0);
        ASSERT_EQ(f.Get(f.h, 1, 150), Record(Key8(150), 40, 1));
        ASSERT_EQ(UpdEnd_OX(f.h), 0);
        const std::string next = Record(Key8(21), 40, otherWriter ? 5 : 1);
        if (otherWriter) {
            OxHandle* w = Open_OX(f.name.c_str());
            ASSERT_NE(w, nullptr);
            SetIdx_OX(w, 1);
            ASSERT_EQ(UpdRec_OX(w, next.data(), 40), 0);
            EXPECT_EQ(Close_OX(w), 0);
        }
        ASSERT_EQ(UpdBgn_OX(f.h), 0);
        const uint64_t reads = f.h->io->fileReads;
        EXPECT_EQ(f.Get(f.h, 1, 21), next);
        EXPECT_EQ(f.h->io->fileReads != reads, otherWriter);
        const std::string mine = Record(Key8(20), 40, 7);
        ASSERT_EQ(UpdRec_OX(f.h, mine.data(), 40), 0);
        ASSERT_EQ(UpdEnd_OX(f.h), 0);
        OxHandle* r = Open_OX(f.name.c_str());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(f.Get(r, 1, 21), next);
        EXPECT_EQ(f.Get(r, 1, 20), mine);
        EXPECT_EQ(Close_OX(r), 0);
    }
}

// The header is checked on every call, also when every block comes from the cache: a file that has
// become unreadable fails the call (also its second try under the file lock).
TEST(OxReadPath, AFaultOnTheHeaderReadFailsTheCall) {
    TunablesGuard guard;
    FaultFileSystem fs;
    TwoIndexFile f(100);
    FileSystem::SetDefault(&fs);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(f.Get(r, 1, 10), Record(Key8(10), 40, 1));
    const uint64_t reads = r->io->fileReads;
    fs.FailReadsFrom(1);
    SetIdx_OX(r, 1);
    EXPECT_EQ(GetEqlRec_OX(r, Key8(10).data(), f.out), -1);
    EXPECT_EQ(GetERflg_OX(r), OX_FLAG_FILE);
    EXPECT_EQ(GetOXerr_OX(r), EIO);
    EXPECT_EQ(r->io->fileReads, reads);
    fs.Reset();
    EXPECT_EQ(f.Get(r, 1, 10), Record(Key8(10), 40, 1));
    EXPECT_EQ(Close_OX(r), 0);
}

// GetRun_OX hands over the record found and the rest of its data block (or as many as asked); walking by
// runs meets every record once, in order, and ends with OXE_NO_GREATER.
TEST(OxReadPath, RunsWalkAnIndexBlockByBlock) {
    TunablesGuard guard;
    TwoIndexFile f(500);
    SetIdx_OX(f.h, 1);
    std::vector<uint8_t> out(static_cast<size_t>(GetBlkSize_OX(f.h)));
    std::string key(8, '\0');  // the reserved record's key: never handed over
    int first = -1, walked = 0, runs = 0;
    for (bool orEqual = true;; orEqual = false) {
        int n = GetRun_OX(f.h, key.data(), orEqual ? 1 : 0, out.data(), &first);
        if (n < 0) {
            EXPECT_EQ(GetOXerr_OX(f.h), OXE_NO_GREATER);
            break;
        }
        ASSERT_EQ(first, 0);
        ++runs;
        size_t off = 0;
        for (int i = 0; i < n; ++i) {
            int len = (out[off] << 8) | out[off + 1];
            ASSERT_EQ(len, 40);
            std::string rec(reinterpret_cast<char*>(out.data() + off + 2), 40);
            ASSERT_EQ(rec, Record(Key8(++walked), 40, 1));
            key = rec.substr(0, 8);
            off += 2 + len;
        }
    }
    EXPECT_EQ(walked, 500);
    EXPECT_GT(runs, 10);
    // From a key between records: the next record and the rest of its block.
    SetIdx_OX(f.h, 1);
    std::string mid = Key8(250);
    ASSERT_GT(GetRun_OX(f.h, mid.data(), 0, out.data(), &first), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data() + 2), 8), Key8(251));
    // A short run: the record found and the next two.
    ASSERT_EQ(GetRun_OX(f.h, mid.data(), 1, out.data(), &first, 3), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data() + i * 42 + 2), 40), Record(Key8(250 + i), 40, 1));
}

// A walk by runs passes each data block once: the blocks it reads (more than the cache holds) do not push
// out of the block cache the blocks that look-ups read again, which answer afterwards without reading the
// file; and a change by another handle after the walk is what the next run hands over.
TEST(OxReadPath, RunsPassTheirDataBlocksBy) {
    TunablesGuard guard;
    TwoIndexFile f(2000);
    CacheBound eight(8 * 1024);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    const std::vector<uint64_t> looked = {5, 1500};
    for (uint64_t k : looked) ASSERT_EQ(f.Get(r, 1, k), Record(Key8(k), 40, 1));
    std::vector<uint8_t> out(static_cast<size_t>(GetBlkSize_OX(r)));
    auto walk = [&] {
        SetIdx_OX(r, 1);
        std::string key(8, '\0');
        int first = 0, walked = 0, runs = 0;
        std::string last;
        for (int n; (n = GetRun_OX(r, key.data(), walked == 0 ? 1 : 0, out.data(), &first)) > 0; ++runs) {
            size_t off = 0;
            for (int i = 0; i < n; ++i, ++walked) {
                const int len = (out[off] << 8) | out[off + 1];
                last.assign(reinterpret_cast<const char*>(out.data() + off + 2), static_cast<size_t>(len));
                off += 2 + static_cast<size_t>(len);
            }
            key = last.substr(0, 8);
        }
        EXPECT_GT(runs * 1024, static_cast<int>(8 * 1024));
        return std::make_pair(walked, last);
    };
    EXPECT_EQ(walk(), std::make_pair(2000, Record(Key8(2000), 40, 1)));
    const uint64_t reads = r->io->fileReads;
    for (uint64_t k : looked) ASSERT_EQ(f.Get(r, 1, k), Record(Key8(k), 40, 1));
    EXPECT_EQ(r->io->fileReads, reads);
    SetIdx_OX(f.h, 1);
    const std::string changed = Record(Key8(2000), 40, 7);
    ASSERT_EQ(UpdRec_OX(f.h, changed.data(), 40), 0);
    EXPECT_EQ(walk(), std::make_pair(2000, changed));
    EXPECT_EQ(Close_OX(r), 0);
}

// Look-ups by runs in another index's order come back to the same data blocks: a block passed a second
// time enters the block cache, so the third round reads nothing from the file; a change by another
// handle to a block so kept is what the next look-up hands over.
TEST(OxReadPath, RunsPassedAgainAreKept) {
    TunablesGuard guard;
    TwoIndexFile f(2000);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(SetIdx_OX(r, 1), 0);
    std::vector<uint8_t> out(static_cast<size_t>(GetBlkSize_OX(r)));
    auto run = [&](uint64_t k) {
        int first = 0;
        const std::string key = Key8(k);
        if (GetRun_OX(r, key.data(), 1, out.data(), &first, 1) != 1) return std::string();
        const int len = (out[0] << 8) | out[1];
        return std::string(reinterpret_cast<const char*>(out.data() + 2), static_cast<size_t>(len));
    };
    const std::vector<uint64_t> scattered = {7, 1300, 650, 1990, 8, 1301, 651, 1991};
    std::vector<uint64_t> reads;
    for (int round = 0; round < 3; ++round) {
        const uint64_t before = r->io->fileReads;
        for (uint64_t k : scattered) ASSERT_EQ(run(k), Record(Key8(k), 40, 1));
        reads.push_back(r->io->fileReads - before);
    }
    EXPECT_GE(reads[0], 4u);
    EXPECT_EQ(reads[2], 0u);
    SetIdx_OX(f.h, 1);
    const std::string changed = Record(Key8(1300), 40, 9);
    ASSERT_EQ(UpdRec_OX(f.h, changed.data(), 40), 0);
    EXPECT_EQ(run(1300), changed);
    EXPECT_EQ(run(650), Record(Key8(650), 40, 1));
    EXPECT_EQ(Close_OX(r), 0);
}

// A walk by runs up the file reads its data blocks a window at a time, not one read each; a change by
// another handle to a block the window already holds, made half way through the walk, is what the walk
// hands over, and so is a change made between two walks.
TEST(OxReadPath, RunsReadAheadAndSeeChangesMadeAhead) {
    TunablesGuard guard;
    TwoIndexFile f(2000);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    std::vector<uint8_t> out(static_cast<size_t>(GetBlkSize_OX(r)));
    // Walks index 1 by runs, calling between after the given run; the records by key, and the runs.
    auto walk = [&](int at, const std::function<void()>& between) {
        SetIdx_OX(r, 1);
        std::map<std::string, std::string> seen;
        std::string key(8, '\0');
        int first = 0, runs = 0;
        for (int n; (n = GetRun_OX(r, key.data(), seen.empty() ? 1 : 0, out.data(), &first)) > 0;) {
            size_t off = 0;
            for (int i = 0; i < n; ++i) {
                const int len = (out[off] << 8) | out[off + 1];
                const std::string rec(reinterpret_cast<const char*>(out.data() + off + 2), static_cast<size_t>(len));
                seen[rec.substr(0, 8)] = rec;
                key = rec.substr(0, 8);
                off += 2 + static_cast<size_t>(len);
            }
            if (++runs == at) between();
        }
        return std::make_pair(seen, runs);
    };
    auto update = [&](uint64_t k, char fill) {
        SetIdx_OX(f.h, 1);
        const std::string changed = Record(Key8(k), 40, fill);
        ASSERT_EQ(UpdRec_OX(f.h, changed.data(), 40), 0);
    };
    walk(0, [] {});
    const uint64_t reads = r->io->fileReads;
    auto [seen, runs] = walk(3, [&] { update(120, 5); });
    ASSERT_EQ(seen.size(), 2000u);
    EXPECT_EQ(seen[Key8(120)], Record(Key8(120), 40, 5));
    EXPECT_EQ(seen[Key8(1900)], Record(Key8(1900), 40, 1));
    EXPECT_GT(runs, 60);
    EXPECT_LT(r->io->fileReads - reads, static_cast<uint64_t>(runs / 4));
    update(1900, 6);
    seen = walk(0, [] {}).first;
    EXPECT_EQ(seen[Key8(120)], Record(Key8(120), 40, 5));
    EXPECT_EQ(seen[Key8(1900)], Record(Key8(1900), 40, 6));
    EXPECT_EQ(Close_OX(r), 0);
}

// A walk by runs that reads a key block's data blocks one after the other reads the next ones in batches;
// a record another handle deletes from a block a batch already holds, and one it changes there, half way
// through the walk, are what the walk hands over.
TEST(OxReadPath, RunsReadNextBlocksInBatchesAndSeeDeletesMadeAhead) {
    TunablesGuard guard;
    TwoIndexFile f(2000);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    std::vector<uint8_t> out(static_cast<size_t>(GetBlkSize_OX(r)));
    auto walk = [&](int at, const std::function<void(uint64_t)>& between) {
        SetIdx_OX(r, 1);
        std::map<std::string, std::string> seen;
        std::string key(8, '\0');
        int first = 0, runs = 0;
        for (int n; (n = GetRun_OX(r, key.data(), seen.empty() ? 1 : 0, out.data(), &first)) > 0;) {
            size_t off = 0;
            for (int i = 0; i < n; ++i) {
                const int len = (out[off] << 8) | out[off + 1];
                const std::string rec(reinterpret_cast<const char*>(out.data() + off + 2), static_cast<size_t>(len));
                seen[rec.substr(0, 8)] = rec;
                key = rec.substr(0, 8);
                off += 2 + static_cast<size_t>(len);
            }
            if (++runs == at) between(seen.size());
        }
        return std::make_pair(seen, runs);
    };
    walk(0, [](uint64_t) {});
    const uint64_t reads = r->io->fileReads;
    // The records a few blocks past the fourth run's, whose blocks a batch read by then.
    uint64_t gone = 0, changed = 0;
    auto [seen, runs] = walk(4, [&](uint64_t walked) {
        gone = walked + 30;
        changed = walked + 35;
        SetIdx_OX(f.h, 1);
        ASSERT_EQ(DelRec_OX(f.h, Key8(gone).data()), 0);
        ASSERT_EQ(UpdRec_OX(f.h, Record(Key8(changed), 40, 8).data(), 40), 0);
    });
    EXPECT_EQ(seen.size(), 1999u);
    EXPECT_EQ(seen.count(Key8(gone)), 0u);
    EXPECT_EQ(seen[Key8(changed)], Record(Key8(changed), 40, 8));
    EXPECT_EQ(seen[Key8(1999)], Record(Key8(1999), 40, 1));
    EXPECT_LT(r->io->fileReads - reads, static_cast<uint64_t>(runs / 4));
    EXPECT_EQ(Close_OX(r), 0);
}

// A walk by runs that has used up its run asks past it: the next data block comes from the path's key block,
// without a descent from the root. Over an index of many data blocks under several key blocks, look-ups of
// every key or of scattered ones (each followed by the next key's) answer as fresh look-ups do, also when a
// change made right before a step (after the look-up of a block's last key) updates, deletes and splits in
// the blocks ahead: through the same COrvex, or by another handle while the walk holds those blocks read
// ahead, which it must not answer from.
TEST(OxReadPath, RunsStepToTheNextBlockAndAnswerAsFreshLookUps) {
    TunablesGuard guard;
    enum Change { kNone, kOwn, kOther };
    struct Case {
        const char* name;
        int every;      // look-ups of every n-th key of the index as it was made
        Change change;  // made a third of the way through
    };
    const Case cases[] = {{"every key", 1, kNone},
                          {"every fifth key", 5, kNone},
                          {"own change ahead", 1, kOwn},
                          {"other handle's change ahead", 1, kOther},
                          {"other handle's change ahead, scattered", 3, kOther}};
    constexpr int kRecords = 2000, kStep = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoIndexFile f(kRecords, kStep);
        std::map<std::string, std::string> fresh;  // what a fresh look-up answers
        for (uint64_t k = kStep; k <= uint64_t{kRecords} * kStep; k += kStep) fresh[Key8(k)] = Record(Key8(k), 40, 1);
        // The last key of the data block a third of the way through (the run from a key holds the rest of
        // its block).
        SetIdx_OX(f.h, 1);
        std::vector<uint8_t> out(static_cast<size_t>(GetBlkSize_OX(f.h)));
        int first = 0;
        const int rest = GetRun_OX(f.h, Key8(kRecords / 3 * kStep).data(), 1, out.data(), &first);
        ASSERT_GT(rest, 0);
        const uint64_t blockEnd = (kRecords / 3 + rest - 1) * uint64_t{kStep};
        // The next block's first record changed, its second deleted, records long enough to split it added.
        auto change = [&](const std::function<void(const std::string&)>& add,
                          const std::function<void(const std::string&)>& update,
                          const std::function<void(const std::string&)>& remove) {
            const std::string changed = Record(Key8(blockEnd + kStep), 40, 7);
            update(changed);
            fresh[changed.substr(0, 8)] = changed;
            remove(Key8(blockEnd + 2 * kStep));
            fresh.erase(Key8(blockEnd + 2 * kStep));
            for (uint64_t k = blockEnd + 3 * kStep; k < blockEnd + 9 * kStep; k += kStep) {
                const std::string added = Record(Key8(k + 1), 200, 3);
                add(added);
                fresh[added.substr(0, 8)] = added;
            }
        };
        COrvex file;
        ASSERT_TRUE(file.Open(f.name.c_str()));
        bool changed = c.change == kNone;
        auto changeBefore = [&](uint64_t k, bool past) {
            if (changed || (past ? k <= blockEnd : k < blockEnd)) return;
            changed = true;
            if (c.change == kOwn) {
                ASSERT_TRUE(file.SetIdx(1));
                change([&](const std::string& r) { ASSERT_TRUE(file.AddRec(r.data(), static_cast<int>(r.size()))); },
                       [&](const std::string& r) { ASSERT_TRUE(file.UpdRec(r.data(), static_cast<int>(r.size()))); },
                       [&](const std::string& k) { ASSERT_TRUE(file.DelRec(k.data())); });
            } else {
                SetIdx_OX(f.h, 1);
                change([&](const std::string& r) { ASSERT_EQ(AddRec_OX(f.h, r.data(), static_cast<int>(r.size())), 0); },
                       [&](const std::string& r) { ASSERT_EQ(UpdRec_OX(f.h, r.data(), static_cast<int>(r.size())), 0); },
                       [&](const std::string& k) { ASSERT_EQ(DelRec_OX(f.h, k.data()), 0); });
            }
        };
        const int steps = st_OX_read_blk_ar[5];
        const unsigned char* rec = nullptr;
        int len = 0;
        for (uint64_t k = kStep; k <= uint64_t{kRecords} * kStep; k += uint64_t{kStep} * c.every) {
            const std::string key = Key8(k);
            ASSERT_NO_FATAL_FAILURE(changeBefore(k, true));
            const auto at = fresh.find(key);
            ASSERT_EQ(file.RunEql(1, key.data(), rec, len), at != fresh.end() ? 1 : 0) << k;
            if (at != fresh.end()) {
                ASSERT_EQ(std::string(reinterpret_cast<const char*>(rec), static_cast<size_t>(len)), at->second) << k;
            }
            ASSERT_NO_FATAL_FAILURE(changeBefore(k, false));
            const auto above = fresh.upper_bound(key);
            ASSERT_EQ(file.RunGrt(1, key.data(), false, rec, len), above != fresh.end() ? 1 : 0) << k;
            if (above != fresh.end()) {
                ASSERT_EQ(std::string(reinterpret_cast<const char*>(rec), static_cast<size_t>(len)), above->second) << k;
            }
        }
        // Nearly every data block after the first was reached by a step: the descents are those into the
        // first block under each key block and those a change made necessary.
        const int blocks = kRecords * 42 / 1000;
        EXPECT_GT(st_OX_read_blk_ar[5] - steps, blocks * 3 / 4);
    }
}

// GetGteKeys_OX answers many look-ups in one call as GetGteKey_OX answers each: between records, on records,
// from the reserved all-zero key, out of order, and past the end (fewer answered). A change of another
// handle between calls is seen; while another handle writes a change back the call fails rather than answer
// from what it read, and answers again once the change is done.
TEST(OxReadPath, SeeksInOrderAnswerAsSingleLookUps) {
    TunablesGuard guard;
    guard.FailFast();
    TwoIndexFile f(600);
    SetIdx_OX(f.h, 1);
    for (int k = 2; k <= 600; k += 3) ASSERT_EQ(DelRec_OX(f.h, Key8(k).data()), 0);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(SetIdx_OX(r, 1), 0);
    auto expected = [&](const std::vector<uint64_t>& ks) {
        std::vector<std::string> out;
        char key[8];
        for (uint64_t k : ks) {
            // From the all-zero key: the reserved record is no record.
            if ((k == 0 ? GetGrtKey_OX(f.h, Key8(k).data(), key) : GetGteKey_OX(f.h, Key8(k).data(), key)) < 0) break;
            out.emplace_back(key, 8);
        }
        return out;
    };
    auto seek = [&](const std::vector<uint64_t>& ks, int& answered) {
        std::string keys, out(ks.size() * 8, '\0');
        for (uint64_t k : ks) keys += Key8(k);
        answered = GetGteKeys_OX(r, keys.data(), static_cast<int>(ks.size()), out.data());
        std::vector<std::string> got;
        for (int i = 0; i < answered; ++i) got.push_back(out.substr(static_cast<size_t>(i) * 8, 8));
        return got;
    };
    std::vector<uint64_t> ks = {0, 1, 2, 3};
    for (uint64_t k = 5; k < 600; k += 7) ks.push_back(k);
    for (uint64_t k = 590; k < 606; ++k) ks.push_back(k);
    int answered = 0;
    EXPECT_EQ(seek(ks, answered), expected(ks));
    EXPECT_EQ(answered, static_cast<int>(ks.size()) - 5);  // 600 is the last key
    char cur[8];
    ASSERT_EQ(GetCurKey_OX(r, cur), 8);
    EXPECT_EQ(std::string(cur, 8), Key8(600));
    const std::vector<uint64_t> unordered = {400, 10, 399, 11, 598, 2};
    EXPECT_EQ(seek(unordered, answered), expected(unordered));
    EXPECT_EQ(answered, 6);
    EXPECT_TRUE(seek({700, 800}, answered).empty());
    EXPECT_EQ(answered, 0);
    // Another handle's change between two calls.
    ASSERT_EQ(AddRec_OX(f.h, Record(Key8(2), 40, 1).data(), 40), 0);
    ASSERT_EQ(DelRec_OX(f.h, Key8(301).data()), 0);
    const std::vector<uint64_t> again = {2, 300, 301};
    EXPECT_EQ(seek(again, answered), expected(again));
    EXPECT_EQ(answered, 3);
    // A change being written back (its journal, the counter its first write moved): no answer from what
    // was read meanwhile.
    ASSERT_EQ(Lock_OX(f.h), 0);
    const std::string journal = f.name + ".jnl";
    ASSERT_TRUE(WriteWholeFile(AnsiString(journal), std::string(64, 'j')));
    MoveStoredCounter(f.name);
    EXPECT_TRUE(seek(ks, answered).empty());
    EXPECT_EQ(answered, -1);
    ASSERT_EQ(std::remove(journal.c_str()), 0);
    ASSERT_EQ(Ulock_OX(f.h), 0);
    EXPECT_EQ(seek(ks, answered), expected(ks));
    EXPECT_EQ(Close_OX(r), 0);
}

// COrvex answers look-ups and walks from the runs it keeps as the engine would, and drops them when a
// change goes through it.
TEST(OxReadPath, OrvexRunsAnswerAsTheEngine) {
    TunablesGuard guard;
    TwoIndexFile f(400);
    Close_OX(f.h);
    f.h = nullptr;
    COrvex file;
    ASSERT_TRUE(file.Open(f.name.c_str()));
    std::mt19937 rng(3);
    const unsigned char* rec = nullptr;
    int len = 0;
    for (int i = 0; i < 2000; ++i) {
        uint64_t k = rng() % 420;
        std::string key = Key8(k);
        int r = file.RunEql(1, key.data(), rec, len);
        ASSERT_EQ(r, k >= 1 && k <= 400 ? 1 : 0) << k;
        if (r == 1) {
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(rec), len), Record(key, 40, 1));
        }
        r = file.RunGrt(1, key.data(), i % 2 == 0, rec, len);
        uint64_t expect = i % 2 == 0 && k >= 1 ? k : k + 1;
        if (expect < 1) expect = 1;
        ASSERT_EQ(r, expect <= 400 ? 1 : 0) << k;
        if (r == 1) {
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(rec), 8), Key8(expect));
        }
    }
    // A walk of index 2 by runs.
    std::string key(6, '\0');
    int walked = 0;
    while (file.RunGrt(2, key.data(), false, rec, len) == 1) {
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(rec), 6), Key8(++walked).substr(2));
        key.assign(reinterpret_cast<const char*>(rec), 6);
    }
    EXPECT_EQ(walked, 400);
    // A change through the object: the next answer is the file's.
    ASSERT_EQ(file.RunEql(1, Key8(7).data(), rec, len), 1);
    ASSERT_TRUE(file.SetIdx(1));
    ASSERT_TRUE(file.DelRec(Key8(8).data()));
    ASSERT_EQ(file.RunGrt(1, Key8(7).data(), false, rec, len), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec), 8), Key8(9));
    EXPECT_EQ(file.RunEql(1, Key8(8).data(), rec, len), 0);
}

namespace {

// A COrvex opened on a file of 100 records beside the engine handle that wrote them, and the answer of its
// last run look-up.
struct OrvexBesideHandle {
    TunablesGuard guard;
    TwoIndexFile f{100};
    COrvex file;
    const unsigned char* rec = nullptr;
    int len = 0;
    OrvexBesideHandle() { EXPECT_TRUE(file.Open(f.name.c_str())); }
    int Eql(uint64_t k) { return file.RunEql(1, Key8(k).data(), rec, len); }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(rec), static_cast<size_t>(len)); }
};

}  // namespace

// Runs answer without an engine call, so they may be older than another handle's last change; the file
// lock ends that: once a COrvex holds the lock, its look-ups answer as the file now stands (a read that
// failed without the lock is tried again under it, and a change reads the records it replaces).
TEST(OxReadPath, OrvexRunsAreDroppedWhenTheLockIsTaken) {
    OrvexBesideHandle o;
    ASSERT_EQ(o.Eql(30), 1);
    SetIdx_OX(o.f.h, 1);
    const std::string changed = Record(Key8(31), 40, 9);
    ASSERT_EQ(UpdRec_OX(o.f.h, changed.data(), 40), 0);
    ASSERT_TRUE(o.file.Lock());
    ASSERT_EQ(o.Eql(31), 1);
    EXPECT_EQ(o.Text(), changed);
    ASSERT_TRUE(o.file.Ulock());
}

// Under a StampHold the stored change counter is read once: look-ups made at one moment answer as the file
// stood then, and the first after the hold sees another handle's change made meanwhile.
TEST(OxReadPath, OrvexRunsUnderAStampHoldAnswerFromOneReadingOfTheCounter) {
    OrvexBesideHandle o;
    ASSERT_EQ(o.Eql(30), 1);
    const std::string changed = Record(Key8(31), 40, 9);
    uint64_t stamp = 0;
    {
        COrvex::StampHold hold(o.file);
        stamp = o.file.RunStamp();
        SetIdx_OX(o.f.h, 1);
        ASSERT_EQ(UpdRec_OX(o.f.h, changed.data(), 40), 0);
        EXPECT_EQ(o.file.RunStamp(), stamp);
        ASSERT_EQ(o.Eql(31), 1);
        EXPECT_EQ(o.Text(), Record(Key8(31), 40, 1));
    }
    EXPECT_NE(o.file.RunStamp(), stamp);
    ASSERT_EQ(o.Eql(31), 1);
    EXPECT_EQ(o.Text(), changed);
}

// An open batch holds the file lock from its start: the runs read under it serve the batches begun inside
// it and the lock each change takes (a look-up and the change of the record it found read it once), while
// the batch's start drops those read before it; a change through the object is seen at once.
TEST(OxReadPath, OrvexRunsServeAnOpenBatchUntilAChange) {
    OrvexBesideHandle o;
    COrvex& file = o.file;
    ASSERT_EQ(o.Eql(31), 1);
    SetIdx_OX(o.f.h, 1);
    const std::string other = Record(Key8(31), 40, 9);
    ASSERT_EQ(UpdRec_OX(o.f.h, other.data(), 40), 0);
    file.UpdBgn();
    ASSERT_EQ(o.Eql(31), 1);
    EXPECT_EQ(o.Text(), other);
    for (int change = 1; change <= 3; ++change) {
        file.UpdBgn();
        ASSERT_TRUE(file.Lock());
        ASSERT_EQ(o.Eql(31), 1);
        const std::string own = Record(Key8(31), 40, 10 + change);
        EXPECT_NE(o.Text(), own);
        ASSERT_TRUE(file.SetIdx(1));
        ASSERT_TRUE(file.UpdRec(own.data(), 40));
        ASSERT_EQ(o.Eql(31), 1);
        EXPECT_EQ(o.Text(), own) << change;
        ASSERT_TRUE(file.Ulock());
        ASSERT_TRUE(file.UpdEnd());
        ASSERT_EQ(o.Eql(31), 1);
        EXPECT_EQ(o.Text(), own) << change;
    }
    ASSERT_TRUE(file.UpdEnd());
    EXPECT_EQ(o.f.Get(o.f.h, 1, 31), Record(Key8(31), 40, 13));
    // After the batch another handle's change is seen again.
    ASSERT_EQ(UpdRec_OX(o.f.h, other.data(), 40), 0);
    ASSERT_EQ(o.Eql(31), 1);
    EXPECT_EQ(o.Text(), other);
}

// Inside an open batch the runs follow the changes made through the same COrvex (records added, replaced
// with other lengths, deleted one by one and many at once, added long enough to split their blocks, on the
// index looked up and on another): every look-up between the changes answers as a fresh look-up of the
// engine and as a map of the same changes do.
TEST(OxReadPath, OrvexRunsFollowOwnChangesInABatch) {
    TwoIndexFile f(600, 4);
    std::map<std::string, std::string> model[3];
    for (uint64_t k = 4; k <= 2400; k += 4) {
        model[1][Key8(k)] = Record(Key8(k), 40, 1);
        model[2][Key8(k).substr(2)] = Record(Key8(k).substr(2), 30, 2);
    }
    COrvex file;
    ASSERT_TRUE(file.Open(f.name.c_str()));
    std::mt19937 rng(7);
    std::vector<char> out(static_cast<size_t>(file.GetMaxLen()) + 1);
    const unsigned char* rec = nullptr;
    int len = 0;
    auto keyOf = [](int idx, uint64_t k) { return idx == 1 ? Key8(k) : Key8(k).substr(2); };
    // A look-up of both kinds by runs, checked against the map and the engine's own answer.
    auto lookUp = [&](int idx, uint64_t k, const char* after) {
        const std::string key = keyOf(idx, k);
        const auto at = model[idx].find(key);
        ASSERT_EQ(file.RunEql(idx, key.data(), rec, len), at != model[idx].end() ? 1 : 0) << after << " " << k;
        if (at != model[idx].end()) { ASSERT_EQ(std::string(reinterpret_cast<const char*>(rec), len), at->second) << after; }
        for (bool orEqual : {false, true}) {
            const auto above = orEqual ? model[idx].lower_bound(key) : model[idx].upper_bound(key);
            ASSERT_EQ(file.RunGrt(idx, key.data(), orEqual, rec, len), above != model[idx].end() ? 1 : 0)
                << after << " " << k;
            if (above == model[idx].end()) continue;
            const std::string got(reinterpret_cast<const char*>(rec), static_cast<size_t>(len));
            ASSERT_EQ(got, above->second) << after << " " << k;
            ASSERT_TRUE(file.SetIdx(idx));
            int freshLen = 0;
            ASSERT_TRUE(orEqual ? file.GainGteRec(freshLen, key.data(), out.data())
                                : file.GainGrtRec(freshLen, key.data(), out.data()));
            ASSERT_EQ(std::string(out.data(), static_cast<size_t>(freshLen)), got) << after << " " << k;
        }
    };
    file.UpdBgn();
    for (int step = 0; step < 3000; ++step) {
        const int idx = rng() % 4 == 0 ? 2 : 1;
        const uint64_t k = 1 + rng() % 2420;
        const std::string key = keyOf(idx, k);
        const bool held = model[idx].count(key) > 0;
        const char* what = "";
        ASSERT_TRUE(file.SetIdx(idx));
        switch (rng() % 4) {
            case 0: {  // added, often long enough to split its block
                if (held) break;
                const std::string r = Record(key, rng() % 2 ? 200 : 24, step);
                ASSERT_TRUE(rng() % 2 ? file.AddRec(r.data(), static_cast<int>(r.size())) : file.AppendRec(r.data(), static_cast<int>(r.size())));
                model[idx][key] = r;
                what = "add";
                break;
            }
            case 1: {  // replaced by a record of another length
                if (!held) break;
                const std::string r = Record(key, 12 + static_cast<int>(rng() % 100), step);
                ASSERT_TRUE(file.UpdRec(r.data(), static_cast<int>(r.size())));
                model[idx][key] = r;
                what = "update";
                break;
            }
            case 2: {  // deleted
                if (!held) break;
                ASSERT_TRUE(file.DelRec(key.data()));
                model[idx].erase(key);
                what = "delete";
                break;
            }
            default: {  // several deleted at once, held or not
                std::string keys;
                std::vector<std::string> each;
                for (uint64_t d = k; d < k + 12; d += 3) each.push_back(keyOf(idx, d));
                for (const std::string& e : each) keys += e;
                std::vector<unsigned char> gone(each.size());
                ASSERT_GE(file.DelRecs(keys.data(), static_cast<int>(each.size()), gone.data()), 0);
                for (size_t i = 0; i < each.size(); ++i) {
                    ASSERT_EQ(gone[i] != 0, model[idx].erase(each[i]) > 0) << k;
                }
                what = "delete many";
                break;
            }
        }
        // Look-ups near the change and of the other index, where runs were kept across it.
        ASSERT_NO_FATAL_FAILURE(lookUp(idx, k, what));
        ASSERT_NO_FATAL_FAILURE(lookUp(idx, k + 1 + rng() % 8, what));
        ASSERT_NO_FATAL_FAILURE(lookUp(3 - idx, k, what));
    }
    ASSERT_TRUE(file.UpdEnd());
    for (uint64_t k = 1; k <= 2420; k += 7) ASSERT_NO_FATAL_FAILURE(lookUp(1, k, "after the batch"));
}

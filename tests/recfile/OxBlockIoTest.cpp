// Block transfers: the batch cache, extension files, the record-count check of data blocks, the block
// scramble, and faults injected through the file interface.
#include <cstring>

#include "OxTestUtil.h"
#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxScramble.h"
#include "recfile/engine/OxStatistics.h"
#include "rtl/FaultFileSystem.h"

using namespace ox;
using namespace oxtest;

namespace {

// A small multi-index file opened through the given file system.
struct IoFile {
    TempDir dir;
    std::string name;
    OxHandle* h = nullptr;
    explicit IoFile(FileSystem* fs = nullptr) {
        name = dir.File("io.oxr");
        auto idx = Idx({8});
        EXPECT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
        if (fs) FileSystem::SetDefault(fs);
        h = Open_OX(name.c_str());
        EXPECT_NE(h, nullptr);
    }
    ~IoFile() {
        if (h) Close_OX(h);
        FileSystem::SetDefault(nullptr);
    }
};

std::vector<uint8_t> Block(int len, uint8_t fill) {
    std::vector<uint8_t> b(len, fill);
    b[0] = 0;
    b[1] = 5;  // a key block of level 5: converted and scrambled like any key block
    return b;
}

}  // namespace

// The cache is full at two changed blocks, by their number or by their bytes.
TEST(OxBlockIo, FullCacheIsWrittenBackBeforeTheThirdBlock) {
    struct Bound {
        int blocks;
        size_t bytes;
    };
    for (const Bound bound : {Bound{2, ChangeCacheBytes}, Bound{10000, 2048}}) {
        SCOPED_TRACE(bound.blocks);
        TunablesGuard guard;
        struct BytesGuard {
            size_t saved = ChangeCacheBytes;
            ~BytesGuard() { ChangeCacheBytes = saved; }
        } bytesGuard;
        FaultFileSystem fs;
        IoFile f(&fs);
        UpdBufMax_OX = bound.blocks;
        ChangeCacheBytes = bound.bytes;
        UpdCashRead_OX = 0;
        ASSERT_EQ(UpdBgn_OX(f.h), 0);
        OxIoRequest& rq = *f.h->io;
        long before = fs.Writes();
        auto b1 = Block(1024, 1), b2 = Block(1024, 2), b3 = Block(1024, 3);
        ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x10000, b1.data(), 1024), 0);
        ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x20000, b2.data(), 1024), 0);
        ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x10000, b1.data(), 1024), 0);  // same position: no new entry
        EXPECT_EQ(fs.Writes(), before);
        ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x30000, b3.data(), 1024), 0);
        EXPECT_EQ(fs.Writes(), before + 2);
        // The two written back stay as clean entries and serve reads; only the third waits.
        EXPECT_EQ(rq.cache.Dirty(), 1u);
        EXPECT_EQ(rq.cache.DirtyBytes(), 1024u);
        EXPECT_EQ(rq.cache.Size(), 3u);
        const long reads = fs.Reads();
        std::vector<uint8_t> back(1024);
        ASSERT_EQ(blk_io(rq, OX_IO_READ, 0x10000, back.data(), 1024), 0);
        EXPECT_EQ(back, b1);
        EXPECT_EQ(fs.Reads(), reads);
        ASSERT_EQ(UpdEnd_OX(f.h), 0);
        EXPECT_EQ(fs.Writes(), before + 3);
        ASSERT_EQ(blk_io(rq, OX_IO_READ, 0x20000, back.data(), 1024), 0);
        EXPECT_EQ(back, b2);
    }
}

// A batch that reads far more blocks than its cache holds and changes a few of them again and again: the
// blocks read make room by dropping clean ones, never by writing the changed ones, and each changed block
// is written once, when the batch ends.
TEST(OxBlockIo, ABatchWritesEachChangedBlockOnceAtItsEnd) {
    TunablesGuard guard;
    FaultFileSystem fs;
    IoFile f(&fs);
    UpdBufMax_OX = 4;
    UpdCashRead_OX = 1;
    OxIoRequest& rq = *f.h->io;
    constexpr int kBlocks = 600;  // past the bound of clean blocks (a few hundred)
    auto at = [](int i) { return static_cast<uint32_t>(0x10000 + i * 1024); };
    ASSERT_EQ(UpdBgn_OX(f.h), 0);
    for (int i = 0; i < kBlocks; ++i) {
        auto b = Block(1024, static_cast<uint8_t>(i));
        ASSERT_EQ(blk_io(rq, OX_IO_WRITE, at(i), b.data(), 1024), 0);
    }
    ASSERT_EQ(UpdEnd_OX(f.h), 0);

    ASSERT_EQ(UpdBgn_OX(f.h), 0);
    const long writes = fs.Writes();
    const int flushed = st_OX_upd_xxx_ar[7];
    std::vector<uint8_t> back(1024);
    for (int round = 1; round <= 3; ++round) {
        for (int i = 0; i < kBlocks; ++i) {
            ASSERT_EQ(blk_io(rq, OX_IO_READ, at(i), back.data(), 1024), 0);
            const bool changed = i % 200 == 7;
            EXPECT_EQ(back[5], static_cast<uint8_t>(changed && round > 1 ? 100 + round - 1 : i)) << i;
            if (!changed) continue;
            auto b = Block(1024, static_cast<uint8_t>(100 + round));
            ASSERT_EQ(blk_io(rq, OX_IO_WRITE, at(i), b.data(), 1024), 0);
        }
    }
    EXPECT_EQ(fs.Writes(), writes);
    EXPECT_EQ(rq.cache.Dirty(), 3u);
    EXPECT_LT(rq.cache.Size(), static_cast<size_t>(kBlocks));
    ASSERT_EQ(UpdEnd_OX(f.h), 0);
    EXPECT_EQ(st_OX_upd_xxx_ar[7] - flushed, 3);
    for (int i = 0; i < kBlocks; ++i) {
        ASSERT_EQ(blk_io(rq, OX_IO_READ, at(i), back.data(), 1024), 0);
        EXPECT_EQ(back[5], static_cast<uint8_t>(i % 200 == 7 ? 103 : i)) << i;
    }

    // Blocks read in the batch before they are changed count against the bound as well.
    ASSERT_EQ(UpdBgn_OX(f.h), 0);
    auto changed = Block(1024, 200);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(blk_io(rq, OX_IO_READ, at(i), back.data(), 1024), 0);
        ASSERT_EQ(blk_io(rq, OX_IO_WRITE, at(i), changed.data(), 1024), 0);
        EXPECT_LE(rq.cache.Dirty(), 4u) << i;
    }
    ASSERT_EQ(UpdEnd_OX(f.h), 0);
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(blk_io(rq, OX_IO_READ, at(i), back.data(), 1024), 0);
        EXPECT_EQ(back[5], static_cast<uint8_t>(i < 10 ? 200 : i)) << i;
    }
}

TEST(OxBlockIo, PartlyWrittenBlockReadsAsFileBlockWithNewStart) {
    TunablesGuard guard;
    IoFile f;
    OxIoRequest& rq = *f.h->io;
    auto old = Block(1024, 7);
    ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x8000, old.data(), 1024), 0);
    ASSERT_EQ(UpdBgn_OX(f.h), 0);
    auto start = Block(16, 9);
    ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x8000, start.data(), 16), 0);
    std::vector<uint8_t> back(1024);
    ASSERT_EQ(blk_io(rq, OX_IO_READ, 0x8000, back.data(), 1024), 0);
    auto expect = old;
    std::memcpy(expect.data(), start.data(), 16);
    EXPECT_EQ(back, expect);
    ASSERT_EQ(UpdEnd_OX(f.h), 0);
    ASSERT_EQ(blk_io(rq, OX_IO_READ, 0x8000, back.data(), 1024), 0);
    EXPECT_EQ(back, expect);
}

TEST(OxBlockIo, ExtensionFilesAndTheirSlots) {
    TunablesGuard guard;
    IoFile f;
    OxIoRequest& rq = *f.h->io;
    auto b = Block(1024, 0x42);
    ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x80000800u, b.data(), 1024), 0);
    std::string ext = ReadFileBytes(f.dir.File("io#1.oxr"));
    ASSERT_EQ(ext.size(), 0x40000u + 1024);
    EXPECT_EQ(static_cast<uint8_t>(ext[0x40000 + 100]), 0x42);
    // Touching 21 files closes the one opened first; touching it again opens it in slot 0.
    for (int file = 2; file <= 21; ++file)
        ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x80000000u + (static_cast<uint32_t>(file - 1) << 24), b.data(), 1024), 0);
    EXPECT_EQ(rq.extNo[0], 21);
    for (int i = 0; i < kExtSlots; ++i) EXPECT_NE(rq.extNo[i], 1);
    std::vector<uint8_t> back(1024);
    ASSERT_EQ(blk_io(rq, OX_IO_READ, 0x80000800u, back.data(), 1024), 0);
    EXPECT_EQ(back, b);
    EXPECT_EQ(rq.extNo[0], 1);
    EXPECT_EQ(rq.extNo[kExtSlots - 1], 3);
    // Extension number 128 does not exist.
    EXPECT_EQ(blk_io(rq, OX_IO_READ, 0xFF000000u, back.data(), 1024), -1);
    EXPECT_EQ(OXerr, OXE_BAD_EXTENSION);
}

// A record count that runs past what the block holds is damage: the read reports it rather than hand back
// a block whose records end early.
TEST(OxBlockIo, DataBlockRecordCountPastWhatTheBlockHoldsIsReported) {
    TunablesGuard guard;
    IoFile f;
    OxIoRequest& rq = *f.h->io;
    std::vector<uint8_t> d(2048, 0);
    PutU16(d.data() + 4, 5);
    int off = 16;
    for (int i = 0; i < 2; ++i, off += 12) PutU16(d.data() + off, 10);  // the third length word is 0
    ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x9000, d.data(), 2048), 0);
    std::vector<uint8_t> back(2048);
    EXPECT_EQ(blk_io(rq, OX_IO_READ, 0x9000, back.data(), 2048), -1);
    EXPECT_EQ(OXerr, OXE_CHAIN_BROKEN);
    PutU16(d.data() + 4, 2);
    ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x9000, d.data(), 2048), 0);
    ASSERT_EQ(blk_io(rq, OX_IO_READ, 0x9000, back.data(), 2048), 0);
    EXPECT_EQ(GetI16(back.data() + 4), 2);
    // A block stored as 0F 0F is refused.
    d[0] = d[1] = 0x0F;
    ASSERT_EQ(blk_io(rq, OX_IO_WRITE, 0x9000, d.data(), 2048), 0);
    EXPECT_EQ(blk_io(rq, OX_IO_READ, 0x9000, back.data(), 2048), -1);
    EXPECT_EQ(OXerr, OXE_BAD_BLOCK);
}

TEST(OxBlockIo, SparseFileGrowsIntoExtensionFile) {
    TunablesGuard guard;
    TempDir dir;
    std::string name = dir.File("big.oxr");
    auto idx = Idx({8});
    ASSERT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
    {
        // Move the end position close to the 2 GiB mark: the file becomes sparse.
        FILE* fp = std::fopen(name.c_str(), "r+b");
        ASSERT_NE(fp, nullptr);
        uint8_t end[4];
        PutU32(end, 0x7FFEFF80u - 3 * 2048);
        std::fseek(fp, 28, SEEK_SET);
        std::fwrite(end, 1, 4, fp);
        std::fclose(fp);
    }
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    for (uint64_t k = 1; k <= 200; ++k) ASSERT_EQ(AddRec_OX(h, Record(Key8(k), 300, 5).data(), 300), 0) << k;
    ASSERT_EQ(Close_OX(h), 0);
    EXPECT_GT(ReadFileBytes(dir.File("big#1.oxr")).size(), 0u);
    h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    char out[600];
    uint64_t k = 0;
    for (int n = GetLstRec_OX(h, out); n >= 0; n = GetNxtRec_OX(h, out)) {
        ++k;
        ASSERT_EQ(std::string(out, n), Record(Key8(k), 300, 5));
    }
    EXPECT_EQ(k, 200u);
    ASSERT_EQ(Close_OX(h), 0);
    ASSERT_EQ(Remove_OX(name.c_str()), 0);
    EXPECT_FALSE(FileSystem::Os().Exists(dir.File("big#1.oxr").c_str()));
    EXPECT_FALSE(FileSystem::Os().Exists(name.c_str()));
}

TEST(OxScramble, SaltedFilesScrambleAndReadBack) {
    TunablesGuard guard;
    TempDir dir;
    BlockFlat_OX = 12345;
    std::string a = dir.File("a.oxr"), b = dir.File("b.oxr");
    auto idx = Idx({8});
    ASSERT_EQ(Create_MI(a.c_str(), 1024, 2048, idx.data()), 0);
    ASSERT_EQ(Create_MI(b.c_str(), 1024, 2048, idx.data()), 0);
    ASSERT_NE(ScrambleTable(), nullptr);
    std::string fa = ReadFileBytes(a), fb = ReadFileBytes(b);
    uint32_t saltA = GetU32LE(reinterpret_cast<const uint8_t*>(fa.data()) + 488);
    uint32_t saltB = GetU32LE(reinterpret_cast<const uint8_t*>(fb.data()) + 488);
    EXPECT_NE(saltA, 0u);
    EXPECT_NE(saltA, saltB);
    // The same root key block is stored differently; its type word stays clear.
    EXPECT_NE(fa.substr(3072, 1024), fb.substr(3072, 1024));
    EXPECT_EQ(fa.substr(3072, 2), std::string("\0\1", 2));
    OxHandle* h = Open_OX(a.c_str());
    ASSERT_NE(h, nullptr);
    for (uint64_t k = 1; k <= 300; ++k) ASSERT_EQ(AddRec_OX(h, Record(Key8(k), 100, 9).data(), 100), 0);
    ASSERT_EQ(Close_OX(h), 0);
    std::string stored = ReadFileBytes(a);
    EXPECT_EQ(stored.find(Record(Key8(7), 100, 9)), std::string::npos);
    h = Open_OX(a.c_str());
    ASSERT_NE(h, nullptr);
    char out[600];
    ASSERT_EQ(GetEqlRec_OX(h, Key8(7).data(), out), 100);
    EXPECT_EQ(std::string(out, 100), Record(Key8(7), 100, 9));
    ASSERT_EQ(Close_OX(h), 0);

    // A process without the table may not write plain blocks into the salted file.
    DropScrambleTable();
    BlockFlat_OX = 0;
    std::string before = ReadFileBytes(a);
    h = Open_OX(a.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(AddRec_OX(h, Record(Key8(1000), 100, 9).data(), 100), -1);
    EXPECT_EQ(OXerr, OXE_SCRAMBLED);
    EXPECT_EQ(DelRec_OX(h, Key8(7).data()), -1);
    EXPECT_EQ(OXerr, OXE_SCRAMBLED);
    EXPECT_EQ(UpdBgn_OX(h), -1);
    EXPECT_EQ(OXerr, OXE_SCRAMBLED);
    GetEqlRec_OX(h, Key8(7).data(), out);  // raw bytes: fails or finds nothing sensible, never crashes
    ASSERT_EQ(Close_OX(h), 0);
    auto more = Idx({4});
    EXPECT_EQ(SPcreate(a.c_str(), more.data()), -1);
    EXPECT_EQ(OXerr, OXE_SCRAMBLED);
    EXPECT_EQ(ReadFileBytes(a), before);
    // The table comes back from the same seed and the file reads again.
    BlockFlat_OX = 12345;
    h = Open_OX(a.c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GetEqlRec_OX(h, Key8(7).data(), out), 100);
    ASSERT_EQ(Close_OX(h), 0);
    DropScrambleTable();
}

TEST(OxFaults, FailedWritesAndReadsGiveErrorCodes) {
    TunablesGuard guard;
    FaultFileSystem fs;
    IoFile f(&fs);
    for (uint64_t k = 1; k <= 100; ++k) ASSERT_EQ(AddRec_OX(f.h, Record(Key8(k), 50, 1).data(), 50), 0);
    // A plain insert writes the header and the data block.
    for (int n = 1; n <= 2; ++n) {
        fs.FailNthWrite(n);
        EXPECT_EQ(AddRec_OX(f.h, Record(Key8(1000 + n), 50, 1).data(), 50), -1);
        EXPECT_EQ(OXerr, EIO);
        EXPECT_EQ(ERflg, OX_FLAG_FILE);
        EXPECT_EQ(GetOXerr_OX(f.h), EIO);
        fs.Reset();
    }
    {
        char out[600];
        // A read that fails once is done again under the file lock; a file that stays unreadable fails.
        fs.FailNthRead(1);
        EXPECT_EQ(GetEqlRec_OX(f.h, Key8(50).data(), out), 50);
        fs.Reset();
        fs.FailReadsFrom(1);
        EXPECT_EQ(GetEqlRec_OX(f.h, Key8(50).data(), out), -1);
        EXPECT_EQ(OXerr, EIO);
        fs.Reset();
    }
    // Short reads are completed.
    fs.ShortReads(true);
    char out[600];
    EXPECT_EQ(GetEqlRec_OX(f.h, Key8(50).data(), out), 50);
    fs.Reset();
    // The file is still sound.
    ASSERT_EQ(Close_OX(f.h), 0);
    f.h = Open_OX(f.name.c_str());
    ASSERT_NE(f.h, nullptr);
    int count = 0;
    for (int n = GetLstRec_OX(f.h, out); n >= 0; n = GetNxtRec_OX(f.h, out)) ++count;
    EXPECT_EQ(OXerr, OXE_NO_GREATER);
    EXPECT_GE(count, 100);
}

TEST(OxFaults, CrashAtEveryWritePointLeavesAFileThatOpensOrFailsCleanly) {
    TunablesGuard guard;
    TempDir dir;
    auto idx = Idx({8});
    for (long crashAt = 0; crashAt < 120; crashAt += 3) {
        std::string name = dir.File("crash" + std::to_string(crashAt) + ".oxr");
        ASSERT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
        FaultFileSystem fs;
        FileSystem::SetDefault(&fs);
        OxHandle* h = Open_OX(name.c_str());
        ASSERT_NE(h, nullptr);
        fs.CrashAfterWrites(crashAt);
        for (uint64_t k = 1; k <= 60; ++k) AddRec_OX(h, Record(Key8(k * 7919 % 1000 + 1), 200, 3).data(), 200);
        Close_OX(h);
        FileSystem::SetDefault(nullptr);
        h = Open_OX(name.c_str());
        if (!h) {
            EXPECT_NE(OXerr, 0);
            continue;
        }
        char out[600];
        int count = 0;
        int n = GetLstRec_OX(h, out);
        for (; n >= 0 && count < 1000; n = GetNxtRec_OX(h, out)) ++count;
        EXPECT_LT(count, 1000) << crashAt;
        EXPECT_NE(OXerr, 0);  // the walk ends with a code: the end of the data or a damage found
        Close_OX(h);
    }
}

TEST(OxFaults, AWalkThatMeetsDamageEndsWithItsCodeNotAsTheEnd) {
    TunablesGuard guard;
    FaultFileSystem fs;
    IoFile f(&fs);
    for (uint64_t k = 1; k <= 100; ++k) ASSERT_EQ(AppendRec_OX(f.h, Record(Key8(k), 300, 1).data(), 300), 0);
    char out[600];
    // A read failing in the middle of the walk.
    int n = GetLstRec_OX(f.h, out);
    for (int i = 0; i < 10 && n >= 0; ++i) n = GetNxtRec_OX(f.h, out);
    ASSERT_GE(n, 0);
    fs.FailReadsFrom(1);
    EXPECT_EQ(GetNxtRec_OX(f.h, out), -1);
    EXPECT_EQ(OXerr, EIO);
    EXPECT_EQ(ERflg, OX_FLAG_FILE);
    fs.Reset();
    // A data block further on whose record count was wiped.
    ASSERT_EQ(Close_OX(f.h), 0);
    f.h = nullptr;
    std::string bytes = ReadFileBytes(f.name);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint32_t first = 1024 + 2 * 1024 + 1024;
    const uint32_t second = GetU32(b + first + 12);
    const uint32_t third = GetU32(b + second + 12);
    FILE* fp = std::fopen(f.name.c_str(), "r+b");
    ASSERT_NE(fp, nullptr);
    std::fseek(fp, third + 4, SEEK_SET);
    std::fputc(0, fp);
    std::fputc(0, fp);
    std::fclose(fp);
    f.h = Open_OX(f.name.c_str());
    ASSERT_NE(f.h, nullptr);
    int count = 0;
    for (n = GetLstRec_OX(f.h, out); n >= 0; n = GetNxtRec_OX(f.h, out)) ++count;
    EXPECT_EQ(OXerr, OXE_CHAIN_BROKEN);
    EXPECT_EQ(ERflg, OX_FLAG_ENGINE);
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 100);
}

// Record operations of the engine: error codes, finding and walking, updates, deletes with freeing and
// merging of blocks, splits, multi-index files and tree depth.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "OxTestUtil.h"
#include "recfile/engine/OxFormat.h"
#include "recfile/engine/OxMaint.h"

using namespace oxtest;

namespace {

struct EngineFile {
    TempDir dir;
    std::string name;
    OxHandle* h = nullptr;
    char out[70000];

    // A single-index file with 8-byte keys at offset 0.
    explicit EngineFile(int K = 1024, int D = 2048, int keyLen = 8) {
        name = dir.File("t.oxr");
        EXPECT_EQ(Create_OX(name.c_str(), 0, keyLen, K, D), 0);
        h = Open_OX(name.c_str());
        EXPECT_NE(h, nullptr);
    }
    ~EngineFile() {
        if (h) Close_OX(h);
    }
    int Add(uint64_t k, int len, uint32_t seed = 1) {
        std::string r = Record(Key8(k), len, seed);
        return AddRec_OX(h, r.data(), len);
    }
    std::string Get(uint64_t k) {
        std::string key = Key8(k);
        int n = GetEqlRec_OX(h, key.data(), out);
        return n < 0 ? std::string() : std::string(out, n);
    }
    // Keys of a whole forward walk.
    std::vector<uint64_t> Walk() {
        std::vector<uint64_t> keys;
        for (int n = GetLstRec_OX(h, out); n >= 0; n = GetNxtRec_OX(h, out)) keys.push_back(KeyOf(out));
        EXPECT_EQ(OXerr, OXE_NO_GREATER);
        return keys;
    }
    static uint64_t KeyOf(const char* rec) {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<uint8_t>(rec[i]);
        return v;
    }
    void Reopen() {
        ASSERT_EQ(Close_OX(h), 0);
        h = Open_OX(name.c_str());
        ASSERT_NE(h, nullptr);
    }
};

// Data blocks of the single-index file's chain, read from the stored bytes: (position, record count).
std::vector<std::pair<uint32_t, int>> DataChain(const std::string& file) {
    std::string f = ReadFileBytes(file);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(f.data());
    const int K = ox::GetI16(b + 2), D = ox::GetU16(b + 4);
    std::vector<std::pair<uint32_t, int>> chain;
    for (uint32_t pos = 512 + 3 * K; pos != 0xFFFFFFFFu && pos + D <= f.size();) {
        chain.emplace_back(pos, ox::GetI16(b + pos + 4));
        pos = ox::GetU32(b + pos + 12);
    }
    return chain;
}

}  // namespace

TEST(OxOperations, ErrorCodes) {
    TunablesGuard guard;
    EngineFile f;
    // Empty index: only the reserved record, which no call returns.
    EXPECT_EQ(GetLstRec_OX(f.h, f.out), -1);
    EXPECT_EQ(OXerr, OXE_NO_GREATER);
    EXPECT_EQ(GetHstRec_OX(f.h, f.out), -1);
    EXPECT_EQ(OXerr, OXE_NO_SMALLER);
    std::string zero(8, '\0');
    EXPECT_EQ(GetLteRec_OX(f.h, zero.data(), f.out), -1);
    EXPECT_EQ(OXerr, OXE_NO_SMALLER);
    EXPECT_EQ(GetNxtRec_OX(f.h, f.out), -1);
    EXPECT_EQ(OXerr, OXE_NO_CURRENT);
    EXPECT_EQ(DelCurRec_OX(f.h), -1);
    EXPECT_EQ(OXerr, OXE_NO_CURRENT);
    EXPECT_EQ(GetCurKey_OX(f.h, f.out), -1);
    EXPECT_EQ(OXerr, OXE_NO_CURRENT);

    std::string zeroRec = Record(zero, 20, 1);
    EXPECT_EQ(AddRec_OX(f.h, zeroRec.data(), 20), -1);
    EXPECT_EQ(OXerr, OXE_ZERO_KEY);
    EXPECT_EQ(ERflg, OX_FLAG_ENGINE);
    EXPECT_EQ(GetMaxLen_OX(f.h), 503);
    EXPECT_EQ(f.Add(5, 503), 0);
    EXPECT_EQ(f.Add(6, 504), -1);
    EXPECT_EQ(OXerr, OXE_BAD_LENGTH);
    EXPECT_EQ(f.Add(6, 7), -1);
    EXPECT_EQ(OXerr, OXE_BAD_LENGTH);
    // A duplicate changes nothing.
    EXPECT_EQ(f.Add(5, 40, 99), -1);
    EXPECT_EQ(OXerr, OXE_DUPLICATE);
    EXPECT_EQ(GetOXerr_OX(f.h), OXE_DUPLICATE);
    EXPECT_EQ(GetERflg_OX(f.h), OX_FLAG_ENGINE);
    EXPECT_EQ(f.Get(5), Record(Key8(5), 503, 1));
    EXPECT_EQ(GetTotalRec_OX(f.h), 1);

    std::string missing = Key8(7);
    EXPECT_EQ(GetEqlRec_OX(f.h, missing.data(), f.out), -1);
    EXPECT_EQ(OXerr, OXE_NOT_FOUND);
    EXPECT_EQ(DelRec_OX(f.h, missing.data()), -1);
    EXPECT_EQ(OXerr, OXE_NOT_FOUND);
    EXPECT_EQ(GetRecSize_OX(f.h, missing.data()), -1);
    EXPECT_EQ(OXerr, OXE_NOT_FOUND);
    EXPECT_EQ(GetGrtRec_OX(f.h, Key8(5).data(), f.out), -1);
    EXPECT_EQ(OXerr, OXE_NO_GREATER);
    EXPECT_EQ(GetLssRec_OX(f.h, Key8(5).data(), f.out), -1);
    EXPECT_EQ(OXerr, OXE_NO_SMALLER);
    // Updating a missing record fails without a code.
    std::string upd = Record(missing, 30, 2);
    EXPECT_EQ(UpdRec_OX(f.h, upd.data(), 30), -1);
    EXPECT_EQ(OXerr, 0);
    // A successful call clears the previous code.
    EXPECT_EQ(GetRecSize_OX(f.h, Key8(5).data()), 503);
    EXPECT_EQ(OXerr, 0);
    EXPECT_EQ(GetOXerr_OX(f.h), 0);

    EXPECT_EQ(AddRec_OX(nullptr, upd.data(), 30), -1);
    EXPECT_EQ(OXerr, OXE_NULL_HANDLE);
    EXPECT_EQ(chk_th(nullptr), -1);
    EXPECT_EQ(TLockRec_OX(f.h, missing.data()), -1);
    EXPECT_EQ(OXerr, OXE_RECORD_LOCK);
    EXPECT_EQ(CLockRec_OX(f.h, missing.data()), 0);
    EXPECT_EQ(OXerr, OXE_RECORD_LOCK);
    EXPECT_EQ(LockRec_OX(f.h, missing.data(), 0), -1);
    EXPECT_EQ(OXerr, OXE_NOT_FOUND);
    EXPECT_EQ(Open_OX(f.dir.File("none.oxr").c_str()), nullptr);
    EXPECT_EQ(ERflg, OX_FLAG_FILE);
    EXPECT_EQ(OXerr, ENOENT);
}

TEST(OxOperations, FindAndNeighbours) {
    TunablesGuard guard;
    EngineFile f;
    for (uint64_t k = 10; k <= 1000; k += 10) ASSERT_EQ(f.Add(k, 100 + static_cast<int>(k % 97)), 0);
    struct Case {
        int (*fn)(OxHandle*, const void*, void*);
        uint64_t key, expect;
    } cases[] = {
        {GetGrtRec_OX, 10, 20},  {GetGrtRec_OX, 15, 20},  {GetGteRec_OX, 10, 10}, {GetGteRec_OX, 11, 20},
        {GetLssRec_OX, 20, 10},  {GetLssRec_OX, 25, 20},  {GetLteRec_OX, 20, 20}, {GetLteRec_OX, 29, 20},
        {GetGteRec_OX, 1, 10},   {GetLteRec_OX, 5000, 1000},
    };
    for (const auto& c : cases) {
        std::string key = Key8(c.key);
        ASSERT_GT(c.fn(f.h, key.data(), f.out), 0) << c.key;
        EXPECT_EQ(EngineFile::KeyOf(f.out), c.expect) << c.key;
    }
    EXPECT_EQ(GetHstRec_OX(f.h, f.out), 100 + 1000 % 97);
    EXPECT_EQ(EngineFile::KeyOf(f.out), 1000u);
    EXPECT_EQ(GetPreRec_OX(f.h, f.out), 100 + 990 % 97);
    EXPECT_EQ(EngineFile::KeyOf(f.out), 990u);
    char key[8];
    EXPECT_EQ(GetCurKey_OX(f.h, key), 8);
    EXPECT_EQ(std::string(key, 8), Key8(990));
    EXPECT_EQ(GetLstKey_OX(f.h, key), 8);
    EXPECT_EQ(std::string(key, 8), Key8(10));
    EXPECT_EQ(GetNxtKey_OX(f.h, key), 8);
    EXPECT_EQ(std::string(key, 8), Key8(20));
    EXPECT_EQ(GetHstKey_OX(f.h, key), 8);
    EXPECT_EQ(std::string(key, 8), Key8(1000));
    EXPECT_EQ(GetGteKey_OX(f.h, Key8(333).data(), key), 8);
    EXPECT_EQ(std::string(key, 8), Key8(340));
    EXPECT_EQ(GetLssKey_OX(f.h, Key8(333).data(), key), 8);
    EXPECT_EQ(std::string(key, 8), Key8(330));
    // The walk after a delete continues with the record that followed the deleted one.
    ASSERT_EQ(DelRec_OX(f.h, Key8(500).data()), 0);
    ASSERT_GT(GetNxtRec_OX(f.h, f.out), 0);
    EXPECT_EQ(EngineFile::KeyOf(f.out), 510u);
    ASSERT_EQ(DelCurRec_OX(f.h), 0);
    ASSERT_GT(GetPreRec_OX(f.h, f.out), 0);
    EXPECT_EQ(EngineFile::KeyOf(f.out), 490u);
    EXPECT_NE(GetRecPos_OX(f.h, Key8(490).data()), 0u);
    EXPECT_EQ(GetRecPos_OX(f.h, Key8(500).data()), 0u);
}

// A second handle stands for another process: its changes reach a reader whose path buffers hold the
// blocks concerned, on the reader's very next call.
TEST(OxOperations, AnotherHandlesChangesAreSeenOnTheNextCall) {
    TunablesGuard guard;
    EngineFile f(512, 1024);
    for (uint64_t k = 1; k <= 300; ++k) ASSERT_EQ(f.Add(k * 2, 60), 0);
    OxHandle* r = Open_OX(f.name.c_str());
    ASSERT_NE(r, nullptr);
    char out[1024];
    auto get = [&](uint64_t k) {
        int n = GetEqlRec_OX(r, Key8(k).data(), out);
        return n < 0 ? std::string() : std::string(out, n);
    };
    ASSERT_EQ(get(100), Record(Key8(100), 60, 1));
    std::string same = Record(Key8(100), 60, 2);
    ASSERT_EQ(UpdRec_OX(f.h, same.data(), 60), 0);
    EXPECT_EQ(get(100), same);
    ASSERT_EQ(f.Add(101, 60), 0);
    EXPECT_EQ(get(101), Record(Key8(101), 60, 1));
    ASSERT_EQ(DelRec_OX(f.h, Key8(101).data()), 0);
    EXPECT_EQ(get(101), "");
    EXPECT_EQ(GetOXerr_OX(r), OXE_NOT_FOUND);
    // A walk step after a change next to the current record.
    ASSERT_EQ(GetEqlRec_OX(r, Key8(200).data(), out), 60);
    ASSERT_EQ(DelRec_OX(f.h, Key8(202).data()), 0);
    ASSERT_EQ(GetNxtRec_OX(r, out), 60);
    EXPECT_EQ(std::string(out, 8), Key8(204));
    ASSERT_EQ(f.Add(205, 60), 0);
    ASSERT_EQ(GetNxtRec_OX(r, out), 60);
    EXPECT_EQ(std::string(out, 8), Key8(205));
    // Many inserts split blocks and grow the tree under the reader's path.
    for (uint64_t k = 1; k <= 600; k += 2) {
        if (k == 205) continue;
        ASSERT_EQ(f.Add(k, 120, 3), 0);
    }
    for (uint64_t k : {1, 99, 203, 599}) EXPECT_EQ(get(k), Record(Key8(k), 120, 3)) << k;
    int walked = 0;
    for (int n = GetLstRec_OX(r, out); n >= 0; n = GetNxtRec_OX(r, out)) ++walked;
    EXPECT_EQ(walked, 599);
    EXPECT_EQ(Close_OX(r), 0);
}

TEST(OxOperations, UpdateInPlaceAndResized) {
    TunablesGuard guard;
    EngineFile f;
    for (uint64_t k = 1; k <= 60; ++k) ASSERT_EQ(f.Add(k, 200), 0);
    int before = GetModCnt_OX(f.h, 1);
    std::string same = Record(Key8(30), 200, 77);
    ASSERT_EQ(UpdRec_OX(f.h, same.data(), 200), 0);
    EXPECT_EQ(f.Get(30), same);
    EXPECT_EQ(GetModCnt_OX(f.h, 1), before + 1);
    std::string longer = Record(Key8(30), 450, 78);
    ASSERT_EQ(UpdRec_OX(f.h, longer.data(), 450), 0);
    EXPECT_EQ(f.Get(30), longer);
    std::string shorter = Record(Key8(31), 9, 79);
    ASSERT_EQ(UpdRec_OX(f.h, shorter.data(), 9), 0);
    EXPECT_EQ(f.Get(31), shorter);
    // A length the insert would refuse leaves the old record in place.
    std::string tooLong = Record(Key8(31), 504, 80);
    EXPECT_EQ(UpdRec_OX(f.h, tooLong.data(), 504), -1);
    EXPECT_EQ(OXerr, OXE_BAD_LENGTH);
    EXPECT_EQ(f.Get(31), shorter);
    EXPECT_EQ(f.Walk().size(), 60u);
    EXPECT_EQ(GetTotalRec_OX(f.h), 60);
}

TEST(OxOperations, AppendLeavesFullBlocksAndAddSplitsInHalf) {
    TunablesGuard guard;
    EngineFile add, app;
    for (uint64_t k = 1; k <= 400; ++k) {
        std::string r = Record(Key8(k), 100, 3);
        ASSERT_EQ(AddRec_OX(add.h, r.data(), 100), 0);
        ASSERT_EQ(AppendRec_OX(app.h, r.data(), 100), 0);
    }
    ASSERT_EQ(Close_OX(add.h), 0);
    ASSERT_EQ(Close_OX(app.h), 0);
    add.h = app.h = nullptr;
    auto addChain = DataChain(add.name), appChain = DataChain(app.name);
    // 100-byte records: a block takes 18 before it splits. Appending keeps all but the moved last one.
    for (size_t i = 1; i + 1 < appChain.size(); ++i) EXPECT_EQ(appChain[i].second, 18) << i;
    for (size_t i = 1; i + 1 < addChain.size(); ++i) {
        EXPECT_GE(addChain[i].second, 9) << i;
        EXPECT_LE(addChain[i].second, 10) << i;
    }
    EXPECT_LT(appChain.size() * 3 / 2, addChain.size());
}

// Changes in key order go where the path stands (a key inside its data block, or past the last key of
// the last one) or back along the path they left, without a descent; a file so built, splits and replaced
// records that grow past their block's room included, is byte for byte the file built by the same changes
// with a look-up at the first record before each one (every change descends from the root), past the
// header that tells where the path stood last.
TEST(OxOperations, ChangesWithoutADescentLeaveTheFileThatDescentsLeave) {
    enum class Kind { Add, Append, UpdateThenAdd };
    for (Kind kind : {Kind::Add, Kind::Append, Kind::UpdateThenAdd}) {
        for (bool batch : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ", batch " << batch);
            TunablesGuard guard;
            EngineFile straight, descending;
            for (EngineFile* f : {&straight, &descending}) {
                std::mt19937 rng(99);
                if (batch) {
                    ASSERT_EQ(UpdBgn_OX(f->h), 0);
                }
                for (uint64_t k = 1; k <= 700; ++k) {
                    auto step = [&](auto change) {
                        if (f == &descending && k > 1) {
                            ASSERT_GE(GetLstRec_OX(f->h, f->out), 0);
                        }
                        ASSERT_EQ(change(), 0) << k;
                    };
                    const int len = 20 + static_cast<int>(rng() % 150);
                    if (kind == Kind::UpdateThenAdd && k > 1 && k % 2 == 0) {
                        // A record of the first half is replaced, now and then past its block's room.
                        const int grown = k % 14 == 0 ? 500 : 20 + static_cast<int>(rng() % 150);
                        std::string r = Record(Key8(k / 2), grown, static_cast<uint32_t>(k));
                        step([&] { return UpdRec_OX(f->h, r.data(), grown); });
                    }
                    std::string r = Record(Key8(k), len, 7);
                    step([&] {
                        return kind == Kind::Append ? AppendRec_OX(f->h, r.data(), len) : AddRec_OX(f->h, r.data(), len);
                    });
                }
                if (batch) {
                    ASSERT_EQ(UpdEnd_OX(f->h), 0);
                }
                ASSERT_EQ(Close_OX(f->h), 0);
                f->h = nullptr;
            }
            EXPECT_GT(DataChain(straight.name).size(), 20u);
            // Past the header, which tells where each file's path stood last.
            const std::string a = ReadFileBytes(straight.name), b = ReadFileBytes(descending.name);
            EXPECT_TRUE(a.size() == b.size() && a.compare(ox::hdr::SingleSize, std::string::npos, b, ox::hdr::SingleSize) == 0);
            AnsiString problem;
            EXPECT_EQ(ox::CheckFile(straight.name.c_str(), problem), 0) << problem.c_str();
        }
    }
}

TEST(OxOperations, DeletingTheOnlyRecordFreesTheBlockForReuse) {
    TunablesGuard guard;
    DelRecMagic_OX = 1000;  // no merging: blocks empty out completely
    EngineFile f;
    for (uint64_t k = 1; k <= 20; ++k) ASSERT_EQ(AppendRec_OX(f.h, Record(Key8(k), 400, 1).data(), 400), 0);
    auto chain = DataChain(f.name);
    ASSERT_GE(chain.size(), 4u);
    // Empty the third block of the chain.
    const uint32_t victim = chain[2].first;
    std::vector<uint64_t> keys = f.Walk();
    std::string bytes = ReadFileBytes(f.name);
    std::vector<uint64_t> inVictim;
    for (uint64_t k : keys) {
        uint32_t pos = GetRecPos_OX(f.h, Key8(k).data());
        if (pos > victim && pos < victim + 2048) inVictim.push_back(k);
    }
    ASSERT_EQ(static_cast<int>(inVictim.size()), chain[2].second);
    for (uint64_t k : inVictim) ASSERT_EQ(DelRec_OX(f.h, Key8(k).data()), 0);
    std::string after = ReadFileBytes(f.name);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(after.data());
    EXPECT_EQ(b[victim], 0xFF);
    EXPECT_EQ(b[victim + 1], 0x00);
    EXPECT_EQ(ox::GetU32(b + chain[1].first + 12), chain[3].first);
    EXPECT_EQ(ox::GetU32(b + chain[3].first + 8), chain[1].first);
    auto chainAfter = DataChain(f.name);
    EXPECT_EQ(chainAfter.size(), chain.size() - 1);
    // The next data block allocated is the freed one.
    for (uint64_t k = 100; k < 110; ++k) ASSERT_EQ(AppendRec_OX(f.h, Record(Key8(k), 400, 2).data(), 400), 0);
    auto grown = DataChain(f.name);
    bool reused = false;
    for (auto& c : grown) reused |= c.first == victim;
    EXPECT_TRUE(reused);
    EXPECT_EQ(f.Walk().size(), keys.size() - inVictim.size() + 10);
}

TEST(OxOperations, NearlyEmptyBlockMergesIntoItsPredecessor) {
    TunablesGuard guard;
    EngineFile f;
    for (uint64_t k = 1; k <= 60; ++k) ASSERT_EQ(AppendRec_OX(f.h, Record(Key8(k), 100, 1).data(), 100), 0);
    auto chain = DataChain(f.name);
    ASSERT_GE(chain.size(), 3u);
    // Thin out the second block: once it uses less than a fifth, it joins the first one.
    std::vector<uint64_t> keys = f.Walk();
    std::vector<uint64_t> second;
    for (uint64_t k : keys) {
        uint32_t pos = GetRecPos_OX(f.h, Key8(k).data());
        if (pos > chain[1].first && pos < chain[1].first + 2048) second.push_back(k);
    }
    ASSERT_GT(second.size(), 4u);
    // Empty the first block enough that the second's remainder fits.
    std::vector<uint64_t> first;
    for (uint64_t k : keys) {
        uint32_t pos = GetRecPos_OX(f.h, Key8(k).data());
        if (pos > chain[0].first && pos < chain[0].first + 2048) first.push_back(k);
    }
    for (size_t i = 0; i + 2 < first.size(); ++i) ASSERT_EQ(DelRec_OX(f.h, Key8(first[i]).data()), 0);
    for (size_t i = 0; i + 3 < second.size(); ++i) ASSERT_EQ(DelRec_OX(f.h, Key8(second[i]).data()), 0);
    auto merged = DataChain(f.name);
    EXPECT_EQ(merged.size(), chain.size() - 1);
    EXPECT_EQ(merged[0].second, 2 + 1 + 3);  // reserved record, 2 kept, 3 moved in
    std::vector<uint64_t> left = f.Walk();
    EXPECT_EQ(left.size(), keys.size() - (first.size() - 2) - (second.size() - 3));
    EXPECT_TRUE(std::is_sorted(left.begin(), left.end()));
}

TEST(OxOperations, MultiIndexFilesKeepIndexesApart) {
    TunablesGuard guard;
    TempDir dir;
    std::string name = dir.File("mi.oxr");
    auto idx = Idx({4, 10});
    ASSERT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetKeyLen_OX(h, 2), 10);
    EXPECT_EQ(GetKeyLen_OX(h, 3), -1);
    EXPECT_EQ(SetIdx_OX(h, 3), -1);
    EXPECT_EQ(OXerr, 0);
    char out[600];
    for (int i = 1; i <= 300; ++i) {
        std::string k4 = Key8(static_cast<uint64_t>(i)).substr(4);
        ASSERT_EQ(SetIdx_OX(h, 1), 0);
        ASSERT_EQ(AddRec_OX(h, Record(k4, 40, 1).data(), 40), 0);
        ASSERT_EQ(SetIdx_OX(h, 2), 0);
        std::string k10 = "K" + std::to_string(100000 + i) + "xxx";
        ASSERT_EQ(AddRec_OX(h, Record(k10, 60, 2).data(), 60), 0) << OXerr << " " << i;
    }
    ASSERT_EQ(SetIdx_OX(h, 1), 0);
    ASSERT_EQ(GetLstRec_OX(h, out), 40);
    ASSERT_EQ(GetNxtRec_OX(h, out), 40);
    EXPECT_EQ(std::string(out, 4), Key8(2).substr(4));
    // Index 2's walk is its own; coming back to index 1 resumes from its current key.
    ASSERT_EQ(SetIdx_OX(h, 2), 0);
    ASSERT_EQ(GetHstRec_OX(h, out), 60);
    EXPECT_EQ(std::string(out, 10), "K100300xxx");
    EXPECT_EQ(GetTotalRec_OX(h), 300);
    ASSERT_EQ(SetIdx_OX(h, 1), 0);
    ASSERT_EQ(GetNxtRec_OX(h, out), 40);
    EXPECT_EQ(std::string(out, 4), Key8(3).substr(4));
    ASSERT_EQ(Close_OX(h), 0);
    std::string f = ReadFileBytes(name);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(f.data());
    EXPECT_EQ(ox::GetI32(b + 24), 600);
    EXPECT_EQ(ox::GetI32(b + 528 + 12), 300);
    EXPECT_EQ(ox::GetI32(b + 548 + 12), 300);
}

TEST(OxOperations, SixteenthKeyLevelIsRefused) {
    TunablesGuard guard;
    // Key blocks that hold two entries and ascending input make the tree grow a level per split.
    EngineFile f(40, 128, 8);
    int added = 0;
    int r = 0;
    for (uint64_t k = 1; k < 20000 && r == 0; ++k) {
        r = AppendRec_OX(f.h, Record(Key8(k), 8, 1).data(), 8);
        if (r == 0) ++added;
    }
    ASSERT_EQ(r, -1);
    EXPECT_EQ(OXerr, OXE_TOO_DEEP);
    f.Reopen();
    std::vector<uint64_t> keys = f.Walk();
    ASSERT_EQ(static_cast<int>(keys.size()), added);
    for (int i = 0; i < added; ++i) ASSERT_EQ(keys[i], static_cast<uint64_t>(i + 1));
}

TEST(OxOperations, FreeListsGrowPastOneBlockAndAreReused) {
    TunablesGuard guard;
    EngineFile f;
    // 400-byte records fill a data block with four: 3000 of them make some 750 blocks, whose freeing
    // overflows the 252 entries of a free-list block several times.
    for (uint64_t k = 1; k <= 3000; ++k) ASSERT_EQ(AppendRec_OX(f.h, Record(Key8(k), 400, 4).data(), 400), 0);
    std::string full = ReadFileBytes(f.name);
    const uint32_t end = ox::GetU32(reinterpret_cast<const uint8_t*>(full.data()) + 28);
    for (uint64_t k = 1; k <= 3000; ++k) ASSERT_EQ(DelRec_OX(f.h, Key8(k).data()), 0) << k << " " << OXerr;
    EXPECT_TRUE(f.Walk().empty());
    f.Reopen();
    std::string emptied = ReadFileBytes(f.name);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(emptied.data());
    const uint32_t dataHead = ox::GetU32(b + 172);
    EXPECT_NE(dataHead, 512u + 1024u);               // the head moved to a block of its own
    EXPECT_NE(ox::GetU32(b + dataHead + 4), 0u);     // with full blocks behind it
    for (uint64_t k = 1; k <= 3000; ++k) ASSERT_EQ(AppendRec_OX(f.h, Record(Key8(k), 400, 5).data(), 400), 0);
    std::string refilled = ReadFileBytes(f.name);
    EXPECT_LE(ox::GetU32(reinterpret_cast<const uint8_t*>(refilled.data()) + 28), end);
    std::vector<uint64_t> keys = f.Walk();
    ASSERT_EQ(keys.size(), 3000u);
    EXPECT_EQ(f.Get(1234), Record(Key8(1234), 400, 5));
}

// Deleting many keys in one call leaves the file that deleting them one call each leaves, block for block:
// runs that empty several blocks in a row, thinning that merges blocks into their predecessors, and keys
// in no order with some named twice or naming no record. Each key's flag tells whether its record went.
TEST(OxOperations, DeletingManyKeysInOneCallLeavesWhatOneCallPerKeyLeaves) {
    TunablesGuard guard;
    struct Case {
        const char* name;
        std::vector<uint64_t> keys;
    };
    std::vector<Case> cases;
    std::vector<uint64_t> run, thin, mixed;
    for (uint64_t k = 200; k < 900; ++k) run.push_back(k);
    for (uint64_t k = 1; k <= 3000; ++k)
        if (k % 4 != 0) thin.push_back(k);
    std::mt19937 random(11);
    for (uint64_t k = 1; k <= 3200; ++k)
        if (random() % 3 == 0) mixed.push_back(k);
    mixed.push_back(mixed[5]);
    mixed.push_back(5000);
    std::shuffle(mixed.begin(), mixed.end(), random);
    cases.push_back({"a run across blocks", run});
    cases.push_back({"three keys of four", thin});
    cases.push_back({"no order", mixed});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFile together, alone;
        // Records of 60 to 300 bytes: some 6 to 30 to a data block, two key levels over them.
        for (uint64_t k = 1; k <= 3000; ++k) {
            const int len = 60 + static_cast<int>((k * 37) % 241);
            ASSERT_EQ(together.Add(k, len), 0);
            ASSERT_EQ(alone.Add(k, len), 0);
        }
        std::string keys;
        for (uint64_t k : c.keys) keys += Key8(k);
        std::vector<uint8_t> gone(c.keys.size(), 9);
        const int n = static_cast<int>(c.keys.size());
        const int deleted = DelRecs_OX(together.h, keys.data(), n, gone.data());
        std::vector<uint8_t> expected;
        for (uint64_t k : c.keys) expected.push_back(DelRec_OX(alone.h, Key8(k).data()) == 0 ? 1 : 0);
        EXPECT_EQ(gone, expected);
        EXPECT_EQ(deleted, static_cast<int>(std::count(expected.begin(), expected.end(), 1)));
        EXPECT_EQ(together.Walk(), alone.Walk());
        ASSERT_EQ(Close_OX(together.h), 0);
        ASSERT_EQ(Close_OX(alone.h), 0);
        together.h = alone.h = nullptr;
        EXPECT_EQ(Check_OX(together.name.c_str()), 0);
        // The same blocks emptied, freed and merged: the data blocks' chain is the same.
        EXPECT_EQ(DataChain(together.name), DataChain(alone.name));
    }
    // The reserved all-zero key is refused before anything is deleted.
    EngineFile f;
    ASSERT_EQ(f.Add(1, 50), 0);
    const std::string keys = Key8(1) + std::string(8, '\0');
    EXPECT_EQ(DelRecs_OX(f.h, keys.data(), 2, nullptr), -1);
    EXPECT_EQ(OXerr, OXE_ZERO_KEY);
    EXPECT_EQ(f.Walk(), std::vector<uint64_t>{1});
}

// Updates that change a record's length, in one locked change: the engine replaces the record in its
// block where it fits and deletes and inserts it again where it does not. Many grown and shrunk records at
// random keys and in key order, splitting and merging blocks, are checked against an in-memory copy after
// every step and against the file's structure check whenever no lock or batch is held; records at a
// block's edges are grown to its last byte of room, past it and shrunk to their key.
#include <algorithm>
#include <map>
#include <random>

#include "OxBlockScan.h"
#include "OxTestUtil.h"
#include "recfile/engine/OxFormat.h"
#include "recfile/engine/OxMaint.h"
#include "rtl/FaultFileSystem.h"

using namespace oxtest;

namespace {

// The number an 8-byte big-endian key stands for.
uint64_t EngineKey(const std::string& key) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<uint8_t>(key[i]);
    return v;
}

// How changes are grouped: each on its own, under Lock_OX, or in an update batch.
enum class Grouping { None, Lock, Batch };

// A file of small blocks (frequent splits and merges), single-index with its key at keyPos or
// multi-index with indexes 8-byte keys each, and what each index must hold.
struct ResizeFile {
    TempDir dir;
    std::string name;
    OxHandle* h = nullptr;
    int keyPos, indexes;
    std::vector<std::map<std::string, std::string>> model;  // per index: key bytes -> record
    char out[4096];

    ResizeFile(int keyPos_, int indexes_) : keyPos(keyPos_), indexes(indexes_), model(indexes_) {
        name = dir.File("u.oxr");
        if (indexes == 1) {
            EXPECT_EQ(Create_OX(name.c_str(), keyPos, 8, 512, 1024), 0);
        } else {
            std::vector<int16_t> idx{static_cast<int16_t>(indexes)};
            idx.insert(idx.end(), static_cast<size_t>(indexes), 8);
            EXPECT_EQ(Create_MI(name.c_str(), 512, 1024, idx.data()), 0);
        }
        h = Open_OX(name.c_str());
        EXPECT_NE(h, nullptr);
    }
    ~ResizeFile() {
        if (h) Close_OX(h);
    }
    // A record of len bytes holding key k at the file's key position.
    std::string Make(uint64_t k, int len, uint32_t seed) const {
        return Record(std::string(keyPos, 'p') + Key8(k), len, seed);
    }
    std::string KeyIn(const std::string& rec) const { return rec.substr(keyPos, 8); }
    void Use(OxHandle* on, int idx) {
        if (indexes > 1) {
            ASSERT_EQ(SetIdx_OX(on, idx + 1), 0);
        }
    }

    // Every index's forward walk equals the model's and the counts agree; with check, the structure is
    // sound too.
    void ExpectMatches(const std::string& step, bool check) {
        for (int idx = 0; idx < indexes; ++idx) {
            ASSERT_NO_FATAL_FAILURE(Use(h, idx));
            auto it = model[idx].begin();
            int walked = 0;
            for (int n = GetLstRec_OX(h, out); n >= 0; n = GetNxtRec_OX(h, out), ++walked) {
                ASSERT_NE(it, model[idx].end()) << step << ": more records than stored in index " << idx;
                ASSERT_EQ(std::string(out, n), it->second) << step << " index " << idx << " record " << walked;
                ++it;
            }
            ASSERT_EQ(OXerr, OXE_NO_GREATER) << step;
            ASSERT_EQ(it, model[idx].end())
                << step << " index " << idx << ": walk ended after " << walked << " of " << model[idx].size();
            ASSERT_EQ(GetTotalRec_OX(h), static_cast<int>(model[idx].size())) << step;
        }
        if (!check) return;
        AnsiString problem;
        ASSERT_EQ(ox::CheckFile(name.c_str(), problem), 0) << step << ": " << problem.c_str();
    }
};

// Record lengths: short ones, long ones (a few to a block) and the longest the file takes.
int RandomLength(std::mt19937& rng, int minLen, int maxLen) {
    switch (rng() % 4) {
        case 0: return minLen + static_cast<int>(rng() % 8);
        case 1: return maxLen - static_cast<int>(rng() % 8);
        default: return minLen + static_cast<int>(rng() % static_cast<uint32_t>(maxLen - minLen + 1));
    }
}

// A data block of the stored file: its position, free bytes and the keys of its records in order.
struct StoredBlock {
    size_t pos = 0;
    int free = 0;
    std::vector<uint64_t> keys;
};

// The data blocks of file name (one index, 8-byte keys at offset 0), each with its records' keys; the
// reserved first record (the all-zero key) is left out.
std::vector<StoredBlock> DataBlocks(const std::string& name) {
    const std::string f = ReadFileBytes(name);
    std::vector<StoredBlock> blocks;
    ScanBlocks(f, [&](BlockKind kind, size_t pos) {
        if (kind != BlockKind::Data) return;
        StoredBlock b;
        b.pos = pos;
        b.free = BeU16(f, pos + ox::db::Free);
        size_t at = pos + ox::db::Records;
        for (int i = 0, n = BeU16(f, pos + ox::db::Count); i < n; ++i) {
            const uint64_t key = EngineKey(f.substr(at + 2, 8));
            if (key != 0) b.keys.push_back(key);
            at += 2 + BeU16(f, at);
        }
        blocks.push_back(b);
    });
    return blocks;
}

void Begin(OxHandle* h, Grouping g) {
    if (g == Grouping::Lock) {
        ASSERT_EQ(Lock_OX(h), 0);
    } else if (g == Grouping::Batch) {
        ASSERT_EQ(UpdBgn_OX(h), 0);
    }
}

void End(OxHandle* h, Grouping g) {
    if (g == Grouping::Lock) {
        ASSERT_EQ(Ulock_OX(h), 0);
    } else if (g == Grouping::Batch) {
        ASSERT_EQ(UpdEnd_OX(h), 0);
    }
}

}  // namespace

// Random updates that grow and shrink records, with a few adds and deletes that move block borders, then
// updates of every record in key order where a walk stands; alone, with a second handle writing between,
// over several indexes, under a held lock and in batches.
TEST(OxUpdateResize, GrownAndShrunkRecordsKeepEveryOtherRecord) {
    const struct {
        int keyPos, indexes;
        bool second;
        Grouping grouping;
        int batchBlocks;  // blocks a batch keeps before it writes back early (0: the default)
    } cases[] = {
        {0, 1, false, Grouping::None, 0},  {6, 1, true, Grouping::None, 0},  {0, 2, true, Grouping::None, 0},
        {0, 1, false, Grouping::Lock, 0},  {0, 3, false, Grouping::Lock, 0}, {0, 2, true, Grouping::Batch, 0},
        {6, 1, true, Grouping::Batch, 0},  {0, 2, false, Grouping::Batch, 3},
    };
    constexpr int kGroup = 8;  // changes per lock or batch
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "keyPos " << c.keyPos << ", indexes " << c.indexes << ", second "
                                        << c.second << ", grouping " << static_cast<int>(c.grouping)
                                        << ", batch blocks " << c.batchBlocks);
        TunablesGuard guard;
        if (c.batchBlocks > 0) UpdBufMax_OX = c.batchBlocks;
        ResizeFile f(c.keyPos, c.indexes);
        const bool grouped = c.grouping != Grouping::None;
        OxHandle* other = nullptr;
        if (c.second) {
            other = Open_OX(f.name.c_str());
            ASSERT_NE(other, nullptr);
        }
        const int maxLen = GetMaxLen_OX(f.h), minLen = c.keyPos + 8;
        std::mt19937 rng(1234u + static_cast<uint32_t>(c.keyPos * 7 + c.indexes * 3) + (c.second ? 1u : 0u));
        uint32_t seed = 1;
        for (int idx = 0; idx < c.indexes; ++idx) {
            ASSERT_NO_FATAL_FAILURE(f.Use(f.h, idx));
            for (int i = 0; i < 300; ++i) {
                std::string rec = f.Make(1 + rng() % 4000, RandomLength(rng, minLen, maxLen), ++seed);
                std::string key = f.KeyIn(rec);
                if (f.model[idx].count(key)) continue;
                ASSERT_EQ(AddRec_OX(f.h, rec.data(), static_cast<int>(rec.size())), 0) << i;
                f.model[idx][key] = rec;
            }
        }
        ASSERT_NO_FATAL_FAILURE(f.ExpectMatches("load", true));

        // One change at a random key of a random index: mostly an update to another length.
        auto change = [&](OxHandle* by, const std::string& label) {
            const int idx = static_cast<int>(rng() % static_cast<uint32_t>(c.indexes));
            auto& m = f.model[idx];
            ASSERT_NO_FATAL_FAILURE(f.Use(by, idx));
            auto it = m.begin();
            std::advance(it, static_cast<long>(rng() % m.size()));
            const int what = static_cast<int>(rng() % 10);
            if (what < 8) {
                std::string rec = f.Make(EngineKey(it->first), RandomLength(rng, minLen, maxLen), ++seed);
                ASSERT_EQ(UpdRec_OX(by, rec.data(), static_cast<int>(rec.size())), 0)
                    << label << " update " << EngineKey(it->first) << " " << it->second.size() << " -> " << rec.size();
                it->second = rec;
            } else if (what == 8) {
                ASSERT_EQ(DelRec_OX(by, it->first.data()), 0) << label;
                m.erase(it);
            } else {
                std::string rec = f.Make(1 + rng() % 4000, RandomLength(rng, minLen, maxLen), ++seed);
                std::string key = f.KeyIn(rec);
                if (m.count(key)) return;
                ASSERT_EQ(AddRec_OX(by, rec.data(), static_cast<int>(rec.size())), 0) << label;
                m[key] = rec;
            }
        };
        const int steps = 600;
        for (int step = 0; step < steps; ++step) {
            const std::string label = "step " + std::to_string(step);
            if (grouped && step % kGroup == 0) {
                // The other handle writes between groups, while no lock is held.
                if (other) {
                    ASSERT_NO_FATAL_FAILURE(change(other, label + " (other)"));
                }
                ASSERT_NO_FATAL_FAILURE(Begin(f.h, c.grouping));
            }
            OxHandle* by = other && !grouped && step % 3 == 1 ? other : f.h;
            ASSERT_NO_FATAL_FAILURE(change(by, label));
            const bool groupEnds = grouped && (step % kGroup == kGroup - 1 || step == steps - 1);
            if (groupEnds) {
                ASSERT_NO_FATAL_FAILURE(End(f.h, c.grouping));
            }
            ASSERT_NO_FATAL_FAILURE(f.ExpectMatches(label, !grouped || groupEnds));
        }

        // Key order, as a rewrite of every row: each record of each index is updated where the walk
        // stands, growing on the first pass and shrinking on the second; the walk meets every key once.
        for (int pass = 0; pass < 2; ++pass) {
            for (int idx = 0; idx < c.indexes; ++idx) {
                ASSERT_NO_FATAL_FAILURE(Begin(f.h, c.grouping));
                ASSERT_NO_FATAL_FAILURE(f.Use(f.h, idx));
                std::vector<std::string> seen;
                for (int n = GetLstRec_OX(f.h, f.out); n >= 0; n = GetNxtRec_OX(f.h, f.out)) {
                    std::string key(f.out + c.keyPos, 8);
                    seen.push_back(key);
                    const int len = pass == 0 ? std::min(maxLen, n + 1 + static_cast<int>(rng() % 120))
                                              : std::max(minLen, n - 1 - static_cast<int>(rng() % 120));
                    std::string rec = f.Make(EngineKey(key), len, ++seed);
                    ASSERT_EQ(UpdRec_OX(f.h, rec.data(), len), 0) << "pass " << pass << " key " << EngineKey(key);
                    f.model[idx][key] = rec;
                    if (other && !grouped && seen.size() % 50 == 0) {
                        // The other handle changes a record far behind the walk.
                        ASSERT_NO_FATAL_FAILURE(f.Use(other, idx));
                        const std::string& back = seen[seen.size() / 2];
                        std::string r2 = f.Make(EngineKey(back), minLen + static_cast<int>(rng() % 40), ++seed);
                        ASSERT_EQ(UpdRec_OX(other, r2.data(), static_cast<int>(r2.size())), 0);
                        f.model[idx][back] = r2;
                    }
                }
                ASSERT_EQ(OXerr, OXE_NO_GREATER);
                ASSERT_NO_FATAL_FAILURE(End(f.h, c.grouping));
                ASSERT_EQ(seen.size(), f.model[idx].size()) << "pass " << pass << " index " << idx;
                ASSERT_NO_FATAL_FAILURE(f.ExpectMatches("pass " + std::to_string(pass), true));
            }
        }
        if (other) {
            EXPECT_EQ(Close_OX(other), 0);
        }
        ASSERT_EQ(Close_OX(f.h), 0);
        f.h = Open_OX(f.name.c_str());
        ASSERT_NE(f.h, nullptr);
        ASSERT_NO_FATAL_FAILURE(f.ExpectMatches("reopened", true));
    }
}

// The all-zero key belongs to no record (only to the file's reserved first one, whose bytes are not a
// record's): an update or delete of it is refused, and the file keeps every record and stays sound.
TEST(OxUpdateResize, ZeroKeyIsRefusedAndLeavesTheFileAsItWas) {
    for (int keyPos : {0, 6}) {
        SCOPED_TRACE(testing::Message() << "keyPos " << keyPos);
        TunablesGuard guard;
        ResizeFile f(keyPos, 1);
        for (uint64_t k = 1; k <= 100; ++k) {
            std::string rec = f.Make(k * 3, 40 + static_cast<int>(k % 50), static_cast<uint32_t>(k));
            ASSERT_EQ(AddRec_OX(f.h, rec.data(), static_cast<int>(rec.size())), 0);
            f.model[0][f.KeyIn(rec)] = rec;
        }
        for (int len : {keyPos + 8, 30, 120}) {
            std::string zero(static_cast<size_t>(len), '\0');
            EXPECT_EQ(UpdRec_OX(f.h, zero.data(), len), -1) << len;
            EXPECT_EQ(OXerr, OXE_ZERO_KEY) << len;
            ASSERT_NO_FATAL_FAILURE(f.ExpectMatches("zero key, length " + std::to_string(len), true));
        }
        const std::string zeroKey(8, '\0');
        EXPECT_EQ(DelRec_OX(f.h, zeroKey.data()), -1);
        EXPECT_EQ(OXerr, OXE_ZERO_KEY);
        ASSERT_NO_FATAL_FAILURE(f.ExpectMatches("zero key deleted", true));
    }
}

// A resized update whose n-th write fails: the call fails, the record keeps its old bytes and every other
// record stays, for each write the change makes (header, blocks, a split's new block, the journal).
TEST(OxUpdateResize, FailedWriteKeepsTheOldRecord) {
    TunablesGuard guard;
    ResizeFile f(0, 1);
    const int maxLen = GetMaxLen_OX(f.h);
    std::mt19937 rng(77);
    for (int i = 0; i < 200; ++i) {
        std::string rec = f.Make(1 + rng() % 2000, RandomLength(rng, 8, maxLen), static_cast<uint32_t>(i));
        if (f.model[0].count(f.KeyIn(rec))) continue;
        ASSERT_EQ(AddRec_OX(f.h, rec.data(), static_cast<int>(rec.size())), 0);
        f.model[0][f.KeyIn(rec)] = rec;
    }
    ASSERT_EQ(Close_OX(f.h), 0);
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    f.h = Open_OX(f.name.c_str());
    ASSERT_NE(f.h, nullptr);
    int failed = 0;
    for (int n = 1; n <= 16; ++n) {
        for (int grow = 0; grow < 2; ++grow) {
            auto it = f.model[0].begin();
            std::advance(it, static_cast<long>(rng() % f.model[0].size()));
            const int len = grow ? maxLen - static_cast<int>(rng() % 4) : 8 + static_cast<int>(rng() % 4);
            if (len == static_cast<int>(it->second.size())) continue;
            std::string rec = f.Make(EngineKey(it->first), len, static_cast<uint32_t>(1000 + n));
            fs.FailNthWrite(n);
            const int r = UpdRec_OX(f.h, rec.data(), len);
            fs.Reset();
            if (r == 0) {
                it->second = rec;
            } else {
                ++failed;
                EXPECT_EQ(OXerr, EIO) << n;
            }
            ASSERT_NO_FATAL_FAILURE(f.ExpectMatches("write " + std::to_string(n) + (grow ? " grow" : " shrink"), true));
        }
    }
    EXPECT_GT(failed, 4);
}

// A record that is its block's first, one inside it or its last grows to fill the block's room to the
// last byte an insert leaves (replaced where it lies: no block is added), grows one byte past it (the block
// splits) or shrinks to its bare key, and its neighbour is rewritten right after; each change keeps every
// record, and the file stays sound.
TEST(OxUpdateResize, RecordsAtABlocksEdgesGrowToItsRoomPastItAndShrink) {
    enum class Where { First, Inside, Last };
    enum class Change { FillRoom, PastRoom, ToKey };
    const struct {
        Where where;
        Change change;
    } cases[] = {
        {Where::First, Change::FillRoom},  {Where::Inside, Change::FillRoom}, {Where::Last, Change::FillRoom},
        {Where::First, Change::PastRoom},  {Where::Inside, Change::PastRoom}, {Where::Last, Change::PastRoom},
        {Where::First, Change::ToKey},     {Where::Inside, Change::ToKey},    {Where::Last, Change::ToKey},
    };
    constexpr int kLen = 60, kKeyLen = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "where " << static_cast<int>(c.where) << ", change "
                                        << static_cast<int>(c.change));
        TunablesGuard guard;
        ResizeFile f(0, 1);
        // Appended in key order, the blocks are left nearly full: a record grown by their room stays short
        // of the longest one the file takes.
        for (uint64_t k = 1; k <= 60; ++k) {
            std::string rec = f.Make(k * 10, kLen, static_cast<uint32_t>(k));
            ASSERT_EQ(AppendRec_OX(f.h, rec.data(), kLen), 0) << k;
            f.model[0][f.KeyIn(rec)] = rec;
        }
        const std::vector<StoredBlock> before = DataBlocks(f.name);
        ASSERT_GE(before.size(), 3u);
        // A block inside the file: neither the first (it holds the reserved record) nor the last.
        const StoredBlock& block = before[before.size() / 2];
        ASSERT_GE(block.keys.size(), 3u);
        const uint64_t key = c.where == Where::First  ? block.keys.front()
                             : c.where == Where::Last ? block.keys.back()
                                                      : block.keys[block.keys.size() / 2];
        const int room = kLen + block.free - kKeyLen;
        const int len = c.change == Change::FillRoom ? room : c.change == Change::PastRoom ? room + 1 : kKeyLen;
        ASSERT_LT(len, GetMaxLen_OX(f.h));
        std::string rec = f.Make(key, len, 999);
        ASSERT_EQ(UpdRec_OX(f.h, rec.data(), len), 0);
        f.model[0][f.KeyIn(rec)] = rec;
        // At once, with nothing read between, the next record of the block (the one before the last)
        // gets new bytes of its own length: it is found where the first change moved it.
        const auto at = std::find(block.keys.begin(), block.keys.end(), key) - block.keys.begin();
        const uint64_t next = block.keys[static_cast<size_t>(c.where == Where::Last ? at - 1 : at + 1)];
        std::string neighbour = f.Make(next, kLen, 998);
        ASSERT_EQ(UpdRec_OX(f.h, neighbour.data(), kLen), 0);
        f.model[0][f.KeyIn(neighbour)] = neighbour;
        ASSERT_NO_FATAL_FAILURE(f.ExpectMatches("updated", true));

        const std::vector<StoredBlock> after = DataBlocks(f.name);
        if (c.change == Change::PastRoom) {
            EXPECT_EQ(after.size(), before.size() + 1);
            continue;
        }
        ASSERT_EQ(after.size(), before.size());
        const auto same = std::find_if(after.begin(), after.end(), [&](const StoredBlock& b) { return b.pos == block.pos; });
        ASSERT_NE(same, after.end());
        EXPECT_EQ(same->keys, block.keys);
        EXPECT_EQ(same->free, c.change == Change::FillRoom ? kKeyLen : block.free + kLen - kKeyLen);
        // Back to its first length, where it stood.
        rec = f.Make(key, kLen, 1000);
        ASSERT_EQ(UpdRec_OX(f.h, rec.data(), kLen), 0);
        f.model[0][f.KeyIn(rec)] = rec;
        ASSERT_NO_FATAL_FAILURE(f.ExpectMatches("restored", true));
        const std::vector<StoredBlock> restored = DataBlocks(f.name);
        ASSERT_EQ(restored.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(restored[i].keys, before[i].keys) << i;
            EXPECT_EQ(restored[i].free, before[i].free) << i;
        }
    }
}

// Many random keys through the engine, with and without update batches: walks in byte order both ways,
// counts, byte-identical records after a reopen, deletes of every other key.
#include <algorithm>
#include <map>
#include <ostream>
#include <random>

#include "OxTestUtil.h"
#include "recfile/engine/OxFormat.h"

using namespace oxtest;

namespace {

// The full 200,000 keys when TALVENOR_BIG_TESTS is set; a tenth of them otherwise, which keeps the
// sanitizer build to seconds and still makes trees of three levels.
int KeyCount() {
    static const int n = std::getenv("TALVENOR_BIG_TESTS") ? 200000 : 20000;
    return n;
}

struct BatchMode {
    const char* name;
    int bufMax;  // 0: no batch
    int searchMethod;
};
// The test output names a mode by its fields, not by its bytes.
void PrintTo(const BatchMode& m, std::ostream* os) {
    *os << m.name << " (batch " << m.bufMax << ", search method " << m.searchMethod << ")";
}

// Random unique 8-byte keys with record lengths 8..503, the same for every mode.
const std::map<std::string, std::string>& Model() {
    static const std::map<std::string, std::string> model = [] {
        std::map<std::string, std::string> m;
        std::mt19937_64 rng(20240611);
        std::uniform_int_distribution<int> len(8, 503);
        while (static_cast<int>(m.size()) < KeyCount()) {
            std::string key = Key8(rng() | 1);  // never the all-zero key
            if (!m.count(key)) m.emplace(key, Record(key, len(rng), static_cast<uint32_t>(m.size())));
        }
        return m;
    }();
    return model;
}

// Inserts the model in its random order (the order of a hash of the key), optionally in batches.
void Load(OxHandle* h, const BatchMode& mode) {
    std::vector<const std::pair<const std::string, std::string>*> order;
    for (const auto& kv : Model()) order.push_back(&kv);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    UpdBufMax_OX = mode.bufMax > 0 ? mode.bufMax : 10000;
    UpdSearchMethod_OX = mode.searchMethod;
    const size_t batch = 5000;
    for (size_t i = 0; i < order.size(); ++i) {
        if (mode.bufMax > 0 && i % batch == 0) {
            ASSERT_EQ(UpdBgn_OX(h), 0);
        }
        const std::string& rec = order[i]->second;
        ASSERT_EQ(AddRec_OX(h, rec.data(), static_cast<int>(rec.size())), 0) << i << " " << OXerr;
        if (mode.bufMax > 0 && (i % batch == batch - 1 || i + 1 == order.size())) {
            ASSERT_EQ(UpdEnd_OX(h), 0);
        }
    }
}

// Walks forward and backward and compares with the expected map.
void CheckWalks(OxHandle* h, const std::map<std::string, std::string>& expect) {
    static char out[600];
    auto it = expect.begin();
    int n = 0;
    for (int len = GetLstRec_OX(h, out); len >= 0; len = GetNxtRec_OX(h, out), ++it, ++n) {
        ASSERT_NE(it, expect.end());
        ASSERT_EQ(std::string(out, len), it->second) << n;
    }
    ASSERT_EQ(OXerr, OXE_NO_GREATER);
    ASSERT_EQ(it, expect.end());
    auto rit = expect.rbegin();
    for (int len = GetHstRec_OX(h, out); len >= 0; len = GetPreRec_OX(h, out), ++rit) {
        ASSERT_NE(rit, expect.rend());
        ASSERT_EQ(std::string(out, 8), rit->first);
    }
    ASSERT_EQ(OXerr, OXE_NO_SMALLER);
    ASSERT_EQ(rit, expect.rend());
    ASSERT_EQ(GetTotalRec_OX(h), static_cast<int>(expect.size()));
}

class OxBulk : public ::testing::TestWithParam<BatchMode> {};

}  // namespace

TEST_P(OxBulk, RandomKeysWalkInByteOrder) {
    TunablesGuard guard;
    TempDir dir;
    std::string name = dir.File("bulk.oxr");
    ASSERT_EQ(Create_OX(name.c_str(), 0, 8, 1024, 2048), 0);
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    Load(h, GetParam());
    if (HasFatalFailure()) return;
    CheckWalks(h, Model());
    ASSERT_EQ(Close_OX(h), 0);

    // After a reopen every record reads back byte-identical.
    h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    char out[600];
    for (const auto& kv : Model()) {
        int len = GetEqlRec_OX(h, kv.first.data(), out);
        ASSERT_EQ(std::string(out, len < 0 ? 0 : len), kv.second);
    }
    // Delete every other key (in a batch when the mode batches) and walk again.
    std::map<std::string, std::string> left;
    bool odd = false;
    if (GetParam().bufMax > 0) {
        ASSERT_EQ(UpdBgn_OX(h), 0);
    }
    for (const auto& kv : Model()) {
        if ((odd = !odd)) {
            ASSERT_EQ(DelRec_OX(h, kv.first.data()), 0) << OXerr;
        } else {
            left.insert(kv);
        }
    }
    if (GetParam().bufMax > 0) {
        ASSERT_EQ(UpdEnd_OX(h), 0);
    }
    CheckWalks(h, left);
    ASSERT_EQ(Close_OX(h), 0);
    std::string f = ReadFileBytes(name);
    EXPECT_EQ(ox::GetI32(reinterpret_cast<const uint8_t*>(f.data()) + 24), static_cast<int>(left.size()));
}

INSTANTIATE_TEST_SUITE_P(Modes, OxBulk,
                         ::testing::Values(BatchMode{"NoBatch", 0, 1}, BatchMode{"Batch", 10000, 1},
                                           BatchMode{"BatchOfTwo", 2, 1}, BatchMode{"LinearBatch", 500, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Walks index idx of h forward and compares every record with expect.
void CheckIndexWalk(OxHandle* h, int idx, const std::map<std::string, std::string>& expect) {
    static char out[600];
    ASSERT_EQ(SetIdx_OX(h, idx), 0);
    auto it = expect.begin();
    for (int len = GetLstRec_OX(h, out); len >= 0; len = GetNxtRec_OX(h, out), ++it) {
        ASSERT_NE(it, expect.end());
        ASSERT_EQ(std::string(out, len), it->second) << "index " << idx;
    }
    ASSERT_EQ(OXerr, OXE_NO_GREATER);
    ASSERT_EQ(it, expect.end()) << "index " << idx;
}

// Creates file in dir with two indexes of 8-byte keys (key blocks of 1024 bytes, data blocks of 2048) and
// sets the tunables of mode; the file's name.
std::string NewTwoIndexFile(TempDir& dir, const char* file, const BatchMode& mode) {
    const std::string name = dir.File(file);
    const auto idx = Idx({8, 8});
    EXPECT_EQ(Create_MI(name.c_str(), 1024, 2048, idx.data()), 0);
    UpdBufMax_OX = mode.bufMax > 0 ? mode.bufMax : 10000;
    UpdSearchMethod_OX = mode.searchMethod;
    return name;
}

// Opens name anew and walks its two indexes against first and second.
void CheckReopened(const std::string& name, const std::map<std::string, std::string>& first,
                   const std::map<std::string, std::string>& second) {
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    CheckIndexWalk(h, 1, first);
    CheckIndexWalk(h, 2, second);
    ASSERT_EQ(Close_OX(h), 0);
}

}  // namespace

// Rows added in turns to two indexes, as a table adds a row's index entry and its body: index 1 takes keys
// mostly in ascending order (now and then one below the last, and a delete), index 2 random keys, with
// reads in between; each index keeps every record in byte order through block splits, batches and all.
TEST_P(OxBulk, TwoIndexesInTurnsKeepTheirOrder) {
    TunablesGuard guard;
    TempDir dir;
    const BatchMode& mode = GetParam();
    const std::string name = NewTwoIndexFile(dir, "turns.oxr", mode);
    OxHandle* h = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    std::map<std::string, std::string> first, second;
    std::mt19937_64 rng(20261216);
    char out[600];
    const int n = KeyCount() / 4;
    for (int i = 1; i <= n; ++i) {
        if (mode.bufMax > 0 && i % 1000 == 1) {
            ASSERT_EQ(UpdBgn_OX(h), 0);
        }
        // Even keys in order; every eleventh step an odd key below the last one.
        const uint64_t k = i % 11 == 0 ? static_cast<uint64_t>(2 * i - 7) : static_cast<uint64_t>(2 * i);
        std::string a = Record(Key8(k), 12 + static_cast<int>(k % 97), static_cast<uint32_t>(i));
        ASSERT_EQ(SetIdx_OX(h, 1), 0);
        ASSERT_EQ(AddRec_OX(h, a.data(), static_cast<int>(a.size())), 0) << i << " " << OXerr;
        first.emplace(Key8(k), a);
        std::string key2 = Key8(rng() | 1);
        std::string b = Record(key2, 20 + static_cast<int>(rng() % 300), static_cast<uint32_t>(i));
        ASSERT_EQ(SetIdx_OX(h, 2), 0);
        ASSERT_EQ(AddRec_OX(h, b.data(), static_cast<int>(b.size())), 0) << i << " " << OXerr;
        second.emplace(key2, b);
        if (i % 7 == 0) {
            // A delete in index 1 between two inserts.
            const std::string gone = Key8(static_cast<uint64_t>(2 * (i - 3)));
            if (first.count(gone)) {
                ASSERT_EQ(SetIdx_OX(h, 1), 0);
                ASSERT_EQ(DelRec_OX(h, gone.data()), 0) << i << " " << OXerr;
                first.erase(gone);
            }
        }
        if (i % 5 == 0) {
            // A read of index 1 between two inserts.
            ASSERT_EQ(SetIdx_OX(h, 1), 0);
            const std::string& key = first.begin()->first;
            ASSERT_EQ(GetEqlRec_OX(h, key.data(), out), static_cast<int>(first.begin()->second.size()));
        }
        if (mode.bufMax > 0 && (i % 1000 == 0 || i == n)) {
            ASSERT_EQ(UpdEnd_OX(h), 0);
        }
    }
    CheckIndexWalk(h, 1, first);
    CheckIndexWalk(h, 2, second);
    ASSERT_EQ(Close_OX(h), 0);
    CheckReopened(name, first, second);
}

// An index's path kept while another index takes dozens of block writes, and its record's place found
// next to the one before: index 1 is changed in key order (a record replaced by one of another length, a
// new one after it, now and then a delete behind that thins its block out), each change followed by a
// stretch of adds to index 2; between batches a second handle adds a record in the part of index 1 the first
// works its way into. Both indexes hold what was put in them, through either handle and after a reopen.
TEST_P(OxBulk, KeptPathsOutlastLongStretchesOfWritesElsewhere) {
    TunablesGuard guard;
    TempDir dir;
    const BatchMode& mode = GetParam();
    const std::string name = NewTwoIndexFile(dir, "stretches.oxr", mode);
    OxHandle* h = Open_OX(name.c_str());
    OxHandle* other = Open_OX(name.c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_NE(other, nullptr);
    std::map<std::string, std::string> first, second;
    auto put = [](OxHandle* to, int index, std::map<std::string, std::string>& into, const std::string& rec) {
        ASSERT_EQ(SetIdx_OX(to, index), 0);
        ASSERT_EQ(AddRec_OX(to, rec.data(), static_cast<int>(rec.size())), 0) << OXerr;
        into[rec.substr(0, 8)] = rec;
    };
    const int rounds = 300, perBatch = 25;
    // Every tenth key, leaving room between them.
    for (uint64_t k = 10; k <= 10 * (rounds + 2); k += 10) put(h, 1, first, Record(Key8(k), 40, 1));
    std::mt19937_64 rng(20261217);
    for (int i = 0; i < rounds; ++i) {
        if (mode.bufMax > 0 && i % perBatch == 0) {
            ASSERT_EQ(UpdBgn_OX(h), 0);
        }
        const uint64_t k = 10 * static_cast<uint64_t>(i + 1);
        std::string r = Record(Key8(k), 12 + (i * 37) % 300, static_cast<uint32_t>(i));
        ASSERT_EQ(SetIdx_OX(h, 1), 0);
        ASSERT_EQ(UpdRec_OX(h, r.data(), static_cast<int>(r.size())), 0) << i << " " << OXerr;
        first[Key8(k)] = r;
        put(h, 1, first, Record(Key8(k + 1), 20 + (i * 53) % 200, static_cast<uint32_t>(i)));
        if (i % 3 == 2) {
            ASSERT_EQ(DelRec_OX(h, Key8(k - 20).data()), 0) << i << " " << OXerr;
            first.erase(Key8(k - 20));
        }
        for (int j = 0; j < 40; ++j) put(h, 2, second, Record(Key8(rng() | 1), 20 + static_cast<int>(rng() % 200), 2));
        if (mode.bufMax > 0 && (i % perBatch == perBatch - 1 || i + 1 == rounds)) {
            ASSERT_EQ(UpdEnd_OX(h), 0);
        }
        if (i % perBatch == perBatch - 1) put(other, 1, first, Record(Key8(k + 15), 30, 3));
    }
    for (OxHandle* reader : {h, other}) {
        CheckIndexWalk(reader, 1, first);
        CheckIndexWalk(reader, 2, second);
    }
    ASSERT_EQ(Close_OX(other), 0);
    ASSERT_EQ(Close_OX(h), 0);
    CheckReopened(name, first, second);
}

// A batch writes its header once, when it is read or the batch is written back, not once per change: the
// file it leaves is byte for byte the file of the same changes whose every header went into the cache at
// once (the linear method's batch), early write-backs or not, and the stored change counter read inside
// the batch is the one its last change left.
TEST(OxBulkHeader, ABatchLeavesTheHeaderOfItsLastChange) {
    TunablesGuard guard;
    TempDir dir;
    const auto idx = Idx({8, 8});
    struct Writer {
        const char* name;
        int bufMax;
        int searchMethod;
        std::string file;
        OxHandle* h = nullptr;
    };
    std::vector<Writer> writers{{"linear", 10000, 0, ""}, {"sorted", 10000, 1, ""}, {"sorted, early", 3, 1, ""}};
    for (size_t k = 0; k < writers.size(); ++k) {
        Writer& w = writers[k];
        w.file = dir.File("w" + std::to_string(k) + ".oxr");
        ASSERT_EQ(Create_MI(w.file.c_str(), 1024, 2048, idx.data()), 0);
        w.h = Open_OX(w.file.c_str());
        ASSERT_NE(w.h, nullptr);
    }
    char out[600];
    for (int i = 1; i <= 900; ++i) {
        for (Writer& w : writers) {
            SCOPED_TRACE(w.name);
            UpdBufMax_OX = w.bufMax;
            UpdSearchMethod_OX = w.searchMethod;
            if (i % 300 == 1) {
                ASSERT_EQ(UpdBgn_OX(w.h), 0);
            }
            const std::string a = Record(Key8(static_cast<uint64_t>(i)), 40 + i % 50, static_cast<uint32_t>(i));
            const std::string b = Record(Key8(static_cast<uint64_t>(i) * 7919 % 1009 + 1), 60, static_cast<uint32_t>(i));
            ASSERT_EQ(SetIdx_OX(w.h, 1), 0);
            ASSERT_EQ(AddRec_OX(w.h, a.data(), static_cast<int>(a.size())), 0) << i;
            ASSERT_EQ(SetIdx_OX(w.h, 2), 0);
            ASSERT_EQ(AddRec_OX(w.h, b.data(), static_cast<int>(b.size())), 0) << i;
            if (i % 37 == 0) {
                // A refused add (its key is held) between two that stand.
                EXPECT_LT(AddRec_OX(w.h, b.data(), static_cast<int>(b.size())), 0);
                ASSERT_EQ(SetIdx_OX(w.h, 1), 0);
                ASSERT_EQ(GetEqlRec_OX(w.h, a.data(), out), static_cast<int>(a.size()));
            }
            if (i % 300 == 0) {
                ASSERT_EQ(UpdEnd_OX(w.h), 0);
            }
        }
        if (i % 50 == 0) {
            // Inside a batch and after one, every writer's stored counter is the same.
            for (Writer& w : writers) EXPECT_EQ(GetModCnt_OX(w.h, 1), GetModCnt_OX(writers[0].h, 1)) << w.name << " " << i;
        }
        if (i % 300 == 0) {
            for (Writer& w : writers) EXPECT_TRUE(ReadFileBytes(w.file) == ReadFileBytes(writers[0].file)) << w.name << " " << i;
        }
    }
    for (Writer& w : writers) ASSERT_EQ(Close_OX(w.h), 0);
    for (Writer& w : writers) EXPECT_TRUE(ReadFileBytes(w.file) == ReadFileBytes(writers[0].file)) << w.name;
}

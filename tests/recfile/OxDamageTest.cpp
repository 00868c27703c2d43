// Damaged files: random bytes changed anywhere in a sound file. Every call must end in a result or an
// error code; nothing may crash, hang or read outside its buffers.
#include <functional>
#include <random>

#include "OxBlockScan.h"
#include "OxTestUtil.h"
#include "recfile/engine/OxFormat.h"
#include "recfile/engine/OxMaint.h"

using namespace oxtest;

namespace {

// Runs reads, walks and changes on a possibly damaged file; the walks are bounded so that a damage the
// engine misses shows as a failure instead of a hang.
void Exercise(const std::string& name, uint32_t seed) {
    OxHandle* h = Open_OX(name.c_str());
    if (!h) {
        EXPECT_NE(OXerr, 0);
        return;
    }
    std::mt19937 rng(seed);
    char out[70000];
    for (int index = 1; index <= 2; ++index) {
        SetIdx_OX(h, index);
        int steps = 0;
        for (int n = GetLstRec_OX(h, out); n >= 0 && steps < 5000; n = GetNxtRec_OX(h, out)) ++steps;
        EXPECT_LT(steps, 5000);
        steps = 0;
        for (int n = GetHstRec_OX(h, out); n >= 0 && steps < 5000; n = GetPreRec_OX(h, out)) ++steps;
        EXPECT_LT(steps, 5000);
        for (int i = 0; i < 20; ++i) {
            std::string key = Key8(rng() % 900 + 1).substr(index == 1 ? 0 : 2, index == 1 ? 8 : 6);
            key.resize(256);  // the engine reads a key of the index's length, which damage may change
            GetEqlRec_OX(h, key.data(), out);
            GetGteRec_OX(h, key.data(), out);
            GetLssKey_OX(h, key.data(), out);
            if (i % 3 == 0) DelRec_OX(h, key.data());
            std::string rec = Record(key.substr(0, index == 1 ? 8 : 6), 60 + i * 10, i);
            rec.resize(70000);
            if (i % 3 == 1) AddRec_OX(h, rec.data(), 60 + i * 10);
            if (i % 3 == 2) UpdRec_OX(h, rec.data(), 200);
        }
    }
    Close_OX(h);
}

}  // namespace

TEST(OxDamage, RandomByteChangesNeverCrash) {
    TunablesGuard guard;
    ox::IoRetries = 2;  // a damaged end position makes reads stop short of a block: do not wait long
    ox::IoRetryMs = 1;
    TempDir dir;
    std::string sound = dir.File("sound.oxr");
    auto idx = Idx({8, 6});
    ASSERT_EQ(Create_MI(sound.c_str(), 512, 1024, idx.data()), 0);
    OxHandle* h = Open_OX(sound.c_str());
    ASSERT_NE(h, nullptr);
    for (uint64_t k = 1; k <= 600; ++k) {
        SetIdx_OX(h, 1 + static_cast<int>(k % 2));
        std::string key = Key8(k * 7 % 900 + 1).substr(k % 2 ? 2 : 0, k % 2 ? 6 : 8);
        ASSERT_EQ(AddRec_OX(h, Record(key, 20 + static_cast<int>(k % 200), 1).data(), 20 + static_cast<int>(k % 200)), 0);
    }
    for (uint64_t k = 1; k <= 600; k += 3) {
        SetIdx_OX(h, 1 + static_cast<int>(k % 2));
        std::string key = Key8(k * 7 % 900 + 1).substr(k % 2 ? 2 : 0, k % 2 ? 6 : 8);
        ASSERT_EQ(DelRec_OX(h, key.data()), 0);
    }
    ASSERT_EQ(Close_OX(h), 0);
    const std::string bytes = ReadFileBytes(sound);
    std::mt19937 rng(99);
    std::string damaged = dir.File("damaged.oxr");
    const int rounds = std::getenv("TALVENOR_BIG_TESTS") ? 5000 : 150;
    for (int round = 0; round < rounds; ++round) {
        std::string copy = bytes;
        int changes = 1 + static_cast<int>(rng() % 4);
        for (int c = 0; c < changes; ++c) {
            // Block headers hold the words that matter most: aim there half of the time.
            size_t off = rng() % copy.size();
            if (rng() % 2) off = (off & ~static_cast<size_t>(511)) + rng() % 20;
            copy[off % copy.size()] = static_cast<char>(rng());
        }
        WriteFileBytes(damaged, copy);
        Exercise(damaged, static_cast<uint32_t>(round));
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

// Damage that a read can see cheaply is reported, never answered with wrong records: a record count that
// runs past its data block's end, a data block that does not begin with the key its parent gives it (or a
// key block), a child position outside the file. Every look-up either finds its own record or fails with
// a damage code, and a walk in key order either yields every record or ends with one.
TEST(OxDamage, DamageAReadCanSeeIsReportedNotAnsweredWrong) {
    TunablesGuard guard;
    TempDir dir;
    std::string sound = dir.File("sound.oxr");
    auto idx = Idx({8});
    ASSERT_EQ(Create_MI(sound.c_str(), 512, 1024, idx.data()), 0);
    OxHandle* h = Open_OX(sound.c_str());
    ASSERT_NE(h, nullptr);
    const int records = 300;
    for (int k = 1; k <= records; ++k) ASSERT_EQ(AddRec_OX(h, Record(Key8(k), 40, 1).data(), 40), 0);
    ASSERT_EQ(Close_OX(h), 0);
    const std::string bytes = ReadFileBytes(sound);
    // A data block in the middle of the chain, and the root key block (height 1: it holds every separator).
    size_t data = 0, root = 0;
    int dataSeen = 0;
    ScanBlocks(bytes, [&](BlockKind kind, size_t pos) {
        if (kind == BlockKind::Data && ++dataSeen == 5) data = pos;
        if (kind == BlockKind::Key) root = pos;
    });
    ASSERT_NE(data, 0u);
    ASSERT_NE(root, 0u);
    ASSERT_NE(BeU32(bytes, data + ox::db::Prev), 0u);
    const size_t firstKey = data + ox::db::Records + 2;
    const int entries = BeU16(bytes, root + ox::kb::Count);
    ASSERT_GT(entries, 3);
    const size_t entry2 = root + ox::kb::Entries + 2 * 12;  // entries of 8-byte keys and 4-byte positions
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"a record count past the block's end",
         [&](std::string& f) { f[data + ox::db::Count + 1] = static_cast<char>(f[data + ox::db::Count + 1] + 5); }},
        {"a data block that does not begin with its key",
         [&](std::string& f) { f.replace(firstKey, 8, Key8(1)); }},
        {"a separator below its child's first key",
         [&](std::string& f) { f[entry2 + 7] = static_cast<char>(f[entry2 + 7] - 1); }},
        {"a child position outside the file", [&](std::string& f) { PutBeU32(f, entry2 + 8, 0x7FFFFF00u); }},
    };
    std::string damaged = dir.File("damaged.oxr");
    char out[2048];
    for (const auto& c : cases) {
        std::string copy = bytes;
        c.damage(copy);
        WriteFileBytes(damaged, copy);
        OxHandle* d = Open_OX(damaged.c_str());
        ASSERT_NE(d, nullptr) << c.what;
        int reported = 0;
        for (int k = 1; k <= records; ++k) {
            const int n = GetEqlRec_OX(d, Key8(k).data(), out);
            if (n >= 0) {
                EXPECT_EQ(std::string(out, n), Record(Key8(k), 40, 1)) << c.what << ", key " << k;
            } else {
                EXPECT_EQ(OXerr, OXE_CHAIN_BROKEN) << c.what << ", key " << k;
                ++reported;
            }
        }
        EXPECT_GT(reported, 0) << c.what;
        int walked = 0;
        int n = GetLstRec_OX(d, out);
        for (; n >= 0 && walked < 2 * records; n = GetNxtRec_OX(d, out)) {
            ++walked;
            EXPECT_EQ(std::string(out, n), Record(Key8(walked), 40, 1)) << c.what << ", record " << walked;
            if (HasFailure()) break;
        }
        EXPECT_TRUE(walked == records ? OXerr == OXE_NO_GREATER : OXerr == OXE_CHAIN_BROKEN)
            << c.what << ": " << walked << " records walked, error " << OXerr;
        EXPECT_EQ(Check_OX(damaged.c_str()), -1) << c.what;
        Close_OX(d);
        if (HasFailure()) return;
    }
}

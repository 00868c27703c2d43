// Damaged files: random bytes changed anywhere in a sound file. Every call must end in a result or an
// error code; nothing may crash, hang or read outside its buffers.
#include <random>

#include "OxTestUtil.h"

using namespace oxtest;

namespace {

void WriteFileBytes(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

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

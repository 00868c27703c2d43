// The settings keys of the process-wide tunables and their compiled defaults.
#include <gtest/gtest.h>

#include <string>

#include "recfile/engine/Tunables.h"

namespace {
// The compiled default, read before the test environment turns flushes off for the suite.
const int kCompiledSyncMode = SyncMode_OX;
}  // namespace

// Walks the settings table up to the entry whose section is null, then checks it from the other
// side: each variable listed here must hold its default and be reachable under its own key.
TEST(Tunables, SettingsKeysReachTheirVariables) {
    int entries = 0;
    for (const TunableSetting* s = TunableSettings(); s->section; ++s) {
        ++entries;
        const std::string section = s->section;
        EXPECT_TRUE(section == "DB" || section == "DEBUG" || section == "FUTURE") << s->key;
        // An assertion that ends the test, because the table is no use to the lookups below if an
        // entry has no variable.
        ASSERT_NE(s->value, nullptr);
    }
    // Twenty rows in the table below plus SyncMode_OX. A new setting that gets no row here is
    // noticed only through this count.
    EXPECT_EQ(entries, 21);
    const struct {
        const char* key;
        int* var;
        int def;
    } defaults[] = {
        {"OxKeySize", &OxKeySize, 1024},           {"OxDatSize", &OxDatSize, 2048},
        {"UpdBufMax_OX", &UpdBufMax_OX, 10000},    {"UpdSearchMethod_OX", &UpdSearchMethod_OX, 1},
        {"UpdCashRead_OX", &UpdCashRead_OX, 1},    {"AskRecMethod_OX", &AskRecMethod_OX, 1},
        {"AskKeyAMethod_OX", &AskKeyAMethod_OX, 1}, {"LimitVal_01_OX", &LimitVal_01_OX, 32},
        {"LimitVal_02_OX", &LimitVal_02_OX, 32},   {"DelRecMagic_OX", &DelRecMagic_OX, 5},
        {"OxrNoCompressSize", &OxrNoCompressSize, 500}, {"MaxCash_CD", &MaxCash_CD, 100000},
        {"MaxCashList_CD", &MaxCashList_CD, 10},   {"CashMethod_CD", &CashMethod_CD, 1},
        {"UseBltree_CD", &UseBltree_CD, 1},        {"vvv0_CD", &vvv0_CD, 1},
        {"OxrRecidsNoCheck", &OxrRecidsNoCheck, 0},
        {"OxrRecUniv", &OxrRecUniv, 0},            {"OxrRecUnivOpt", &OxrRecUnivOpt, 0},
        {"BlockFlat_OX", &BlockFlat_OX, 0},
    };
    // SyncMode_OX has no row above because the suite may already have changed it, so the copy
    // taken at start-up is compared.
    EXPECT_EQ(kCompiledSyncMode, 1);
    bool syncKey = false;
    for (const TunableSetting* s = TunableSettings(); s->section; ++s)
        syncKey |= std::string(s->key) == "SyncMode_OX" && s->value == &SyncMode_OX;
    EXPECT_TRUE(syncKey);
    // Reads the live variables, so a test that changes one must restore it.
    for (const auto& d : defaults) {
        EXPECT_EQ(*d.var, d.def) << d.key;
        bool found = false;
        // Key and address must match in the same entry: LimitVal_01_OX and LimitVal_02_OX both
        // default to 32, so values alone would not reveal swapped variables.
        for (const TunableSetting* s = TunableSettings(); s->section; ++s) found |= std::string(s->key) == d.key && s->value == d.var;
        EXPECT_TRUE(found) << d.key;
    }
    // Settings 1 to 99 stand for the one built-in seed; other values are seeds themselves.
    EXPECT_EQ(BlockFlatSeed(1), BlockFlatSeed(99));
    EXPECT_NE(BlockFlatSeed(1), 1);
    EXPECT_EQ(BlockFlatSeed(0), 0);
    EXPECT_EQ(BlockFlatSeed(100), 100);
    EXPECT_EQ(BlockFlatSeed(-5), -5);
}

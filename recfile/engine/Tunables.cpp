// Compiled defaults of the process-wide tunables and the table of their settings keys.
#include "recfile/engine/Tunables.h"

extern "C" {
int UpdBufMax_OX = 10000;
int UpdSearchMethod_OX = 1;
int UpdCashRead_OX = 1;
int AskRecMethod_OX = 1;
int AskKeyAMethod_OX = 1;
int LimitVal_01_OX = 32;
int LimitVal_02_OX = 32;
int DelRecMagic_OX = 5;
int UpdDebugNoWrite = 0;
// Holds the setting, not the seed: BlockFlatSeed maps it, so 7 here does not mean seed 7.
int BlockFlat_OX = 0;
int SyncMode_OX = 1;
}

// Defined outside the extern "C" block because the header declares these with C++ linkage; the two
// must agree or the build breaks.
int OxKeySize = 1024;
int OxDatSize = 2048;
int OxrNoCompressSize = 500;
// COxRecord::BodyScrambleTable draws its table from this once per process, so a change after its
// first call leaves that table as it was.
int OxrRecUniv = 0;
int OxrRecUnivOpt = 0;
extern "C" {
int OxrRecidsNoCheck = 0;
}
int OxrReadersByIdle = 1;
int MaxCash_CD = 100000;
int MaxCashList_CD = 10;
int CashMethod_CD = 1;
int UseBltree_CD = 1;
int vvv0_CD = 1;

namespace {
// The built-in block-scramble seed that settings 1 to 99 select.
constexpr int32_t kBuiltInBlockSeed = 0x5A3C96E1;

// The rows point at the live variables, so storing through value changes the tunable itself. New
// rows go before the null row, where a walk stops.
const TunableSetting kSettings[] = {
    {"DB", "OxKeySize", &OxKeySize},
    {"DB", "OxDatSize", &OxDatSize},
    {"DB", "UpdBufMax_OX", &UpdBufMax_OX},
    {"DB", "UpdSearchMethod_OX", &UpdSearchMethod_OX},
    {"DB", "UpdCashRead_OX", &UpdCashRead_OX},
    {"DB", "AskRecMethod_OX", &AskRecMethod_OX},
    {"DB", "AskKeyAMethod_OX", &AskKeyAMethod_OX},
    {"DB", "LimitVal_01_OX", &LimitVal_01_OX},
    {"DB", "LimitVal_02_OX", &LimitVal_02_OX},
    {"DB", "DelRecMagic_OX", &DelRecMagic_OX},
    {"DB", "SyncMode_OX", &SyncMode_OX},
    {"DB", "OxrNoCompressSize", &OxrNoCompressSize},
    {"DB", "MaxCash_CD", &MaxCash_CD},
    {"DB", "MaxCashList_CD", &MaxCashList_CD},
    {"DB", "CashMethod_CD", &CashMethod_CD},
    {"DB", "UseBltree_CD", &UseBltree_CD},
    {"DB", "vvv0_CD", &vvv0_CD},
    {"DEBUG", "OxrRecidsNoCheck", &OxrRecidsNoCheck},
    {"FUTURE", "OxrRecUniv", &OxrRecUniv},
    {"FUTURE", "OxrRecUnivOpt", &OxrRecUnivOpt},
    {"FUTURE", "BlockFlat_OX", &BlockFlat_OX},
    {nullptr, nullptr, nullptr},
};
}  // namespace

const TunableSetting* TunableSettings() { return kSettings; }

// Settings 1 and 99 give the same seed; 0, 100 and -1 come back unchanged, so 0 stays off.
int32_t BlockFlatSeed(int setting) { return (setting >= 1 && setting <= 99) ? kBuiltInBlockSeed : setting; }

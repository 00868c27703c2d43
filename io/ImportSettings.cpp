// The settings of imports and table copies.
#include "io/ImportSettings.h"

#include "rtl/IniFile.h"

// Keeps the settings as process-wide atomics, with getters that raise limits below 1 to 1. The two
// group limits are not read from the settings file.
std::atomic<int> RthRecsCountMax{997};
std::atomic<bool> ReadCsvKeepStored{false};
std::atomic<bool> ReadCsvDetail{false};
std::atomic<int> ImportGroupRowsMax{100000};
std::atomic<int> ImportGroupMsMax{1000};

void ReadImportSettings(TIniFile& ini) {
    RthRecsCountMax = ini.ReadInteger("DB", "CsvGatherCount", RthRecsCountMax);
    ReadCsvKeepStored = ini.ReadBool("ReadCsv", "KeepStored", ReadCsvKeepStored);
    ReadCsvDetail = ini.ReadBool("ReadCsv", "Detail", ReadCsvDetail);
}

int ImportBatchSize() {
    // One read into a local keeps the tested and returned values the same when another thread
    // changes the setting.
    const int n = RthRecsCountMax;
    return n < 1 ? 1 : n;
}

int ImportGroupRows() {
    const int n = ImportGroupRowsMax;
    return n < 1 ? 1 : n;
}

int ImportGroupMs() {
    const int n = ImportGroupMsMax;
    return n < 1 ? 1 : n;
}

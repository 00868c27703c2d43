// The settings of imports and table copies.
#include "io/ImportSettings.h"

#include "rtl/IniFile.h"

std::atomic<int> RthRecsCountMax{997};
std::atomic<bool> ReadCsvKeepStored{false};

void ReadImportSettings(TIniFile& ini) {
    RthRecsCountMax = ini.ReadInteger("DB", "CsvGatherCount", RthRecsCountMax);
    ReadCsvKeepStored = ini.ReadBool("ReadCsv", "KeepStored", ReadCsvKeepStored);
}

int ImportBatchSize() {
    const int n = RthRecsCountMax;
    return n < 1 ? 1 : n;
}

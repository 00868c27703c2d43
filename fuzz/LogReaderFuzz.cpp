// Fuzzes the log modes of the delimited-text reader: any bytes read as a sendmail log and as an access log
// end without fault, every access-log record of more than one field holds the file name in column 17,
// reports of passed-over lines stay bounded, and a rewound reader
// delivers the same records again. The file each input is written to is removed after it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/CsvFile.h"

namespace {
const std::string& TempPath() {
    static const std::string path = "/tmp/talvenor_logfuzz_" + std::to_string(getpid()) + ".log";
    return path;
}

std::vector<std::vector<std::string>> ReadAll(CCsvFile& csv, int mode) {
    std::vector<std::vector<std::string>> records;
    TStringList list;
    while (csv.ReadLine(list)) {
        const int n = list.Count();
        // Blank-record handling may deliver a record without fields or with one empty field.
        if (n > 1) {
            if (mode == CCsvFile::ModeAccessLog && (n < 18 || list[17] != csv.GetFileName())) std::abort();
        }
        std::vector<std::string> fields;
        for (int i = 0; i < n; ++i) fields.push_back(list[i].str());
        records.push_back(fields);
        list.Clear();
        TStringList rejected;
        csv.TakeRejected(rejected);
    }
    return records;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(TempPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (int mode : {CCsvFile::ModeMailLog, CCsvFile::ModeAccessLog}) {
        CCsvFile csv;
        if (!csv.Open(AnsiString(TempPath()), "rb")) std::abort();
        csv.SetSepChar('\0');
        csv.SetReadMode(mode);
        std::vector<std::vector<std::string>> first = ReadAll(csv, mode);
        csv.Rewind();
        if (ReadAll(csv, mode) != first) std::abort();
    }
    ::unlink(TempPath().c_str());
    return 0;
}

// Fuzzes the import parameter text: any text sets the fields without fault, and the text written from
// them reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/ReadCsvParam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString text(std::string(reinterpret_cast<const char*>(data), size));
    CReadCsvParam param;
    param.FromStr(text);
    if (param.SkipRows() < 0) std::abort();
    const AnsiString written = param.ToStr();
    CReadCsvParam again;
    again.FromStr(written);
    if (again.ToStr() != written) std::abort();
    return 0;
}

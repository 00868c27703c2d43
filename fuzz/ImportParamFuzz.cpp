// Fuzzes the import parameter text: any text sets the fields without fault, and once written and read
// again the text is stable: what is written from it reads back to the same text. (The first writing may
// differ from its reading: a text ending in a lead byte without its second byte takes the '|' after it
// as that byte, as every reader of stored Shift_JIS text does.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "io/ReadCsvParam.h"

namespace {
AnsiString Again(const AnsiString& text) {
    CReadCsvParam param;
    param.FromStr(text);
    if (param.SkipRows() < 0) std::abort();
    return param.ToStr();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString second = Again(Again(AnsiString(std::string(reinterpret_cast<const char*>(data), size))));
    if (Again(second) != second) std::abort();
    return 0;
}

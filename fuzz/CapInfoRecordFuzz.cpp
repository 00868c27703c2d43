// Fuzzes the reader of column descriptor records. Any bytes must give descriptors or a clean failure: no
// crash, no runaway allocation from a damaged sub-column count, and a descriptor that was read, written
// and read back holds every stored setting it was read with and writes the same record again (unless one
// of its texts ends in a lone lead byte, which comma text cannot carry). The written descriptor is compared
// with a second reading of the input, which the writer never touched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CapInfoCommaSafe.h"
#include "CapInfoSame.h"
#include "folders/columns/CapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream in;
    in.Bytes().assign(reinterpret_cast<const char*>(data), size);
    TMemoryStream again;
    again.Bytes() = in.Bytes();
    for (;;) {
        CCapInfo cap, read;
        if (!cap.ReadStream(&in)) break;
        if (!read.ReadStream(&again)) std::abort();
        TMemoryStream first;
        if (!cap.WriteStream(&first)) std::abort();
        if (!CommaTextSafe(read)) continue;
        first.SetPosition(0);
        CCapInfo back;
        if (!back.ReadStream(&first) || !SameStored(back, read)) std::abort();
        TMemoryStream second;
        back.WriteStream(&second);
        if (second.Bytes() != first.Bytes()) std::abort();
    }
    return 0;
}

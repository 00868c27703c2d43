// Fuzzes the reader of column descriptor records. Any bytes must give descriptors or a clean failure: no
// crash, no runaway allocation from a damaged sub-column count, and a descriptor that was read must write
// the same record again after one more round trip (unless one of its texts ends in a lone lead byte, which
// comma text cannot carry).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "LoneLeadByte.h"
#include "folders/columns/CapInfo.h"

namespace {

// True when every text of the descriptor and its sub-columns can pass through comma text unchanged.
bool CommaTextSafe(const CCapInfo& c) {
    for (const AnsiString* t : {&c.Name, &c.DbName, &c.DittoMark, &c.Format, &c.UpMark, &c.DownMark,
                                &c.CompareWith, &c.CardFont, &c.Formula, &c.ColDefText1, &c.ColDefText2,
                                &c.NonNumMark})
        if (EndsInLoneLeadByte(*t)) return false;
    if (c.SumNames)
        for (int i = 0; i < c.SumNames->Count(); ++i)
            if (EndsInLoneLeadByte(c.SumNames->Strings(i))) return false;
    if (c.SubCaps)
        for (int i = 0; i < c.SubCaps->Count(); ++i)
            if (!CommaTextSafe(*c.SubCaps->Get(i))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream in;
    in.Bytes().assign(reinterpret_cast<const char*>(data), size);
    for (;;) {
        CCapInfo cap;
        if (!cap.ReadStream(&in)) break;
        TMemoryStream first;
        if (!cap.WriteStream(&first)) std::abort();
        if (!CommaTextSafe(cap)) continue;
        first.SetPosition(0);
        CCapInfo back;
        if (!back.ReadStream(&first)) std::abort();
        TMemoryStream second;
        back.WriteStream(&second);
        if (second.Bytes() != first.Bytes()) std::abort();
    }
    return 0;
}

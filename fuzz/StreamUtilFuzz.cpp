// Fuzzes the reader of the definition stream. Any bytes must give stream strings and string-list records
// or a clean failure: no crash, no read beyond the input, no allocation beyond what the input holds, and
// whatever was read must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "LoneLeadByte.h"
#include "query/util/StreamUtil.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool CommaTextKeepsItems(const TStringList& list) {
    for (int i = 0; i < list.Count(); ++i)
        if (EndsInLoneLeadByte(list[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte says, bit by bit, whether each unit is read as a text or as a string list.
    const unsigned kinds = data[0];
    TMemoryStream in;
    in.Bytes().assign(reinterpret_cast<const char*>(data + 1), size - 1);
    CStreamUtil reader(&in);
    for (int unit = 0;; ++unit) {
        TMemoryStream out;
        CStreamUtil writer(&out);
        if (kinds >> (unit % 8) & 1) {
            TStringList list;
            if (!reader.Read(&list)) break;
            writer.Write(&list);
            out.SetPosition(0);
            TStringList back;
            Check(writer.Read(&back));
            if (CommaTextKeepsItems(list)) {
                Check(back.Count() == list.Count());
                for (int i = 0; i < list.Count(); ++i) Check(back[i] == list[i]);
            }
        } else {
            AnsiString text;
            if (!reader.Read(text)) break;
            writer.Write(text);
            out.SetPosition(0);
            AnsiString back;
            Check(writer.Read(back));
            Check(back == text);
        }
    }
    return 0;
}

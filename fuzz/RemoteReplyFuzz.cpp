// Fuzzes the remote client's reading of server replies: any bytes, arriving in pieces of any size, in
// Shift_JIS or EUC-JP, read as items, records (against the column list the reply itself names, as an open
// does, and against one column of every type) and enumeration lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "query/remote/Jconv.h"
#include "query/remote/RemoteReply.h"
#include "recfile/values/OxrValue.h"

namespace {

constexpr int kMaxReply = 4096;

const COxrColInfoList& EveryType() {
    static COxrColInfoList* columns = [] {
        auto* list = new COxrColInfoList;
        const char* names[] = {"__REC__ID__", "i", "u", "s", "r", "k"};
        const int types[] = {OxrTypeUnsigned, OxrTypeInt, OxrTypeUnsigned, OxrTypeString, OxrTypeReal, OxrTypeKeyword};
        for (int i = 0; i < 6; ++i) {
            COxrColInfo* c = list->CreateItem();
            c->Name = names[i];
            c->Type = types[i];
        }
        return list;
    }();
    return *columns;
}

void ReadItems(const TStringList& items) {
    CRemoteReply::IsOk(items);
    COxrColInfoList named;
    named.SetCommaText(CRemoteReply::Item(items, 2));
    COxrValueList values;
    TStringList plain, sorted;
    sorted.SetSorted(true);
    for (int i = 0; i <= items.Count(); ++i) {
        CRemoteReply::Int(items, i, -1);
        AnsiString item = CRemoteReply::Item(items, i);
        CRemoteReply::ReadRecord(item, &named, values);
        if (values.Count() != named.Count()) std::abort();
        CRemoteReply::ReadRecord(item, &EveryType(), values);
        if (values.Count() != EveryType().Count()) std::abort();
        for (int k = 0; k < values.Count(); ++k) values.Get(k)->ToDisp();
        CRemoteReply::FillEnumList(item, CRemoteReply::Item(items, i + 1), plain);
        CRemoteReply::FillEnumList(item, CRemoteReply::Item(items, i + 1), sorted);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool euc = data[0] & 1;
    const size_t piece = (data[0] >> 1) + 1u;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t n = size - 1;

    CRemoteReply reply(kMaxReply);
    CRemoteReply::TState state = CRemoteReply::rsIncomplete;
    for (size_t at = 0; at < n && state == CRemoteReply::rsIncomplete; at += piece)
        state = reply.Take(bytes + at, static_cast<int>(n - at < piece ? n - at : piece));
    // What was taken is the input up to its first NUL, never longer than the limit.
    const void* nul = std::memchr(bytes, '\0', n);
    size_t before = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : n;
    if (state == CRemoteReply::rsComplete && (!nul || before > kMaxReply)) std::abort();
    if (state == CRemoteReply::rsTooLong && before <= kMaxReply) std::abort();
    if (reply.Text().Length() > kMaxReply || std::memchr(reply.Text().data(), '\0', reply.Text().Length())) std::abort();

    TStringList items;
    reply.Items(euc, items);
    ReadItems(items);

    // The conversions keep within the bounds their buffer forms promise.
    AnsiString text(std::string(bytes, before));
    if (CJconv::StoU(text).Length() > 2 * text.Length() || CJconv::UtoS(text).Length() > text.Length()) std::abort();
    return 0;
}

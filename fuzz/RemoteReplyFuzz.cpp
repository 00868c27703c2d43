// Fuzzes the remote client's reading of server replies: any bytes, arriving in pieces of any size, in
// Shift_JIS or EUC-JP, read as items, records (against the column list the reply itself names, as an open
// does, and against one column of every type) and enumeration lists. A record read from a reply and written
// as the client writes records reads back to the same values; a column list read from a reply and written
// as the client writes it reads back to the same columns; a sorted enumeration list keeps each
// value with its own count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "LoneLeadByte.h"
#include "query/remote/Jconv.h"
#include "query/remote/RemoteReply.h"
#include "recfile/values/CommaText.h"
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

void Require(bool ok) {
    if (!ok) std::abort();
}

// A record read against columns, written back as the client sends records (ReplaceData), reads back to the
// same values (but a text ending in a lone lead byte, which comma text cannot carry).
void RecordRoundTrip(const AnsiString& item, const COxrColInfoList& columns) {
    COxrValueList values, back;
    CRemoteReply::ReadRecord(item, &columns, values);
    for (int k = 0; k < values.Count(); ++k)
        if (EndsInLoneLeadByte(values.Get(k)->ToDisp())) return;
    CRemoteReply::ReadRecord(values.GetCommaText(), &columns, back);
    for (int k = 0; k < values.Count(); ++k) Require(back.Get(k)->ToDisp() == values.Get(k)->ToDisp());
}

// A column list read from a reply, written as the client writes it (WriteColInfoList), reads back to the
// same columns (but a text ending in a lone lead byte, which comma text cannot carry).
void ColumnsRoundTrip(const COxrColInfoList& named) {
    for (int i = 0; i < named.Count(); ++i) {
        const COxrColInfo& c = *named.Get(i);
        if (EndsInLoneLeadByte(c.Name) || EndsInLoneLeadByte(c.DefText) || EndsInLoneLeadByte(c.SecondText)) return;
    }
    COxrColInfoList back;
    back.SetCommaText(named.GetCommaText());
    Require(back.Count() == named.Count());
    for (int i = 0; i < named.Count(); ++i) {
        const COxrColInfo &a = *named.Get(i), &b = *back.Get(i);
        Require(a.Name == b.Name && a.KeyLen == b.KeyLen && a.Type == b.Type && a.IdxNo == b.IdxNo &&
                a.Flags == b.Flags && a.DefText == b.DefText && a.SecondText == b.SecondText && a.Pairs == b.Pairs);
    }
}

// In a sorted enumeration list every item keeps the count of its own position: each (value, count) pair of
// the sorted list is one of the pairs the two texts give.
void EnumList(const AnsiString& valuesText, const AnsiString& countsText) {
    TStringList plain;
    CRemoteReply::FillEnumList(valuesText, countsText, plain);
    TStringList texts, counts;
    CommaText2List(valuesText, texts);
    CommaText2List(countsText, counts);
    std::set<std::pair<std::string, intptr_t>> pairs;
    for (int i = 0; i < counts.Count(); ++i)
        pairs.emplace(i < texts.Count() ? texts[i].str() : std::string(), StrToIntDef(counts[i], 0));
    TStringList sorted;
    sorted.SetSorted(true);
    CRemoteReply::FillEnumList(valuesText, countsText, sorted);
    for (int i = 0; i < sorted.Count(); ++i) Require(pairs.count({sorted[i].str(), sorted.Tag(i)}) == 1);
}

void ReadItems(const TStringList& items) {
    CRemoteReply::IsOk(items);
    COxrColInfoList named;
    named.SetCommaText(CRemoteReply::Item(items, 2));
    ColumnsRoundTrip(named);
    for (int i = 0; i <= items.Count(); ++i) {
        CRemoteReply::Int(items, i, -1);
        AnsiString item = CRemoteReply::Item(items, i);
        RecordRoundTrip(item, named);
        RecordRoundTrip(item, EveryType());
        COxrValueList values;
        CRemoteReply::ReadRecord(item, &EveryType(), values);
        for (int k = 0; k < values.Count(); ++k) values.Get(k)->ToDisp();
        EnumList(item, CRemoteReply::Item(items, i + 1));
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

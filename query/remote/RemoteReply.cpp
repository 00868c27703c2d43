// CRemoteReply: gathering a reply and reading its items.
#include "query/remote/RemoteReply.h"

#include <cstdint>
#include <cstring>

#include "query/remote/Jconv.h"
#include "recfile/values/CommaText.h"

// Gathers a reply from received pieces until its NUL, then reads the comma text inside it. Take
// must have returned rsComplete before Items gives the whole reply; the static readers then work
// on the item list, or on a single item that is itself comma text, such as a record.
CRemoteReply::TState CRemoteReply::Take(const char* piece, int n) {
    if (complete_) return rsComplete;
    if (n <= 0) return rsIncomplete;
    const void* nul = std::memchr(piece, '\0', static_cast<size_t>(n));
    int used = nul ? static_cast<int>(static_cast<const char*>(nul) - piece) : n;
    // Comparing with the room left avoids an overflowing sum. With a limit of 10 and 8 bytes held,
    // two bytes and a NUL fit, while three bytes give rsTooLong and none is stored.
    if (used > maxBytes_ - text_.Length()) return rsTooLong;
    text_.str().append(piece, static_cast<size_t>(used));
    complete_ = nul != nullptr;
    return complete_ ? rsComplete : rsIncomplete;
}

void CRemoteReply::Items(bool euc, TStringList& items) const {
    CommaText2List(euc ? CJconv::UtoS(text_) : text_, items);
}

bool CRemoteReply::IsOk(const TStringList& items) { return items.Count() > 0 && items[0] == "OK"; }

int CRemoteReply::Int(const TStringList& items, int i, int def) {
    return i >= 0 && i < items.Count() ? StrToIntDef(items[i], def) : def;
}

AnsiString CRemoteReply::Item(const TStringList& items, int i) {
    return i >= 0 && i < items.Count() ? items[i] : AnsiString();
}

void CRemoteReply::ReadRecord(const AnsiString& record, const COxrColInfoList* columns, COxrValueList& values) {
    values.ClearObj();
    if (!columns) return;
    TStringList texts;
    CommaText2List(record, texts);
    for (int i = 0; i < columns->Count(); ++i) {
        int type = columns->Get(i)->Type;
        auto* value = new COxrValue(type);
        // A short record leaves the remaining columns with freshly constructed values; surplus
        // items are ignored.
        if (i < texts.Count()) value->FromDisp(type, texts[i]);
        values.Add(value);
    }
}

// The counts decide how many items are added: values "a,b" with counts "3,x,5" give a with 3, b
// with 0 and an empty text with 5.
void CRemoteReply::FillEnumList(const AnsiString& valuesText, const AnsiString& countsText, TStringList& out) {
    TStringList texts, counts;
    CommaText2List(valuesText, texts);
    CommaText2List(countsText, counts);
    // Each text comes with its mark; a sorted list that already holds an equal text keeps that one's own.
    for (int i = 0; i < counts.Count(); ++i)
        out.AddObject(i < texts.Count() ? texts[i] : AnsiString(),
                      reinterpret_cast<void*>(static_cast<intptr_t>(StrToIntDef(counts[i], 0))));
}

// CRemoteReply: one reply of the remote record server as it arrives (the bytes up to the NUL that ends it,
// gathered from pieces, never longer than a limit) and the readers of its items: the acceptance mark, an
// integer item, a record text and the enumeration lists. Every reader takes the server's text as untrusted:
// missing items, odd numbers and short or long records give defined results, never a fault.
#pragma once
#include "recfile/table/OxrColInfoList.h"
#include "recfile/values/OxrValue.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CRemoteReply {
public:
    enum TState { rsIncomplete, rsComplete, rsTooLong };

    // A reply of at most maxBytes bytes before its NUL.
    explicit CRemoteReply(int maxBytes) : maxBytes_(maxBytes) {}

    // Takes one received piece: rsComplete once the NUL has arrived (bytes after it are dropped: the server
    // answers one request at a time), rsTooLong when the reply outgrows the limit, else rsIncomplete.
    TState Take(const char* piece, int n);
    // The reply's bytes without the NUL.
    const AnsiString& Text() const { return text_; }
    // Appends the items of the reply (read as comma text; first converted from EUC-JP when euc) to items.
    void Items(bool euc, TStringList& items) const;

    // True when item 0 is "OK": the server did what was asked.
    static bool IsOk(const TStringList& items);
    // Item i read as an integer, def when absent or not a number.
    static int Int(const TStringList& items, int i, int def);
    // Item i, or the empty text when absent.
    static AnsiString Item(const TStringList& items, int i);
    // Reads a record text into values: deletes the values, then appends one value per column of columns in
    // order, of the column's type, read from the record's item of the same position when there is one. No
    // column list leaves values empty.
    static void ReadRecord(const AnsiString& record, const COxrColInfoList* columns, COxrValueList& values);
    // Adds one item to out per count of the counts text: the value at the same position of the values text
    // (empty when there are fewer), with the count (0 when not a number) as its object, as the local table
    // adds them (AddObject): a sorted list that holds an equal value already keeps that item and its count.
    static void FillEnumList(const AnsiString& valuesText, const AnsiString& countsText, TStringList& out);

private:
    int maxBytes_;
    AnsiString text_;
    bool complete_ = false;
};

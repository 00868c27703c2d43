// The ring rule of kept result rows.
#include "folders/workers/ResultRing.h"

#include "folders/base/StringsList.h"
#include "folders/workers/ListPorts.h"

int TakeListedRow(CListSource* source, CRecidRegistry* recids, CStringsList* rows, int taken, int rowLimit,
                  CListRowSink* sink) {
    TStringList* row = nullptr;
    const int got = source->ListNextPackedNB(row);
    // row is set only when 1 is answered, so there is nothing to free on this way out.
    if (got != 1) return got < 0 ? -1 : 0;
    if (recids && recids->AddRec(row) < 0) {
        // The packed row belongs to this function until RingKeepRow takes it, so a repeat is freed
        // here.
        delete row;
        return 0;
    }
    RingKeepRow(rows, taken, rowLimit, row, sink);
    return 1;
}

void RingKeepRow(CStringsList* rows, int taken, int rowLimit, TStringList* row, CListRowSink* sink) {
    if (rowLimit > 0 && rows->Count() >= rowLimit && rows->Count() > 0) {
        // With 1000 rows kept, taken 1000 gives slot 0, the oldest, and taken 1003 gives slot 3.
        const int slot = taken % rows->Count();
        TStringList* old = rows->Get(slot);
        rows->SetItem(slot, row);
        if (sink)
            sink->KeepSource(old);
        else
            delete old;
    } else {
        rows->Add(row);
    }
    if (sink) sink->AddSource(row);
}

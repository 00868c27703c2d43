// The ring rule of kept result rows.
#include "folders/workers/ResultRing.h"

#include "folders/base/StringsList.h"
#include "folders/workers/ListPorts.h"

void RingKeepRow(CStringsList* rows, int taken, int rowLimit, TStringList* row, CListRowSink* sink) {
    if (rowLimit > 0 && rows->Count() >= rowLimit && rows->Count() > 0) {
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

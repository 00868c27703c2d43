// The table factory.
#include "query/select/OxRecordNew.h"

#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"

COxRecord* COxRecord_New(const AnsiString& name) {
    // Remote tables are served by the remote record client; without it a "//" name must not fall through to
    // a local file of that path (which would be created on the local disk).
    if (COxrValue::IsRemoteFile(name)) return nullptr;
    auto* rec = new COxRecord;
    rec->SetFileName(name);
    return rec;
}

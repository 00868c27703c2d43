// COxRecord_New: local or remote table object by the file name.
#include "query/remote/OxRecordNew.h"

#include "query/remote/OxRecRemote.h"
#include "recfile/values/OxrValue.h"

COxRecord* COxRecord_New(const AnsiString& name) {
    COxRecord* table = COxrValue::IsRemoteFile(name) ? static_cast<COxRecord*>(new COxRecRemote) : new COxRecord;
    table->SetFileName(name);
    return table;
}

// Table informations and their list.
#include "query/select/TableInfo.h"

#include <atomic>

#include "query/containers/ListFunc.h"
#include "recfile/table/OxRecord.h"

namespace {
// Holds the tables of a query and finds them by name or by column; each table information gets a
// serial number from this shared atomic counter, so objects built in parallel get different
// numbers.
std::atomic<int> serialCounter{0};
}

CTableInfo::CTableInfo(const AnsiString& name) : TableName(name), SerialNo(++serialCounter) {}

CTableInfo::~CTableInfo() {
    // A lent table object is neither closed nor deleted here, as its lender still uses it.
    if (Rec && OwnsRec) {
        Rec->Close();
        delete Rec;
    }
}

CTableInfoList::~CTableInfoList() { ClearObj(); }

void CTableInfoList::ClearObj() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

CTableInfo* CTableInfoList::Get(const AnsiString& name) const {
    const int i = GetIndex(name);
    return i >= 0 ? Get(i) : nullptr;
}

int CTableInfoList::GetIndex(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->TableName == name) return i;
    return -1;
}

// When no table has the column, t and c keep their former values.
bool CTableInfoList::FindColm(const AnsiString& column, int& t, int& c) const {
    for (int i = 0; i < Count(); ++i) {
        const int at = StrListIndexOf(&Get(i)->ColNames, column, false);
        if (at >= 0) {
            t = i;
            c = at;
            return true;
        }
    }
    return false;
}

// The OR-list container.
#include "query/select/SearchCondList.h"

#include "query/select/SearchCond.h"
#include "query/terms/CompSimpleList.h"

CSearchCondList::~CSearchCondList() { ClearObj(); }

void CSearchCondList::ClearObj() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

void CSearchCondList::Dump(const AnsiString& prefix) {
    for (int i = 0; i < Count(); ++i) Get(i)->GetList()->Dump(prefix + AnsiString(i + 1));
}

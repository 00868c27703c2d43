// Column references of a query.
#include "query/select/ColmInfo.h"

void CColmInfoList::ClearObj() {
    for (int i = Count() - 1; i >= 0; --i) delete Get(i);
    TList::Clear();
}

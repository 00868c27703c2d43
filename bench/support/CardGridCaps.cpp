// Column descriptors for the card grid benchmark (see CardGridCaps.h).
#include "CardGridCaps.h"

#include "../BenchCaps.h"

namespace bench {
CCapInfo* CardGridCaption(CCapInfoList& list, const char* column, const char* heading, int type, int cell,
                          int width) {
    CCapInfo* cap = Caption(list, column, heading, type);
    cap->CellIndex = cell;
    cap->Width = width;
    return cap;
}
}  // namespace bench

// Column descriptors for the card grid benchmark, made apart from it: the grid's window headers bring the
// window layer's font type, which never meets the descriptor's in one source file.
#pragma once

class CCapInfo;
class CCapInfoList;

namespace bench {
// Appends a shown caption of column "T.<column>" with a heading, a type (0 text, 1 integer, 2 real), the
// cell index and a width in pixels; returns it (owned by list).
CCapInfo* CardGridCaption(CCapInfoList& list, const char* column, const char* heading, int type, int cell,
                          int width);
}  // namespace bench

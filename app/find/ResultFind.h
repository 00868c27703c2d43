// CResultFind: finds a text in the rows behind the main grid, column by column. From the next start it walks
// every row of one column (down or up) before it moves to the next column; at either end of the column list
// it asks whether to wrap around, once: a search that wrapped and reached the end again found nothing. Hidden
// columns are skipped and do not count in the found cell's position.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"

class CCapInfoList;
class CStringsList;

class CResultFind {
public:
    int NextCol = 0;  // next start: an index into the column list
    int NextRow = 0;  // and a data row
    // The last hit: the column among the visible ones and the data row; -1 when there is none.
    int FoundCol = -1;
    int FoundRow = -1;
    // The last search went round every cell without a hit.
    bool NotFound = false;

    // The next start from the data area's position: visibleCol counts visible columns only; row is a data row.
    void Start(const CCapInfoList& caps, int visibleCol, int row);
    // Searches for text (case-sensitive substring starting on a character boundary, so that a trail byte
    // never begins a match). ask(question) is put at a wrap and returns true to go on. True on a hit
    // (FoundCol and FoundRow set), false when there are no rows, the user stopped or (NotFound) the
    // text is nowhere.
    bool Find(const CCapInfoList* caps, const CStringsList* rows, const AnsiString& text, bool down,
              const std::function<bool(const char* question)>& ask);
};

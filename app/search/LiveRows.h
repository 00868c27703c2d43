// CLiveRows: the rows a running fetch has taken so far, as the result grid shows them meanwhile. It holds
// a copy of the result list's row pointers made while the fetch waits (on the GUI thread, after the
// first phase or inside the worker's count display), so the grid reads rows that no thread changes: the
// worker only appends to the result list, and a row the ring overwrites lives on in the summary until the
// result is reset. It owns none of the rows.
#pragma once
#include "folders/base/StringsList.h"

class CLiveRows : public CStringsList {
public:
    ~CLiveRows() override { Clear(); }

    // Copies the row pointers of rows, of which taken rows were taken in all (overwritten ones included);
    // true when a row shown before was replaced by another (the ring overwrote it), so that the grid must
    // write its rows again.
    bool Take(const CStringsList* rows, int taken);
    // Forgets the rows (frees none).
    void ClearItems() override { Clear(); }
};

// What the listing worker reads rows from and hands them to, as interfaces that the owning layers
// implement: the run-time folder node being listed (CListSource), the result view's registry of record ids
// (CRecidRegistry) and the summary fed with every new row (CListRowSink).
#pragma once
#include "rtl/StringList.h"

class CListSource {
public:
    virtual ~CListSource() = default;
    // Fills row with the next row without blocking: 1 a row, 0 none ready yet, negative the end or an
    // error.
    virtual int ListNextNB(TStringList* row) = 0;
    // The same, the row packed into a new list the caller owns (TStringList::NewPackedRow), set only when
    // 1 is answered. By default a row of ListNextNB packed.
    virtual int ListNextPackedNB(TStringList*& row) {
        TStringList cells;
        const int got = ListNextNB(&cells);
        if (got == 1) row = TStringList::NewPackedRow(cells);
        return got;
    }
    // Pauses the fetch, so that a continued listing resumes it.
    virtual void ListTerminate() = 0;
};

class CRecidRegistry {
public:
    virtual ~CRecidRegistry() = default;
    // Registers the row's record ids: 0 when they were not registered before (or cannot be checked),
    // -1 when the row is a duplicate or there is no row.
    virtual int AddRec(TStringList* row) = 0;
};

class CListRowSink {
public:
    virtual ~CListRowSink() = default;
    // Takes in one listed row, which stays the result list's.
    virtual void AddSource(TStringList* row) = 0;
    // Takes over a row that the result list drops (the ring at the row limit overwrites its oldest row)
    // while the sink may still point to it; the sink frees it.
    virtual void KeepSource(TStringList* row) = 0;
};

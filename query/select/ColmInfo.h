// CColmInfo: one column reference of a query (table name and column name as written), bound by position to
// a table of the query and a column of that table. CColmInfoList: the references of one query, the result
// columns first.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/List.h"

struct CColmInfo {
    AnsiString TableName;
    AnsiString ColmName;
    int TableIndex = -1;  // position in the query's CTableInfoList
    int ColmIndex = -1;   // position in that table's column names
};

class CColmInfoList : public TList {
public:
    CColmInfoList() = default;
    ~CColmInfoList() override { ClearObj(); }
    // Deletes every item (last first) and empties the list.
    void ClearObj();
    CColmInfo* Get(int index) const { return static_cast<CColmInfo*>(Items(index)); }

    int ResultCount = -1;  // the number of result columns; -1: all of them
};

// CTableInfo: one table taking part in a query or an insert: its opened table object, its column names,
// the values of the record the last fetch step made current, the values an insert assigns, its lookup
// cache and its access bookkeeping. CTableInfoList: the tables of one query or insert, with the number of
// those protected by an access-rights table.
#pragma once
#include <vector>

#include "query/terms/CashData.h"
#include "recfile/values/OxrValue.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

class COxRecord;

class CTableInfo {
public:
    // A table information named name, with no table object; it takes the next serial number.
    explicit CTableInfo(const AnsiString& name);
    // Closes and deletes the table object it owns.
    ~CTableInfo();
    CTableInfo(const CTableInfo&) = delete;
    CTableInfo& operator=(const CTableInfo&) = delete;

    COxRecord* Rec = nullptr;  // owned unless OwnsRec is false; null until the user opens the table
    // False when Rec is lent by another holder of the same table (so that one table object, and its
    // update batch, serves the holder's look-ups and these inserts); the lender outlives this information.
    bool OwnsRec = true;
    AnsiString TableName;
    TStringList ColNames;      // the table's columns in order (pseudo tables: the names referred to)
    TStringList InsValues;     // an insert's values for the columns of this table
    COxrValueList Values;      // the current record, one value per column
    TCashData Cash;            // the lookup cache
    // Look-ups of this table neither fill nor search the cache: a run that looks each key up once, and
    // changes the table in between, would only copy rows into it and drop them again.
    bool NoCash = false;
    AnsiString AcTableId;      // access-rights table id, empty when the table has none
    int SerialNo;              // from a process-wide counter starting at 1; the fetch filter reads it
    bool Used = true;          // named by the current preparation of the query
    std::vector<int> ColMap;   // multi-row insert: per column, the position of its value, or -1
    // The current values are the stand-in row of an outer join that found no related record (no record
    // of the table is current: nothing may be written back through them).
    bool DefaultRow = false;
};

class CTableInfoList : public TList {
public:
    CTableInfoList() = default;
    // Deletes every item (last first).
    ~CTableInfoList() override;

    // Deletes every item (last first) and empties the list.
    void ClearObj();
    CTableInfo* Get(int index) const { return static_cast<CTableInfo*>(Items(index)); }
    // The first table information of that exact name; null when none.
    CTableInfo* Get(const AnsiString& name) const;
    int GetIndex(const AnsiString& name) const;
    // The first table (in list order) whose column names hold column (exact; among equal names the last):
    // t its position, c the column's.
    bool FindColm(const AnsiString& column, int& t, int& c) const;

    int ProtectedCount = 0;  // tables whose access-rights table id is not empty
};

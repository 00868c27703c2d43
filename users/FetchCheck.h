// CFetchCheck: one table's rights as the record checks and the fetch filter need them, computed once per
// query (or per run of record checks) and then applied to each record. CFetchCheckList: the checks of the
// tables of one query, in the order of its tables; it owns its items.
#pragma once
#include "folders/base/ObjList.h"
#include "rtl/AnsiString.h"

class CTableInfo;

struct CFetchCheck {
    // 1: every record of the table passes; -1: none passes; 0: each record is decided by its owners.
    int State = 0;
    CTableInfo* Entry = nullptr;  // the query's table entry, not owned; null in the record check
    AnsiString TableName;
    AnsiString OwnerId, GroupId, AcTableId;  // the table's owner user, owner group and access table id
    int OwnerMask = 0, GroupMask = 0, OtherMask = 0;
    // Positions of the owner columns __PU_OWNER_ID__ and __PU_GROUP_ID__ in the row; -1 when absent.
    int OwnerCol = -1, GroupCol = -1;
    int TableSerial = 0;  // serial number of the query's table entry, by which a cached list is found
    AnsiString AccMode;   // the table's whole access mode text, with its extra group rights
};

class CFetchCheckList : public CObjList<CFetchCheck> {
public:
    CFetchCheck* GetItem(int index) const { return Get(index); }
    // Frees the item at index and puts item (owned from now) in its place.
    void SetItem(int index, CFetchCheck* item);
    int GetCount() const { return Count(); }
    // Removes and frees the item at index.
    void Delete(int index) override;
    // Growing appends default items; shrinking frees the items removed.
    void SetCount(int count);
};

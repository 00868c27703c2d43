// CRecFileList: work on one table by name: deletes and updates by record id, columns and their definitions,
// highest and least values, and the access settings of the table's header.
#include <algorithm>
#include <memory>

#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrColInfoList.h"

namespace {
// Deletes the table object (closing it) at the end of a scope.
using TableHold = std::unique_ptr<COxRecord>;

// Signed and unsigned integers both read "int", so a name from here put through TypeCode gives
// OxrTypeInt for an unsigned column.
const char* TypeName(int type) {
    switch (type) {
    case OxrTypeReal: return "real";
    case OxrTypeInt:
    case OxrTypeUnsigned: return "int";
    case OxrTypeKeyword: return "keyword";
    default: return "string";
    }
}

// An unknown name is not refused but becomes a string type; AddColumn relies on this for its type
// argument.
int TypeCode(const AnsiString& name) {
    if (name == "int") return OxrTypeInt;
    if (name == "unsigned") return OxrTypeUnsigned;
    if (name == "real") return OxrTypeReal;
    if (name == "keyword") return OxrTypeKeyword;
    return OxrTypeString;
}

// The position of the column named name (exact) from position from on; -1 when absent.
int ColumnAt(COxrColInfoList* columns, const AnsiString& name, int from = 0) {
    // A missing column list counts as an absent column, so callers may pass GetColInfoList()
    // unchecked and need only test for a negative position.
    if (!columns) return -1;
    for (int i = from; i < columns->Count(); ++i)
        if (columns->Get(i)->Name == name) return i;
    return -1;
}
}  // namespace

int CRecFileList::DeleteRecByIds(const AnsiString& table, TStringList* ids) {
    COxRecord* rec = nullptr;
    const int n = DeleteRecByIds_b(&rec, table, ids);
    delete rec;
    return n;
}

// The caller starts with a null *rec, passes the same pointer again for further batches, and
// deletes the object at the end, as DeleteRecByIds does. An object passed in keeps its flags, as
// the multi-file flag is set only on one opened here. Returns -1 when the table does not open.
int CRecFileList::DeleteRecByIds_b(COxRecord** rec, const AnsiString& table, TStringList* ids) {
    if (!*rec) {
        *rec = Open(table);
        if (!*rec) return -1;
        (*rec)->SetFlagMultiFile(true);
    }
    (*rec)->UpdBgn();
    // Null ids still run through as an empty batch, so that UpdBgn is matched by its UpdEnd.
    const int deleted = ids ? (*rec)->DelRecsById(*ids) : 0;
    // A batch that could not be written was taken back whole: nothing was deleted.
    return (*rec)->UpdEnd() ? deleted : 0;
}

// Returns -1 when the table does not open, 0 for an unknown column, else the number of records
// changed. An id that fails is passed over and the rest are still tried.
int CRecFileList::UpdateRecByIds(const AnsiString& table, TStringList* ids, const AnsiString& col,
                                 const AnsiString& value) {
    TableHold rec(Open(table));
    if (!rec) return -1;
    const int position = ColumnAt(rec->GetColInfoList(), CRecSelect::ColumnName(col));
    if (position < 0) return 0;
    int changed = 0;
    for (int i = 0; ids && i < ids->Count(); ++i)
        if (rec->ChgRecById((*ids)[i], position, value)) ++changed;
    return changed;
}

// Returns 1 when the column was added, 0 when one of that exact name exists, and -1 when the table
// does not open or the column cannot be added.
int CRecFileList::AddColumn(const char* table, const char* col, const char* type, int width) {
    TableHold rec(Open(table));
    if (!rec) return -1;
    if (ColumnAt(rec->GetColInfoList(), col) >= 0) return 0;
    return rec->AddColumn(col, TypeCode(type), width) ? 1 : -1;
}

// Lists the columns of the first table in names_ only, as table.column: columns a and b of table t
// give "t.a" and "t.b". The return value counts the entries of names_, not the columns.
int CRecFileList::GetColList(TStringList* names, TStringList* types) {
    if (names_.Count() == 0) return 0;
    const AnsiString table = names_[0];
    TStringList columns;
    GetColList2(table, &columns, types);
    for (int i = 0; names && i < columns.Count(); ++i) names->Add(table + "." + columns[i]);
    return names_.Count();
}

void CRecFileList::GetColList2(const AnsiString& table, TStringList* names, TStringList* types) {
    GetColList4(table, names, types, nullptr, nullptr);
}

void CRecFileList::GetColList3(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos) {
    GetColList4(table, names, types, infos, nullptr);
}

// Any output list may be null. The others are appended to without being cleared, one entry per
// column in column order, so lists that start out empty match index by index. Nothing is added
// when the table does not open.
void CRecFileList::GetColList4(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos,
                               TStringList* pairs) {
    TableHold rec(Open(table));
    if (!rec || !rec->GetColInfoList()) return;
    COxrColInfoList* columns = rec->GetColInfoList();
    for (int i = 0; i < columns->Count(); ++i) {
        const COxrColInfo* c = columns->Get(i);
        if (names) names->Add(c->Name);
        if (types) types->Add(TypeName(c->Type));
        if (infos) infos->Add(COxrColInfo::CompoInfo(c->Flags, c->DefText, c->SecondText));
        if (pairs) pairs->Add(COxrColInfo::CompoPairInfo(c->Pairs));
    }
}

// Pairs names and infos by index; surplus entries of the longer list are ignored and unknown
// columns skipped. The count is of columns found, whether or not their settings differ from
// before.
int CRecFileList::SetColInfos(const AnsiString& table, TStringList* names, TStringList* infos) {
    TableHold rec(Open(table));
    if (!rec) return -1;
    int count = 0;
    for (int i = 0; names && infos && i < names->Count() && i < infos->Count(); ++i) {
        const int position = ColumnAt(rec->GetColInfoList(), (*names)[i]);
        if (position < 0) continue;
        // Get is reached only with a position from ColumnAt, which also rules out a null column
        // list.
        COxrColInfo* c = rec->GetColInfoList()->Get(position);
        // Writes straight into the table object's own column entry. Nothing is stored until
        // WriteColInfoList below, which runs once for all columns, and not at all when none
        // matched.
        COxrColInfo::DecompoInfo((*infos)[i], c->Flags, c->DefText, c->SecondText);
        ++count;
    }
    if (count > 0 && !rec->WriteColInfoList()) return -1;
    return count;
}

// Unlike SetColInfos, counts only columns whose pairs change, so giving the stored pairs again
// returns 0 and writes nothing.
int CRecFileList::SetPairInfos(const AnsiString& table, TStringList* names, TStringList* pairs) {
    TableHold rec(Open(table));
    if (!rec) return -1;
    if (!rec->GetColInfoList()) return 0;
    int count = 0;
    for (int i = 0; names && pairs && i < names->Count() && i < pairs->Count(); ++i) {
        const int position = ColumnAt(rec->GetColInfoList(), (*names)[i]);
        if (position < 0) continue;
        COxrColInfo* c = rec->GetColInfoList()->Get(position);
        std::vector<int> scratch;
        COxrColInfo::DecompoPairInfo((*pairs)[i], scratch);
        // The order of the numbers does not matter: with {2, 5} stored, {5, 2} is no change, while
        // {2, 6} is one because 6 is not found.
        bool differs = scratch.size() != c->Pairs.size();
        for (int p : scratch)
            if (std::find(c->Pairs.begin(), c->Pairs.end(), p) == c->Pairs.end()) differs = true;
        if (!differs) continue;
        c->Pairs = scratch;
        ++count;
    }
    if (count > 0 && !rec->WriteColInfoList()) return -1;
    return count;
}

// With add false this is a trial run: true means that the pair could be added, and nothing is
// changed. Both columns must name the same table, because a pair is kept as a column position
// within it.
bool CRecFileList::AddPairIndex(const AnsiString& colA, const AnsiString& colB, bool add) {
    const AnsiString table = CRecSelect::TableName(colA);
    if (table != CRecSelect::TableName(colB)) return false;
    TableHold rec(Open(table));
    if (!rec) return false;
    // The search starts at 1, so the column at position 0 cannot be part of a pair.
    const int a = ColumnAt(rec->GetColInfoList(), CRecSelect::ColumnName(colA), 1);
    const int b = ColumnAt(rec->GetColInfoList(), CRecSelect::ColumnName(colB), 1);
    if (a < 0 || b < 0) return false;
    std::vector<int>& pairs = rec->GetColInfoList()->Get(a)->Pairs;
    // The pair is kept on colA's entry alone, and only that side is looked at; a pair stored the
    // other way round, on colB, does not count as present.
    if (std::find(pairs.begin(), pairs.end(), b) != pairs.end()) return false;
    if (!add) return true;
    // pairs refers to the list inside the table object, so the added position is part of what
    // WriteColInfoList writes.
    pairs.push_back(b);
    return rec->WriteColInfoList();
}

int CRecFileList::CheckColIndex(const AnsiString& table, int (*callback)(void* context, int step), void* context) {
    TableHold rec(Open(table));
    if (!rec) return -1;
    return rec->CheckColIndex(callback, context);
}

// The column has to be given with its table, as table.column; a bare name returns false and leaves
// out as it was.
bool CRecFileList::GetHighest(const AnsiString& col, AnsiString& out) {
    const AnsiString table = CRecSelect::TableName(col), column = CRecSelect::ColumnName(col);
    if (table.IsEmpty() || column.IsEmpty()) return false;
    TableHold rec(Open(table));
    return rec && rec->GetHighest(column, out);
}

bool CRecFileList::GetLeast(const AnsiString& col, AnsiString& out) {
    const AnsiString table = CRecSelect::TableName(col), column = CRecSelect::ColumnName(col);
    if (table.IsEmpty() || column.IsEmpty()) return false;
    TableHold rec(Open(table));
    return rec && rec->GetLeast(column, out);
}

// The six access methods from here on share one pattern: the table must exist before it is opened,
// and the object is closed on return. False may mean a missing table, a failed open or a failed
// call on the header; the caller cannot tell which.
bool CRecFileList::SetUserId(const char* table, const char* user, const char* group) {
    if (!TableExists(table)) return false;
    TableHold rec(Open(table));
    return rec && rec->SetUserId(user, group);
}

bool CRecFileList::SetAcTableId(const char* table, const char* id) {
    if (!TableExists(table)) return false;
    TableHold rec(Open(table));
    return rec && rec->SetAcTableId(id);
}

bool CRecFileList::SetAccMode(const char* table, const char* mode) {
    if (!TableExists(table)) return false;
    TableHold rec(Open(table));
    return rec && rec->SetAccMode(mode);
}

// user and group keep what they held when the table is missing or does not open, so their contents
// count only after a true result.
bool CRecFileList::GetUserId(const char* table, AnsiString& user, AnsiString& group) {
    if (!TableExists(table)) return false;
    TableHold rec(Open(table));
    return rec && rec->GetUserId(user, group);
}

// A true result need not mean that an id is set: EnumFromDictionary, which asks the table object
// directly, also tests the text for being empty.
bool CRecFileList::GetAcTableId(const char* table, AnsiString& id) {
    if (!TableExists(table)) return false;
    TableHold rec(Open(table));
    return rec && rec->GetAcTableId(id);
}

bool CRecFileList::GetAccMode(const char* table, AnsiString& mode) {
    if (!TableExists(table)) return false;
    TableHold rec(Open(table));
    return rec && rec->GetAccMode(mode);
}

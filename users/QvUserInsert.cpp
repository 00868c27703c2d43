// Inserts that stamp new records with their owner user and group.
#include "users/QvUser.h"

#include <memory>
#include <vector>

#include "query/containers/ListFunc.h"
#include "query/select/RecFileList.h"
#include "users/UserTables.h"

namespace {

// The position of column among names, bare or as "table.column"; -1 when absent.
int OwnerPosition(const TStringList& names, const AnsiString& table, const char* column) {
    // The bare name is tried first, the qualified one only if that fails.
    int i = StrListIndexOf(&names, column, false);
    return i >= 0 ? i : StrListIndexOf(&names, table + "." + column, false);
}

void CutBack(TStringList* row, int count) {
    while (row->Count() > count) row->Delete(row->Count() - 1);
}

}  // namespace

// Remembers the columns of the last table asked for, so repeated inserts into one table read them
// once. A table that does not exist yields 0.
int CQvUser::GetTableCols(CRecFileList* files, const AnsiString& table) {
    if (table != ColTable) {
        ColTable = table;
        ColNames.Clear();
        // Only an existing table: looking its columns up never creates a file.
        if (files->TableExists(table)) files->GetColList2(table, &ColNames, nullptr);
    }
    return ColNames.Count();
}

// Returns cols with the missing owner columns appended, and sets each position to the column's
// index or -1. For two columns and a table that has both owner columns, the positions become 2 and
// 3; if it has only the group column, they are -1 and 2.
AnsiString CQvUser::WithOwnerColumns(CRecFileList* files, const AnsiString& cols, const AnsiString& table,
                                     int& ownerPos, int& groupPos) {
    std::unique_ptr<TStringList> names(CRecFileList::NewStrToList(cols));
    ownerPos = OwnerPosition(*names, table, usertables::ColOwner);
    groupPos = OwnerPosition(*names, table, usertables::ColOwnerGroup);
    AnsiString extended = cols;
    if (ownerPos >= 0 && groupPos >= 0) return extended;
    GetTableCols(files, table);
    int count = names->Count();
    auto append = [&](int& pos, const char* column) {
        if (pos >= 0 || StrListIndexOf(&ColNames, column, false) < 0) return;
        extended += extended.IsEmpty() ? AnsiString(column) : AnsiString(",") + column;
        pos = count++;
    };
    append(ownerPos, usertables::ColOwner);
    append(groupPos, usertables::ColOwnerGroup);
    return extended;
}

// Pads the row with empty cells up to each position, then fills only empty cells, so an owner
// given by the caller stays. Two values with positions 2 and 3 grow to four.
void CQvUser::StampOwners(TStringList* row, int ownerPos, int groupPos) {
    const int positions[2] = {ownerPos, groupPos};
    const AnsiString ids[2] = {UserId, GroupId};
    for (int k = 0; k < 2; ++k) {
        if (positions[k] < 0) continue;
        while (row->Count() <= positions[k]) row->Add(AnsiString());
        if ((*row)[positions[k]].IsEmpty()) row->Put(positions[k], ids[k]);
    }
}

bool CQvUser::Insert(CRecFileList* files, CTableInfoList* infos, const AnsiString& cols, const AnsiString& table,
                     TStringList* row) {
    if (!Valid) return files->Insert_c(infos, cols, table, row);
    int ownerPos, groupPos;
    const AnsiString extended = WithOwnerColumns(files, cols, table, ownerPos, groupPos);
    // Taken before StampOwners, which may lengthen the row; CutBack needs the caller's length. An
    // empty owner cell within that length stays filled after the call.
    const int count = row->Count();
    StampOwners(row, ownerPos, groupPos);
    bool inserted = files->Insert_c(infos, extended, table, row);
    CutBack(row, count);
    return inserted;
}

// The list holds untyped pointers, so each item must be a TStringList. A null list, an empty one
// or an empty first row inserts nothing and gives 0.
int CQvUser::Insert(CRecFileList* files, CTableInfoList* infos, const AnsiString& cols, const AnsiString& table,
                    TList* rows) {
    if (!rows || rows->Count() == 0 || static_cast<TStringList*>(rows->Items(0))->Count() == 0) return 0;
    if (!Valid) return files->Insert_d(infos, cols, table, rows);
    int ownerPos, groupPos;
    const AnsiString extended = WithOwnerColumns(files, cols, table, ownerPos, groupPos);
    std::vector<int> counts;
    counts.reserve(static_cast<size_t>(rows->Count()));
    for (int i = 0; i < rows->Count(); ++i) {
        auto* row = static_cast<TStringList*>(rows->Items(i));
        counts.push_back(row->Count());
        StampOwners(row, ownerPos, groupPos);
    }
    // One column list serves all rows, which is why each was stamped at the same positions
    // beforehand.
    int inserted = files->Insert_d(infos, extended, table, rows);
    // Each row gets its own length back: a longer row keeps the values its caller gave.
    for (int i = 0; i < rows->Count(); ++i) CutBack(static_cast<TStringList*>(rows->Items(i)), counts[static_cast<size_t>(i)]);
    return inserted;
}

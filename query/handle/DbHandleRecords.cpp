// The database handle's record changes: updates and deletes by condition under the fetch filter, inserts
// through the user model, and deletes, updates and reads of records named by their ids. While a user is
// logged in, records named by id are changed only where the user model grants the update or delete right.
#include "query/handle/DbHandle.h"

#include <cstdint>

#include "query/handle/DbUserModel.h"
#include "query/select/RecSelect.h"
#include "query/select/TableInfo.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "script/QvStrMacro.h"

namespace {

constexpr int kUpdateRight = 0x08;
constexpr int kDeleteRight = 0x10;

// The ids of ids on whose records the logged-in user may do mode, or ids itself while nobody is logged
// in. allowed keeps the filtered copy when one is needed.
TStringList* ChangeableIds(CRecFileList* files, const AnsiString& table, TStringList* ids, int mode,
                           TStringList& allowed) {
    CDbUserModel* model = GetDbUserModel();
    if (!model || !model->GetValid()) return ids;
    model->CheckRecIds(files, table, *ids, mode, allowed);
    return &allowed;
}

}  // namespace

bool CDbHandle::Update(const AnsiString& cols, const AnsiString& table, TStringList* values, const AnsiString& cond) {
    InstallFetchFilter();
    return files_->Update(cols, table, values, cond);
}

bool CDbHandle::Update_b(CRecSelect* query, const AnsiString& cols, const AnsiString& table, TStringList* values,
                         const AnsiString& cond, const CRecSelect::TBeforeUpdate& before,
                         CRecSelect::TUpdateCount* count) {
    if (count) *count = CRecSelect::TUpdateCount{};
    if (!query) return false;
    InstallFetchFilter();
    return query->Update(cols, table, values, cond, before, count);
}

bool CDbHandle::UpdatePrepared_b(CRecSelect* query, const AnsiString& table, TStringList* values,
                                 const CRecSelect::TBeforeUpdate& before, CRecSelect::TUpdateCount* count,
                                 const std::vector<int>* positions) {
    if (count) *count = CRecSelect::TUpdateCount{};
    if (!query) return false;
    InstallFetchFilter();
    return query->UpdatePrepared(table, values, before, count, positions);
}

bool CDbHandle::Delete(const AnsiString& table, const AnsiString& cond) {
    InstallFetchFilter();
    return files_->Delete(table, cond) >= 0;
}

bool CDbHandle::CheckAccess(const AnsiString& table, int mode) {
    CDbUserModel* model = GetDbUserModel();
    return !model || model->CheckAccess(this, table, mode);
}

bool CDbHandle::Insert(const AnsiString& cols, const AnsiString& tables, TStringList* values) {
    CTableInfoList infos;  // closes the tables it opened when it goes
    CDbUserModel* model = GetDbUserModel();
    if (model) return model->Insert(files_.get(), &infos, cols, tables, values);
    return files_->Insert_c(&infos, cols, tables, values);
}

bool CDbHandle::DeleteRecByIds(const AnsiString& table, TStringList* ids) {
    COxRecord* slot = nullptr;
    bool done = DeleteRecByIds_b(&slot, table, ids);
    delete slot;
    return done;
}

bool CDbHandle::DeleteRecByIds_b(COxRecord** slot, const AnsiString& table, TStringList* ids, int* deleted) {
    if (deleted) *deleted = 0;
    if (!ids || ids->Count() == 0) return true;
    const AnsiString name = TableOrMain(table);
    if (name.IsEmpty()) return false;
    TStringList allowed;
    TStringList* deletable = ChangeableIds(files_.get(), name, ids, kDeleteRight, allowed);
    if (deletable->Count() == 0) return false;
    const int n = files_->DeleteRecByIds_b(slot, name, deletable);
    if (deleted) *deleted = n < 0 ? 0 : n;
    return n == ids->Count();
}

bool CDbHandle::UpdateRecByIds(const AnsiString& table, TStringList* ids, const AnsiString& column,
                               const AnsiString& value) {
    const AnsiString name = TableOrMain(table);
    if (name.IsEmpty()) return false;
    TStringList none, allowed;
    TStringList* changeable = ids ? ChangeableIds(files_.get(), name, ids, kUpdateRight, allowed) : &none;
    int changed = files_->UpdateRecByIds(name, changeable, column, value);
    return changed >= 0 && changed == (ids ? ids->Count() : 0);
}

bool CDbHandle::GetRecById(const AnsiString& id, const AnsiString& tables, const AnsiString& cols,
                           TStringList* row) {
    // The id becomes part of a condition text: only a record-id text may, so no other condition rides in.
    // It is quoted, as the condition language reads "0_5" (a record of a further file) only as a literal.
    int fileNo;
    uint32_t number;
    if (!COxRecord::ParseRecordId(id, fileNo, number)) return false;
    files_->Select(cols, tables, AnsiString(oxr::kRecIdColumn) + "=" + TQvStrMacro::CondStr(id));
    InstallFetchFilter();
    bool found = files_->Fetch(row);
    files_->QuitFetch();
    return found;
}

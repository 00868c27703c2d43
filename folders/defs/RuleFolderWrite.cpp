// Rule folder: writing records through the folder's data handle: one edited row, one column over many
// rows, a new record, deletion behind the deletion dialog, and the write brackets. A row's record is found
// through the caption of the folder's record-id column; without it nothing is written.
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/DelListUnit.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "script/QvStrMacro.h"

namespace {

// Index of the caption of the folder's record-id column in caps; -1 when there is none.
int RecIdCaption(const CRuleFolder& folder, const CCapInfoList* caps) {
    if (!caps) return -1;
    return caps->GetByDbName(folder.GetTableName(0) + "." + oxr::kRecIdColumn);
}

}  // namespace

AnsiString CRuleFolder::RecIdCond(const AnsiString& table, const AnsiString& id) {
    // Only a record-id text may become part of the condition, so nothing else rides in with it. The form
    // of a further file is quoted: the condition language reads "0_5" only as a literal.
    int fileNo = -1;
    uint32_t number = 0;
    if (!COxRecord::ParseRecordId(id, fileNo, number)) return AnsiString();
    const AnsiString column = table + "." + oxr::kRecIdColumn;
    if (fileNo >= 0) return column + " = " + TQvStrMacro::CondStr(id);
    return column + CFormat(" = %lu", static_cast<unsigned long>(number));
}

bool CRuleFolder::BeginWrite() {
    CDbHandle* handle = GetDbHandle();
    return !handle || handle->BeginWrite();
}

bool CRuleFolder::EndWrite() {
    CDbHandle* handle = GetDbHandle();
    return !handle || handle->EndWrite();
}

bool CRuleFolder::UpdateData(CCapInfoList* caps, TStringList* row) {
    CDbHandle* handle = GetDbHandle();
    const int idCap = RecIdCaption(*this, caps);
    if (!handle || idCap < 0 || !row || idCap >= row->Count()) return false;
    const AnsiString table = CCapInfo::TableName(caps->Get(idCap)->DbName);
    // A cell that names no record writes nothing, and says so: an empty condition would change every record.
    const AnsiString cond = RecIdCond(table, row->Strings(idCap));
    if (cond.IsEmpty()) return false;
    AnsiString cols;
    TStringList values;
    for (int i = 0; i < caps->Count() && i < row->Count(); ++i) {
        const AnsiString& name = caps->Get(i)->DbName;
        if (CCapInfo::TableName(name) != table) continue;
        cols += (cols.IsEmpty() ? "" : ",") + name;
        values.Add(row->Strings(i));
    }
    return handle->Update(cols, table, &values, cond);
}

bool CRuleFolder::UpdateData(CCapInfoList* caps, CStringsList* rows, const AnsiString& column,
                             const AnsiString& value) {
    CDbHandle* handle = GetDbHandle();
    const int idCap = RecIdCaption(*this, caps);
    if (!handle || idCap < 0) return false;
    const AnsiString table = CCapInfo::TableName(caps->Get(idCap)->DbName);
    AnsiString col = column, val = value;
    if (CCapInfo::TableName(col) != table && !ConvColVal(table, col, val)) return false;
    TStringList ids;
    for (int r = 0; rows && r < rows->Count(); ++r) {
        const TStringList* row = rows->Get(r);
        ids.Add(row && idCap < row->Count() ? row->Strings(idCap) : AnsiString());
    }
    return handle->UpdateRecByIds(table, &ids, col, val);
}

bool CRuleFolder::InsertData(CCapInfoList* caps, TStringList* values) {
    CDbHandle* handle = GetDbHandle();
    if (!handle || !caps) return false;
    AnsiString cols;
    for (int i = 0; i < caps->Count(); ++i) cols += (i ? "," : "") + caps->Get(i)->DbName;
    return handle->Insert(cols, GetTableName(0), values);
}

bool CRuleFolder::DeleteRec(CCapInfoList* caps, TList* indexes, CStringsList* rows, int* deleted) {
    return TDelListDlg::DeleteRec(this, caps, indexes, rows, deleted);
}

bool CRuleFolder::AddColumn(const AnsiString& column, const AnsiString& typeName, int number) {
    return Parent && Parent->AddColumn(column, typeName, number);
}

TPopupMenu* CRuleFolder::GetPopupMenu(CDbFolder*) { return nullptr; }

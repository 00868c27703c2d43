// Record rights through the user model.
#include "folders/defs/RecordRights.h"

#include "query/handle/DbHandle.h"
#include "query/handle/DbUserModel.h"
#include "rtl/StringList.h"

// Answers whether a record may be added or changed, granting the right when there is no handle.
// Adding is asked of the handle per table; a change sends one id through the user model's filter.
bool MayAddRecord(CDbHandle* handle, const AnsiString& table) { return !handle || handle->CheckAccess(table, kRightAddRecord); }

bool MayChangeRecord(CDbHandle* handle, const AnsiString& table, const AnsiString& id, int mode) {
    CDbUserModel* model = GetDbUserModel();
    if (!handle || !model || !model->GetValid()) return true;
    TStringList ids, allowed;
    ids.Add(id);
    model->CheckRecIds(handle->GetRecFileList(), table, ids, mode, allowed);
    // CheckRecIds fills allowed with the ids that pass, so an empty list means refusal.
    return allowed.Count() > 0;
}

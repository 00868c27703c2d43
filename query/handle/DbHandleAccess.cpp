// A table's access settings as the database handle keeps them in the table's header: the owner ids, the
// access table id and the access mode text "%x:%x:%x" (owner, group and other masks in lower-case
// hexadecimal), which may continue with extra group rights.
#include "query/handle/DbHandle.h"

#include "query/AccModeText.h"

bool CDbHandle::SetUserId(const AnsiString& table, const AnsiString& ownerId, const AnsiString& groupId) {
    return files_->SetUserId(table.c_str(), ownerId.c_str(), groupId.c_str());
}

bool CDbHandle::SetAcTableId(const AnsiString& table, const AnsiString& id) {
    return files_->SetAcTableId(table.c_str(), id.c_str());
}

bool CDbHandle::SetAccMode(const AnsiString& table, const AnsiString& text) {
    return files_->SetAccMode(table.c_str(), text.c_str());
}

bool CDbHandle::GetUserId(const AnsiString& table, AnsiString& ownerId, AnsiString& groupId) {
    return files_->GetUserId(table.c_str(), ownerId, groupId);
}

bool CDbHandle::GetAcTableId(const AnsiString& table, AnsiString& id) {
    return files_->GetAcTableId(table.c_str(), id);
}

bool CDbHandle::SetAccMode(const AnsiString& table, const int masks[3]) {
    return SetAccMode(table, AccMasksText(masks));
}

bool CDbHandle::GetAccMode(const AnsiString& table, int masks[3]) {
    AnsiString text;
    return files_->GetAccMode(table.c_str(), text) && ReadAccMasks(text, masks);
}

bool CDbHandle::GetAccMode(const AnsiString& table, AnsiString& text) {
    int masks[3];
    return files_->GetAccMode(table.c_str(), text) && ReadAccMasks(text, masks);
}

// Rule folder: access ids and access mode, merged with the folder's table, passed to the table's header,
// and the settings of the CSV dialogs.
#include "folders/defs/RuleFolder.h"
#include "query/AccModeText.h"

namespace {

// Climbs the parent chain from f for the first non-empty value of field.
bool InheritedId(const CRuleFolder* f, AnsiString CRuleFolder::*field, AnsiString& id) {
    for (; f; f = f->Parent)
        if (!(f->*field).IsEmpty()) {
            id = f->*field;
            return true;
        }
    return false;
}

// The mode text that rules a folder: the nearest one, this folder's first, that holds three masks. A
// folder without a mode of its own is ruled by its ancestors, so a closed heading folder also closes the
// folders beneath it.
const CRuleFolder* ModeFolder(const CRuleFolder* f) {
    int masks[3];
    for (; f; f = f->Parent)
        if (ReadAccMasks(f->AccMode, masks)) return f;
    return nullptr;
}

CRuleFolder* CsvOwner(CRuleFolder* f) {
    for (; f; f = f->Parent)
        if (f->CapInfoList) return f;
    return nullptr;
}

}  // namespace

bool CRuleFolder::GetAcTableId(AnsiString& id) { return InheritedId(this, &CRuleFolder::AcTableId, id); }
bool CRuleFolder::GetOwnerId(AnsiString& id) { return InheritedId(this, &CRuleFolder::OwnerId, id); }
bool CRuleFolder::GetGroupId(AnsiString& id) { return InheritedId(this, &CRuleFolder::GroupId, id); }

void CRuleFolder::SetAcTableId(const AnsiString& id) { AcTableId = id; }
void CRuleFolder::SetOwnerId(const AnsiString& id) { OwnerId = id; }
void CRuleFolder::SetGroupId(const AnsiString& id) { GroupId = id; }

void CRuleFolder::SetAcTableId2(const AnsiString& id) {
    SetAcTableId(id);
    for (int i = 0; i < Children.Count(); ++i) Children.Get(i)->SetAcTableId2(id);
}

void CRuleFolder::SetOwnerId2(const AnsiString& id) {
    SetOwnerId(id);
    for (int i = 0; i < Children.Count(); ++i) Children.Get(i)->SetOwnerId2(id);
}

void CRuleFolder::SetGroupId2(const AnsiString& id) {
    SetGroupId(id);
    for (int i = 0; i < Children.Count(); ++i) Children.Get(i)->SetGroupId2(id);
}

bool CRuleFolder::GetAccMode(int masks[3]) {
    int table[3] = {0, 0, 0};
    CDbHandle* handle = GetDbHandle();
    const bool tableRead = handle && handle->GetAccMode(GetTableName(0), table);
    int own[3] = {0, 0, 0};
    const CRuleFolder* ruling = ModeFolder(this);
    const bool ownRead = ruling && ReadAccMasks(ruling->AccMode, own);
    if (!ownRead && !tableRead) return false;
    for (int i = 0; i < 3; ++i) {
        if (ownRead && tableRead)
            masks[i] = (own[i] & AccFolderBits) | (table[i] & ~AccFolderBits);
        else
            masks[i] = ownRead ? own[i] : table[i];
    }
    return true;
}

void CRuleFolder::SetAccMode(const int masks[3]) { AccMode = AccMasksText(masks); }

bool CRuleFolder::GetAccModeEx(AnsiString& groups) {
    AnsiString tableGroups;
    if (CDbHandle* handle = GetDbHandle()) {
        AnsiString text;
        if (handle->GetAccMode(GetTableName(0), text))
            tableGroups = AccModeGroups(text);
        else
            tableGroups = text;  // a text that holds no masks is a group list as a whole
    }
    const CRuleFolder* ruling = ModeFolder(this);
    groups = ruling ? AccModeGroups(ruling->AccMode) : AnsiString();
    if (groups.IsEmpty()) return false;
    if (!tableGroups.IsEmpty()) groups = MergeAccGroups(groups, tableGroups);
    return true;
}

void CRuleFolder::SetAccModeEx(const AnsiString& groups) {
    int masks[3];
    if (!ReadAccMasks(AccMode, masks)) return;
    AccMode = AccMasksText(masks) + ":" + groups + ":";
}

void CRuleFolder::SetDbhAccInfo() {
    CDbHandle* handle = GetDbHandle();
    if (!handle) return;
    const AnsiString table = GetTableName(0);
    handle->SetAcTableId(table, AcTableId);
    handle->SetUserId(table, OwnerId, GroupId);
    int masks[3];
    if (ReadAccMasks(AccMode, masks))
        handle->SetAccMode(table, AccMode);  // unchanged, with its group list
    else
        handle->SetAccMode(table, DefaultAccMasks);
}

void CRuleFolder::AssignAccInfo(const CRuleFolder* other) {
    if (!other) return;
    AcTableId = other->AcTableId;
    OwnerId = other->OwnerId;
    GroupId = other->GroupId;
    AccMode = other->AccMode;
}

AnsiString CRuleFolder::GetCsvDir() {
    CRuleFolder* owner = CsvOwner(this);
    return owner ? owner->CsvDir : AnsiString();
}

void CRuleFolder::SetCsvDir(const AnsiString& dir) {
    if (CRuleFolder* owner = CsvOwner(this)) owner->CsvDir = dir;
}

int CRuleFolder::GetCsvFilter() {
    CRuleFolder* owner = CsvOwner(this);
    return owner ? owner->CsvFilter : 0;
}

void CRuleFolder::SetCsvFilter(int filter) {
    if (CRuleFolder* owner = CsvOwner(this)) owner->CsvFilter = filter;
}

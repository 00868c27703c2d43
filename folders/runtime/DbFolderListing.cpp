// Run-time node: starting a listing of the node's records (or of several nodes shown together) through its
// definition, and the listing and writing operations the node passes to its definition.
#include "folders/runtime/DbFolder.h"

// The condition comes from the listed folders, not from this node, unless it is in the list
// itself. The result is empty without a definition or a column list.
AnsiString CDbFolder::ListStart(CDbFolderList* folders) {
    if (!RuleFolder) return AnsiString();
    RuleFolder->SetDbFolName(Name);
    AnsiString cond, cols;
    if (!MkCondList_a(GetCapInfoList(), folders, cond, cols)) return AnsiString();
    return StartListing(cond, cols);
}

AnsiString CDbFolder::ListStart2(const AnsiString& cond) {
    if (!RuleFolder) return AnsiString();
    RuleFolder->SetDbFolName(Name);
    AnsiString ignored, cols;
    // Called with no folders, this only builds the column text; the condition it returns is empty
    // and the caller's cond is used instead.
    if (!MkCondList_a(GetCapInfoList(), nullptr, ignored, cols)) return AnsiString();
    return StartListing(cond, cols);
}

// Both callers have checked RuleFolder, which is used here without a test. cond is taken by value
// because the relation may be added to it.
AnsiString CDbFolder::StartListing(AnsiString cond, const AnsiString& cols) {
    TStringList conds;
    if (RuleFolder->IsCsvBound()) {
        // The import's records are filtered in memory: no join, so no relation condition.
        if (!cond.IsEmpty()) conds.Add(cond);
        return RuleFolder->ListStart_f(&conds, GetCapInfoList());
    }
    const AnsiString relation = RuleFolder->GetRelation_c(cond, cols);
    // The parentheses matter because cond can hold an OR at its top level: "(P) OR Q" with the
    // relation R must become "((P) OR Q) AND R", or R would bind to Q alone.
    if (!relation.IsEmpty()) cond = cond.IsEmpty() ? relation : "(" + cond + ") AND " + relation;
    // With neither a condition nor a relation, the list stays empty rather than holding an empty
    // entry.
    if (!cond.IsEmpty()) conds.Add(cond);
    return RuleFolder->ListStart(&conds, cols);
}

bool CDbFolder::ListNext(TStringList* row) { return RuleFolder && RuleFolder->ListNext(row); }

// A node without a definition answers -1, as the other NB calls here do.
int CDbFolder::ListNextNB(TStringList* row) { return RuleFolder ? RuleFolder->ListNextNB(row) : -1; }

int CDbFolder::ListNextPackedNB(TStringList*& row) { return RuleFolder ? RuleFolder->ListNextPackedNB(row) : -1; }

bool CDbFolder::ListsValues() const { return RuleFolder && !RuleFolder->IsCsvBound(); }

int CDbFolder::ListNextValuesNB(std::vector<const COxrValue*>& row) {
    return RuleFolder ? RuleFolder->ListNextValuesNB(row) : -1;
}

void CDbFolder::ListReadBeside() {
    if (RuleFolder) RuleFolder->ListReadBeside();
}

void CDbFolder::ListEnd() {
    if (RuleFolder) RuleFolder->ListEnd();
}

void CDbFolder::ListTerminate() {
    if (RuleFolder) RuleFolder->ListTerminate();
}

void CDbFolder::SetListViewRecids(CRecidRegistry* recids) {
    if (RuleFolder) RuleFolder->SetListViewRecids(recids);
}

bool CDbFolder::UpdateData(CCapInfoList* caps, TStringList* row) {
    return RuleFolder && RuleFolder->UpdateData(caps, row);
}

bool CDbFolder::InsertData(CCapInfoList* caps, TStringList* values) {
    return RuleFolder && RuleFolder->InsertData(caps, values);
}

// The count is zeroed before the checks, so a call refused for want of caps or a definition still
// reports 0 deleted.
bool CDbFolder::DeleteRec(CCapInfoList* caps, TList* indexes, CStringsList* rows, int* deleted) {
    if (deleted) *deleted = 0;
    return caps && RuleFolder && RuleFolder->DeleteRec(caps, indexes, rows, deleted);
}

// Without a definition there is nothing to open, so beginning and ending a write succeed, whereas
// the data operations above return false.
bool CDbFolder::BeginWrite() { return !RuleFolder || RuleFolder->BeginWrite(); }

bool CDbFolder::EndWrite() { return !RuleFolder || RuleFolder->EndWrite(); }

TPopupMenu* CDbFolder::GetPopupMenu() { return RuleFolder ? RuleFolder->GetPopupMenu(this) : nullptr; }

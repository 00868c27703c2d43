// The database handle's listings and enumerations, with the user model's fetch filter installed on the
// named tables before each.
#include "query/handle/DbHandle.h"

#include "query/handle/DbUserModel.h"
#include "rtl/ErrorReport.h"

// Runs listings and enumerations on files_ as sequences of start, next and end calls. ListStart or
// EnumStart sets up the search and then calls this method, the next calls hand on what files_
// delivers, and ListEnd or EnumEnd closes the run. Whether a user is logged in is tested here,
// once per installation, and the lambda holds the bare model pointer, so the model must outlive
// the filter. Without a valid user an empty function replaces a filter left by an earlier call.
void CDbHandle::InstallFetchFilter() {
    CDbUserModel* model = GetDbUserModel();
    if (model && model->GetValid())
        files_->SetOnFetch([model](CRecSelect* query, int kind) { return model->RecSelFetch(query, kind); });
    else
        files_->SetOnFetch(TOnFetchFunc());
}

// Each condition gets its own brackets, so an OR or AND inside one cannot regroup with its
// neighbours: "a=1" and "b=2" become "(a=1) OR (b=2)". A null or empty list gives an empty
// condition text.
AnsiString CDbHandle::ListStart(TStringList* conds, const AnsiString& cols) {
    AnsiString joined;
    for (int i = 0; conds && i < conds->Count(); ++i) joined += (i ? " OR (" : "(") + (*conds)[i] + ")";
    PrintLog("ListStart(): conds=%s", joined.c_str());
    PrintLog("             cols=%s", cols.c_str());
    ListStart(joined, cols);
    return joined;
}

// The filter goes in after Select but before the caller can fetch, so it is in place for the first
// row.
void CDbHandle::ListStart(const AnsiString& cond, const AnsiString& cols) {
    files_->Select(cols, "", cond);
    InstallFetchFilter();
}

bool CDbHandle::ListNext(TStringList* row) { return files_->Fetch(row); }
int CDbHandle::ListNextNB(TStringList* row) { return files_->FetchNB(row); }
int CDbHandle::ListNextPackedNB(TStringList*& row) { return files_->FetchPackedNB(row); }
int CDbHandle::ListNextValuesNB(std::vector<const COxrValue*>& row) { return files_->FetchValuesNB(row); }
void CDbHandle::ListReadBeside() { files_->FetchReadBeside(); }
void CDbHandle::ListEnd() { files_->QuitFetch(); }
void CDbHandle::ListTerminate() { files_->FetchPause(); }

void CDbHandle::GetEnumList(const AnsiString& cond, const AnsiString& col, int len, TStringList* out,
                            int (*callback)(int)) {
    files_->GetEnumList(cond, MainTableRef(col), len, out, callback);
}

void CDbHandle::EnumStart(const AnsiString& cond, const AnsiString& col, int len) {
    files_->EnumStart(cond, MainTableRef(col), len);
    InstallFetchFilter();
}

bool CDbHandle::EnumNext(TStringList* out) { return files_->EnumNext(out); }
int CDbHandle::EnumNextNB(TStringList* out) { return files_->EnumNextNB(out); }
void CDbHandle::EnumEnd() { files_->EnumEnd(); }

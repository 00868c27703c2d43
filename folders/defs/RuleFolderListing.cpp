// Rule folder: listing records through the folder's data handle (the listing handle, the listed-row count
// and the row limit), the computed columns a listing needs, and the CSV binding, through which a folder
// lists the records of a running import instead of its table.
#include "folders/columns/CapInfo.h"
#include "folders/defs/CsvListSource.h"
#include "folders/defs/QvStrMacro_b.h"
#include "folders/defs/RuleFolder.h"
#include "query/conditions/Lexer.h"
#include "query/conditions/Parser.h"
#include "query/select/RecFileList.h"

namespace {

// "(c1) OR (c2) ..." of the condition list; empty for none.
AnsiString JoinOr(TStringList* conds) {
    AnsiString joined;
    // Two conditions "A = 1" and "B = 2" become "(A = 1) OR (B = 2)"; the parentheses keep an AND
    // or OR inside one condition from binding to its neighbours. A null list gives an empty
    // string.
    for (int i = 0; conds && i < conds->Count(); ++i) joined += (i ? " OR (" : "(") + conds->Strings(i) + ")";
    return joined;
}

}  // namespace

void CRuleFolder::PrepareTableSet(CDbHandle* handle) {
    CRecFileList* files = handle ? handle->GetRecFileList() : nullptr;
    if (!files) return;
    files->SetFolName(DbFolName);
    files->SetTabName(GetTableName(0));
    files->SetNendoMD(SearchNendoMD());
    // The hook captures this folder by pointer, so the folder has to outlive every call the file
    // set makes to it.
    files->OnPostTableInfo = [this](CRecFileList* set) { return PostTableInfo(set); };
}

// Run for its side effect: the scanner works on this folder and handle in ScanOnly mode, and the
// expression text it returns is dropped.
void CRuleFolder::RegisterCondFreeCols(const AnsiString& cond, CDbHandle* handle) {
    if (cond.IsEmpty()) return;
    TQvStrMacro_b scanner(this, handle);
    scanner.ScanOnly = true;
    int used = 0;
    AnsiString ignored;
    scanner.GetMacroExpr(cond, used, ignored);
}

AnsiString CRuleFolder::ListStart(TStringList* conds, const AnsiString& cols) {
    // An open listing is left untouched; ListEnd has to release the handle before another can
    // start.
    if (ListHandle) return AnsiString();
    CDbHandle* handle = GetDbHandle();
    if (!handle) return AnsiString();
    ListHandle = handle;
    CheckTable(conds, cols);
    PrepareTableSet(handle);
    ListCount = 0;
    const AnsiString joined = handle->ListStart(conds, cols);

    // Computed columns of the column list: a name followed by "(" is a function call.
    CLexer lexer(cols.c_str());
    // One token of lookahead separates a column from a call. Back undoes the lookahead, so the
    // loop's own Next reads that token again and a name standing directly after another is not
    // skipped.
    for (lexer.Next(); lexer.Kind() != TK_END; lexer.Next()) {
        if (lexer.Kind() != TK_NAME || CCapInfo::TableName(lexer.Text()) != CCapInfo::ExtTable) continue;
        const AnsiString name = lexer.Text();
        lexer.Next();
        const bool call = lexer.Kind() == '(';
        lexer.Back();
        if (call) continue;
        if (const CCapInfo* column = SearchCapInfo(name)) SetFreeCol(column);
    }
    // Computed columns the conditions use, with the columns their formulas use in turn.
    for (int i = 0; conds && i < conds->Count(); ++i) RegisterCondFreeCols(conds->Strings(i), handle);
    return joined;
}

bool CRuleFolder::ListNext(TStringList* row) {
    if (!ListHandle) return false;
    // A negative MaxSearch means no limit. With MaxSearch 3, the fourth call stops here without
    // asking the handle, because ListCount is already 3.
    if (MaxSearch >= 0 && ListCount >= MaxSearch) return false;
    if (!ListHandle->ListNext(row)) return false;
    ++ListCount;
    return true;
}

int CRuleFolder::ListNextNB(TStringList* row) { return ListNextNB_a(row, false); }

// Only result 1 delivers a row and raises ListCount; other results pass through uncounted.
// ignoreLimit lifts the MaxSearch test for a handle listing, but the rows read that way still
// count.
int CRuleFolder::ListNextNB_a(TStringList* row, bool ignoreLimit) {
    if (IsCsvBound()) return ListNextNB_f(row, false);
    if (!ListHandle) return -1;
    if (!ignoreLimit && MaxSearch >= 0 && ListCount >= MaxSearch) return -1;
    const int got = ListHandle->ListNextNB(row);
    if (got != 1) return got;
    ++ListCount;
    return 1;
}

// Shared frame of the packed and the values form: the limit is tested before next touches the
// handle, and a row is counted only when next returns 1.
template <class Next>
int CRuleFolder::ListNextByHandle(Next next) {
    if (!ListHandle) return -1;
    if (MaxSearch >= 0 && ListCount >= MaxSearch) return -1;
    const int got = next(*ListHandle);
    if (got != 1) return got;
    ++ListCount;
    return 1;
}

int CRuleFolder::ListNextPackedNB(TStringList*& row) {
    if (IsCsvBound()) {
        TStringList cells;
        const int got = ListNextNB_f(&cells, false);
        // The caller's pointer is replaced only for result 1; after any other result it keeps its
        // old value.
        if (got == 1) row = TStringList::NewPackedRow(cells);
        return got;
    }
    return ListNextByHandle([&row](CDbHandle& handle) { return handle.ListNextPackedNB(row); });
}

int CRuleFolder::ListNextValuesNB(std::vector<const COxrValue*>& row) {
    // A CSV run is read through the text forms only, so a bound folder answers as if no listing
    // were open.
    if (IsCsvBound()) return -1;
    return ListNextByHandle([&row](CDbHandle& handle) { return handle.ListNextValuesNB(row); });
}

void CRuleFolder::ListReadBeside() {
    if (!IsCsvBound() && ListHandle) ListHandle->ListReadBeside();
}

// Takes at most one record from the reader per call. A record that fails the condition gives 0,
// not -1, so the caller must go on calling after a 0.
int CRuleFolder::ListNextNB_f(TStringList* row, bool) {
    if (!CsvReader) return -1;
    const int got = CsvReader->ListNext();
    if (got != 1) return got;
    TStringList* current = CsvReader->CurrentRow();
    if (!current || !EvalNode(CsvReader->CondTree(), CsvReader->Caps(), current, nullptr, nullptr)) return 0;
    *row = *current;
    ++ListCount;
    return 1;
}

void CRuleFolder::ListEnd() {
    if (IsCsvBound() || !ListHandle) return;
    ListHandle->ListEnd();
    // Only this reset lets the next ListStart begin; ListTerminate leaves ListHandle set, so
    // ListEnd is still needed after it.
    ListHandle = nullptr;
}

void CRuleFolder::ListEnd_f() {}

void CRuleFolder::ListTerminate() {
    if (ListHandle) ListHandle->ListTerminate();
}

// The conditions are parsed against the reader's own columns and the tree is left with the reader,
// where ListNextNB_f evaluates it for each record. An empty result can mean no conditions as well
// as a failed start.
AnsiString CRuleFolder::ListStart_f(TStringList* conds, CCapInfoList*) {
    if (!CsvReader || !CsvReader->ListStart()) return AnsiString();
    const AnsiString joined = JoinOr(conds);
    CsvReader->SetCondTree(ParseCond(joined, CsvReader->Caps(), nullptr));
    return joined;
}

void CRuleFolder::SetListViewRecids(CRecidRegistry* recids) { ListViewRecids = recids; }

void CRuleFolder::SetCsvDb(CCsvListSource* reader) {
    // The whole tree is unbound first, so at most one of its folders is bound to a reader at a
    // time. The folder keeps a plain pointer and does not free the reader when it is unbound.
    ClearCsvDbAll();
    CsvReader = reader;
    EditMask |= EditCsvRows;
}

void CRuleFolder::ClearCsvDb() {
    CsvReader = nullptr;
    EditMask &= ~EditCsvRows;
}

void CRuleFolder::ClearCsvDbHir() {
    ClearCsvDb();
    for (int i = Children.Count() - 1; i >= 0; --i) Children.Get(i)->ClearCsvDbHir();
}

void CRuleFolder::ClearCsvDbAll() {
    CRuleFolder* root = this;
    while (root->Parent) root = root->Parent;
    root->ClearCsvDbHir();
}

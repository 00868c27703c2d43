// CRecFileList: the current query, the current enumeration, updates and deletes by condition, computed
// columns.
#include <memory>
#include <set>
#include <string>

#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/table/OxrEnumCut.h"
#include "recfile/table/OxrLayout.h"
#include "script/QvStrMacro.h"

// Runs one current query and one current enumeration per CRecFileList, and changes records by
// condition. Select fills select_, and the Fetch methods read from it until the end, or QuitFetch,
// resets it; EnumStart does the same with enum_ for EnumNext and EnumNextNB. A null holder means
// nothing is running, and the reading methods then report the end. Update, Delete and DeleteCB
// work on a CRecSelect of their own, so the current one is left alone. HandContext gives a query's
// macro its names before the query is set, and sets nendoMD_ through a static call except for
// enumerations.
void CRecFileList::HandContext(CRecSelect* sel, bool enumeration) {
    TQvStrMacro* macro = sel->GetQvStrMacro();
    macro->SetFolName(folName_);
    macro->SetTabName(tabName_);
    if (!enumeration) TQvStrMacro::SetNendoMD(nendoMD_);
}

// Takes over sel: on failure it is deleted here, even when the caller passed it in, and null comes
// back. On success the caller owns the result. The context is handed over first so that the macro
// values are in place when Set runs.
CRecSelect* CRecFileList::MakeRecSelect(CRecSelect* sel, const AnsiString& cols, const AnsiString& tables,
                                        const AnsiString& cond) {
    if (!sel) sel = new CRecSelect(this);
    HandContext(sel, false);
    if (!sel->Set(cols, tables, cond)) {
        delete sel;
        return nullptr;
    }
    sel->SetFlagMultiFile(true);
    sel->SetFlagNoThread(false);
    return sel;
}

bool CRecFileList::Select(const AnsiString& cols, const AnsiString& tables, const AnsiString& cond) {
    select_.reset();
    // The new query is the current one while it is prepared, so that the preparation hook finds it.
    auto* query = new CRecSelect(this);
    select_.reset(query);
    if (!MakeRecSelect(query, cols, tables, cond)) {
        // Gives up the pointer without deleting it; a reset here would delete the query a second
        // time.
        select_.release();  // deleted by MakeRecSelect
        return false;
    }
    return true;
}

// The row is emptied before each read, so values do not pile up over calls. The first failed read
// drops the query, and later calls return false without touching the row.
bool CRecFileList::Fetch(TStringList* row) {
    if (!select_) return false;
    row->Clear();
    if (select_->Fetch(row)) return true;
    select_.reset();
    return false;
}

// Only a negative result ends the query. Zero and above go to the caller as they are, and the
// query stays open for the next call.
int CRecFileList::FetchNB(TStringList* row) {
    if (!select_) return -1;
    row->Clear();
    const int r = select_->FetchNB(row);
    if (r < 0) select_.reset();
    return r;
}

int CRecFileList::FetchPackedNB(TStringList*& row) {
    if (!select_) return -1;
    const int r = select_->FetchPackedNB(row);
    if (r < 0) select_.reset();
    return r;
}

int CRecFileList::FetchValuesNB(std::vector<const COxrValue*>& row) {
    if (!select_) return -1;
    const int r = select_->FetchValuesNB(row);
    if (r < 0) select_.reset();
    return r;
}

void CRecFileList::FetchPause() {
    if (select_) select_->FetchPause();
}

void CRecFileList::FetchReadBeside() {
    if (select_) select_->SetFlagReadBeside(true);
}

void CRecFileList::QuitFetch() { select_.reset(); }

bool CRecFileList::Update(const AnsiString& cols, const AnsiString& table, TStringList* values, const AnsiString& cond) {
    CRecSelect query(this);
    return query.Update(cols, table, values, cond);
}

// Returns what the query reports; for a delete that goes id by id and can be stopped between
// records, see DeleteCB.
int CRecFileList::Delete(const AnsiString& table, const AnsiString& cond) {
    CRecSelect query(this);
    return query.Delete(table, cond);
}

// Returns -1 when the table does not open, 0 when the condition cannot be set, else the number of
// records deleted.
int CRecFileList::DeleteCB(const AnsiString& table, const AnsiString& cond) {
    std::unique_ptr<COxRecord> rec(Open(table));
    if (!rec) return -1;
    CRecSelect query(this);
    if (!query.Set(oxr::kRecIdColumn, table, cond)) return 0;
    query.SetFlagNoThread(true);
    // The ids first: deleting through another object while the query walks the index would disturb it.
    TStringList ids, row;
    std::set<std::string> seen;
    while (query.Fetch(&row)) {
        // A record may come back from the query more than once: fetched ids 7, 9, 7 leave 7, 9 in
        // ids, so each is deleted and counted once.
        if (row.Count() > 0 && seen.insert(row[0].str()).second) ids.Add(row[0]);
        row.Clear();
    }
    rec->SetFlagMultiFile(true);
    int count = 0;
    for (int i = 0; i < ids.Count(); ++i) {
        if (rec->DelRecById(ids[i])) ++count;
        // The hook is called after every id, also when that delete failed, with the count so far.
        // A negative answer stops the loop, and the count reached is still returned.
        if (OnDeleteProgress && OnDeleteProgress(count) < 0) break;
    }
    return count;
}

// Reaches only a query or enumeration that is already current, so it has to follow Select or
// EnumStart; with neither running it does nothing.
void CRecFileList::SetFreeCol(const AnsiString& name, int type, const AnsiString& expr) {
    if (select_) select_->FcSetExpression(name, type, expr);
    if (enum_) enum_->FcSetExpression(name, type, expr);
}

AnsiString CRecFileList::EnumPrefix(const AnsiString& value, int len) {
    return value.SubString(1, oxr::EnumCutLength(value.c_str(), value.Length(), len));
}

// Returns true on every path, so an empty out does not tell a table that failed to open from one
// without values. The callback is used only when there is no condition.
bool CRecFileList::GetEnumList(const AnsiString& cond, const AnsiString& col, int len, TStringList* out,
                               int (*callback)(int count)) {
    if (cond.IsEmpty()) {
        std::unique_ptr<COxRecord> rec(Open(CRecSelect::TableName(col)));
        if (rec) rec->EnumList2(*out, CRecSelect::ColumnName(col), len, callback);
        return true;
    }
    CRecSelect query(this);
    HandContext(&query, true);
    if (!query.SetEnum(col, len, AnsiString(), cond)) return true;
    if (len < 1) {
        out->SetSorted(true);
        query.GetEnum(col, out);
        return true;
    }
    TStringList scratch;
    scratch.SetSorted(true);
    query.GetEnum(col, &scratch);
    for (int i = 0; i < scratch.Count(); ++i) {
        // Different values can share a prefix: if "abcde" and "abcxy" are both cut to "abc", out
        // gets one entry. Entries already in out before the call count as present too.
        const AnsiString prefix = EnumPrefix(scratch[i], len);
        bool present = false;
        for (int k = 0; k < out->Count() && !present; ++k) present = (*out)[k] == prefix;
        if (present) continue;
        out->AddObject(prefix, oxr::CutMark(prefix.Length() < scratch[i].Length()));
    }
    return true;
}

// Clears all that the enumeration before left, the dictionary list included, before anything can
// fail. After a failure enum_ is null, so the next EnumNext returns false and EnumNextNB -1.
void CRecFileList::EnumStart(const AnsiString& cond, const AnsiString& col, int len) {
    enumCount_ = 0;
    enum_.reset();
    enumCond_ = cond;
    enumCol_ = col;
    enumDict_.reset();
    enumDictAt_ = 0;
    if (names_.Count() == 0) return;  // no table to enumerate
    // The new enumeration is the current one while it is prepared, so that the preparation hook finds it.
    enum_ = std::make_unique<CRecSelect>(this);
    HandContext(enum_.get(), true);
    if (!enum_->SetEnum(col, len, names_[0], cond)) {
        enum_.reset();
        return;
    }
    enumLen_ = len;
}

// True means the enumeration goes on, not that out has grown: a key that out already holds is
// passed over, yet the call returns true.
bool CRecFileList::EnumNext(TStringList* out) {
    if (!enum_) return false;
    AnsiString value;
    if (!enum_->FetchEnum(value)) {
        enum_.reset();
        return false;
    }
    ++enumCount_;
    const AnsiString key = enumLen_ < 1 ? value : EnumPrefix(value, enumLen_);
    if (enumOut_.Holds(*out, key)) return true;
    // A value exactly enumLen_ long is marked as well as a shortened one: with enumLen_ 3, "abc"
    // gets the mark though nothing was cut off.
    const bool mark = key.Length() < value.Length() || (enumLen_ >= 1 && enumLen_ == value.Length());
    out->AddObject(key, oxr::CutMark(mark));
    return true;
}

// Each false return leaves enum_ and enumDict_ as they were, so the caller can go on with the
// index walk.
bool CRecFileList::EnumFromDictionary() {
    // Every value of a stored text column of one plain table, nobody's rights in the way: the table's
    // string dictionary holds exactly the texts its records hold (a text goes with its last record), so
    // it is read instead of walking the column's index value by value.
    if (!enumCond_.IsEmpty() || onFetch_) return false;
    const CTableInfoList* tables = enum_->GetTableInfoList();
    if (!tables || tables->Count() != 1 || tables->ProtectedCount != 0 || !tables->Get(0)->AcTableId.IsEmpty())
        return false;
    const AnsiString table = CRecSelect::TableName(enumCol_);
    const AnsiString file = Table2File(table);
    if (file.IsEmpty() || file.str().find('\n') != std::string::npos || COxrValue::IsRemoteFile(file)) return false;
    std::unique_ptr<COxRecord> rec(Open(table));
    const COxrColInfoList* columns = rec ? rec->GetColInfoList() : nullptr;
    const COxrColInfo* column = columns ? columns->Get(CRecSelect::ColumnName(enumCol_)) : nullptr;
    AnsiString accessTable;
    if (!column || !OxrIsTextType(column->Type) || (rec->GetAcTableId(accessTable) && !accessTable.IsEmpty()))
        return false;
    auto list = std::make_unique<TStringList>();
    if (!rec->EnumList2(*list, CRecSelect::ColumnName(enumCol_), enumLen_, nullptr)) return false;
    enumDict_ = std::move(list);
    return true;
}

int CRecFileList::EnumNextNB(TStringList* out) {
    if (!enum_) return -1;
    if (enumDictAt_ == 0 && !enumDict_ && EnumFromDictionary()) enumDictAt_ = 1;
    if (enumDict_) {
        // One new value per call, as the walk of the index gives them.
        while (enumDictAt_ <= enumDict_->Count()) {
            // enumDictAt_ is one ahead of the list index, since 0 stands for no dictionary in use.
            // With two texts, 1 and 2 read indexes 0 and 1, and 3 ends the loop.
            const int i = enumDictAt_++ - 1;
            const AnsiString& text = (*enumDict_)[i];
            if (enumOut_.Holds(*out, text)) continue;
            out->AddObject(text, enumDict_->Objects(i));
            return 1;
        }
        // Dropping enum_ along with the list makes every further call return -1 until the next
        // EnumStart.
        enum_.reset();
        enumDict_.reset();
        return -1;
    }
    const int r = enum_->FetchEnumNB(out);
    if (r < 0) {
        enum_.reset();
        return -1;
    }
    return r;
}

void CRecFileList::EnumEnd() {
    enum_.reset();
    enumDict_.reset();
}

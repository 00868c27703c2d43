// The database handle: registrations with their two name lists, cloning, the stream part, columns and the
// table operations passed to the named tables.
#include "query/handle/DbHandle.h"

#include "query/containers/ListFunc.h"
#include "query/select/RecSelect.h"
#include "query/util/StreamUtil.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"

namespace {

// The pseudo tables of a query: computed columns and summary columns, which no record file holds.
const char kExtTable[] = "__拡張項目__";
// GetColType answers "string" for either pseudo table before it asks files_, and it does so only
// for a byte-for-byte equal table name.
const char kSumTable[] = "__集計表__";

}  // namespace

CDbHandle::CDbHandle() : files_(std::make_unique<CRecFileList>()) {}

CDbHandle::~CDbHandle() = default;

// Replays each registration through AddFile, in index order so that entry 0, the main table, comes
// first. A pair the new named tables refuse is left out without notice. The copy's write bracket
// starts free, even while this handle's is held.
CDbHandle* CDbHandle::Clone() {
    auto* copy = new CDbHandle;
    for (int i = 0; i < tableNames_.Count(); ++i) copy->AddFile(fileNames_[i], tableNames_[i]);
    copy->files_->SetTable2FileFunc(files_->GetTable2FileFunc());
    return copy;
}

// The named tables are asked before either list grows, and the two adds follow together; this
// keeps entry i of both lists one registration. The duplicate check compares bytes, so names
// differing only in case count as different here.
bool CDbHandle::AddFile(const AnsiString& file, const AnsiString& table) {
    if (StrListIndexOf(&tableNames_, table, false) >= 0) return false;
    if (!files_->AddRecFile(file, table)) return false;
    fileNames_.Add(file);
    tableNames_.Add(table);
    return true;
}

// Requires a valid index. The named tables go first because the name is still read from
// tableNames_[i]. Later entries move down by one: removing entry 0 makes the former entry 1 the
// main table.
void CDbHandle::Unregister(int i) {
    files_->DeleteTable(tableNames_[i]);
    fileNames_.Delete(i);
    tableNames_.Delete(i);
}

bool CDbHandle::DeleteTable(const AnsiString& table) {
    int i = StrListIndexOf(&tableNames_, table, false);
    if (i < 0) return false;
    Unregister(i);
    return true;
}

bool CDbHandle::DeleteTableFile(const AnsiString& table) {
    // The file is deleted while the table is still registered. The registration then goes even if
    // that deletion failed, and only the file's result is returned.
    bool deleted = files_->DeleteTableFile(table);
    DeleteTable(table);
    return deleted;
}

bool CDbHandle::DeleteFile(const AnsiString& file) {
    // When several registrations share the file text, the unsorted search finds the last one, so
    // one call removes just that one.
    int i = StrListIndexOf(&fileNames_, file, false);
    if (i < 0) return false;
    Unregister(i);
    return true;
}

bool CDbHandle::TableExist() {
    if (tableNames_.Count() == 0) return false;
    for (int i = tableNames_.Count() - 1; i >= 0; --i)
        if (!files_->TableExists(tableNames_[i])) return false;
    return true;
}

bool CDbHandle::CanEditCol(const AnsiString& reference) {
    return tableNames_.Count() > 0 && CRecSelect::ColumnName(reference) != oxr::kRecIdColumn;
}

// Still returns an empty name when nothing is registered, so callers must allow for that, as
// GetColType does.
AnsiString CDbHandle::TableOrMain(const AnsiString& table) const {
    if (!table.IsEmpty() || tableNames_.Count() == 0) return table;
    return tableNames_[0];
}

// With main table "A", "x" becomes "A.x", while "B.x" passes unchanged. Without a registration the
// bare reference goes on as it is.
AnsiString CDbHandle::MainTableRef(const AnsiString& reference) const {
    if (!CRecSelect::TableName(reference).IsEmpty() || tableNames_.Count() == 0) return reference;
    return tableNames_[0] + "." + reference;
}

int CDbHandle::GetCols(TStringList* names, TStringList* types) {
    files_->GetColList(names, types);
    return names->Count();
}

void CDbHandle::GetCols2(const AnsiString& table, TStringList* names, TStringList* types) {
    if (files_->TableExists(table)) files_->GetColList2(table, names, types);
}

void CDbHandle::GetCols3(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos) {
    if (files_->TableExists(table)) files_->GetColList3(table, names, types, infos);
}

void CDbHandle::GetCols4(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos,
                         TStringList* pairs) {
    if (files_->TableExists(table)) files_->GetColList4(table, names, types, infos, pairs);
}

AnsiString CDbHandle::GetColType(const AnsiString& reference) {
    AnsiString table = CRecSelect::TableName(reference);
    if (table == kExtTable || table == kSumTable) return "string";
    table = TableOrMain(table);
    if (table.IsEmpty()) return "string";
    TStringList names, types;
    files_->GetColList2(table, &names, &types);
    int i = StrListIndexOf(&names, CRecSelect::ColumnName(reference), false);
    // The index found in names is used in types, so it is checked against that list's own count
    // too.
    return i >= 0 && i < types.Count() ? types[i] : AnsiString("string");
}

int CDbHandle::SetColInfos(const AnsiString& table, TStringList* names, TStringList* infos) {
    return files_->SetColInfos(table, names, infos);
}

int CDbHandle::SetPairInfos(const AnsiString& table, TStringList* names, TStringList* pairs) {
    return files_->SetPairInfos(table, names, pairs);
}

int CDbHandle::CheckColIndex(const AnsiString& table, int (*callback)(void*, int), void* context) {
    return files_->CheckColIndex(table, callback, context);
}

bool CDbHandle::AddColumn(const AnsiString& table, const AnsiString& column, const AnsiString& typeName, int width) {
    return files_->AddColumn(table.c_str(), column.c_str(), typeName.c_str(), width) >= 0;
}

void CDbHandle::SetFreeCol(const AnsiString& reference, int descriptorType, const AnsiString& formula) {
    // Descriptor types: 0 string, 1 int, 2 real, 3 keyword.
    OxrValueType type = descriptorType == 1 ? OxrTypeInt
                        : descriptorType == 2 ? OxrTypeReal
                        : descriptorType == 3 ? OxrTypeKeyword
                                              : OxrTypeString;
    files_->SetFreeCol(CRecSelect::ColumnName(reference), type, formula);
}

bool CDbHandle::GetHighest(const AnsiString& reference, AnsiString& out) {
    return files_->GetHighest(MainTableRef(reference), out);
}

bool CDbHandle::GetLeast(const AnsiString& reference, AnsiString& out) {
    return files_->GetLeast(MainTableRef(reference), out);
}

void CDbHandle::SetTable2FileFunc(const TTable2FileFunc& resolver) { files_->SetTable2FileFunc(resolver); }
bool CDbHandle::TableExists(const AnsiString& table) { return files_->TableExists(table); }
bool CDbHandle::CreateTable(const AnsiString& table) { return files_->CreateTable(table); }

// Keeps the CRecFileList object itself, so a pointer from GetRecFileList stays valid, unlike after
// ReadStream.
void CDbHandle::ClearTable() {
    fileNames_.Clear();
    tableNames_.Clear();
    files_->ClearTable();
}

bool CDbHandle::BeginWrite() {
    bool expected = false;
    // Test and set are one atomic step: of several threads calling at once, one gets true and the
    // others get false without waiting.
    return writeHeld_.compare_exchange_strong(expected, true);
}

// Call only after BeginWrite returned true; the flag is cleared whoever holds it.
bool CDbHandle::EndWrite() {
    writeHeld_ = false;
    return true;
}

bool CDbHandle::WriteStream(TStream* stream) {
    CStreamUtil writer(stream);
    TStringList empty;
    bool first = writer.Write(&empty);
    // Written even when the first write failed. ReadStream reads exactly two lists, so the number
    // here must match.
    bool second = writer.Write(&empty);
    return first && second;
}

bool CDbHandle::ReadStream(TStream* stream) {
    // The reset comes before any reading, so the handle is empty even when false is returned.
    // Pointers taken earlier from GetRecFileList dangle from here on.
    files_ = std::make_unique<CRecFileList>();
    fileNames_.Clear();
    tableNames_.Clear();
    CStreamUtil reader(stream);
    // Whatever the two lists hold is dropped; reading them only moves the stream past this part.
    TStringList discarded;
    bool first = reader.Read(&discarded);
    bool second = reader.Read(&discarded);
    return first && second;
}

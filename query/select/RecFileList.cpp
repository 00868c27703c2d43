// CRecFileList: the registry of table names and record files, the resolver, and opening tables by name.
#include "query/select/RecFileList.h"

#include "query/remote/OxRecordNew.h"
#include "query/select/RecSelect.h"
#include "recfile/table/OxRecord.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"

// Keeps table names with their file texts and opens table objects from them. Operations pass
// through Table2File, which asks the resolver for an unknown name and registers the answer, so
// later calls find it in the registry. COxRecord_New then picks the kind of object from the file
// text. The Pair objects hang on names_ as raw pointers, so an entry must be removed together with
// its Pair.
CRecFileList::CRecFileList() = default;

CRecFileList::~CRecFileList() {
    ClearTable();
    select_.reset();
    enum_.reset();
}

int CRecFileList::FindTable(const AnsiString& table) const {
    for (int i = names_.Count() - 1; i >= 0; --i)
        if (names_[i] == table) return i;
    return -1;
}

AnsiString CRecFileList::TableNameAt(int index) const {
    return index >= 0 && index < names_.Count() ? names_[index] : AnsiString();
}

bool CRecFileList::AddRecFile(const UnicodeString& file, const UnicodeString& table) {
    const AnsiString name = Utf16ToCp932(table);
    // Names are compared in code page 932, the form names_ stores, while the Pair keeps the UTF-16
    // texts.
    if (FindTable(name) >= 0) return false;
    names_.AddObject(name, new Pair{file, table});
    return true;
}

bool CRecFileList::AddRecFile(const AnsiString& file, const AnsiString& table) {
    return AddRecFile(Cp932ToUtf16(file), Cp932ToUtf16(table));
}

bool CRecFileList::DeleteTable(const AnsiString& table) {
    const int i = FindTable(table);
    if (i < 0) return false;
    delete static_cast<Pair*>(names_.Objects(i));
    names_.Delete(i);
    return true;
}

void CRecFileList::ClearTable() {
    for (int i = names_.Count() - 1; i >= 0; --i) delete static_cast<Pair*>(names_.Objects(i));
    names_.Clear();
}

AnsiString CRecFileList::Table2File(const AnsiString& table) {
    int i;
    if (table.IsEmpty()) {
        if (names_.Count() == 0) return AnsiString();
        i = 0;
    } else {
        i = FindTable(table);
        if (i < 0 && resolver_) {
            const AnsiString file = resolver_(table);
            if (!file.IsEmpty()) {
                AddRecFile(file, table);
                // Looked up again because AddRecFile returns no index; if the name is still not
                // found, the result is empty.
                i = FindTable(table);
            }
        }
        if (i < 0) return AnsiString();
    }
    return Utf16ToCp932(static_cast<Pair*>(names_.Objects(i))->file);
}

bool CRecFileList::TableExists(const AnsiString& table) {
    AnsiString file = Table2File(table);
    if (file.IsEmpty()) return false;
    // A file text may list several files separated by line breaks; only the first, the main file,
    // is tested. "a.rec\nb.rec" is cut at i = 6 to "a.rec".
    for (int i = 1; i <= file.Length(); ++i) {
        if (file[i] == '\r' || file[i] == '\n') {
            file = file.SubString(1, i - 1);
            break;
        }
    }
    if (!COxrValue::IsRemoteFile(file)) return FileExists(file);
    COxRecord* rec = COxRecord_New(file);
    if (!rec) return false;
    // A remote file can't be checked on the local disk, so a trial open stands in for the test.
    const bool open = rec->Open_a(false) >= 0;
    if (open) rec->Close();
    delete rec;
    return open;
}

COxRecord* CRecFileList::Open(const AnsiString& table) {
    const AnsiString file = Table2File(table);
    if (file.IsEmpty()) {
        PrintErr("テーブル名 %s が不正です。", table.c_str());
        return nullptr;
    }
    COxRecord* rec = COxRecord_New(file);
    if (rec) rec->SetTableName(table);
    // CreateOpen is skipped for a null object, and deleting null does nothing, so both failures
    // share this branch.
    if (!rec || !rec->CreateOpen()) {
        delete rec;
        PrintErr("テーブル %s がオープンできません。", table.c_str());
        return nullptr;
    }
    return rec;
}

bool CRecFileList::CreateTable(const AnsiString& table) {
    COxRecord* rec = Open(table);
    const bool ok = rec != nullptr;
    delete rec;
    return ok;
}

bool CRecFileList::DeleteTableFile(const AnsiString& table) {
    // The file text must be fetched before DeleteTable drops the registration, which happens even
    // if the file could not be deleted.
    const AnsiString file = Table2File(table);
    if (file.IsEmpty()) return false;
    COxRecord* rec = COxRecord_New(file);
    const bool ok = rec && rec->DeleteFile();
    delete rec;
    DeleteTable(table);
    return ok;
}

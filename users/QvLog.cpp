// The operation log: binding to the log table of a tree, preparing its columns, and writing rows.
#include "users/QvLog.h"

#include <cstdarg>

#include "folders/defs/RuleFolder.h"
#include "query/containers/ListFunc.h"
#include "query/handle/DbHandle.h"
#include "rtl/CFormat.h"
#include "rtl/List.h"
#include "rtl/Socket.h"
#include "users/QvUser.h"

namespace {

// The log table's columns, all strings, in their order; the first is filled by the table layer.
constexpr const char* kDateColumn = "日時";
// The first element is the pointer kDateColumn itself, which lets CheckDb recognise the date
// column by comparing pointers instead of text. The order of the other six must match the order in
// which Write adds its values.
constexpr const char* kLogColumns[] = {kDateColumn, "区分", "ホスト名", "ユーザ名", "表名", "操作", "本文"};
constexpr int kColumnWidth = 16;
// The column-info flags of 日時: the date and time of the moment, set when a row is created.
constexpr const char* kDateColInfo = "6";

constexpr const char* kLoginWord = "ログイン";
constexpr const char* kLogoutWord = "ログアウト";

}  // namespace

CQvLog::CQvLog(CQvUser* user) : User(user) {
    if (!User) return;
    // The callback captures this and the destructor clears it through User, so the user object
    // must outlive the log.
    User->OnLoginRefused = [this](const AnsiString& name) {
        if (name.IsEmpty())
            Print(CategoryLog, "", kLoginWord, "ログインを拒否。未登録のユーザ名。");
        else
            Print(CategoryLog, "", kLoginWord, "ログインを拒否。ユーザ名=%s。", name.c_str());
    };
}

CQvLog::~CQvLog() {
    if (User) User->OnLoginRefused = nullptr;
}

void CQvLog::SeTableName(const AnsiString& name) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    TableName = name;
}

void CQvLog::SetRuleFolder(CRuleFolder* folder) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    // The old handle and folder belong to the previous tree, so they are dropped before anything
    // can return; a null folder then simply leaves the log inactive.
    Handle.reset();
    LogFolder = nullptr;
    Root = nullptr;
    if (!folder) return;
    while (folder->Parent) folder = folder->Parent;
    Root = folder;
    // CheckLogTable, CheckDb and the first row's Write each lock Mutex again on this thread, which
    // is why the mutex has to be recursive.
    CheckLogTable();
}

void CQvLog::CheckLogTable() {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    LogFolder = nullptr;
    if (!Root || TableName.IsEmpty()) return;
    TList folders;
    Root->GetTableFolderList(&folders);
    // Searching from the end makes the last folder win when several carry the log table's name.
    for (int i = folders.Count() - 1; i >= 0; --i) {
        auto* folder = static_cast<CRuleFolder*>(folders.Items(i));
        if (folder->GetTableName(0) == TableName) {
            LogFolder = folder;
            break;
        }
    }
    CheckDb();
}

void CQvLog::CheckDb() {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    if (!LogFolder) return;
    CDbHandle* folderHandle = LogFolder->GetDbHandle();
    if (!folderHandle || LogFolder->GetTableName(0) != TableName) {
        LogFolder = nullptr;
        return;
    }
    // The log owns this clone, and reset frees the one from an earlier binding.
    Handle.reset(folderHandle->Clone());
    TStringList names;
    Handle->GetCols2(TableName, &names, nullptr);
    int added = 0;
    bool dateAdded = false;
    for (const char* column : kLogColumns) {
        // Columns already present are left as they are, so a partly prepared table gets just the
        // missing ones. If adding one fails, those added before it stay in the table and the next
        // run skips them.
        if (StrListIndexOf(&names, column, false) >= 0) continue;
        if (!Handle->AddColumn(TableName, column, "string", kColumnWidth)) {
            Handle.reset();
            Columns.Clear();
            Tables.Clear();
            Values.Clear();
            return;
        }
        ++added;
        if (column == kDateColumn) dateAdded = true;
    }
    // The rule is set only when this run created the column; an existing 日時 keeps its own column
    // info.
    if (dateAdded) {
        TStringList column, info;
        column.Add(kDateColumn);
        info.Add(kDateColInfo);
        Handle->SetColInfos(TableName, &column, &info);
    }
    HostName = SocketHostName();
    Tables.Clear();
    Tables.Add(TableName);
    Columns.Clear();
    for (const char* column : kLogColumns)
        if (column != kDateColumn) Columns.Add(column);
    // This comes last because Write needs the handle, host name, table and column lists filled in
    // above. A table that already had all seven columns gets no such row.
    if (added > 0) PrintLog("ログ記録表の使用開始。");
}

void CQvLog::ClearLogDbh() {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    Handle.reset();
}

bool CQvLog::IsActive() {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    return Handle != nullptr;
}

// Login and Logout call this before taking Mutex, so the user table is not searched under the
// log's lock. Name "root" with id "0" gives "root(0)".
AnsiString CQvLog::LoggedInUser(AnsiString& name) {
    name = AnsiString();
    if (!User || !User->GetValid()) return AnsiString();
    const AnsiString id = User->GetUserId();
    name = User->SearchUserName(id);
    return name + "(" + id + ")";
}

void CQvLog::Login() {
    AnsiString name;
    const AnsiString text = LoggedInUser(name);
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        UserText = text;
    }
    if (!text.IsEmpty()) Print(CategoryLog, "", kLoginWord, "ログイン。ユーザ名=%s。", name.c_str());
}

// Must run while the user object still counts the user as logged in; afterwards LoggedInUser
// answers empty and no logout row is written, though UserText is still emptied.
void CQvLog::Logout() {
    AnsiString name;
    const AnsiString text = LoggedInUser(name);
    if (!text.IsEmpty()) {
        {
            std::lock_guard<std::recursive_mutex> lock(Mutex);
            UserText = text;
        }
        Print(CategoryLog, "", kLogoutWord, "ログアウト。ユーザ名=%s。", name.c_str());
    }
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    UserText = AnsiString();
}

int CQvLog::Write(const char* category, const char* table, const char* operation, const AnsiString& sentence) {
    std::lock_guard<std::recursive_mutex> lock(Mutex);
    // During an insertion the same thread can pass the recursive lock, but it finds no handle and
    // leaves here before touching Values, which the outer call is still using. Other threads wait
    // at the lock instead.
    if (!Handle) return -1;
    Values.Clear();
    Values.Add(category);
    Values.Add(HostName);
    Values.Add(UserText);
    Values.Add(table);
    Values.Add(operation);
    Values.Add(sentence);
    // Out of the object while the row is inserted: a report of the insertion itself finds no handle.
    std::unique_ptr<CDbHandle> handle = std::move(Handle);
    const bool inserted = handle->GetRecFileList()->Insert(&Columns, &Tables, &Values);
    // The handle goes back even when the insertion failed, so one lost row does not deactivate the
    // log.
    Handle = std::move(handle);
    Values.Clear();
    return inserted ? sentence.Length() : -1;
}

int CQvLog::Print(const char* category, const char* table, const char* operation, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    // The sentence is formatted before Write takes the lock, so Mutex is held only for the row
    // itself.
    const AnsiString sentence = CVFormat(format, ap);
    va_end(ap);
    return Write(category, table, operation, sentence);
}

int CQvLog::PrintErr(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const AnsiString sentence = CVFormat(format, ap);
    va_end(ap);
    return Write(CategoryError, "", "", sentence);
}

int CQvLog::PrintLog(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const AnsiString sentence = CVFormat(format, ap);
    va_end(ap);
    return Write(CategoryLog, "", "", sentence);
}

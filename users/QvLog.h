// CQvLog: the writer of the operation log, one table of the user's own database to which every subsystem
// appends a row for each change, export, print, import, definition change, login, logout and error. The
// log is optional: it is active only while a table folder of the log table's name exists in the folder
// tree it is bound to. Its rows are written through the table layer like any other table's, without a
// rights check and without owner columns.
//
// The log table has seven string columns, in this order: 日時 (the date and time of writing,
// "yyyy/mm/dd hh:mm:ss", filled by the table layer's value rule), 区分 (category: "ログ", "エラー" or a
// caller's own word), ホスト名, ユーザ名 ("name(id)" of the logged-in user), 表名, 操作 (operation word)
// and 本文 (the sentence).
//
// Print may run on a worker thread (an error report); rows are written one at a time. A log call made
// while a row is being written (an error report of the insertion itself) writes nothing.
#pragma once
#include <memory>
#include <mutex>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CDbHandle;
class CQvUser;
class CRuleFolder;

class CQvLog {
public:
    // The categories of the rows the system writes.
    static constexpr const char* CategoryLog = "ログ";
    static constexpr const char* CategoryError = "エラー";

    // An inactive log that names its rows after the logins of user (not owned; may be null), and writes a
    // row for each login user refuses.
    explicit CQvLog(CQvUser* user);
    // Frees the table handle and stops watching the user's logins.
    ~CQvLog();
    CQvLog(const CQvLog&) = delete;
    CQvLog& operator=(const CQvLog&) = delete;

    // The name of the log table (settings Log/LogTable).
    void SeTableName(const AnsiString& name);
    AnsiString GetTableName() const { return TableName; }
    // Binds the log to the tree that holds folder (its root is found by climbing); null deactivates it.
    void SetRuleFolder(CRuleFolder* folder);
    // Finds the log table folder among the root's table folders (the last of that name) and prepares it.
    void CheckLogTable();
    // Prepares the log table: adds the missing columns (日時 with the date-and-time rule), reads the host
    // name and, when a column was added, writes the first row "ログ記録表の使用開始。". The log stays
    // inactive without a table folder, without a handle or when a column cannot be added.
    void CheckDb();
    // Frees the table handle: Print writes nothing until the log is bound again.
    void ClearLogDbh();
    // True while rows can be written.
    bool IsActive();

    // The login and logout rows of the logged-in user ("ログイン", "ログアウト"); nothing while nobody is
    // logged in. Logout empties the user text in every case.
    void Login();
    void Logout();

    // Writes one row: category, the host, the logged-in user, table, operation and the sentence formatted
    // printf-style. The sentence's length in bytes, or -1 when the log is inactive or the row could not be
    // inserted.
    int Print(const char* category, const char* table, const char* operation, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // Print with category "エラー", or "ログ", and empty table and operation.
    int PrintErr(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int PrintLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    // Writes the row of a formatted sentence.
    int Write(const char* category, const char* table, const char* operation, const AnsiString& sentence);
    // "name(id)" of the logged-in user and his name; empty while nobody is logged in.
    AnsiString LoggedInUser(AnsiString& name);

    CQvUser* User;            // not owned
    AnsiString TableName;     // the log table's name
    CRuleFolder* Root = nullptr;      // the root of the tree; not owned
    CRuleFolder* LogFolder = nullptr; // the log table folder; not owned, null while inactive
    std::recursive_mutex Mutex;       // guards Handle, UserText and the lists; held while a row is written
    std::unique_ptr<CDbHandle> Handle;  // a clone of the log folder's handle; null while inactive or writing
    AnsiString HostName;
    AnsiString UserText;      // "name(id)" of the logged-in user; empty without a login
    TStringList Columns;      // the six columns each row writes (all but 日時)
    TStringList Tables;       // the log table's name alone
    TStringList Values;       // the row being written; empty between rows
};

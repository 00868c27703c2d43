// What the main window asks of the users layer: the login, the logged-in user, the rights on folders and
// the operation log's login and logout rows. The users layer installs its functions here; until it does,
// the program runs without user management: the login answers 0, nobody is logged in, every right is
// granted and nothing is logged.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"

class CRuleFolder;

struct TUserHooks {
    // The command line's mode and credentials, before the login.
    std::function<void(bool commandMode, const AnsiString& user, const AnsiString& password)> SetCommandMode;
    // The root of the definitions (the user tables live beside its tables).
    std::function<void(CRuleFolder* root)> SetTopRule;
    // -1 refused or cancelled, 0 no user table (no user management), 1 logged in.
    std::function<int()> Login;
    std::function<void()> Logout;
    // A user is logged in.
    std::function<bool()> GetValid;
    // The logged-in user's name.
    std::function<AnsiString()> UserName;
    // The user's right on a folder definition for the right bits of mode (32 see, 64 change).
    std::function<bool(CRuleFolder* folder, int mode)> CheckAccess;
    // The operation log: the root its table lives beside, and the login and logout rows.
    std::function<void(CRuleFolder* root)> LogSetRuleFolder;
    std::function<void()> LogLogin;
    std::function<void()> LogLogout;
    // From the settings file: the names of the user and group tables, the operation log's table, and the
    // rights denied to everybody (bits of the access letters).
    std::function<void(const AnsiString& userTable, const AnsiString& groupTable)> SetAccTableName;
    std::function<void(const AnsiString& table)> LogSetTableName;
    std::function<void(int mask)> SetDenyAccess;
};

// The process-wide hooks; each empty function means the default described above.
TUserHooks& UserHooks();

// The calls the main window makes, each falling back to the default.
int QvUserLogin();
void QvUserLogout();
bool QvUserValid();
AnsiString QvUserName();
bool QvUserCheckAccess(CRuleFolder* folder, int mode);

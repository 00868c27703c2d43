// The main window's link to the users layer. The process's user object QvUser (who is logged in, the
// rights of every command) belongs to the main window, which installs it where the lower layers ask for
// rights: as the database handles' user model and as the folder definitions' access check.
//
// The login, the logout, the user's name and the operation log's rows come from the users layer's login
// and log, which install their functions in UserHooks; until they do, the program runs without user
// management: the login answers 0, nobody is logged in and nothing is logged.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"

class CQvUser;
class CRuleFolder;

// The process-wide user object; null outside the main window's life.
extern CQvUser* QvUser;
// Makes user (owned from now on; null for none) the process's user object, installs it as the database
// handles' user model and the definitions' access check, and frees the one before.
void SetQvUser(CQvUser* user);

struct TUserHooks {
    // The command line's mode and credentials, before the login.
    std::function<void(bool commandMode, const AnsiString& user, const AnsiString& password)> SetCommandMode;
    // The root of the definitions (the user tables live beside its tables).
    std::function<void(CRuleFolder* root)> SetTopRule;
    // -1 refused or cancelled, 0 no user table (no user management), 1 logged in.
    std::function<int()> Login;
    std::function<void()> Logout;
    // The logged-in user's name.
    std::function<AnsiString()> UserName;
    // The operation log: the root its table lives beside, and the login and logout rows.
    std::function<void(CRuleFolder* root)> LogSetRuleFolder;
    std::function<void()> LogLogin;
    std::function<void()> LogLogout;
    // From the settings file: the names of the user and group tables and the operation log's table.
    std::function<void(const AnsiString& userTable, const AnsiString& groupTable)> SetAccTableName;
    std::function<void(const AnsiString& table)> LogSetTableName;
};

// The process-wide hooks; each empty function means the default described above.
TUserHooks& UserHooks();

// The calls the main window makes: the hooks with their defaults, and the user object.
int QvUserLogin();
void QvUserLogout();
// A user is logged in.
bool QvUserValid();
AnsiString QvUserName();
// The user's right on a folder definition for the right bits of mode (32 see, 64 change).
bool QvUserCheckAccess(CRuleFolder* folder, int mode);

// The user object of the process and the users layer's hooks with their defaults.
#include "app/main/UserHooks.h"

#include "folders/defs/FolderHooks.h"
#include "query/handle/DbUserModel.h"
#include "users/QvUser.h"

CQvUser* QvUser = nullptr;

void SetQvUser(CQvUser* user) {
    SetDbUserModel(user);
    if (user) FolderHooks().CheckAccess = [](CRuleFolder* folder, int mode) { return QvUser->CheckAccess(folder, mode); };
    else FolderHooks().CheckAccess = nullptr;
    delete QvUser;
    QvUser = user;
}

TUserHooks& UserHooks() {
    static TUserHooks hooks;
    return hooks;
}

int QvUserLogin() { return UserHooks().Login ? UserHooks().Login() : 0; }
void QvUserLogout() {
    if (UserHooks().Logout) UserHooks().Logout();
}
bool QvUserValid() { return QvUser && QvUser->GetValid(); }
AnsiString QvUserName() { return UserHooks().UserName ? UserHooks().UserName() : AnsiString(); }
bool QvUserCheckAccess(CRuleFolder* folder, int mode) { return FolderCheckAccess(folder, mode); }

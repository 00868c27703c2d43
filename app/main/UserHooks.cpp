// The users layer's hooks with their defaults.
#include "app/main/UserHooks.h"

TUserHooks& UserHooks() {
    static TUserHooks hooks;
    return hooks;
}

int QvUserLogin() { return UserHooks().Login ? UserHooks().Login() : 0; }
void QvUserLogout() {
    if (UserHooks().Logout) UserHooks().Logout();
}
bool QvUserValid() { return UserHooks().GetValid && UserHooks().GetValid(); }
AnsiString QvUserName() { return UserHooks().UserName ? UserHooks().UserName() : AnsiString(); }
bool QvUserCheckAccess(CRuleFolder* folder, int mode) {
    return !UserHooks().CheckAccess || UserHooks().CheckAccess(folder, mode);
}

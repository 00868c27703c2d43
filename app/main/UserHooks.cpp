// The user object and operation log of the process, installed for the lower layers.
#include "app/main/UserHooks.h"

#include "folders/defs/FolderHooks.h"
#include "query/handle/DbUserModel.h"
#include "users/OperationLogHooks.h"
#include "users/QvLog.h"
#include "users/QvUser.h"

// Holds the process's user object and log, and replaces both together, hooks included.
CQvUser* QvUser = nullptr;
CQvLog* QvLog = nullptr;

void SetQvUser(CQvUser* user, CQvLog* log) {
    SetDbUserModel(user);
    // The lambda reads the global at each call instead of capturing user, so checks follow QvUser,
    // which changes only at the end of this function.
    if (user) FolderHooks().CheckAccess = [](CRuleFolder* folder, int mode) { return QvUser->CheckAccess(folder, mode); };
    else FolderHooks().CheckAccess = nullptr;
    InstallOperationLog(log);
    delete QvLog;
    delete QvUser;
    QvUser = user;
    QvLog = log;
}

bool QvUserValid() { return QvUser && QvUser->GetValid(); }
bool QvUserCheckAccess(CRuleFolder* folder, int mode) { return FolderCheckAccess(folder, mode); }

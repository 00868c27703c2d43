// The main window's link to the users layer: the process's user object QvUser (who is logged in, the
// rights of every command) and its operation log QvLog. The main window creates them, owns them and
// installs them where the lower layers ask: the user object as the database handles' user model and the
// folder definitions' access check, the log as the writer of every error report and of the definitions'
// log rows.
#pragma once

class CQvLog;
class CQvUser;
class CRuleFolder;

// The process-wide user object and operation log; null outside the main window's life.
extern CQvUser* QvUser;
extern CQvLog* QvLog;
// Makes user and log (owned from now on; null for none) the process's user object and operation log,
// installs them as said above and frees the ones before (the log first: it watches its user's logins).
void SetQvUser(CQvUser* user, CQvLog* log);

// A user is logged in.
bool QvUserValid();
// The user's right on a folder definition for the right bits of mode (32 see, 64 change); every right
// without a user object.
bool QvUserCheckAccess(CRuleFolder* folder, int mode);

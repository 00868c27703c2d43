// The login and logout: the password dialog or the command line's credentials, the check of a name and
// password against the user table, and renaming a user with his password.
#include "users/QvUser.h"

#include <memory>

#include "folders/defs/RuleFolder.h"
#include "query/handle/DbHandle.h"
#include "rtl/ErrorReport.h"
#include "script/QvStrMacro.h"
#include "users/AccessRights.h"
#include "users/LoginHooks.h"
#include "users/PasswordHash.h"
#include "users/UserTables.h"
#include "users/WipeSecret.h"

namespace {

// Attempts of the password dialog before the login fails.
constexpr int kLoginAttempts = 5;

// The one message of a refused login.
constexpr const char* LoginRefusedText = "ユーザ名またはパスワードが違います。";
constexpr const char* LoginRefusedCaption = "ログイン失敗";

// The cells of one user row as CheckUser reads them.
enum UserCell { CellId, CellName, CellGroup, CellPassword, CellCount };

}  // namespace

void CQvUser::SetCommandMode(bool on, const AnsiString& user, const AnsiString& password) {
    CommandMode = on;
    CmdUser = user;
    WipeSecret(CmdPassword);
    CmdPassword = password;
}

AnsiString CQvUser::Encrypt(const AnsiString&, const AnsiString& password) { return MakePasswordHash(password); }

int CQvUser::Login() {
    Valid = false;
    NotStarted = false;
    UserId = usertables::RootUserId;
    CheckAccTable();
    const bool complete = CheckDb();
    GpListClear(0);
    ColTable = AnsiString();
    ColNames.Clear();
    FetchChecksBufClear();
    SetDefaultAccMode();
    if (!UserTable || !GroupTable || !UserTable->GetDbHandle() || !GroupTable->GetDbHandle()) return 0;
    // Without root's row nobody could log in: the user management is not on (CheckDb said why).
    if (!complete && SearchUserName(usertables::RootUserId).IsEmpty()) {
        NotStarted = true;
        return 0;
    }
    bool ok = false;
    if (CommandMode) {
        ok = CheckUser(CmdUser, CmdPassword);
    } else {
        AnsiString name, password;
        for (int attempt = 0; attempt < kLoginAttempts && !ok; ++attempt) {
            if (!LoginPasswordDialog(name, password)) break;
            ok = CheckUser(name, password);
        }
        WipeSecret(password);
    }
    TQvStrMacro::SetUserName(ok ? SearchUserName(UserId) : AnsiString());
    return ok ? 1 : -1;
}

void CQvUser::Logout() {
    GpListClear(0);
    FetchChecksBufClear();
    Valid = false;
}

bool CQvUser::CheckUser(const AnsiString& name, const AnsiString& password) {
    using namespace usertables;
    if (!UserTable) return false;
    if (!UserTable->GetDbHandle()) {
        ForgetTableFolder(UserTable);
        return false;
    }
    // The table is read whole: the name typed at the login never becomes condition text, where "$(...)"
    // would run as a formula.
    TStringList found;
    const AnsiString cols = AnsiString(ColId) + "," + ColUserName + "," + ColGroupId + "," + ColPassword;
    ReadRows(UserTable, cols, AnsiString(), false, [&](TStringList& row) {
        if (row.Count() < CellCount || row[CellName] != name) return true;
        found = row;
        return false;
    });
    // An unknown name, a wrong password and a password never set get the same message after the same
    // work, so that a login tells nobody which users exist. The operation log keeps the difference.
    auto refuse = [&](const AnsiString& logged) {
        if (OnLoginRefused) OnLoginRefused(logged);
        if (!CommandMode) QvMessageBox(LoginRefusedText, LoginRefusedCaption, MB_OK);
        return false;
    };
    if (found.Count() < CellCount) {
        SpendPasswordCheck(password);
        return refuse(AnsiString());
    }
    const AnsiString stored = found[CellPassword];
    const TPasswordMatch match = MatchPassword(stored, name, password);
    if (match == TPasswordMatch::Refused) return refuse(name);
    // A hash of the earlier form is replaced now that the password is known; should that fail, the login
    // still holds and the next one tries again.
    if (match == TPasswordMatch::Legacy) StoreUserRow(found[CellId], AnsiString(), MakePasswordHash(password));
    Valid = true;
    UserId = found[CellId];
    GroupId = found[CellGroup];
    return true;
}

bool CQvUser::StoreUserRow(const AnsiString& userId, const AnsiString& newName, const AnsiString& hash) {
    using namespace usertables;
    CDbHandle* handle = UserTable ? UserTable->GetDbHandle() : nullptr;
    if (!handle || hash.IsEmpty()) return false;
    const AnsiString table = UserTable->GetTableName(0);
    TStringList values;
    AnsiString cols = table + "." + ColPassword;
    values.Add(hash);
    if (!newName.IsEmpty()) {
        cols += "," + table + "." + ColUserName;
        values.Add(newName);
    }
    // The user database's own write: no fetch filter, whoever is logged in.
    std::unique_ptr<CDbHandle> clone(handle->Clone());
    CRecFileList* files = clone->GetRecFileList();
    files->SetOnFetch([this](CRecSelect* select, int purpose) { return InsideFetch(select, purpose); });
    return files->Update(cols, table, &values, table + "." + ColId + " = " + userId);
}

bool CQvUser::RenameUser(const AnsiString& userId, const AnsiString& newName, const AnsiString& password) {
    using namespace usertables;
    if (newName.IsEmpty() || !SearchUserId(newName).IsEmpty()) return false;
    const AnsiString oldName = SearchUserName(userId);
    if (oldName.IsEmpty()) return false;
    AnsiString stored;
    const AnsiString cols = AnsiString(ColId) + "," + ColPassword;
    ReadRows(UserTable, cols, AnsiString(), false, [&](TStringList& row) {
        if (row.Count() < 2 || row[0] != userId) return true;
        stored = row[1];
        return false;
    });
    if (MatchPassword(stored, oldName, password) == TPasswordMatch::Refused) return false;
    return StoreUserRow(userId, newName, MakePasswordHash(password));
}

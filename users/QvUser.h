// CQvUser: the one user object of the process. It knows who is logged in (user id, group id and the access
// table id of the user database), answers for every command whether the current user may read, change or
// export data, filters the rows of every search down to the records the user may see, update or delete,
// and stamps new records with their owners. User management is optional: while nobody is logged in every
// check grants what the deny mask allows, except on tables and folders that carry an access table id, which
// stay closed.
//
// The user database is two tables of the user's own folder tree, the user table and the group table, named
// by the settings. When both exist as table folders, the login completes them (missing columns, the
// default users and groups, the access table id that marks the user database) and logs a user in, through
// the password dialog the windows install (users/LoginHooks.h) or with the credentials of the command line.
// Passwords are kept as salted slow hashes (users/PasswordHash.h).
//
// The object serves the database handles as their user model (CDbUserModel): the process installs it
// once with SetDbUserModel, and every handle then asks it before reads and changes.
#pragma once
#include <functional>

#include "folders/base/ObjList.h"
#include "query/handle/DbUserModel.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "users/FetchCheck.h"

class CCapInfoList;
class CDbHandle;
class COxRecord;
class CRecFileList;
class CRecSelect;
class CRuleFolder;
class CRuleFolderTbl;
class CTableInfoList;
struct TGroupEditForm;
struct TUserEditForm;
namespace usertables {
struct Column;
}

class CQvUser : public CDbUserModel {
public:
    CQvUser();
    // Frees the cached group member lists and fetch check lists.
    ~CQvUser() override;
    CQvUser(const CQvUser&) = delete;
    CQvUser& operator=(const CQvUser&) = delete;

    // ---- The user database and the login.
    // The names of the user and group tables (settings Access/PwdTable and Access/GrpTable); ignored while
    // a user is logged in.
    void SetAccTableName(const AnsiString& userTable, const AnsiString& groupTable);
    // Keeps the root of the folder tree (not owned; null forgets it) and finds the two table folders in it.
    void SetTopRule(CRuleFolder* root);
    // Finds the user and group table folders among the root's table folders (the last of each name); the
    // access table id is emptied when either is missing. Run again after a table folder was deleted.
    void CheckAccTable();
    // Completes the two tables: missing columns in their order, the default users and groups, and the
    // access table id in both headers, which becomes the current one (empty when the headers disagree).
    // The first start gives root an initial password: in command mode the one given for root, else a
    // random one told once through LoginShowInitialPassword before root is stored; usradm's is never set.
    // A first start in command mode without root's password is refused (said with PrintErr, nothing changed): a random
    // password there would be told to no one. The column types are checked before anything is changed.
    // False when a table folder is missing or a step failed (nothing after that step is done, and the
    // current access table id keeps its value). Login runs without the user management (and says why)
    // while root has no row.
    bool CheckDb();
    // The user database's folders are there but the last Login could not start the user management (a
    // column of the wrong type, a refused first start, a password that was not kept): said with PrintErr.
    bool StartRefused() const { return NotStarted; }
    // Gives a table folder of the user database the owner user 1, owner group 1 and the masks ff:ff:0, and
    // writes them with its access table id into the table's header.
    void SetAccTableMode(CRuleFolder* tableFolder);
    // Batch mode: the login checks user and password (given by the caller, never taken from a visible
    // command-line argument) instead of showing the password dialog, and shows no message box.
    void SetCommandMode(bool on, const AnsiString& user, const AnsiString& password);
    // Prepares the user database and logs a user in: 1 logged in, -1 refused or given up (five failed
    // dialogs, "終了", or the command-mode credentials refused), 0 no user management (a table folder or
    // its handle is missing). Sets the script language's user name.
    int Login();
    // Ends the login: frees the cached group members and table rights; the getters answer empty.
    void Logout();
    // Checks name and password against the user table and, when they match, logs the user in. A password
    // never set matches nothing, an empty stored password only the empty password; a hash of the earlier
    // form or of fewer iterations is replaced by the current form at its first successful login. Outside
    // command mode every refusal (unknown name, wrong password, password never set) is said by the same
    // message box, "ユーザ名またはパスワードが違います。", after the same hashing work.
    bool CheckUser(const AnsiString& name, const AnsiString& password);
    // Renames a user after checking his password, and stores a fresh hash with the new name: false, nothing
    // changed, when the user does not exist, the password does not match or the name is taken.
    bool RenameUser(const AnsiString& userId, const AnsiString& newName, const AnsiString& password);
    // Told of each refused login, with the name when it is a registered user's (empty otherwise, since a
    // password typed into the name field must not be kept). The operation log installs it.
    std::function<void(const AnsiString& registeredName)> OnLoginRefused;

    // The stored form of a password (a new random salt each time; the name is not part of it).
    static AnsiString Encrypt(const AnsiString& name, const AnsiString& password);
    // A new access table id: "%X%X" of the tick count in milliseconds and the seconds since 1970.
    static AnsiString MakeTableID();

    // ---- Lookups in the user database (read without the fetch filter); empty when not found, when the
    // table folder is missing, or for an id that is no integer.
    AnsiString SearchUserName(const AnsiString& id);
    AnsiString SearchUserId(const AnsiString& name);
    AnsiString SearchGroupName(const AnsiString& id);
    AnsiString SearchGroupId(const AnsiString& name);
    // The first value of column among the records of the table folder's table matching cond, read on a
    // clone of its handle with error reports made quiet. cond must be built from trusted text only: the
    // query expands "$(...)" even inside quoted literals, so names typed by users are looked up apart.
    AnsiString SearchCom(CRuleFolder* tableFolder, const AnsiString& column, const AnsiString& cond);
    // Appends every user name the user may read (under the fetch filter), or every group name; false when
    // the table folder or its handle is missing.
    bool GetAllUserName(TStringList* names);
    bool GetAllGroupName(TStringList* names);
    // The member ids of a group (the comma text of its メンバー) into members; false when the group
    // cannot be read.
    bool GetGroupMemberList(const AnsiString& groupId, TStringList* members);
    // The table folders of the user database, null when missing.
    CRuleFolder* GetUserTableFolder() const { return UserTable; }
    CRuleFolder* GetGroupTableFolder() const { return GroupTable; }

    // ---- The user and group editors (users/UserEditors.h). Every operation acts on the entry the form
    // shows, reports each refusal in a message box, writes each change to the operation log (never a
    // password) and, once it reached the tables, calls the change callback with the table folder. Nothing
    // happens while nobody is logged in. Ids are never given twice: the highest id ever given is kept in
    // a counter row of each table (ID -1, its 説明 the number), which no listing of names shows.
    // Open the editors through the installed window.
    void Edit();
    void EditGroup();
    // Whether the main window offers the editors: the user editor while the user table folder exists; the
    // group editor to root, the group table's owner and the members of its owner group.
    bool CanEditUser();
    bool CanEditGroup();
    // Told with the changed table folder after each operation that reached the tables.
    void SetOnChange(std::function<void(CRuleFolder* tableFolder)> onChange) { OnEditorChange = std::move(onChange); }
    // Load an entry into a form: false without the table folder or its handle. A user not found (or not
    // readable by the user) empties the form's ids and keeps its texts; a group not found empties the form.
    bool SetDlgItems(TUserEditForm& form, const AnsiString& userId);
    bool SetGroupDlgItems(TGroupEditForm& form, const AnsiString& groupId);
    // The member names of a comma text of user ids (ids without a user left out), and back.
    void SetMemberList(TGroupEditForm& form, const AnsiString& ids);
    AnsiString GetMemberList(const TGroupEditForm& form);
    // The buttons of the user editor: save, switch (asks a name), add, delete.
    void ChangeUser(TUserEditForm& form);
    void SwitchUser(TUserEditForm& form);
    void AddUser(TUserEditForm& form);
    void DelUser(TUserEditForm& form);
    // The buttons of the group editor.
    void ChangeGroup(TGroupEditForm& form);
    void SwitchGroup(TGroupEditForm& form);
    void AddGroup(TGroupEditForm& form);
    void DelGroup(TGroupEditForm& form);
    // Whether the logged-in user manages users: root or the owner of the user table folder.
    bool ManagesUsers();

    // ---- Who is logged in.
    // True while a user is logged in (user management in force).
    bool GetValid() const override { return Valid; }
    // The ids of the logged-in user, his group and the user database; empty while nobody is logged in.
    AnsiString GetUserId() const;
    AnsiString GetGroupId() const;
    AnsiString GetAcTableId() const;

    // ---- Masks.
    // The default masks (owner, group, others) that new definitions take: 255, 39, 3 unless changed.
    const int* GetDefAccMode() const { return DefAccMode; }
    void SetDefaultAccMode();
    // The right bits refused to everybody, root included (the settings' read-only letters or the
    // command line's); 0 at construction, kept across logins.
    void SetDenyAccess(int bits) { DenyMask = bits; }
    int GetDenyAccess() const { return DenyMask; }

    // ---- Rights. No check reports anything: each answers, and the caller shows its own refusal. The deny
    // mask refuses even root; an access table id of another user database refuses everybody; a table or
    // folder without an access table id is open to everybody; rights of this user database that cannot
    // be read refuse.
    // May the current user do mode on table (record bits 0x1d, output bits 0xf00)? A null handle may.
    bool CheckAccess(CDbHandle* handle, const AnsiString& table, int mode) override;
    // May he do mode on the folder: the folder bits (0xe2) on the folder's own settings, the record and
    // output bits on its table? A null folder may.
    bool CheckAccess(CRuleFolder* folder, int mode);
    // May he do mode (0x01 add, 0x08 update, 0x10 delete) on a record of the folder's table, whose cells are
    // row, described by columns (stored names "table.column"; either may be null)? sequence numbers the
    // checks of one run: 0 or 1 reads the table's rights afresh, higher numbers reuse them. Adding is
    // judged by the table's owners, never by the row's owner cells.
    bool CheckAccess(CRuleFolder* folder, int mode, CCapInfoList* columns, TStringList* row, int sequence);
    // May the table editor offer to clear the access settings of a table folder's table: only for root,
    // while the right Shift key is held, and only for a table of the current user database.
    bool AcClearOkay(CRuleFolderTbl* tableFolder);
    // Whether the right Shift key is held now; the windows install it (without it the key counts as up).
    std::function<bool()> OnRightShiftDown;
    // Whether the extra group rights of an access mode text (the comma text of "group=decimal mask" items
    // after its third colon) give mode to the current user: the first item of a group he belongs to that
    // grants decides. A record or folder mode is granted by an item whose mask shares a bit with it; an
    // output mode by an item whose mask does not (or has no number).
    bool CheckExAcc(const AnsiString& accMode, int mode);

    // ---- Groups.
    // The member ids of a group, read once (through OnGroupMembers) and then cached, also for a group that
    // cannot be read (its list stays empty). Always true; members stays owned by the cache.
    bool GetGroupMemberList_a(const AnsiString& groupId, TStringList*& members);
    // Whether the current user is a member of the group.
    bool IsGroupMember(const AnsiString& groupId);
    // Frees the cached member lists from the last down to position keep.
    void GpListClear(int keep);
    // Frees every cached fetch check list.
    void FetchChecksBufClear();

    // Reads a group's member ids into members; false when the group cannot be read. It reads the group
    // table (GetGroupMemberList) unless replaced; empty, every group has no members.
    std::function<bool(const AnsiString& groupId, TStringList* members)> OnGroupMembers;

    // ---- The fetch filter. The select calls it once per candidate row with purpose 2 for an update, 4 for
    // a delete and any other value for reading; false drops the row. Each table of the query passes when
    // its rights (read from the table's header once per query) let the user read, update or delete the
    // current record, judged by the record's owner columns __PU_OWNER_ID__ and __PU_GROUP_ID__.
    bool RecSelFetch(CRecSelect* select, int purpose) override;
    // The filter that lets every row pass, for reading the user database itself.
    bool InsideFetch(CRecSelect* select, int purpose) { return true; }
    // The rights of the select's tables, from a cache of recent selects recognised by their tables'
    // serial numbers (at most four kept between calls); owned by the cache.
    CFetchCheckList* GetFetchCheckList(CRecSelect* select);
    // Fills list with the rights of the select's tables, in their order.
    void MakeFetchCheckList(CRecSelect* select, CFetchCheckList* list);

    // ---- Inserts with owners. While a user is logged in, the owner columns that the table has and cols
    // lacks are appended, and empty owner cells get the user's and his group's ids; a given owner stays.
    // Values appended to a row are removed again afterwards.
    // One row through CRecFileList::Insert_c; its result.
    bool Insert(CRecFileList* files, CTableInfoList* infos, const AnsiString& cols, const AnsiString& table,
                TStringList* row) override;
    // Rows (TStringList rows, such as a CStringsList) through CRecFileList::Insert_d; the number inserted.
    // No row, or a first row without values, inserts nothing.
    int Insert(CRecFileList* files, CTableInfoList* infos, const AnsiString& cols, const AnsiString& table,
               TList* rows);
    // Loads the column cache for table (only when another table is cached); the number of its columns.
    int GetTableCols(CRecFileList* files, const AnsiString& table);

    // The ids among ids of records of table (opened through files) that the user may change with mode; see
    // the overload on an open table. The deny mask refuses all.
    int CheckRecIds(CRecFileList* files, const AnsiString& table, const TStringList& ids, int mode,
                    TStringList& allowed) override;
    // Appends to allowed the record ids of ids (as "%lu" or "%d_%lu") on whose records the current user may
    // do mode (update 0x08 or delete 0x10), judged by the records' owner columns and the rights of table
    // (an open table object, switched to multi-file mode by the caller for a table of several files). A
    // record that cannot be read is left out. Returns the number appended.
    int CheckRecIds(COxRecord* table, const TStringList& ids, int mode, TStringList& allowed);

protected:
    // Calls each with the cells of cols (bare column names of the folder's table) of every record matching
    // cond, in fetch order, until it answers false; read on a clone of the folder's handle, through the
    // fetch filter when guarded, else unfiltered. False when the folder or its handle is missing or the
    // query cannot be prepared.
    bool ReadRows(CRuleFolder* tableFolder, const AnsiString& cols, const AnsiString& cond, bool guarded,
                  const std::function<bool(TStringList& row)>& each);
    // The value of column in the record whose column keyColumn holds key exactly (the table is read whole,
    // so the key never becomes condition text). Empty when there is none.
    AnsiString SearchByText(CRuleFolder* tableFolder, const AnsiString& keyColumn, const AnsiString& key,
                            const AnsiString& column);
    // Appends column of every record with an ID of 0 or more (through the fetch filter when guarded); false
    // when the folder or its handle is missing (the folder is then forgotten).
    bool AppendAllNames(CRuleFolder* tableFolder, const AnsiString& column, bool guarded, TStringList* names);
    // Adds the missing columns of a user database table in their order (the types of its own columns
    // checked before, ColumnTypesFit); false when one cannot be added.
    bool CompleteColumns(CRuleFolder* tableFolder, const usertables::Column* columns, int count);
    // Whether every column of the table's own that the user database uses holds what is kept there; the
    // first that does not is said with PrintErr (nothing is changed).
    bool ColumnTypesFit(CRuleFolder* tableFolder, const usertables::Column* columns, int count);
    // Inserts the missing default users and groups; false when one cannot be read back. Root's row is read
    // back with its password hash: a hash the password column did not keep whole takes the row out again
    // and says why, and the initial password is never told.
    bool AddDefaultRows();
    // The initial password of root at the first start (see CheckDb); generated tells whether it was made up.
    AnsiString InitialRootPassword(bool& generated);
    // Replaces the stored password (and, when newName is not empty, the name) of a user.
    bool StoreUserRow(const AnsiString& userId, const AnsiString& newName, const AnsiString& hash);
    // The table folder's handle, or null (a folder without one is then forgotten).
    CDbHandle* EditHandle(CRuleFolder* tableFolder);
    // A new id for the table folder's table: one above both its highest ID and its id counter; empty when
    // the highest cannot be read or the id would be 0.
    AnsiString NewTableId(CRuleFolder* tableFolder);
    // Raises the table's id counter to id (an id given, or one about to be freed); false when it cannot.
    bool RaiseIdCounter(CRuleFolder* tableFolder, const AnsiString& id);
    // Updates cols (bare names) of the row with ID id to values, without the fetch filter.
    bool UpdateRow(CRuleFolder* tableFolder, const AnsiString& cols, const AnsiString& id, TStringList* values);
    // Takes userId out of every group's member list; false when a list could not be written.
    bool DropFromGroups(const AnsiString& userId);
    // Puts userId into (member) or takes him out of the member list of group groupId, without the fetch
    // filter; written tells whether the list changed. False when the group row cannot be read or written.
    bool SetGroupMember(const AnsiString& groupId, const AnsiString& userId, bool member, bool& written);
    // A user's group changed from one to another: he leaves the old group's member list and joins the
    // new one's, so that his rights are the new group's. False when a list could not be written.
    bool MoveBetweenGroups(const AnsiString& userId, const AnsiString& from, const AnsiString& to);
    // The first member the form's list no longer holds whose own group is the form's group, by name;
    // empty when none (a user leaves his group only by being moved to another).
    AnsiString OwnMemberDropped(const TGroupEditForm& form);
    // The id of the form's group after the checks that saving and adding share (the two passwords alike, a
    // group named and registered); empty, after the refusal's message, when one fails.
    AnsiString CheckedGroupOf(const TUserEditForm& form);
    // Writes one row of the operation log under the table folder's table.
    void LogEdit(CRuleFolder* tableFolder, const char* operation, const AnsiString& sentence);
    // Calls the change callback.
    void EditorChanged(CRuleFolder* tableFolder);

    // Forgets a table folder that turned out to have no handle.
    void ForgetTableFolder(CRuleFolder* tableFolder);

    // Loads the rights of an open table (null: a table that passes everything) into check, keeping its
    // entry, name and serial: state 1 when the table has no access table id, nobody is logged in or the
    // user is root; -1 for the access table id of another user database, and for a table of this one
    // whose access mode text is missing or does not start with three masks; otherwise 0 with the owners,
    // masks and mode text. The owner columns are left to the caller.
    void LoadFetchCheck(CFetchCheck& check, COxRecord* table);
    // The same for a table reached by name through files (a table whose file does not exist: state 1).
    void LoadFetchCheck(CFetchCheck& check, CRecFileList* files, const AnsiString& table);
    // Whether an extra group rights list (comma text of "group=decimal mask") grants mode (see CheckExAcc).
    bool GroupRightsGrant(const AnsiString& groups, int mode);
    // cols with the owner columns that table has and cols lacks appended; ownerPos and groupPos receive
    // their positions among the columns (-1: the table has no such column).
    AnsiString WithOwnerColumns(CRecFileList* files, const AnsiString& cols, const AnsiString& table, int& ownerPos,
                                int& groupPos);
    // Gives the owner cells of a new row (appended where row is shorter) the user's and his group's ids
    // unless a value is given.
    void StampOwners(TStringList* row, int ownerPos, int groupPos);
    // Whether a table whose check has state 0 grants mode (AccGrants) on a record owned by owner and group
    // (empty: the table's owners): the other mask, the owner mask for the owner, the group mask for a
    // member of the group, then the extra group rights.
    bool RecordGrants(const CFetchCheck& check, int mode, const AnsiString& owner, const AnsiString& group);

    bool Valid = false;    // a user is logged in
    AnsiString UserId;     // the logged-in user; "0" is root
    AnsiString GroupId;    // his group
    AnsiString AcTableId;  // the user database's access table id; empty without one
    int DefAccMode[3];
    int DenyMask = 0;
    CFetchCheck RecCheck;                       // the table rights of the record checks of one run
    TStringList GpList;                         // group ids; objects: owned TStringList* of member ids
    AnsiString ColTable;                        // the table whose column names ColNames holds
    TStringList ColNames;
    CObjList<CFetchCheckList> FetchChecks;      // per-query table rights, oldest first
    AnsiString UserTableName;           // empty until the settings name them
    AnsiString GroupTableName;
    CRuleFolder* TopRule = nullptr;     // the root of the folder tree; not owned
    CRuleFolder* UserTable = nullptr;   // the user table folder; not owned, null when missing
    CRuleFolder* GroupTable = nullptr;  // the group table folder; not owned, null when missing
    bool CommandMode = false;
    AnsiString CmdUser, CmdPassword;    // the command line's credentials
    bool NotStarted = false;            // see StartRefused
    std::function<void(CRuleFolder*)> OnEditorChange;  // see SetOnChange
};

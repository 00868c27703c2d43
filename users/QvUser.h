// CQvUser: the one user object of the process. It knows who is logged in (user id, group id and the access
// table id of the user database), answers for every command whether the current user may read, change or
// export data, filters the rows of every search down to the records the user may see, update or delete,
// and stamps new records with their owners. User management is optional: while nobody is logged in every
// check grants what the deny mask allows, except on tables and folders that carry an access table id, which
// stay closed.
//
// The user and group tables, the login and the logout fill the logged-in state; until a user database is
// attached nobody is logged in.
#pragma once
#include <functional>

#include "folders/base/ObjList.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "users/FetchCheck.h"

class COxRecord;

class CQvUser {
public:
    CQvUser();
    // Frees the cached group member lists and fetch check lists.
    ~CQvUser();
    CQvUser(const CQvUser&) = delete;
    CQvUser& operator=(const CQvUser&) = delete;

    // ---- Who is logged in.
    // True while a user is logged in (user management in force).
    bool GetValid() const { return Valid; }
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

    // ---- Rights.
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

    // Reads a group's member ids from the group table into members; false when the group cannot be read.
    // The user database installs it; without it every group has no members.
    std::function<bool(const AnsiString& groupId, TStringList* members)> OnGroupMembers;

    // Appends to allowed the record ids of ids (as "%lu" or "%d_%lu") on whose records the current user may
    // do mode (update 0x08 or delete 0x10), judged by the records' owner columns and the rights of table
    // (an open table object, switched to multi-file mode by the caller for a table of several files). A
    // record that cannot be read is left out. Returns the number appended.
    int CheckRecIds(COxRecord* table, const TStringList& ids, int mode, TStringList& allowed);

protected:
    // Loads the rights of an open table (null: a table that passes everything) into check, keeping its
    // entry, name and serial: state 1 when the table has no access table id, nobody is logged in or the
    // user is root; -1 for the access table id of another user database, and for a table of this one
    // whose access mode text is missing or does not start with three masks; otherwise 0 with the owners,
    // masks and mode text. The owner columns are left to the caller.
    void LoadFetchCheck(CFetchCheck& check, COxRecord* table);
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
    TStringList GpList;                         // group ids; objects: owned TStringList* of member ids
    CObjList<CFetchCheckList> FetchChecks;      // per-query table rights, oldest first
};

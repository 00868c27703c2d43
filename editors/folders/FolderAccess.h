// CFolderAccess: the access tab (アクセス制御) of the folder edit frame without windows: the owner and
// group names, the twelve right boxes (owner's, group's and others' 読込可, 更新可, 削除可, 追加可) and the
// extra rights of chosen groups, loaded from a folder and saved into it. The user database is reached
// through TAccessDirectory, which the frame fills from CQvUser's operations.
#pragma once
#include <functional>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CRuleFolder;
class CQvUser;

// What the access tab asks of the user database.
struct TAccessDirectory {
    std::function<bool(TStringList*)> AllUserNames;   // the users the current user may read
    std::function<bool(TStringList*)> AllGroupNames;
    std::function<AnsiString(const AnsiString&)> UserName;   // of an id; empty when unknown
    std::function<AnsiString(const AnsiString&)> GroupName;
    std::function<AnsiString(const AnsiString&)> UserId;     // of a name; empty when unknown
    std::function<AnsiString(const AnsiString&)> GroupId;
    AnsiString AcTableId;     // the user database's access table id
    AnsiString LoggedUserId;  // the logged-in user and his group
    AnsiString LoggedGroupId;
    int DefaultMasks[3] = {255, 39, 3};
};
// The directory of the logged-in users object.
TAccessDirectory UserDirectory(CQvUser& user);

class CFolderAccess {
public:
    // The right of each box within its mask: 読込可, 更新可, 削除可, 追加可.
    static constexpr int RightBits[4] = {0x20, 0x40, 0x80, 0x02};
    // The sum of the rights of the four boxes that are checked.
    static int RightsOf(const bool boxes[4]);

    TStringList Users;   // the owner box's choices
    TStringList Groups;  // the group box's and the extra rights list's choices
    AnsiString Owner;    // names shown in the owner and group boxes
    AnsiString Group;
    bool Boxes[12] = {};              // box i: RightBits[i % 4] of mask i / 4 (owner, group, others)
    std::vector<bool> ExtraChecked;   // per group of Groups: extra rights given
    std::vector<int> ExtraRights;     // per group of Groups: the rights given

    // Reads a group list text (comma text of "id=rights", letter case kept): every item whose group's
    // name (groupName of its id) is among groups checks that group and gives it the rights (0 when they
    // are no number). Items with nothing before or after "=" are dropped.
    static void ReadExtraRights(const AnsiString& text, const std::function<AnsiString(const AnsiString&)>& groupName,
                                const TStringList& groups, std::vector<bool>& checked, std::vector<int>& rights);

    // Fills the choices and values from folder (create: a new folder of the logged-in user and group).
    void Load(const TAccessDirectory& dir, CRuleFolder& folder, bool create);
    // Writes the access table id, owner and group ids, and, only when both ids are known, the masks
    // (every box's bit set or cleared, the other bits as the folder has them) and the checked groups'
    // extra rights ("%x:%x:%x:id=n,...:"). An unknown owner or group stores no masks.
    void Save(const TAccessDirectory& dir, CRuleFolder& folder) const;
};

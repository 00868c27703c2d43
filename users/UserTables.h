// The user database: the columns of the user and group tables in their order, the default users and
// groups every user database holds, and the access settings of its two tables. Files made elsewhere keep
// these names and types, so they are fixed.
#pragma once

namespace usertables {

struct Column {
    const char* name;
    const char* type;  // "int" or "string"
};

// The user table.
constexpr const char* ColId = "ID";
constexpr const char* ColUserName = "ユーザ名";
constexpr const char* ColGroupId = "グループID";
constexpr const char* ColPassword = "パスワード";
constexpr const char* ColNote = "説明";
constexpr const char* ColRegistered = "登録日";
constexpr const char* ColOwner = "__PU_OWNER_ID__";
constexpr const char* ColOwnerGroup = "__PU_GROUP_ID__";
constexpr Column UserColumns[] = {
    {ColId, "int"},      {ColUserName, "string"},   {ColGroupId, "int"}, {ColPassword, "string"},
    {ColNote, "string"}, {ColRegistered, "string"}, {ColOwner, "int"},   {ColOwnerGroup, "int"},
};

// The group table.
constexpr const char* ColGroupName = "グループ名";
constexpr const char* ColMembers = "メンバー";  // comma text of member user ids
constexpr Column GroupColumns[] = {
    {ColId, "int"}, {ColGroupName, "string"}, {ColMembers, "string"}, {ColNote, "string"}, {ColRegistered, "string"},
};

// The id counter row of either table: its ID, and its 説明 holding the highest id ever given, so that the
// id of a deleted user or group is never given again (records keep their owners' ids). Listings of names
// take IDs of 0 and more only, and its name is empty and its password never set, so nobody logs in as it.
constexpr const char* IdCounterRowId = "-1";

// Width given to a column added to either table.
constexpr int ColumnWidth = 16;
// The column-info flags of 登録日: the date and time of the moment, set when a row is created.
constexpr const char* RegisteredColInfo = "6";

// The default users, in the order they are added. Their password is set apart (see CQvUser::CheckDb).
struct DefaultUser {
    const char* id;
    const char* name;
    const char* group;
    const char* note;
};
constexpr const char* RootUserId = "0";
constexpr DefaultUser DefaultUsers[] = {
    {RootUserId, "root", "0", "ルートユーザ"},
    {"1", "usradm", "1", "ユーザ管理者"},
};

struct DefaultGroup {
    const char* id;
    const char* name;
    const char* members;
    const char* note;
};
constexpr DefaultGroup DefaultGroups[] = {
    {"0", "root", "0", "ルートグループ"},
    {"1", "ユーザ管理", "0,1", "ユーザ管理グループ"},
    {"2", "一般", "0", "一般グループ"},
};

// The user database belongs to usradm and the user management group; other users have no rights on it.
constexpr const char* TablesOwner = "1";
constexpr const char* TablesOwnerGroup = "1";
constexpr int TablesAccMasks[3] = {0xff, 0xff, 0};

}  // namespace usertables

// The access tab's values: loading from a folder and saving into it.
#include "editors/folders/FolderAccess.h"

#include "folders/defs/RuleFolder.h"
#include "users/QvUser.h"

// Moves a folder's owner, group, right boxes and extra group rights between stored ids and masks
// and the names and checks a form shows. UserDirectory wraps the user object in callbacks that
// hold it by reference, so that object must outlive the directory; the ids and default masks are
// copied at the call. Load turns ids into names and bits into boxes, and Save goes the other way,
// looking the ids up again by name. Index g stands for the same group in Groups, ExtraChecked and
// ExtraRights.
TAccessDirectory UserDirectory(CQvUser& user) {
    TAccessDirectory d;
    d.AllUserNames = [&user](TStringList* names) { return user.GetAllUserName(names); };
    d.AllGroupNames = [&user](TStringList* names) { return user.GetAllGroupName(names); };
    d.UserName = [&user](const AnsiString& id) { return user.SearchUserName(id); };
    d.GroupName = [&user](const AnsiString& id) { return user.SearchGroupName(id); };
    d.UserId = [&user](const AnsiString& name) { return user.SearchUserId(name); };
    d.GroupId = [&user](const AnsiString& name) { return user.SearchGroupId(name); };
    d.AcTableId = user.GetAcTableId();
    d.LoggedUserId = user.GetUserId();
    d.LoggedGroupId = user.GetGroupId();
    for (int m = 0; m < 3; ++m) d.DefaultMasks[m] = user.GetDefAccMode()[m];
    return d;
}

// The four bits are distinct, so adding them equals or-ing them: the first and last box checked
// give 0x20 + 0x02 = 0x22.
int CFolderAccess::RightsOf(const bool boxes[4]) {
    int rights = 0;
    for (int r = 0; r < 4; ++r)
        if (boxes[r]) rights += RightBits[r];
    return rights;
}

// create changes only where the owner and group come from; masks and extra rights are read from
// folder either way.
void CFolderAccess::Load(const TAccessDirectory& dir, CRuleFolder& folder, bool create) {
    Users.Clear();
    Groups.Clear();
    TStringList names;
    if (dir.AllUserNames && dir.AllUserNames(&names)) Users = names;
    // The same list serves both queries, so it is emptied to keep user names out of the group
    // choices.
    names.Clear();
    if (dir.AllGroupNames && dir.AllGroupNames(&names)) Groups = names;

    AnsiString owner, group;
    if (create) {
        owner = dir.LoggedUserId;
        group = dir.LoggedGroupId;
    } else {
        folder.GetOwnerId(owner);
        folder.GetGroupId(group);
    }
    Owner = owner.IsEmpty() || !dir.UserName ? AnsiString() : dir.UserName(owner);
    Group = group.IsEmpty() || !dir.GroupName ? AnsiString() : dir.GroupName(group);

    int masks[3];
    // masks has no values until GetAccMode fills it; when that fails, all three come from the
    // directory's defaults.
    if (!folder.GetAccMode(masks))
        for (int m = 0; m < 3; ++m) masks[m] = dir.DefaultMasks[m];
    // With a group mask of 39 (0x27), box 4 (0x20) and box 7 (0x02) are checked, while boxes 5 and
    // 6 (0x40, 0x80) are clear.
    for (int i = 0; i < 12; ++i) Boxes[i] = (masks[i / 4] & RightBits[i % 4]) != 0;

    // Both vectors are rebuilt to the length of the new Groups, which also drops the checks of an
    // earlier load.
    ExtraChecked.assign(static_cast<size_t>(Groups.Count()), false);
    ExtraRights.assign(static_cast<size_t>(Groups.Count()), 0);
    AnsiString extra;
    if (folder.GetAccModeEx(extra)) ReadExtraRights(extra, dir.GroupName, Groups, ExtraChecked, ExtraRights);
}

// Only checked's length is tested against the group index, so rights must be at least as long.
// Groups not named in text keep their values, and a later item for the same group replaces the
// rights of an earlier one.
void CFolderAccess::ReadExtraRights(const AnsiString& text,
                                    const std::function<AnsiString(const AnsiString&)>& groupName,
                                    const TStringList& groups, std::vector<bool>& checked, std::vector<int>& rights) {
    TStringList items;
    items.SetCaseSensitive(true);
    items.SetCommaText(text);
    for (int i = 0; i < items.Count(); ++i) {
        const AnsiString entry = items.Strings(i);
        const int eq = entry.Pos("=");
        // Positions count from 1 and 0 means not found, so eq <= 1 covers a missing sign too.
        // "a=34" has eq 2 and length 4 and passes; "a=" has eq 2 and length 2 and is dropped.
        if (eq <= 1 || eq >= entry.Length()) continue;  // nothing before or after the equals sign
        const AnsiString name = groupName ? groupName(entry.SubString(1, eq - 1)) : AnsiString();
        for (int g = 0; g < groups.Count() && g < static_cast<int>(checked.size()); ++g)
            if (!name.IsEmpty() && groups.Strings(g) == name) {
                checked[static_cast<size_t>(g)] = true;
                rights[static_cast<size_t>(g)] = entry.SubString(eq + 1, entry.Length()).ToIntDef(0);
            }
    }
}

void CFolderAccess::Save(const TAccessDirectory& dir, CRuleFolder& folder) const {
    folder.SetAcTableId(dir.AcTableId);
    const AnsiString owner = dir.UserId ? dir.UserId(Owner) : AnsiString();
    const AnsiString group = dir.GroupId ? dir.GroupId(Group) : AnsiString();
    folder.SetOwnerId(owner);
    folder.SetGroupId(group);
    // The ids are already written here, even when empty; the return leaves the folder's masks and
    // extra rights as they were.
    if (owner.IsEmpty() || group.IsEmpty()) return;
    int masks[3];
    // Starting from the stored masks keeps the bits that no box shows, such as 0x04 and 0x01 in
    // 39.
    if (!folder.GetAccMode(masks))
        for (int m = 0; m < 3; ++m) masks[m] = dir.DefaultMasks[m];
    for (int i = 0; i < 12; ++i) {
        const int bit = RightBits[i % 4];
        // For a mask of 39 (0x27), checking the 0x40 box and clearing the 0x02 box gives 0x65.
        masks[i / 4] = Boxes[i] ? (masks[i / 4] | bit) : (masks[i / 4] & ~bit);
    }
    folder.SetAccMode(masks);
    AnsiString extra;
    for (int g = 0; g < Groups.Count() && g < static_cast<int>(ExtraChecked.size()); ++g) {
        if (!ExtraChecked[static_cast<size_t>(g)]) continue;
        const AnsiString id = dir.GroupId ? dir.GroupId(Groups.Strings(g)) : AnsiString();
        // A group without an id would give an item starting with "=", which ReadExtraRights drops.
        if (id.IsEmpty()) continue;
        if (!extra.IsEmpty()) extra += ",";
        // Rights are written in decimal, as ToIntDef reads them back: two groups may give
        // "g1=34,g2=2".
        extra += id + "=" + AnsiString(static_cast<unsigned long>(static_cast<unsigned>(ExtraRights[static_cast<size_t>(g)])));
    }
    if (!extra.IsEmpty()) folder.SetAccModeEx(extra);
}

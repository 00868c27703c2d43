// The access tab's values over a directory of users and groups: loading the boxes and the extra group
// rights, saving masks and rights, and nothing granted or stored for an unknown owner.
#include <gtest/gtest.h>

#include <map>

#include "editors/folders/FolderAccess.h"
#include "folders/defs/RuleFolderTbl.h"

namespace {
// Users 1 佐藤 and 2 鈴木; groups 3 営業 and 4 倉庫.
TAccessDirectory Directory() {
    // The maps are static because the lambdas below hold them by reference and are returned inside
    // the directory; with plain locals they would refer to dead maps as soon as this function
    // returned.
    static const std::map<AnsiString, AnsiString> users{{"1", "佐藤"}, {"2", "鈴木"}};
    static const std::map<AnsiString, AnsiString> groups{{"3", "営業"}, {"4", "倉庫"}};
    auto nameOf = [](const std::map<AnsiString, AnsiString>& m) {
        return [&m](const AnsiString& id) {
            auto it = m.find(id);
            return it == m.end() ? AnsiString() : it->second;
        };
    };
    // Walks the map by value, so a name resolves to the first matching id, and an unlisted name
    // gives an empty id. UnknownOwnerStoresNoMasks relies on that empty id.
    auto idOf = [](const std::map<AnsiString, AnsiString>& m) {
        return [&m](const AnsiString& name) {
            for (const auto& [id, n] : m)
                if (n == name) return id;
            return AnsiString();
        };
    };
    auto all = [](const std::map<AnsiString, AnsiString>& m) {
        return [&m](TStringList* names) {
            for (const auto& entry : m) names->Add(entry.second);
            return true;
        };
    };
    TAccessDirectory d;
    d.AllUserNames = all(users);
    d.AllGroupNames = all(groups);
    d.UserName = nameOf(users);
    d.GroupName = nameOf(groups);
    d.UserId = idOf(users);
    d.GroupId = idOf(groups);
    d.AcTableId = "AT1";
    d.LoggedUserId = "2";
    d.LoggedGroupId = "3";
    return d;
}

// Gives -1 when the group is not listed. Callers assert the result is not negative before the
// size_t cast, which would turn -1 into a huge index.
int GroupIndex(const CFolderAccess& a, const char* name) {
    for (int g = 0; g < a.Groups.Count(); ++g)
        if (a.Groups.Strings(g) == name) return g;
    return -1;
}
}  // namespace

TEST(FolderAccess, NewFolderBelongsToTheLoggedInUserWithDefaultMasks) {
    CRuleFolderTbl table(nullptr);
    CRuleFolder* folder = table.CreateChild();
    CFolderAccess a;
    a.Load(Directory(), *folder, true);
    EXPECT_EQ(a.Owner, "鈴木");
    EXPECT_EQ(a.Group, "営業");
    // 255 owner: all four; 39 group: 読込可 and 追加可; 3 others: 追加可 only.
    const bool expected[12] = {true, true, true, true, true, false, false, true, false, false, false, true};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(a.Boxes[i], expected[i]) << i;
}

TEST(FolderAccess, ExtraGroupRightsLoadAndSave) {
    CRuleFolderTbl table(nullptr);
    CRuleFolder* folder = table.CreateChild();
    folder->OwnerId = "1";
    folder->GroupId = "3";
    // Three hex masks for owner, group and others, then id=rights pairs with decimal rights. The
    // pairs "=64" (no id) and "9=32" (a group the directory lacks) are there to be dropped on
    // saving.
    folder->AccMode = "ff:27:3:3=160,=64,4=,9=32:";
    CFolderAccess a;
    a.Load(Directory(), *folder, false);
    EXPECT_EQ(a.Owner, "佐藤");
    const int sales = GroupIndex(a, "営業"), store = GroupIndex(a, "倉庫");
    ASSERT_GE(sales, 0);
    ASSERT_GE(store, 0);
    EXPECT_TRUE(a.ExtraChecked[size_t(sales)]);
    EXPECT_EQ(a.ExtraRights[size_t(sales)], 160);
    EXPECT_FALSE(a.ExtraChecked[size_t(store)]);  // "4=" has nothing after its equals sign
    // 倉庫 checked with 更新可 and 追加可; 営業 unchecked; others lose 追加可.
    a.ExtraChecked[size_t(sales)] = false;
    a.ExtraChecked[size_t(store)] = true;
    const bool boxes[4] = {false, true, false, true};
    a.ExtraRights[size_t(store)] = CFolderAccess::RightsOf(boxes);
    a.Boxes[11] = false;
    a.Save(Directory(), *folder);
    // The others' mask goes from 3 to 1 because 追加可 is worth 2; 倉庫 gets 64 for 更新可 plus 2 for 追加可,
    // hence 66.
    EXPECT_EQ(folder->AccMode, "ff:27:1:4=66:");
    EXPECT_EQ(folder->AcTableId, "AT1");
    a.ExtraChecked[size_t(store)] = false;
    a.Save(Directory(), *folder);
    // With no extra group left the whole fourth part goes, its colons included.
    EXPECT_EQ(folder->AccMode, "ff:27:1");
}

TEST(FolderAccess, UnknownOwnerStoresNoMasks) {
    CRuleFolderTbl table(nullptr);
    CRuleFolder* folder = table.CreateChild();
    folder->AccMode = "ff:27:3";
    CFolderAccess a;
    a.Load(Directory(), *folder, true);
    // 山田 has no id in the directory, so Save empties OwnerId and leaves AccMode as it was,
    // although every box is ticked. The group still resolves and is stored.
    a.Owner = "山田";
    for (bool& box : a.Boxes) box = true;
    a.Save(Directory(), *folder);
    EXPECT_TRUE(folder->OwnerId.IsEmpty());
    EXPECT_EQ(folder->GroupId, "3");
    EXPECT_EQ(folder->AccMode, "ff:27:3");
}

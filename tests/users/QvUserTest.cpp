// The rights model without tables: the grant test, extra group rights, group membership, the per-record
// decision and the owning list of table rights.
#include <gtest/gtest.h>

#include "TestUser.h"
#include "users/AccessRights.h"
#include "users/FetchCheck.h"

TEST(AccessRights, OutputBitsRefuseWhenSet) {
    EXPECT_TRUE(AccGrants(0xff, AccReadRecord));
    EXPECT_FALSE(AccGrants(0x03, AccReadRecord));
    EXPECT_TRUE(AccGrants(0xff, AccCsvOutput));      // no output bit set: output allowed
    EXPECT_FALSE(AccGrants(0xf03, AccPrintOutput));  // output bits set: refused
}

TEST(QvUser, NobodyLoggedInShowsNoIds) {
    TestUser user;
    EXPECT_FALSE(user.GetValid());
    EXPECT_EQ(user.GetUserId(), AnsiString());
    user.LogIn("3", "2");
    EXPECT_TRUE(user.GetValid());
    EXPECT_EQ(user.GetUserId(), AnsiString("3"));
    EXPECT_EQ(user.GetGroupId(), AnsiString("2"));
    EXPECT_EQ(user.GetAcTableId(), AnsiString("DB1"));
    const int* masks = user.GetDefAccMode();
    EXPECT_EQ(masks[0], 255);
    EXPECT_EQ(masks[1], 39);
    EXPECT_EQ(masks[2], 3);
}

TEST(QvUser, GroupMembersAreReadOnceAndCached) {
    TestUser user({{"2", {"1", "7"}}});
    user.LogIn("7");
    EXPECT_TRUE(user.IsGroupMember("2"));
    EXPECT_TRUE(user.IsGroupMember("2"));
    EXPECT_FALSE(user.IsGroupMember("9"));  // unknown group: no members, also cached
    EXPECT_FALSE(user.IsGroupMember("9"));
    EXPECT_EQ(user.groupReads, 2);
    user.GpListClear(1);  // drops group 9 only
    EXPECT_FALSE(user.IsGroupMember("9"));
    EXPECT_EQ(user.groupReads, 3);
    user.LogIn("17");  // "17" is no member although "7" is
    EXPECT_FALSE(user.IsGroupMember("2"));
}

TEST(QvUser, ExtraGroupRights) {
    TestUser user({{"5", {"4"}}, {"6", {"8"}}});
    user.LogIn("4");
    const struct {
        const char* text;
        int mode;
        bool granted;
    } cases[] = {
        {"ff:27:3:5=12:", AccUpdateRecord, true},   // 12 = 0x0c: update and read
        {"ff:27:3:5=12:", AccReadRecord, true},
        {"ff:27:3:5=12:", AccDeleteRecord, false},
        {"ff:27:3:6=31:", AccReadRecord, false},    // group 6: not his
        {"ff:27:3:=12,5:", AccReadRecord, false},   // no group before "=", no "=" at all: skipped
        {"ff:27:3:6=31,5=4:", AccReadRecord, true},  // the item of his group counts
        {"ff:27:3", AccReadRecord, false},          // no group list
        {"ff:27:3:5=256:", AccCsvOutput, false},    // output bit named: refused
        {"ff:27:3:5=4:", AccCsvOutput, true},       // output bit not named: granted
        {"ff:27:3:5=:", AccCsvOutput, true},        // no number: output granted
        {"ff:27:3:5=:", AccReadRecord, false},      // ... but no record right
    };
    for (const auto& c : cases) EXPECT_EQ(user.CheckExAcc(c.text, c.mode), c.granted) << c.text << " " << c.mode;
}

TEST(QvUser, RecordOwnersDecide) {
    TestUser user({{"2", {"1", "2"}}});
    CFetchCheck check;
    check.OwnerId = "1";
    check.GroupId = "2";
    check.OwnerMask = 0xff;
    check.GroupMask = 0x27;
    check.OtherMask = 0x03;
    check.AccMode = "ff:27:3";
    user.LogIn("2", "2");
    EXPECT_TRUE(user.RecordGrants(check, AccReadRecord, "", ""));     // member of the table's group
    EXPECT_FALSE(user.RecordGrants(check, AccUpdateRecord, "", ""));
    EXPECT_TRUE(user.RecordGrants(check, AccUpdateRecord, "2", ""));  // his own record
    EXPECT_FALSE(user.RecordGrants(check, AccReadRecord, "1", "9"));  // a record of group 9
    user.LogIn("3", "3");
    EXPECT_TRUE(user.RecordGrants(check, AccAddRecord, "", ""));      // the others may add
    EXPECT_FALSE(user.RecordGrants(check, AccReadRecord, "", ""));
}

TEST(FetchCheckList, OwnsItsItems) {
    CFetchCheckList list;
    list.SetCount(3);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItem(2)->State, 0);
    EXPECT_EQ(list.GetItem(2)->OwnerCol, -1);
    list.SetItem(1, new CFetchCheck);
    list.Delete(0);
    list.SetCount(1);
    EXPECT_EQ(list.GetCount(), 1);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

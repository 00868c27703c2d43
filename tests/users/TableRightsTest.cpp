// The rights of a table read from its header, and records named by id checked by their owner columns.
#include <gtest/gtest.h>

#include <memory>

#include "TestUser.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"
#include "tests/recfile/OxTestUtil.h"
#include "users/AccessRights.h"

namespace {

// A table of three records owned by user 1, user 2 and (empty owner cell) the table's owner, user 1 of
// group 5, in user database DB1 under the given access mode text.
class TableRights : public ::testing::Test {
protected:
    void Make(const char* accMode, const char* acTable = "DB1") {
        table = std::make_unique<COxRecord>();
        table->SetFileName(dir.File("t.oxr").c_str());
        ASSERT_TRUE(table->AddColumn("name", OxrTypeString, 0));
        ASSERT_TRUE(table->AddColumn("__PU_OWNER_ID__", OxrTypeInt, 0));
        ASSERT_TRUE(table->AddColumn("__PU_GROUP_ID__", OxrTypeInt, 0));
        ASSERT_TRUE(table->SetUserId("1", "5"));
        ASSERT_TRUE(table->SetAcTableId(acTable));
        ASSERT_TRUE(table->SetAccMode(accMode));
        TStringList names, texts;
        names.Add("name");
        names.Add("__PU_OWNER_ID__");
        for (const char* owner : {"1", "2", ""}) {
            texts.Clear();
            texts.Add(AnsiString("row of ") + owner);
            texts.Add(owner);
            ASSERT_TRUE(table->Insert(names, texts));
        }
    }
    // The ids of the three records that user may change with mode, as one text.
    AnsiString Allowed(TestUser& user, int mode) {
        TStringList ids, allowed;
        for (const char* id : {"1", "2", "3"}) ids.Add(id);
        user.CheckRecIds(table.get(), ids, mode, allowed);
        return allowed.CommaText();
    }

    oxtest::TempDir dir;
    std::unique_ptr<COxRecord> table;
};

}  // namespace

TEST_F(TableRights, OwnersOfEachRecordDecide) {
    Make("ff:0:0");
    TestUser user;
    user.LogIn("2", "2");
    EXPECT_EQ(Allowed(user, AccUpdateRecord), AnsiString("2"));
    user.LogIn("1", "1");
    EXPECT_EQ(Allowed(user, AccDeleteRecord), AnsiString("1,3"));  // the empty owner cell is the table's owner
    user.LogIn("0", "0");
    EXPECT_EQ(Allowed(user, AccDeleteRecord), AnsiString("1,2,3"));
}

TEST_F(TableRights, GroupMembersGetTheGroupMask) {
    Make("ff:27:3");
    TestUser user({{"5", {"1", "2"}}});
    user.LogIn("2", "2");
    EXPECT_EQ(Allowed(user, AccUpdateRecord), AnsiString("2"));  // only his own record
    user.LogIn("3", "5");  // in group 5 by his own group id, but not a member
    EXPECT_EQ(Allowed(user, AccUpdateRecord), AnsiString());
}

TEST_F(TableRights, StateOfTheTable) {
    const struct {
        const char* accMode;
        const char* acTable;
        const char* user;
        int state;
    } cases[] = {
        {"ff:27:3", "DB1", "2", 0},
        {"ff:27:3", "DB1", "0", 1},   // root
        {"ff:27:3", "DB1", "", 1},    // nobody logged in, same user database
        {"ff:27:3", "DB2", "0", -1},  // another user database refuses even root
        {"ff:27", "DB1", "2", -1},    // rights that cannot be read refuse
        {"junk", "DB1", "2", -1},
    };
    for (const auto& c : cases) {
        Make(c.accMode, c.acTable);
        TestUser user;
        user.LogIn(c.user, "");
        CFetchCheck check;
        user.LoadFetchCheck(check, table.get());
        EXPECT_EQ(check.State, c.state) << c.accMode << " " << c.acTable << " " << c.user;
        table.reset();
        std::remove(dir.File("t.oxr").c_str());
    }
    TestUser user;
    user.LogIn("2");
    CFetchCheck check;
    user.LoadFetchCheck(check, nullptr);
    EXPECT_EQ(check.State, 1);
}

TEST_F(TableRights, UnreadableRecordsAreLeftOut) {
    Make("ff:0:0");
    TestUser user;
    user.LogIn("1", "1");
    TStringList ids, allowed;
    ids.Add("99");
    ids.Add("x");
    ids.Add("1");
    EXPECT_EQ(user.CheckRecIds(table.get(), ids, AccUpdateRecord, allowed), 1);
    EXPECT_EQ(allowed.CommaText(), AnsiString("1"));
}

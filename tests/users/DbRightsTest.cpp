// The rights model on real tables through the database handle: the table and folder checks, the record
// check, the fetch filter on listings and changes by condition, records changed by id, and inserts that
// stamp their owners.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestUser.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/select/RecSelect.h"
#include "query/select/TableInfo.h"
#include "tests/folders/RuleFolderTestUtil.h"
#include "tests/query/DbHandleTestUtil.h"
#include "rtl/ErrorReport.h"
#include "users/AccessRights.h"

using dbtest::List;
using Lines = std::vector<std::string>;

namespace {

// Tables whose header says: owner user 1 of group 2, user database DB1, the given masks. Group 2 has the
// members 1 and 2. The user object is the handles' user model while the test runs.
class DbRights : public dbtest::Handle {
protected:
    void SetUp() override {
        dbtest::Handle::SetUp();
        SetDbUserModel(&user);
    }
    void TearDown() override {
        SetDbUserModel(nullptr);
        dbtest::Handle::TearDown();
    }
    // Table name with owner columns and rows {name, owner}; the header as above.
    void AddOwned(const std::string& table, const char* accMode, const dbtest::Rows& rows,
                  const char* acTable = "DB1") {
        AddTable(table, {{"name", "string"}, {"__PU_OWNER_ID__", "int"}, {"__PU_GROUP_ID__", "int"}}, {});
        for (const auto& r : rows) {
            TStringList values = List(r);
            ASSERT_TRUE(handle.GetRecFileList()->Insert(AnsiString(table + ".name," + table + ".__PU_OWNER_ID__"),
                                                        AnsiString(table), &values));
        }
        ASSERT_TRUE(handle.SetUserId(table.c_str(), "1", "2"));
        ASSERT_TRUE(handle.SetAcTableId(table.c_str(), acTable));
        ASSERT_TRUE(handle.SetAccMode(table.c_str(), accMode));
    }

    // Makes folder the table folder of table T.
    void TableFolder(CRuleFolderTbl& folder) {
        folder.TableName = "T";
        folder.FileName = File("T").c_str();
        ASSERT_TRUE(folder.InitTable());
    }

    TestUser user{{{"2", {"1", "2"}}}};
};

}  // namespace

TEST_F(DbRights, TableCheck) {
    AddOwned("T", "ff:27:3", {});
    AddOwned("F", "ff:27:3", {}, "DB2");
    const struct {
        const char* user;
        const char* table;
        int mode;
        bool allowed;
    } cases[] = {
        {"2", "T", AccReadRecord, true},   {"2", "T", AccAddRecord, true},     {"2", "T", AccUpdateRecord, false},
        {"2", "T", AccDeleteRecord, false}, {"1", "T", AccDeleteRecord, true}, {"3", "T", AccAddRecord, true},
        {"3", "T", AccReadRecord, false},  {"0", "T", AccDeleteRecord, true},  {"0", "F", AccReadRecord, false},
        {"3", "missing", AccDeleteRecord, true},
    };
    for (const auto& c : cases) {
        user.LogIn(c.user, c.user);
        EXPECT_EQ(user.CheckAccess(&handle, c.table, c.mode), c.allowed) << c.user << " " << c.table << " " << c.mode;
        // The handle asks the same of its user model (the folder scripts' record functions do).
        EXPECT_EQ(handle.CheckAccess(c.table, c.mode), c.allowed) << c.user << " " << c.table << " " << c.mode;
    }
    EXPECT_TRUE(user.CheckAccess(static_cast<CDbHandle*>(nullptr), "T", AccReadRecord));
    user.LogIn("0", "0");
    user.SetDenyAccess(AccReadRecord);
    EXPECT_FALSE(user.CheckAccess(&handle, "T", AccReadRecord));
    user.LogIn("");  // nobody logged in: another user database still refuses, this one grants
    EXPECT_TRUE(user.CheckAccess(&handle, "T", AccDeleteRecord));
    EXPECT_FALSE(user.CheckAccess(&handle, "F", AccDeleteRecord));
}

TEST_F(DbRights, FetchFilterDropsRecordsOfOthers) {
    AddOwned("T", "ff:0:0", {{"one", "1"}, {"two", "2"}, {"none", ""}});
    user.LogIn("2", "2");
    EXPECT_EQ(Listing("", "T.name"), (Lines{"two"}));
    user.LogIn("1", "1");
    EXPECT_EQ(Listing("", "T.name"), (Lines{"one", "none"}));  // the empty owner cell is the table's owner
    user.LogIn("0", "0");
    EXPECT_EQ(Listing("", "T.name"), (Lines{"one", "two", "none"}));
    user.LogIn("");  // nobody logged in: no filter, and a protected table yields nothing
    EXPECT_EQ(Listing("", "T.name"), Lines{});
}

TEST_F(DbRights, FetchFilterGuardsEveryTableOfAJoin) {
    AddTable("A", {{"k", "string"}}, {{"one"}, {"two"}});
    AddOwned("T", "ff:0:0", {{"one", "1"}, {"two", "2"}});
    user.LogIn("2", "2");
    EXPECT_EQ(Listing("A.k = T.name", "A.k,T.name"), (Lines{"two|two"}));
}

TEST_F(DbRights, ChangesByConditionOnlyTouchPermittedRecords) {
    AddOwned("T", "ff:4:0", {{"one", "1"}, {"two", "2"}});
    user.LogIn("2", "2");  // reads everything through his group, changes only his own
    TStringList values = List({"changed"});
    EXPECT_TRUE(handle.Update("T.name", "T", &values, ""));
    EXPECT_TRUE(handle.Delete("T", "T.name = 'one'"));
    user.LogIn("0", "0");
    EXPECT_EQ(Listing("", "T.name"), (Lines{"one", "changed"}));
}

TEST_F(DbRights, RecordsByIdCheckUpdateAndDeleteRights) {
    AddOwned("T", "ff:27:0", {{"one", "1"}, {"two", "2"}, {"three", "3"}});
    user.LogIn("2", "2");
    TStringList ids = List({"1", "2", "3"});
    EXPECT_FALSE(handle.UpdateRecByIds("T", &ids, "T.name", "x"));  // only record 2 is his
    EXPECT_FALSE(handle.DeleteRecByIds("T", &ids));
    user.LogIn("0", "0");
    EXPECT_EQ(Listing("", "T.name"), (Lines{"one", "three"}));
    user.SetDenyAccess(AccDeleteRecord);
    EXPECT_FALSE(handle.DeleteRecByIds("T", &ids));
    EXPECT_EQ(Listing("", "T.name"), (Lines{"one", "three"}));
    user.SetDenyAccess(0);
    TStringList one = List({"1"});
    EXPECT_TRUE(handle.UpdateRecByIds("T", &one, "T.name", "uno"));
    EXPECT_EQ(Listing("", "T.name"), (Lines{"uno", "three"}));
}

TEST_F(DbRights, InsertStampsOwners) {
    AddOwned("T", "ff:ff:ff", {});
    user.LogIn("2", "7");
    TStringList row = List({"mine"});
    ASSERT_TRUE(handle.Insert("T.name", "T", &row));
    EXPECT_EQ(row.Count(), 1);  // the appended owner values are gone again
    TStringList given = List({"given", "5"});
    ASSERT_TRUE(handle.Insert("T.name,__PU_OWNER_ID__", "T", &given));
    user.LogIn("");
    TStringList anon = List({"anonymous"});
    ASSERT_TRUE(handle.Insert("T.name", "T", &anon));
    user.LogIn("0", "0");
    EXPECT_EQ(Listing("", "T.name,T.__PU_OWNER_ID__,T.__PU_GROUP_ID__"),
              (Lines{"mine|2|7", "given|5|7", "anonymous||"}));
}

TEST_F(DbRights, InsertOfSeveralRowsKeepsEachRowsLength) {
    AddOwned("T", "ff:ff:ff", {});
    user.LogIn("2", "7");
    CStringsList rows;
    auto* a = new TStringList(List({"a"}));
    auto* b = new TStringList(List({"b", "", "9"}));
    rows.Add(a);
    rows.Add(b);
    CTableInfoList infos;
    EXPECT_EQ(user.Insert(handle.GetRecFileList(), &infos, "T.name,T.__PU_OWNER_ID__,T.__PU_GROUP_ID__", "T",
                          &rows),
              2);
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(b->Count(), 3);
    user.LogIn("0", "0");
    EXPECT_EQ(Listing("", "T.name,T.__PU_OWNER_ID__,T.__PU_GROUP_ID__"), (Lines{"a|2|7", "b|2|9"}));
    CStringsList empty;
    EXPECT_EQ(user.Insert(handle.GetRecFileList(), &infos, "T.name", "T", &empty), 0);
}

TEST_F(DbRights, FetchCheckListsAreCachedBySelect) {
    for (const char* t : {"A", "B", "C", "D", "E"}) AddOwned(t, "ff:0:0", {{"x", "1"}});
    user.LogIn("1", "1");
    for (const char* t : {"A", "B", "C", "D"}) Listing("", AnsiString(t) + ".name");
    EXPECT_EQ(user.FetchCheckLists(), 4);
    Listing("", "E.name");  // the fifth select frees the oldest
    EXPECT_EQ(user.FetchCheckLists(), 4);
    CRecSelect query(handle.GetRecFileList());
    ASSERT_TRUE(query.Set("A.name", "", ""));
    CFetchCheckList* list = user.GetFetchCheckList(&query);
    EXPECT_EQ(user.GetFetchCheckList(&query), list);  // the same tables find the same list
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetItem(0)->OwnerCol, 2);
}

TEST_F(DbRights, FolderChecks) {
    AddOwned("T", "ff:27:3", {{"one", "1"}, {"two", "2"}});
    CRuleFolderTbl folder(nullptr);
    TableFolder(folder);
    folder.AcTableId = "DB1";
    folder.OwnerId = "1";
    folder.GroupId = "2";
    folder.AccMode = "ff:27:3";
    user.LogIn("2", "2");
    EXPECT_TRUE(user.CheckAccess(&folder, AccSeeFolder));     // group mask 0x27
    EXPECT_FALSE(user.CheckAccess(&folder, AccEditFolder));
    EXPECT_FALSE(user.CheckAccess(&folder, AccUpdateRecord)); // record bits: on the table
    EXPECT_TRUE(user.CheckAccess(&folder, AccCsvOutput));
    user.LogIn("0", "0");
    user.SetDenyAccess(0xc2);
    for (int mode : {AccAddFolder, AccEditFolder, AccDeleteFolder}) EXPECT_FALSE(user.CheckAccess(&folder, mode));
    for (int mode : {AccReadRecord, AccUpdateRecord}) EXPECT_TRUE(user.CheckAccess(&folder, mode));
    user.SetDenyAccess(0);
    folder.AcTableId = "DB2";
    EXPECT_FALSE(user.CheckAccess(&folder, AccSeeFolder));
    EXPECT_TRUE(user.CheckAccess(static_cast<CRuleFolder*>(nullptr), AccSeeFolder));
    folder.AcTableId = "DB1";
    // Protected, but neither the folder nor its table has readable masks: refused, for folder and table bits.
    folder.AccMode = "junk";
    ASSERT_TRUE(handle.SetAccMode("T", "junk"));
    user.LogIn("3", "3");
    EXPECT_FALSE(user.CheckAccess(&folder, AccSeeFolder));
    EXPECT_FALSE(user.CheckAccess(&folder, AccAddRecord));
}

TEST_F(DbRights, ClearingAccessSettingsIsForRootWithTheKeyHeld) {
    AddOwned("T", "ff:27:3", {});
    CRuleFolderTbl folder(nullptr);
    TableFolder(folder);
    bool held = false;
    user.OnRightShiftDown = [&] { return held; };
    user.LogIn("0", "0");
    EXPECT_FALSE(user.AcClearOkay(&folder));
    held = true;
    EXPECT_TRUE(user.AcClearOkay(&folder));
    user.LogIn("0", "0", "DB2");  // another user database
    EXPECT_FALSE(user.AcClearOkay(&folder));
    user.LogIn("1", "1");
    EXPECT_FALSE(user.AcClearOkay(&folder));
}

TEST_F(DbRights, RecordCheckReadsTheRowsOwners) {
    AddOwned("T", "ff:27:3", {});
    CRuleFolderTbl folder(nullptr);
    TableFolder(folder);
    CCapInfoList columns;
    columns.Add(Column("T.name"));
    columns.Add(Column("T.__PU_OWNER_ID__"));
    columns.Add(Column("T.__PU_GROUP_ID__"));
    TStringList his = List({"a", "2", "9"}), other = List({"b", "1", ""});
    user.LogIn("2", "2");
    EXPECT_TRUE(user.CheckAccess(&folder, AccUpdateRecord, &columns, &his, 1));
    EXPECT_FALSE(user.CheckAccess(&folder, AccUpdateRecord, &columns, &other, 2));
    EXPECT_TRUE(user.CheckAccess(&folder, AccAddRecord, &columns, &other, 3));  // adding: the table's owners
    EXPECT_FALSE(user.CheckAccess(&folder, AccUpdateRecord, nullptr, nullptr, 1));  // no row: the table's owner
    // Rights are read again only at the start of a run.
    handle.SetAccMode("T", "ff:ff:3");
    EXPECT_FALSE(user.CheckAccess(&folder, AccUpdateRecord, &columns, &other, 2));
    EXPECT_TRUE(user.CheckAccess(&folder, AccUpdateRecord, &columns, &other, 1));
}

TEST_F(DbRights, ChecksThatCannotDecideRefuse) {
    // A protected folder whose owner or group id is missing or empty: the others' mask decides alone.
    AddOwned("T", "ff:27:0", {{"one", "1"}});
    CRuleFolderTbl folder(nullptr);
    TableFolder(folder);
    folder.AcTableId = "DB1";
    folder.AccMode = "ff:27:0";
    const struct {
        const char* owner;
        const char* group;
        const char* user;
        bool allowed;
    } folders[] = {
        {"", "2", "3", false},  // outside the group
        {"", "2", "2", true},   // a member of the group
        {"1", "", "2", false},  // the group is unknown: not even its members
        {"", "", "2", false},   {"", "", "3", false},  {"", "", "0", true},  // root
        {"1", "", "1", true},   // the owner
    };
    for (const auto& c : folders) {
        folder.OwnerId = c.owner;
        folder.GroupId = c.group;
        user.LogIn(c.user, c.user);
        EXPECT_EQ(user.CheckAccess(&folder, AccSeeFolder), c.allowed) << c.owner << "/" << c.group << " " << c.user;
    }

    // A table that exists but does not open is refused every right, output included, and is named.
    {
        std::FILE* f = std::fopen(File("T").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a record file", f);
        std::fclose(f);
    }
    for (const char* id : {"1", "2", "3"}) {
        user.LogIn(id, id);
        for (int mode : {AccReadRecord, AccAddRecord, AccUpdateRecord, AccDeleteRecord, AccCsvOutput}) {
            ClearPrintErrStr();
            EXPECT_FALSE(user.CheckAccess(&handle, "T", mode)) << id << " " << mode;
            EXPECT_NE(PrintErrStr().str().find("テーブル T "), std::string::npos) << id << " " << mode;
        }
        TStringList ids = List({"1"}), allowed;
        EXPECT_EQ(user.CheckRecIds(handle.GetRecFileList(), "T", ids, AccUpdateRecord, allowed), 0);
    }
}

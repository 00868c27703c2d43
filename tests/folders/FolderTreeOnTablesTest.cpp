// The folder tree over real tables through real data handles: a tree file read back registers every table
// folder's table, column lists follow the table, and relations find records and convert related values.
#include <gtest/gtest.h>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "tests/query/DbHandleTestUtil.h"

namespace {

class FolderTreeOnTables : public dbtest::Handle {
protected:
    void SetUp() override {
        dbtest::Handle::SetUp();
        AddTable("顧客", {{"ID", "int"}, {"名前", "string"}}, {{"7", "O'Neil"}, {"8", "田中"}});
        AddTable("受注", {{"顧客", "int"}, {"金額", "real"}}, {{"7", "100.5"}});
        // The tree as the user built it, saved to its file and read back as at start-up.
        CTopRuleFolder built;
        built.WriteFileName = dir.File("tree.fld").c_str();
        auto* orders = new CRuleFolderTbl(nullptr);
        orders->Name = "受注表";
        orders->TableName = "受注";
        orders->FileName = File("受注").c_str();
        orders->RelPairs.Add("顧客");
        orders->RelPairs.Add("顧客.ID");
        built.AddChild(orders);
        auto* customers = new CRuleFolderTbl(nullptr);
        customers->TableName = "顧客";
        customers->FileName = File("顧客").c_str();
        built.AddChild(customers);
        ASSERT_TRUE(built.WriteToFile());
        root.ReadFileName = built.WriteFileName;
        ASSERT_TRUE(root.ReadFromFile());
        ASSERT_FALSE(root.IsLoadIncomplete());
        this->orders = dynamic_cast<CRuleFolderTbl*>(root.Children.Get(0));
        ASSERT_NE(this->orders, nullptr);
    }

    CTopRuleFolder root;
    CRuleFolderTbl* orders = nullptr;
};

}  // namespace

TEST_F(FolderTreeOnTables, ReadTreeRegistersTablesAndResolvesOthers) {
    ASSERT_NE(orders->DbHandle, nullptr);
    EXPECT_TRUE(orders->DbHandle->TableExists("受注"));
    EXPECT_TRUE(orders->DbHandle->TableExists("顧客"));  // found through the tree
    ASSERT_NE(root.DbHandle, nullptr);                     // the root's own, fresh
    EXPECT_FALSE(root.DbHandle->TableExist());

    orders->UpdateCapInfoList();
    const CCapInfoList& list = *orders->CapInfoList;
    const int amount = list.GetByDbName("受注.金額");
    ASSERT_GE(amount, 0);
    EXPECT_EQ(list.Get(amount)->Type, CCapInfo::TypeReal);
    EXPECT_EQ(list.Get(amount)->SrcType, 2);
    EXPECT_TRUE(list.Get(amount)->Visible);
    EXPECT_TRUE(list.Get(amount)->Editable);
    EXPECT_GE(list.GetByDbName("受注.顧客"), 0);
}

TEST_F(FolderTreeOnTables, RelationsFindRecordsThroughTheHandle) {
    TStringList row;
    // The relations the condition needs join the folder's table: only customers with orders are found.
    ASSERT_TRUE(orders->GetOneRec("顧客.名前 = 'O''Neil'", "顧客.ID", &row));
    EXPECT_EQ(row.Strings(0), "7");
    EXPECT_FALSE(orders->GetOneRec("顧客.名前 = '田中'", "顧客.ID", &row));

    AnsiString column = "顧客.名前", value = "O'Neil";  // the quote is doubled in the condition
    ASSERT_TRUE(orders->ConvColVal("受注", column, value));
    EXPECT_EQ(column, "受注.顧客");
    EXPECT_EQ(value, "7");

    column = "顧客.名前";
    value = "誰も";
    EXPECT_FALSE(orders->ConvColVal("受注", column, value));
    EXPECT_EQ(value, "誰も");
}

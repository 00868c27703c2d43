// The record functions of folder scripts over real tables: inserts, updates and deletes through the
// folder's data handle, their messages, and the table rights the user model grants or refuses.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "RuleFolderTestUtil.h"
#include "folders/binding/RuleMacro.h"
#include "query/handle/DbUserModel.h"
#include "tests/query/DbHandleTestUtil.h"

namespace {

// A user model that refuses the table rights it is told to and records what it was asked.
class RightsModel : public CDbUserModel {
public:
    bool GetValid() const override { return false; }
    bool RecSelFetch(CRecSelect*, int) override { return true; }
    bool Insert(CRecFileList* files, CTableInfoList* infos, const AnsiString& cols, const AnsiString& tables,
                TStringList* values) override {
        return files->Insert_c(infos, cols, tables, values);
    }
    bool CheckAccess(CDbHandle*, const AnsiString& table, int mode) override {
        asked.insert(table.str() + ":" + std::to_string(mode));
        return !(refused & mode);
    }
    int CheckRecIds(CRecFileList*, const AnsiString&, const TStringList& ids, int, TStringList& allowed) override {
        allowed.AddStrings(ids);
        return ids.Count();
    }
    int refused = 0;
    std::set<std::string> asked;
};

class RecordFuncs : public dbtest::Handle {
protected:
    void SetUp() override {
        dbtest::Handle::SetUp();
        AddTable("sales", {{"item", "string"}, {"price", "int"}}, {{"pen", "100"}, {"ink", "40"}});
        AddTable("stock", {{"qty", "int"}}, {});
        folder.DbHandle = std::make_unique<CDbHandle>();
        ASSERT_TRUE(folder.DbHandle->AddFile(File("sales").c_str(), "sales"));
        ASSERT_TRUE(folder.DbHandle->AddFile(File("stock").c_str(), "stock"));
        child = folder.CreateChild();
        SetDbUserModel(&model);
    }
    void TearDown() override {
        SetDbUserModel(nullptr);
        dbtest::Handle::TearDown();
    }
    // Runs one script through a binding of the child folder; its value.
    std::string Run(const char* script) {
        CRuleMacro binding(child);
        AnsiString text = script, value;
        EXPECT_TRUE(binding.GetMacroExpr(&text, value)) << script;
        return value.str();
    }
    std::vector<std::string> Sales() { return Listing("", "sales.item,sales.price"); }

    FakeTableFolder folder{nullptr, "sales"};
    CRuleFolder* child = nullptr;
    RightsModel model;
};

}  // namespace

TEST_F(RecordFuncs, InsertsTakeThePairsOfTheirTable) {
    EXPECT_EQ(Run("insert('sales', 'item', 'cap', 'stock.qty', 5, 'sales.price', 7)"), "");
    EXPECT_EQ(Run("inserta('sales', 'item,price', 'nib,3,extra')"), "");
    EXPECT_EQ(Sales(), (std::vector<std::string>{"pen|100", "ink|40", "cap|7", "nib|3"}));
    EXPECT_EQ(Listing("", "stock.qty"), std::vector<std::string>{});
    // No pair of the table left: inserta refuses.
    EXPECT_EQ(Run("inserta('sales', 'stock.qty', 5)"), "Error in Insert(sales, stock.qty, 5).");
    EXPECT_EQ(Run("insert('nosuch', 'a', 1)"), "Error in Insert(nosuch, a, 1).");
}

TEST_F(RecordFuncs, UpdatesAndDeletesByCondition) {
    EXPECT_EQ(Run("update('sales', \"sales.item = 'pen'\", 'price', 120)"), "");
    EXPECT_EQ(Run("updatea('sales', \"sales.price < 50\", 'sales.item,price', 'INK,45')"), "");
    EXPECT_EQ(Sales(), (std::vector<std::string>{"pen|120", "INK|45"}));
    EXPECT_EQ(Run("update('sales', \"sales.item = 'none'\", 'price', 1)"),
              "Error in Update(sales, sales.item = 'none', price, 1).");
    EXPECT_EQ(Run("delete('sales', \"sales.price > 100\")"), "");
    EXPECT_EQ(Sales(), std::vector<std::string>{"INK|45"});
}

TEST_F(RecordFuncs, ChecksComeInOrderWithThePartsMessages) {
    struct Case {
        const char* script;
        const char* answer;
    } cases[] = {
        {"insert('sales', 'item')", "引数が足りません"},
        {"inserta('sales', 'item')", "引数が足りません"},
        {"update('sales', 'x', 'item')", "引数が足りません"},
        {"updatea('sales', 'x', 'item')", "引数が足りません"},
        {"delete('sales')", "引数が足りません"},
        {"insert('', 'item', 1)", "表の名前がありません"},
        {"update('sales', '', 'item', 1)", "条件がありません"},
        {"updatea('sales', '', 'item', 1)", "条件がありません"},
        {"delete('sales', '')", "条件がありません"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.script), c.answer) << c.script;

    // Each change asks for its own right on the table named, and a refusal changes nothing.
    model.refused = 0x01 | 0x08 | 0x10;
    EXPECT_EQ(Run("insert('sales', 'item', 'cap')"), "データを挿入するアクセス権がありません。");
    EXPECT_EQ(Run("inserta('sales', 'item', 'cap')"), "データを挿入するアクセス権がありません。");
    EXPECT_EQ(Run("update('sales', \"sales.item = 'pen'\", 'price', 1)"), "データを更新するアクセス権がありません。");
    EXPECT_EQ(Run("updatea('sales', \"sales.item = 'pen'\", 'price', 1)"), "データを更新するアクセス権がありません。");
    EXPECT_EQ(Run("delete('sales', \"sales.item = 'pen'\")"), "データを削除するアクセス権がありません。");
    EXPECT_EQ(Sales(), (std::vector<std::string>{"pen|100", "ink|40"}));
    EXPECT_EQ(model.asked, (std::set<std::string>{"sales:1", "sales:8", "sales:16"}));

    // A folder without a data handle has no table to change.
    FakeTableFolder lone(nullptr, "sales");
    CRuleMacro binding(&lone);
    AnsiString text = "delete('sales', 'x')", value;
    ASSERT_TRUE(binding.GetMacroExpr(&text, value));
    EXPECT_EQ(value, "無効な表です");
}

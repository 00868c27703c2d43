// Values that reach condition text on every road (an enumeration through the handle and from rows in memory,
// a relation, conditions on rows in memory, an update converted through a relation) are matched as the bytes
// they are: a value that reads like a formula, a quote, a lone lead byte, a line break or a long text finds
// exactly its own row, and nothing in it runs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/WorkerFlags.h"
#include "query/conditions/Parser.h"
#include "script/QvStrMacro.h"
#include "tests/query/DbHandleTestUtil.h"

namespace {

// The customers' names: formulas that must not run, "2" (what the first would give if it ran), and the bad
// inputs of any text.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {
        "$(1+1)", "$(gset('k','v'))", "$(for(i,1,1e9,i))", "2", "it's \"q\"", "a\x83", "r\r\nn", "$$(x)",
        std::string(10000, 'x') + "$(1)",
    };
    return names;
}

class ValuesStayLiteral : public dbtest::Handle {
protected:
    void SetUp() override {
        dbtest::Handle::SetUp();
        TQvStrMacro::MakeGlobalList();
        // Customer i + 1 is called Names()[i] and has one order, of amount i + 1.
        dbtest::Rows customers, orderRows;
        for (size_t i = 0; i < Names().size(); ++i) {
            customers.push_back({std::to_string(i + 1), Names()[i]});
            orderRows.push_back({std::to_string(i + 1), std::to_string(i + 1)});
        }
        AddTable("顧客", {{"ID", "int"}, {"名前", "string"}}, customers);
        AddTable("受注", {{"顧客", "int"}, {"金額", "real"}}, orderRows);
        CTopRuleFolder built;
        built.WriteFileName = dir.File("tree.fld").c_str();
        auto* orderFolder = new CRuleFolderTbl(nullptr);
        orderFolder->TableName = "受注";
        orderFolder->FileName = File("受注").c_str();
        orderFolder->RelPairs.Add("顧客");
        orderFolder->RelPairs.Add("顧客.ID");
        built.AddChild(orderFolder);
        auto* customerFolder = new CRuleFolderTbl(nullptr);
        customerFolder->TableName = "顧客";
        customerFolder->FileName = File("顧客").c_str();
        CRuleFolder* byName = customerFolder->CreateChild();
        byName->Type = CRuleFolder::TypeEnum;
        byName->EnumCol = "名前";
        built.AddChild(customerFolder);
        ASSERT_TRUE(built.WriteToFile());
        root.ReadFileName = built.WriteFileName;
        ASSERT_TRUE(root.ReadFromFile());
        orders = dynamic_cast<CRuleFolderTbl*>(root.Children.Get(0));
        customers_ = dynamic_cast<CRuleFolderTbl*>(root.Children.Get(1));
        ASSERT_TRUE(orders && customers_);
        for (CRuleFolderTbl* t : {orders, customers_}) {
            t->CapInfoList = std::make_unique<CCapInfoList>();
            t->UpdateCapInfoList();
        }
        AbortExpand = 0;
    }
    void TearDown() override {
        AnsiString k;
        EXPECT_FALSE(TQvStrMacro::GlobalGet("k", k)) << "a value ran as a formula";
        TQvStrMacro::DeleteGlobalList();
        dbtest::Handle::TearDown();
    }

    // The names (column 名前) of the customers under cond, read through the customers' handle.
    std::vector<std::string> NamesUnder(const AnsiString& cond) {
        TStringList conds;
        conds.Add(cond);
        CDbHandle* h = customers_->DbHandle.get();
        h->ListStart(&conds, "顧客.名前");
        std::vector<std::string> names;
        TStringList row;
        for (int r; (r = h->ListNextNB(&row)) >= 0;)
            if (r == 1) names.push_back(row.Strings(0).str());
        h->ListEnd();
        return names;
    }
    // Every row of a table folder's node, in its caption order.
    void ListAll(CDbFolder& node, CStringsList* rows) {
        node.ListStart2("");
        TStringList row;
        for (int r; (r = node.ListNextNB(&row)) >= 0;)
            if (r == 1) rows->Add(new TStringList(row));
        node.ListEnd();
    }
    // Each child of node must stand for exactly one name and its condition must keep exactly that row, as
    // keep(child) answers it.
    template <class Keep>
    void ExpectOneRowPerChild(CDbFolder& node, Keep keep) {
        ASSERT_EQ(node.Children.Count(), static_cast<int>(Names().size()));
        std::set<std::string> seen;
        for (int i = 0; i < node.Children.Count(); ++i) {
            const std::vector<std::string> kept = keep(node.Children.Get(i));
            ASSERT_EQ(kept.size(), 1u) << node.Children.Get(i)->Cond.str().substr(0, 60);
            seen.insert(kept[0]);
        }
        EXPECT_EQ(seen, std::set<std::string>(Names().begin(), Names().end()));
    }

    CTopRuleFolder root;
    CRuleFolderTbl* orders = nullptr;
    CRuleFolderTbl* customers_ = nullptr;
};

}  // namespace

TEST_F(ValuesStayLiteral, EnumerationThroughTheHandle) {
    CDbFolder node(nullptr);
    node.RuleFolder = customers_;
    node.UpdateChildren();
    ExpectOneRowPerChild(node, [&](CDbFolder* child) { return NamesUnder(child->GetAndCond()); });
}

TEST_F(ValuesStayLiteral, FormulaOfAConditionFolderGivesAValue) {
    // A person's formula in a condition folder runs; the value it gives is matched as it is, even when it
    // reads like a formula or holds quotes.
    CRuleFolder* folder = customers_->CreateChild();
    folder->Type = CRuleFolder::TypeCondition;
    folder->Cond = "名前 = '$(gget('v'))'";
    CDbFolder node(nullptr);
    node.RuleFolder = customers_;
    for (const std::string& value : Names()) {
        TQvStrMacro::GlobalSet("v", AnsiString(value));
        node.UpdateChildren();
        CDbFolder* made = nullptr;
        for (int i = 0; i < node.Children.Count(); ++i)
            if (node.Children.Get(i)->RuleFolder == folder) made = node.Children.Get(i);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(NamesUnder(made->GetAndCond()), std::vector<std::string>{value}) << value.substr(0, 40);
    }
}

TEST_F(ValuesStayLiteral, EnumerationAndConditionsOnRowsInMemory) {
    CDbFolder node(nullptr);
    node.RuleFolder = customers_;
    CStringsList rows;
    ListAll(node, &rows);
    ASSERT_EQ(rows.Count(), static_cast<int>(Names().size()));
    CCapInfoList* caps = node.GetCapInfoList();
    const int name = caps->GetByDbName("顧客.名前");
    customers_->UpdateChildren_a(&node, caps, &rows);
    ExpectOneRowPerChild(node, [&](CDbFolder* child) {
        CStringsList copy;
        for (int i = 0; i < rows.Count(); ++i) copy.Add(new TStringList(*rows.Get(i)));
        DeleteCondTree(node.ApplyCond(child->Cond, caps, &copy, nullptr));
        std::vector<std::string> kept;
        for (int i = 0; i < copy.Count(); ++i) kept.push_back(copy.Get(i)->Strings(name).str());
        return kept;
    });
    // A condition made from a value by the condition helper keeps exactly that row.
    for (const std::string& value : Names()) {
        CStringsList copy;
        for (int i = 0; i < rows.Count(); ++i) copy.Add(new TStringList(*rows.Get(i)));
        DeleteCondTree(node.ApplyCond(CRuleFolder::mk_condstr("顧客.名前", CRuleFolder::CondEquals, AnsiString(value)),
                                      caps, &copy, nullptr));
        ASSERT_EQ(copy.Count(), 1) << value.substr(0, 40);
        EXPECT_EQ(copy.Get(0)->Strings(name).str(), value);
    }
}

TEST_F(ValuesStayLiteral, RelationAndUpdateByARelatedValue) {
    // The relation finds each customer's id by the name (customers with orders only).
    for (size_t i = 0; i < Names().size(); ++i) {
        AnsiString column = "顧客.名前", value(Names()[i]);
        ASSERT_TRUE(orders->ConvColVal("受注", column, value)) << Names()[i].substr(0, 40);
        EXPECT_EQ(column, "受注.顧客");
        EXPECT_EQ(value.str(), std::to_string(i + 1));
    }
    // The order of amount 1 moved from customer to customer by their names: converted, then written.
    CDbFolder node(nullptr);
    node.RuleFolder = orders;
    CCapInfoList* caps = node.GetCapInfoList();
    const int customer = caps->GetByDbName("受注.顧客"), amount = caps->GetByDbName("受注.金額");
    auto firstOrder = [&](CStringsList* rows) {
        CStringsList all;
        ListAll(node, &all);
        for (int r = 0; r < all.Count(); ++r)
            if (all.Get(r)->Strings(amount) == "1") rows->Add(new TStringList(*all.Get(r)));
    };
    CStringsList rows;
    firstOrder(&rows);
    ASSERT_EQ(rows.Count(), 1);
    for (size_t i = 1; i < Names().size(); ++i) {
        ASSERT_TRUE(orders->UpdateData(caps, &rows, "顧客.名前", AnsiString(Names()[i]))) << Names()[i].substr(0, 40);
        CStringsList after;
        firstOrder(&after);
        ASSERT_EQ(after.Count(), 1);
        EXPECT_EQ(after.Get(0)->Strings(customer).str(), std::to_string(i + 1)) << Names()[i].substr(0, 40);
    }
}

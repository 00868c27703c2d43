// Relations between tables: direct relations, chains farthest first, cycles that end, the conditions a
// text and its columns need, one record through the joins and the conversion of a related value.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"

namespace {

// A root with table folders A, B, C (and optionally more); pairs are given per table.
struct Tables {
    CTopRuleFolder root;
    CRuleFolderTbl* Add(const char* table, std::initializer_list<const char*> pairs) {
        auto* folder = new CRuleFolderTbl(nullptr);
        folder->Name = table;
        folder->TableName = table;
        for (const char* p : pairs) folder->RelPairs.Add(p);
        root.AddChild(folder);
        return folder;
    }
};

}  // namespace

TEST(RuleFolderTblRelations, ChainsAndCycles) {
    Tables t;
    CRuleFolderTbl* a = t.Add("A", {"x", "B.y", "A.m", "B.id2"});
    CRuleFolderTbl* b = t.Add("B", {"z", "C.w", "q", "A.k"});
    t.Add("C", {});
    CRuleFolder* below = a->CreateChild();

    EXPECT_EQ(a->SearchRelationSelf("B"), "A.x = B.y");  // the first pair alone; bare columns qualified
    EXPECT_EQ(below->GetRelCond("A", "C"), "A.x = B.y AND B.z = C.w");
    EXPECT_EQ(below->GetRelCondDi("A", "C"), "");
    EXPECT_EQ(b->GetRelCondDi("B", "C"), "B.z = C.w");
    EXPECT_EQ(t.root.GetRelCond("A", "C"), "");  // the root answers nothing
    EXPECT_EQ(a->SearchRelation("A"), "");

    // A -> B -> A with no way to D: the search ends with nothing.
    EXPECT_EQ(a->SearchRelation("D"), "");

    TStringList conds;
    EXPECT_TRUE(a->SearchRelation2(&conds, "C"));
    ASSERT_EQ(conds.Count(), 2);
    EXPECT_EQ(conds.Strings(0), "B.z = C.w");  // farthest first
    EXPECT_EQ(conds.Strings(1), "A.x = B.y");
    TStringList none;
    EXPECT_TRUE(a->SearchRelation2(&none, "A"));
    EXPECT_FALSE(a->SearchRelation2(&none, "__拡張項目__"));
    EXPECT_EQ(none.Count(), 0);

    TStringList names;
    EXPECT_EQ(a->GetRelTabNames(&names), 2);
    EXPECT_EQ(names.Strings(0), "B");
    EXPECT_EQ(names.Strings(1), "C");
    EXPECT_EQ(names.Objects(0), b);
}

TEST(RuleFolderTblRelations, ConditionsForTextsAndColumns) {
    Tables t;
    CRuleFolderTbl* a = t.Add("A", {"x", "B.y", "u", "C.v"});
    t.Add("B", {});
    t.Add("C", {});
    CRuleFolder* child = a->CreateChild();
    child->CapInfoList = std::make_unique<CCapInfoList>();
    child->CapInfoList->Add(Column("__拡張項目__.f", true, "C.v * 2"));

    EXPECT_EQ(child->GetRelation("A.a = 1 AND B.b = 'C.c'", nullptr), "A.x = B.y");
    EXPECT_EQ(child->GetRelation("B.f(A.a) > 0", nullptr), "");  // a function name joins nothing
    EXPECT_EQ(child->GetRelation_a("B.b = 1", "C.c = 2"), "A.x = B.y AND A.u = C.v");

    CCapInfoList columns;
    columns.Add(Column("A.a"));
    columns.Add(Column("__拡張項目__.f", true, "C.v * 2"));
    EXPECT_EQ(child->GetRelation("", &columns), "A.u = C.v");

    // A computed column named only in the text is scanned through its formula; the list is left as given.
    CCapInfoList given;
    given.Add(Column("B.b"));
    EXPECT_EQ(child->GetRelation_b("__拡張項目__.f > 0", &given), "A.u = C.v AND A.x = B.y");
    EXPECT_EQ(given.Count(), 1);
    CCapInfoList borrowed(false);
    CCapInfo owned;
    owned.DbName = "A.a";
    borrowed.Add(&owned);
    EXPECT_EQ(child->GetRelation_b("B.b = 1", &borrowed), "A.x = B.y");
    EXPECT_EQ(borrowed.Count(), 1);
    EXPECT_EQ(child->GetRelation_c("", "A.a,C.c"), "A.u = C.v");
}

TEST(RuleFolderTblRelations, OneRecordAndValueConversion) {
    Tables t;
    CRuleFolderTbl* orders = t.Add("受注", {"顧客", "顧客.ID"});
    CRuleFolderTbl* customers = t.Add("顧客", {"地域", "地域.ID"});
    t.Add("地域", {});
    auto handle = std::make_unique<FakeHandle>();
    FakeHandle* h = handle.get();
    orders->DbHandle = std::move(handle);
    h->Rows = [](const AnsiString& cond, const AnsiString& cols, TStringList* row) {
        if (cond.Pos("'O''Neil'") == 0) return false;  // only this customer exists
        row->Add(cols == "顧客.ID" ? "C7" : "?");
        return true;
    };

    TStringList row;
    EXPECT_TRUE(orders->GetOneRec("顧客.名前 = 'O''Neil'", "顧客.ID", &row));
    EXPECT_EQ(h->Listings.back(), "((顧客.名前 = 'O''Neil') AND 受注.顧客 = 顧客.ID)");
    EXPECT_EQ(h->Ended, 1);
    EXPECT_FALSE(orders->GetOneRec("顧客.名前 = 'x'", "顧客.ID", &row));

    // The value is quoted as a literal, its own quote doubled.
    AnsiString column = "顧客.名前", value = "O'Neil";
    EXPECT_TRUE(orders->ConvColVal("受注", column, value));
    EXPECT_EQ(column, "受注.顧客");
    EXPECT_EQ(value, "C7");
    EXPECT_NE(h->Listings.back().Pos("顧客.名前 = 'O''Neil'"), 0);

    // No such record: false, column and value as they were.
    column = "顧客.名前";
    value = "誰も";
    EXPECT_FALSE(orders->ConvColVal("受注", column, value));
    EXPECT_EQ(column, "顧客.名前");
    EXPECT_EQ(value, "誰も");

    // Through a second table: the condition joins the rest of the chain.
    column = "地域.名前";
    value = "O'Neil";
    EXPECT_TRUE(orders->ConvColVal("受注", column, value));
    EXPECT_NE(h->Listings.back().Pos("地域.名前 = 'O''Neil' AND 顧客.地域 = 地域.ID"), 0);

    column = "名前";  // no table part
    EXPECT_FALSE(orders->ConvColVal("受注", column, value));
    column = "無関係.名前";
    EXPECT_FALSE(customers->ConvColVal("顧客", column, value));
    EXPECT_FALSE(t.root.Children.Get(2)->GetOneRec("x", "y", &row));  // no data handle
}

// The names from a folder up to the root and the reset of simulation ids; the binding of one folder of a
// tree to a running CSV import.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"

namespace {
// The import is only kept as a pointer; any address stands in for it.
CCsvListSource* Reader(int& token) { return reinterpret_cast<CCsvListSource*>(&token); }
}  // namespace

TEST(RuleFolderCsvDb, OneFolderOfTheTreeIsBound) {
    CRuleFolder root(nullptr);
    CRuleFolder* a = root.CreateChild();
    CRuleFolder* b = a->CreateChild();
    CRuleFolder* c = root.CreateChild();
    c->EditMask = CRuleFolder::EditCrossB;
    int token = 0;

    a->SetCsvDb(Reader(token));
    EXPECT_EQ(a->CsvReader, Reader(token));
    EXPECT_TRUE(a->EditMask & CRuleFolder::EditCsvRows);

    c->SetCsvDb(Reader(token));  // binding elsewhere unbinds a
    EXPECT_EQ(a->CsvReader, nullptr);
    EXPECT_FALSE(a->EditMask & CRuleFolder::EditCsvRows);
    EXPECT_EQ(c->EditMask, CRuleFolder::EditCrossB | CRuleFolder::EditCsvRows);

    b->ClearCsvDbAll();  // from any folder
    EXPECT_EQ(c->CsvReader, nullptr);
    EXPECT_EQ(c->EditMask, CRuleFolder::EditCrossB);

    b->SetCsvDb(Reader(token));
    a->ClearCsvDbHir();
    EXPECT_EQ(b->CsvReader, nullptr);
    c->SetCsvDb(Reader(token));
    c->ClearCsvDb();
    EXPECT_EQ(c->CsvReader, nullptr);
}

TEST(RuleFolderNameList, NamesUpToTheRootAndSimulationIds) {
    CRuleFolder root(nullptr);
    root.Name = "R";
    CRuleFolder* a = root.CreateChild();
    a->Name = "a";
    CRuleFolder* b = a->CreateChild();
    b->Name = "b";
    TStringList names;
    names.Add("old");
    EXPECT_EQ(b->GetNameList(&names), 3);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names.Strings(0), "b");
    EXPECT_EQ(names.Strings(1), "a");
    EXPECT_EQ(names.Strings(2), "R");

    root.SimuId = 1;
    a->SimuId = 2;
    b->SimuId = 3;
    a->ResetSimuId();
    EXPECT_EQ(root.SimuId, 1u);
    EXPECT_EQ(a->SimuId, 0u);
    EXPECT_EQ(b->SimuId, 0u);
}

// Conditions along the folder path: the path condition, folders shown together, the condition diagram's
// tagged form and its conditions standing in for the folders' own.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "RuleFolderTestUtil.h"
#include "folders/runtime/DbFolder.h"

namespace {

// Top (condition z = 0) > table folder T > A (x = 5) > B (y = 'k'), with the nodes made by expansion.
struct PathTree {
    PathTree() {
        top.Cond = "z = 0";
        table = new FakeTableFolder(&top, "T");
        table->Name = "T";
        table->Cond = "t = 1";
        table->DbHandle.reset(new FakeHandle);
        top.AddChild(table);
        a = table->CreateChild();
        a->Name = "A";
        a->Cond = "x = 5";
        b = a->CreateChild();
        b->Name = "B";
        b->Cond = "y = 'k'";
        topNode.RuleFolder = &top;
        topNode.Name = "Top";
        topNode.Cond = top.Cond;
        topNode.UpdateChildren();
        tableNode = topNode.Children.Get(0);
        tableNode->UpdateChildren();
        aNode = tableNode->Children.Get(0);
        aNode->UpdateChildren();
        bNode = aNode->Children.Get(0);
    }
    CRuleFolder top{nullptr};
    FakeTableFolder* table;
    CRuleFolder* a;
    CRuleFolder* b;
    CDbFolder topNode{nullptr};
    CDbFolder* tableNode;
    CDbFolder* aNode;
    CDbFolder* bNode;
};

TEST(DbFolderCond, PathConditions) {
    PathTree t;
    // The table folder's node is part of the path; nothing above it is.
    EXPECT_EQ(t.bNode->GetAndCond(), "((t = 1) AND (x = 5) AND (y = 'k'))");
    t.table->Cond = "";
    t.tableNode->Cond = "";
    EXPECT_EQ(t.bNode->GetAndCond(), "((x = 5) AND (y = 'k'))");
    EXPECT_EQ(t.aNode->GetAndCond(), "((x = 5))");
    t.aNode->Cond = "";
    t.bNode->Cond = "";
    EXPECT_EQ(t.bNode->GetAndCond(), "");
    EXPECT_EQ(t.topNode.GetAndCond(), "((z = 0))");

    // A group node's condition counts when it is searched itself, not in its members' paths.
    t.aNode->Cond = "x = 1 OR x = 2";
    t.aNode->NotInherited = true;
    t.bNode->Cond = "y = 'k'";
    EXPECT_EQ(t.aNode->GetAndCond(), "((x = 1 OR x = 2))");
    EXPECT_EQ(t.bNode->GetAndCond(), "((y = 'k'))");
}

TEST(DbFolderCond, DiagramForm) {
    PathTree t;
    t.tableNode->Cond = "";
    t.aNode->Cond = "a = 'x' AND b > c";
    EXPECT_EQ(t.aNode->GetIdStr(), "F1_1_1");
    EXPECT_EQ(t.aNode->GetAndCond_b(), "((.F1_1_1.a = 'x' AND .F1_1_1.b > c))");
    t.bNode->Cond = "T.k = d e = __list(1, 2) OR NOT(f LIKE '%')";
    EXPECT_EQ(t.bNode->GetAndCond_b(),
              "((.F1_1_1.a = 'x' AND .F1_1_1.b > c) AND (.F1_1_1_1.T.k = d .F1_1_1_1.e = __list(1, 2) OR NOT("
              ".F1_1_1_1.f LIKE '%')))");
}

TEST(DbFolderCond, NormalForm) {
    PathTree t;
    t.aNode->Cond = "x=5 AND(T.y<>'O''Neil'OR z LIKE '表%') AND w = __list(1)";
    EXPECT_EQ(t.aNode->GetCond(), "T.x = 5 AND ( T.y <> 'O''Neil' OR T.z LIKE '表%' ) AND T.w = __list ( 1 )");
    t.aNode->Cond = "";
    EXPECT_EQ(t.aNode->GetCond(), "");
}

TEST(DbFolderCond, FoldersShownTogether) {
    PathTree t;
    t.table->Cond = t.tableNode->Cond = "";
    CCapInfoList caps;
    caps.Add(Column("T.x"));
    caps.Add(Column("y"));
    caps.Add(Column("__拡張項目__.f"));
    // Three folders of the table and one of another table.
    CDbFolder other(nullptr);
    FakeTableFolder otherTable(nullptr, "U");
    other.RuleFolder = &otherTable;
    other.Cond = "u = 1";
    CDbFolderList listed;
    CDbFolder* c = t.aNode->Clone_a(t.aNode->Parent, false);
    c->Cond = "x = 7";
    for (CDbFolder* n : {t.aNode, t.bNode}) listed.Add(n);
    listed.Add(&other);
    listed.Add(c);
    AnsiString cond = "old", cols = "old";
    EXPECT_TRUE(t.bNode->MkCondList_a(&caps, &listed, cond, cols));
    EXPECT_EQ(cond, "((((x = 5))) OR ((x = 5) AND (y = 'k'))) OR ((x = 7))");
    EXPECT_EQ(cols, "T.x,T.y,__拡張項目__.f");
    CDbFolderList two;
    two.Add(t.aNode);
    two.Add(t.bNode);
    EXPECT_TRUE(t.bNode->MkCondList_b(&caps, &two, cond, cols));
    two.Clear();  // the list borrows its nodes
    EXPECT_EQ(cond, "(((.F1_1_1.x = 5))) OR ((.F1_1_1.x = 5) AND (.F1_1_1_1.y = 'k'))");
    EXPECT_FALSE(t.bNode->MkCondList_a(nullptr, &listed, cond, cols));
    EXPECT_TRUE(t.bNode->MkCondList_a(&caps, nullptr, cond, cols));
    EXPECT_EQ(cond, "");

    // One condition per folder; no caption list, no list.
    TStringList conds;
    AnsiString cols2;
    EXPECT_FALSE(t.bNode->MkCondList(&listed, &conds, cols2));
    t.table->CapInfoList = std::make_unique<CCapInfoList>();
    t.table->CapInfoList->Add(Column("T.x"));
    EXPECT_TRUE(t.bNode->MkCondList(&listed, &conds, cols2));
    EXPECT_EQ(conds.Count(), 3);
    EXPECT_EQ(conds.Strings(conds.Count() - 1), "((x = 7))");
    EXPECT_EQ(cols2, "T.x");
    listed.Clear();  // the list borrows its nodes
    delete c;
}

TEST(DbFolderCond, DiagramConditionsStandInForTheOwnOnes) {
    PathTree t;
    std::map<std::string, std::string> diagram = {{"F1_1", "t = 9"}, {"F1_1_1_1", "y = 'q'"}};
    CDbFolder::TFolderCondFunc held = [&](const AnsiString& id) { return AnsiString(diagram[id.str()].c_str()); };
    t.tableNode->Cond = "";
    t.bNode->SetCondFromFlowBox(&held);
    EXPECT_EQ(t.bNode->GetAndCond(), "((t = 9) AND (x = 5) AND (y = 'q'))");
    EXPECT_EQ(t.bNode->SavedCond, "y = 'k'");
    t.bNode->SetCondFromFlowBox(nullptr);
    // Every node has its own condition back, the one that was empty too.
    EXPECT_EQ(t.tableNode->Cond, "");
    EXPECT_EQ(t.bNode->Cond, "y = 'k'");
    EXPECT_EQ(t.bNode->SavedCond, "");
    EXPECT_EQ(t.bNode->GetAndCond(), "((x = 5) AND (y = 'k'))");
}

}  // namespace

// Candidate lists of a table folder over real tables: which columns a list shows and where their values
// go (own columns, the own side of a relation, missing edit columns), and the candidates read from the
// typed text (numbers, quoted texts, unindexed columns, the list's end).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuleFolderTestUtil.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "tests/query/DbHandleTestUtil.h"

namespace {

std::vector<std::string> g_boxes;  // "caption: text" of every message box shown
int RecordBox(const AnsiString& text, const AnsiString& caption, int) {
    g_boxes.push_back(caption.str() + ": " + text.str());
    return IDOK;
}

class CandList : public dbtest::Handle {
protected:
    void SetUp() override {
        dbtest::Handle::SetUp();
        AddTable("顧客", {{"ID", "int"}, {"名前", "string"}},
                 {{"7", "O'Neil"}, {"8", "田中"}, {"9", "鈴木"}});
        AddTable("受注", {{"顧客", "int"}, {"金額", "real"}, {"品名", "string"}},
                 {{"7", "10.25", "りんご"}, {"8", "12.5", "みかん"}, {"9", "99", "りんご"}, {"7", "12", "O'Neil's"}});
        orders = new CRuleFolderTbl(nullptr);
        orders->TableName = "受注";
        orders->FileName = File("受注").c_str();
        orders->RelPairs.Add("顧客");  // bare own column
        orders->RelPairs.Add("顧客.ID");
        root.AddChild(orders);
        customers = new CRuleFolderTbl(nullptr);
        customers->TableName = "顧客";
        customers->FileName = File("顧客").c_str();
        root.AddChild(customers);
        ASSERT_TRUE(orders->InitTable());
        ASSERT_TRUE(customers->InitTable());
        editing = orders->CreateChild();  // a plain folder: its table folder answers

        edit.Add(Typed("受注.顧客", 1));  // 0
        edit.Add(Typed("顧客.名前", 0));  // 1
        edit.Add(Typed("受注.金額", 2));  // 2
        edit.Add(Typed("受注.品名", 0));  // 3
        g_boxes.clear();
        SetMessageBoxHook(RecordBox);
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        dbtest::Handle::TearDown();
    }

    static CCapInfo* Typed(const char* dbName, int srcType, bool visible = true) {
        CCapInfo* cap = Column(dbName, visible);
        cap->SrcType = srcType;
        return cap;
    }
    // "DbName@SrcIndex" of every candidate column.
    static std::vector<std::string> Shape(const CCapInfoList& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.Get(i)->DbName.str() + "@" + std::to_string(list.Get(i)->SrcIndex));
        return out;
    }
    // Every candidate until the end, "a|b" per row, sorted (the order is the reader's).
    std::vector<std::string> Drain(CRuleFolder* folder) {
        std::vector<TStringList> rows;
        TStringList row;
        for (int r; (r = folder->CandListNext(&row)) >= 0;)
            if (r == 1) rows.push_back(row);
        std::vector<std::string> lines = dbtest::Lines(rows);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    CTopRuleFolder root;
    CRuleFolderTbl* orders = nullptr;
    CRuleFolderTbl* customers = nullptr;
    CRuleFolder* editing = nullptr;
    CCapInfoList edit;
    CCapInfoList cands;
};

using RuleFolderTblCandLines = std::vector<std::string>;

}  // namespace

TEST_F(CandList, OwnColumnReadsItsDistinctValues) {
    EXPECT_EQ(editing->CandListNext(nullptr), -1);
    TStringList none;
    EXPECT_EQ(editing->CandListNext(&none), -1);  // nothing started

    edit.Add(Typed("受注.金額", 2));  // the same column twice: the last one receives the value
    ASSERT_TRUE(editing->GetCandListCaps(&edit, edit.Get(2), &cands));
    EXPECT_EQ(Shape(cands), (RuleFolderTblCandLines{"受注.金額@4"}));

    // A real column: the typed text read as a number (12.5 is written with six decimals).
    ASSERT_TRUE(editing->CandListStart(&cands, cands.Get(0), "12.5", ">="));
    EXPECT_EQ(orders->CandFolder, orders);
    EXPECT_TRUE(orders->CandSingle);
    EXPECT_EQ(Drain(editing), (RuleFolderTblCandLines{"12.5", "99"}));
    EXPECT_EQ(editing->CandListNext(&none), -1);  // stays at the end

    // Text that is no number offers every value.
    ASSERT_TRUE(editing->CandListStart(&cands, cands.Get(0), "abc", ">="));
    EXPECT_EQ(Drain(editing), (RuleFolderTblCandLines{"10.25", "12", "12.5", "99"}));

    // A text column: the value is quoted, its quote doubled.
    ASSERT_TRUE(editing->GetCandListCaps(&edit, edit.Get(3), &cands));
    ASSERT_TRUE(editing->CandListStart(&cands, cands.Get(0), "O'N", ">="));
    EXPECT_EQ(Drain(editing), (RuleFolderTblCandLines{"O'Neil's", "みかん", "りんご"}));
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(CandList, RelationColumnReadsRowsOfTheRelatedTable) {
    // The related key is not among the edit columns: the edited column stands in for it.
    ASSERT_TRUE(editing->GetCandListCaps(&edit, edit.Get(0), &cands));
    EXPECT_EQ(Shape(cands), (RuleFolderTblCandLines{"顧客.ID@0", "顧客.名前@-1"}));
    EXPECT_EQ(edit.Get(0)->DbName, "受注.顧客");  // the edited column is left alone

    ASSERT_TRUE(editing->CandListStart(&cands, cands.Get(0), "8", ">="));
    EXPECT_EQ(orders->CandFolder, customers);
    EXPECT_FALSE(customers->CandSingle);
    EXPECT_NE(customers->CandHandle, nullptr);
    EXPECT_EQ(Drain(editing), (RuleFolderTblCandLines{"8|田中", "9|鈴木"}));

    // Typed into the related name: the list starts from the name.
    ASSERT_TRUE(editing->CandListStart(&cands, cands.Get(1), "O", ">="));
    EXPECT_EQ(Drain(editing), (RuleFolderTblCandLines{"7|O'Neil", "8|田中", "9|鈴木"}));

    // With the related key shown, it feeds the edited column; hidden columns never take part.
    edit.Add(Typed("顧客.ID", 1));         // 4
    edit.Add(Typed("顧客.住所", 0, false));  // 5
    ASSERT_TRUE(editing->GetCandListCaps(&edit, edit.Get(0), &cands));
    EXPECT_EQ(Shape(cands), (RuleFolderTblCandLines{"顧客.名前@-1", "顧客.ID@0"}));

    // Typed into a column of the related table itself.
    ASSERT_TRUE(editing->GetCandListCaps(&edit, edit.Get(1), &cands));
    EXPECT_EQ(Shape(cands), (RuleFolderTblCandLines{"顧客.名前@-1", "顧客.ID@0"}));
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(CandList, RefusalsAndTheirMessages) {
    // The own column is not shown among the edit columns.
    edit.Get(3)->Visible = false;
    EXPECT_FALSE(editing->GetCandListCaps(&edit, edit.Get(3), &cands));
    // The relation's own column is missing.
    CCapInfoList names;
    names.Add(Typed("顧客.名前", 0));
    EXPECT_FALSE(editing->GetCandListCaps(&names, names.Get(0), &cands));
    EXPECT_EQ(g_boxes, (RuleFolderTblCandLines{"確認: 編集カラムに 「受注.品名」 がありません。",
                              "確認: 編集カラムに 「受注.顧客」 がありません。"}));
    EXPECT_EQ(cands.Count(), 0);

    // No table part, a table without relation, no column: false without a message.
    g_boxes.clear();
    std::unique_ptr<CCapInfo> bare(Typed("品名", 0));
    EXPECT_FALSE(editing->GetCandListCaps(&edit, bare.get(), &cands));
    std::unique_ptr<CCapInfo> other(Typed("仕入.品名", 0));
    EXPECT_FALSE(editing->GetCandListCaps(&edit, other.get(), &cands));
    EXPECT_FALSE(editing->GetCandListCaps(&edit, nullptr, &cands));
    EXPECT_TRUE(g_boxes.empty());

    // Starting: no candidates, no table folder for the column, an unindexed column.
    ASSERT_TRUE(editing->GetCandListCaps(&edit, edit.Get(2), &cands));
    CCapInfoList empty;
    EXPECT_FALSE(editing->CandListStart(&empty, cands.Get(0), "1", ">="));
    EXPECT_FALSE(editing->CandListStart(&cands, other.get(), "1", ">="));
    EXPECT_EQ(orders->CandFolder, nullptr);
    TStringList names2, infos;
    names2.Add("金額");
    infos.Add("256,,");
    ASSERT_EQ(orders->DbHandle->SetColInfos("受注", &names2, &infos), 1);
    EXPECT_EQ(orders->GetAtrColInfoOpt("受注.金額"), 0x100u);
    EXPECT_EQ(editing->GetAtrColInfoOpt("金額"), 0x100u);
    EXPECT_EQ(orders->GetAtrColInfoOpt("受注.品名"), 0u);
    EXPECT_EQ(orders->GetAtrColInfoOpt("受注.無い"), 0u);
    EXPECT_FALSE(editing->CandListStart(&cands, cands.Get(0), "1", ">="));
    TStringList row;
    EXPECT_EQ(editing->CandListNext(&row), -1);
}

TEST_F(CandList, ListEndsWhenItsTableFolderLeavesTheTree) {
    ASSERT_TRUE(editing->GetCandListCaps(&edit, edit.Get(0), &cands));
    ASSERT_TRUE(editing->CandListStart(&cands, cands.Get(0), "", ">="));
    ASSERT_TRUE(root.DeleteChild(customers));
    TStringList row;
    EXPECT_EQ(editing->CandListNext(&row), -1);
}

// The folders of the folder set-up assistant over a 売上 table: the base, "伸縮" in every order, the
// drill-down rotations, the Pareto charts and the enumeration chains, and the cap on classifications.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/assist/AssistFols.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "rtl/StringList.h"

namespace {

// Builds a five-column table in memory, has AssistFols::MakeFols hang folders under it, then walks
// the resulting tree by child index. The fixture is made anew for each Sales test, so folders from
// one test never reach another. Its static helpers flatten column lists and child folders into
// vectors, so one comparison checks content, order and length together. The last test needs no
// table and calls the counting and naming functions directly.
struct Sales : ::testing::Test {
    std::unique_ptr<CRuleFolderTbl> table{new CRuleFolderTbl(nullptr)};
    CCapInfo* person = nullptr;
    CCapInfo* customer = nullptr;
    CCapInfo* region = nullptr;
    CCapInfo* amount = nullptr;
    CCapInfo* quantity = nullptr;

    // Returns the descriptor it has just added, so a test can pass the very objects in the table's
    // list to MakeFols as classifications or totals.
    CCapInfo* Column(const char* caption, const char* dbName, int srcType) {
        auto* c = new CCapInfo();
        c->Name = caption;
        c->DbName = dbName;
        c->SrcType = srcType;
        c->Visible = true;
        table->CapInfoList->Add(c);
        return c;
    }
    void SetUp() override {
        table->TableName = "売上";
        table->Name = "売上";
        // The list must exist before the first Column call, which adds to it. 金額 goes in ahead of
        // the classifications, so a result that merely kept the table's order would fail the
        // tests.
        table->CapInfoList = std::make_unique<CCapInfoList>();
        amount = Column("金額", "売上.金額", 1);
        person = Column("担当者", "売上.担当者", 0);
        customer = Column("得意先コード", "売上.得意先コード", 0);
        quantity = Column("数量", "売上.数量", 2);
        // The one column whose field name belongs to another table, 得意先; the naming checks depend
        // on it.
        region = Column("地域", "得意先.地域", 3);
    }
    static CRuleFolder* Child(CRuleFolder* f, int i) { return f->Children.Get(i); }
    // A null list gives an empty vector, so a missing list shows up as a failed comparison and not
    // as a crash.
    static std::vector<AnsiString> Names(const CCapInfoList* list) {
        std::vector<AnsiString> out;
        for (int i = 0; list && i < list->Count(); ++i) out.push_back(list->Get(i)->Name);
        return out;
    }
    static std::vector<int> SortKeys(const CCapInfoList* list) {
        std::vector<int> out;
        for (int i = 0; list && i < list->Count(); ++i) out.push_back(list->Get(i)->SortOrder);
        return out;
    }
    static std::vector<AnsiString> ChildNames(CRuleFolder* f) {
        std::vector<AnsiString> out;
        for (int i = 0; i < f->Children.Count(); ++i) out.push_back(Child(f, i)->Name);
        return out;
    }
    // Counts all descendants but not f itself: a folder with two children that each have one child
    // gives 4.
    static int CountBelow(CRuleFolder* f) {
        int n = 0;
        for (int i = 0; i < f->Children.Count(); ++i) n += 1 + CountBelow(Child(f, i));
        return n;
    }
    // Shifts the view bits down to a small number, so the tests can compare with 5, 8 or 1
    // directly.
    static uint32_t View(CRuleFolder* f) { return (f->ActionFlags & CRuleFolder::ActViewMask) >> 16; }
};

using V = std::vector<AnsiString>;
using K = std::vector<int>;

}  // namespace

TEST_F(Sales, TwoClassificationsWithATotalAndTheCountBuildTheWholeSubtree) {
    CRuleFolder* base = AssistFols::MakeFols(table.get(), "基本フォルダ", {person, customer}, {amount}, true);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->Parent, table.get());
    EXPECT_EQ(base->MaxSearch, 0);
    // The classifications move to the front in the chosen order; the remaining columns follow in
    // table order.
    EXPECT_EQ(Names(base->CapInfoList.get()), (V{"担当者", "得意先コード", "金額", "数量", "地域"}));
    // Classifications get sort keys counting from 1, and 0 marks a column without one.
    EXPECT_EQ(SortKeys(base->CapInfoList.get()), (K{1, 2, 0, 0, 0}));
    const CCapInfoList* sum = base->SumCapInfoList.get();
    EXPECT_EQ(Names(sum), (V{"担当者", "得意先コード", "件数", "金額の合計"}));
    EXPECT_EQ(SortKeys(sum), (K{1, 2, 0, 0}));
    EXPECT_TRUE(sum->Get(0)->Viewpoint);
    EXPECT_EQ(sum->Get(2)->SumType, 0);
    EXPECT_EQ(sum->Get(3)->SumType, 4);
    EXPECT_EQ(sum->Get(3)->Width, -1);
    EXPECT_EQ(sum->Get(3)->Align, 2);
    EXPECT_FALSE(sum->Get(3)->Viewpoint);

    // Three group folders come first, then one folder per classification, so classification k
    // (from 0) is child 3 + k.
    EXPECT_EQ(ChildNames(base), (V{"伸縮", "グラフのドリルダウン", "パレート図", "担当者", "得意先コード"}));
    CRuleFolder* expand = Child(base, 0);
    EXPECT_EQ(View(expand), 5u);
    EXPECT_EQ(ChildNames(expand), (V{"担当者", "得意先コード"}));
    EXPECT_EQ(ChildNames(Child(expand, 0)), (V{"得意先コード"}));
    EXPECT_EQ(ChildNames(Child(expand, 1)), (V{"担当者"}));
    // The path sets the column order: 得意先コード and then 担当者 reverses the base's order, and the sort
    // keys are numbered anew along that path.
    CRuleFolder* deep = Child(Child(expand, 1), 0);
    EXPECT_EQ(Names(deep->SumCapInfoList.get()), (V{"得意先コード", "担当者", "件数", "金額の合計"}));
    EXPECT_EQ(SortKeys(deep->SumCapInfoList.get()), (K{1, 2, 0, 0}));
    ASSERT_TRUE(deep->SumCardInfoList);
    EXPECT_EQ(deep->SumCardInfoList->Count(), 3);
    EXPECT_EQ(View(deep), 5u);

    CRuleFolder* drill = Child(base, 1);
    EXPECT_EQ(ChildNames(drill), (V{"担当者－得意先コード", "得意先コード－担当者"}));
    CRuleFolder* rotated = Child(drill, 1);
    EXPECT_EQ(View(rotated), 8u);
    // Each classification brings its own count and total here, so two classifications make 2 x 3 =
    // 6 columns, unlike the base summary, which has them once at the end.
    EXPECT_EQ(Names(rotated->SumCapInfoList.get()),
              (V{"得意先コード", "件数", "金額の合計", "担当者", "件数", "金額の合計"}));
    EXPECT_EQ(SortKeys(rotated->SumCapInfoList.get()), (K{1, 0, 0, 2, 0, 0}));
    EXPECT_EQ(Names(rotated->CapInfoList.get()), (V{"得意先コード", "担当者", "金額", "数量", "地域"}));
    // Pos counts from 1, so 0 would mean the text is absent.
    EXPECT_NE(rotated->ChartStyle.Pos("|0|得意先コード|"), 0);

    CRuleFolder* pareto = Child(base, 2);
    EXPECT_EQ(ChildNames(pareto), (V{"担当者", "得意先コード"}));
    CRuleFolder* p1 = Child(pareto, 0);
    EXPECT_EQ(Names(p1->SumCapInfoList.get()), (V{"担当者", "金額の合計", "累計比率"}));
    // The sort key sits on the total and not on the classification, as the cumulative ratio runs
    // over rows ordered by amount.
    EXPECT_EQ(SortKeys(p1->SumCapInfoList.get()), (K{0, 1, 0}));
    // The formula refers to the total by its caption, so the two must stay in step if the caption
    // changes.
    EXPECT_EQ(p1->SumCapInfoList->Get(2)->Formula, "集計累計比('金額の合計')");
    EXPECT_EQ(p1->SumCapInfoList->Get(2)->Format, "0.0");
    EXPECT_EQ(p1->SumCapInfoList->Get(2)->Width, p1->SumCapInfoList->Get(1)->Width - 10);
    ASSERT_TRUE(p1->SumCardInfoList);
    EXPECT_EQ(p1->SumCardInfoList->Count(), 4);
    // The group folder carries the same summary columns and chart as its first child.
    EXPECT_EQ(Names(pareto->SumCapInfoList.get()), Names(p1->SumCapInfoList.get()));
    EXPECT_EQ(pareto->ChartStyle, p1->ChartStyle);

    CRuleFolder* byCustomer = Child(base, 4);
    EXPECT_EQ(View(byCustomer), 1u);
    EXPECT_EQ(Names(byCustomer->SumCapInfoList.get()), (V{"得意先コード", "件数", "金額の合計"}));
    // Each level enumerates one classification and summarises by the next, wrapping at the end:
    // level1 enumerates 得意先コード and shows 担当者, level2 the reverse. The chain stops once each
    // classification has been enumerated.
    CRuleFolder* level1 = Child(byCustomer, 0);
    CRuleFolder* level2 = Child(level1, 0);
    EXPECT_EQ(level1->Type, CRuleFolder::TypeEnum);
    EXPECT_EQ(level1->EnumCol, "売上.得意先コード");
    EXPECT_EQ(Names(level1->SumCapInfoList.get())[0], "担当者");
    EXPECT_EQ(level2->EnumCol, "売上.担当者");
    EXPECT_EQ(Names(level2->SumCapInfoList.get())[0], "得意先コード");
    EXPECT_EQ(level2->Children.Count(), 0);
}

TEST_F(Sales, TheChosenOrderDecidesSortKeysAndRotations) {
    // The same two columns as in the first test, swapped. 担当者 still precedes 得意先コード in the table,
    // so only the argument order can explain these results.
    CRuleFolder* base = AssistFols::MakeFols(table.get(), "逆順", {customer, person}, {amount}, true);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Names(base->CapInfoList.get()), (V{"得意先コード", "担当者", "金額", "数量", "地域"}));
    EXPECT_EQ(Names(base->SumCapInfoList.get()), (V{"得意先コード", "担当者", "件数", "金額の合計"}));
    EXPECT_EQ(ChildNames(Child(base, 1)), (V{"得意先コード－担当者", "担当者－得意先コード"}));
}

TEST_F(Sales, ThreeClassificationsMakeFifteenExpandableFoldersAndOtherTablesKeepTheirFullName) {
    CRuleFolder* base = AssistFols::MakeFols(table.get(), "三つ", {person, customer, region}, {}, false);
    ASSERT_NE(base, nullptr);
    // Ordered selections of one, two or three columns: 3 + 3 x 2 + 3 x 2 x 1 = 15.
    EXPECT_EQ(CountBelow(Child(base, 0)), 15);
    // Folder names keep the prefix of a foreign table, while the summary columns below use the
    // plain caption 地域.
    EXPECT_EQ(ChildNames(Child(base, 0)), (V{"担当者", "得意先コード", "得意先.地域"}));
    // Without totals and count the summaries hold the viewpoints alone; Pareto counts.
    EXPECT_EQ(Names(base->SumCapInfoList.get()), (V{"担当者", "得意先コード", "地域"}));
    // With no total to chart, the count takes its place as the middle column.
    CRuleFolder* p3 = Child(Child(base, 2), 2);
    EXPECT_EQ(Names(p3->SumCapInfoList.get()), (V{"地域", "件数", "累計比率"}));
    EXPECT_EQ(p3->SumCapInfoList->Get(1)->SumType, 0);
    // The enumeration chain wraps round: 地域 enumerates 地域, then 担当者, then 得意先コード.
    CRuleFolder* f = Child(base, 5);
    std::vector<AnsiString> chain;
    // Reads the child's EnumCol, since the starting folder is not itself a level of the chain, and
    // ends at the folder without children.
    for (CRuleFolder* c = f; c->Children.Count(); c = Child(c, 0)) chain.push_back(Child(c, 0)->EnumCol);
    EXPECT_EQ(chain, (V{"得意先.地域", "売上.担当者", "売上.得意先コード"}));
}

TEST_F(Sales, CountOnlyWithoutTotalsAndRefusedInputs) {
    CRuleFolder* base = AssistFols::MakeFols(table.get(), "件数だけ", {person}, {}, true);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Names(base->SumCapInfoList.get()), (V{"担当者", "件数"}));
    // Taken after the successful call, so the final comparison shows that no refused call left a
    // folder behind.
    const int before = table->Children.Count();
    EXPECT_EQ(AssistFols::MakeFols(table.get(), "", {person}, {}, true), nullptr);
    EXPECT_EQ(AssistFols::MakeFols(table.get(), "空", {}, {amount}, true), nullptr);
    EXPECT_EQ(AssistFols::MakeFols(nullptr, "親なし", {person}, {}, true), nullptr);
    // Repeating one column brings the vector to one past the cap, whatever its value.
    std::vector<CCapInfo*> many(AssistFols::MaxClassifications + 1, person);
    EXPECT_EQ(AssistFols::MakeFols(table.get(), "多すぎ", many, {}, true), nullptr);
    EXPECT_EQ(table->Children.Count(), before);
}

// The count follows T(n) = n x (1 + T(n-1)), as each first choice adds a folder plus the tree of
// the remaining columns: T(4) = 4 x (1 + 15) = 64.
TEST(AssistFols, FolderCountsAndDisplayNames) {
    EXPECT_EQ(AssistFols::TotalFolCount(1), 1);
    EXPECT_EQ(AssistFols::TotalFolCount(2), 4);
    EXPECT_EQ(AssistFols::TotalFolCount(3), 15);
    EXPECT_EQ(AssistFols::TotalFolCount(4), 64);
    EXPECT_EQ(AssistFols::TotalFolCount(10), 9864100);
    // The prefix is dropped for the table itself and for the two special prefixes below; another
    // table's name stays.
    EXPECT_EQ(AssistFols::DispName("売上", "売上.金額"), "金額");
    EXPECT_EQ(AssistFols::DispName("売上", "__拡張項目__.粗利"), "粗利");
    EXPECT_EQ(AssistFols::DispName("売上", "__集計表__.件数"), "件数");
    EXPECT_EQ(AssistFols::DispName("売上", "得意先.地域"), "得意先.地域");
}

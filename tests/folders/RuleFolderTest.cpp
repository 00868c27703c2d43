// Rule folder tree: children and their unique names, deletion, default names, table names through
// shortcuts, deep copies and the walks over a subtree.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/columns/CapInfo.h"

namespace {

// Shared by the tests in this file, so a test that counts has to set it to 0 first.
int liveFolders = 0;

// A folder that counts the living instances, to see what deletion frees.
struct CountedFolder : CRuleFolder {
    explicit CountedFolder(CRuleFolder* parent) : CRuleFolder(parent) { ++liveFolders; }
    // Being virtual, this also runs when a folder is deleted through a CRuleFolder pointer, which
    // is how the child lists hold it.
    ~CountedFolder() override { --liveFolders; }
};

// A root that counts changes, as the tree's root does.
struct CountingRoot : CRuleFolder {
    CountingRoot() : CRuleFolder(nullptr) {}
    // Returns the new total, not the amount added.
    int ModCountPlus(int n) override { return count += n; }
    int GetModCount() override { return count; }
    int count = 0;
};

// The name goes in before AddChild, which may change it; reading Name from the returned folder
// therefore gives the name actually assigned.
CRuleFolder* Add(CRuleFolder* parent, const char* name) {
    CRuleFolder* f = new CRuleFolder(nullptr);
    f->Name = name;
    parent->AddChild(f);
    return f;
}

}  // namespace

// A free name is kept as it is. A taken one is split at "#" and counted up from its own number, or
// from 1 without one: the second a#3 finds 3 taken and becomes a#4, and the second a#007 becomes
// a#7. In "a#" no digits follow, so the whole text is the base and gives a##1.
TEST(RuleFolder, UniqueChildNames) {
    CountingRoot root;
    Add(&root, "a");
    Add(&root, "a#1");
    struct Case {
        const char* name;
        const char* given;
    } cases[] = {
        {"a", "a#2"},     {"a#3", "a#3"},   {"a#3", "a#4"},     {"a#007", "a#007"}, {"a#007", "a#7"},
        {"a#", "a#"},     {"a#", "a##1"},   {"2024", "2024"},   {"2024", "2024#1"}, {"表1", "表1"},
        {"表1", "表1#1"}, {"", "名前なし"}, {"", "名前なし#1"},
    };
    // Each case adds to the same root, so the expected names depend on the order of the rows.
    for (const Case& k : cases) EXPECT_EQ(Add(&root, k.name)->Name, k.given) << k.name;
    // Two folders added first plus 13 cases make 15: adding counts once, even when the name had to
    // be changed.
    EXPECT_EQ(root.GetModCount(), 15);

    // Checking a folder's own name again excepts the folder itself.
    CRuleFolder* a = root.Children.Get(0);
    EXPECT_EQ(root.CheckedName(a, "a"), "a");
    // With no folder to except, "a" itself is taken, as are #1 to #4, so the first free number is
    // 5.
    EXPECT_EQ(root.CheckedName(nullptr, "a"), "a#5");
    EXPECT_EQ(a->Parent, &root);

    CRuleFolder* child = root.CreateChild();
    EXPECT_EQ(child->Name, "名前なし#2");
    EXPECT_EQ(child->Parent, &root);
    EXPECT_EQ(root.Children.Get(root.Children.Count() - 1), child);
}

TEST(RuleFolder, DeletingAChildFreesItsSubtree) {
    liveFolders = 0;
    CountingRoot root;
    auto* a = new CountedFolder(nullptr);
    root.AddChild(a);
    a->AddChild(new CountedFolder(nullptr));
    a->AddChild(new CountedFolder(nullptr));
    auto* b = new CountedFolder(nullptr);
    root.AddChild(b);
    EXPECT_EQ(liveFolders, 4);
    const int before = root.GetModCount();

    // It lives on the stack and is no child of root, so DeleteChild has to refuse it without
    // freeing it or counting a change.
    CRuleFolder stranger(nullptr);
    EXPECT_FALSE(root.DeleteChild(&stranger));
    EXPECT_EQ(root.GetModCount(), before);
    EXPECT_TRUE(root.DeleteChild(a));
    // Deleting a takes its two children along, 4 - 3 = 1, yet the whole subtree counts as a single
    // change.
    EXPECT_EQ(liveFolders, 1);
    EXPECT_EQ(root.GetModCount(), before + 1);
    EXPECT_EQ(root.Children.Count(), 1);
    // Only b is left, at index 0, so index 1 is out of range and is refused instead of touching
    // the list.
    EXPECT_FALSE(root.Children.DeleteItem(1));
    EXPECT_TRUE(root.Children.DeleteItem(0));
    EXPECT_EQ(liveFolders, 0);

    // A collecting list borrows.
    root.AddChild(new CountedFolder(nullptr));
    {
        // The inner scope ends the list's life before the count is read; an owning list would have
        // brought it down to 0.
        CRuleFolderList collected(false);
        collected.Add(root.Children.Get(0));
    }
    EXPECT_EQ(liveFolders, 1);
}

// The name is built from the column without its table part, the division unit and a fixed tail. An
// unknown unit is left out together with its particle, while empty division info falls back to 年度.
TEST(RuleFolder, PastYearNamesAndDivisionFields) {
    CRuleFolder f(nullptr);
    f.Type = CRuleFolder::TypePastYear;
    f.EnumCol = "受付.受付日";
    f.DateDivInfo = "4/1|2018/04/01|3|2|5|";
    f.CheckName();
    EXPECT_EQ(f.Name, "受付日を四半期で過去年検索");
    f.DateDivInfo = "4/1|x|0|9|5|";  // an unknown unit; the old name ends in the tail and is rebuilt
    f.CheckName();
    EXPECT_EQ(f.Name, "受付日を過去年検索");
    f.Name = "過去年検索";  // exactly the tail: kept
    f.CheckName();
    EXPECT_EQ(f.Name, "過去年検索");
    // Emptied first, because the bare tail from the step before would be kept and nothing rebuilt.
    f.Name = "";
    f.EnumCol = "日付";
    f.DateDivInfo = "";
    f.CheckName();
    EXPECT_EQ(f.Name, "日付を年度で過去年検索");

    CRuleFolder plain(nullptr);
    plain.Name = "";
    plain.CheckName();
    EXPECT_EQ(plain.Name, "名前なし");

    TStringList fields;
    CRuleFolder::DivInfoFields("ア|ポ|x|y", fields);  // the trail byte of ポ is the byte of "|"
    ASSERT_EQ(fields.Count(), 3);  // text after the last "|" is dropped
    // A split by bytes would cut this character in half and shift the fields after it.
    EXPECT_EQ(fields.Strings(1), "ポ");
    EXPECT_EQ(fields.Strings(2), "x");
}

TEST(RuleFolder, TableNamesThroughShortcuts) {
    CountingRoot root;
    auto* table = new FakeTableFolder(nullptr, "受注");
    root.AddChild(table);
    CRuleFolder* link = table->CreateChild();
    link->Type = CRuleFolder::TypeLink;
    CRuleFolder* below = link->CreateChild();
    // A shortcut gives no table name for itself, but a folder below it still gets the one from the
    // table folder above.
    EXPECT_EQ(link->GetTableName(0), "");
    EXPECT_EQ(link->GetClassNameW(), "link");
    EXPECT_EQ(below->GetTableName(0), "受注");
    EXPECT_EQ(below->GetClassNameW(), "");
    EXPECT_EQ(root.GetTableName(0), "");
    // The argument has to lie below the folder asked: below is in the root's subtree, whereas
    // table is above link.
    EXPECT_TRUE(root.IsValid(below));
    EXPECT_FALSE(link->IsValid(table));

    CRuleFolder* heading = root.CreateChild();
    auto* inner = new FakeTableFolder(nullptr, "明細");
    heading->AddChild(inner);
    inner->AddChild(new FakeTableFolder(nullptr, "入れ子"));  // below a table folder: not entered
    TList tables;
    // The walk passes through the plain heading to reach 明細, and the tables come out in tree
    // order.
    EXPECT_EQ(root.GetTableFolderListHir(&tables), 2);
    EXPECT_EQ(tables.Items(0), table);
    EXPECT_EQ(tables.Items(1), inner);

    heading->Type = CRuleFolder::TypeEnum;
    link->Type = CRuleFolder::TypePeriod;
    // The root's count does not add up both retyped folders: heading is its direct child, while
    // link lies under table and shows up in table's count.
    EXPECT_EQ(root.Type1Count(), 1);
    EXPECT_EQ(table->Type1Count(), 1);
}

TEST(RuleFolder, DeepCopyIsIndependent) {
    CountingRoot root;
    CRuleFolder* src = root.CreateChild();
    src->Name = "元";
    src->Cond = "受注.金額 > 0";
    src->CapInfoList = std::make_unique<CCapInfoList>();
    src->CapInfoList->Add(Column("受注.金額"));
    src->CardInfoList = std::make_unique<TStringList>();
    src->CardInfoList->Add("line");
    src->AccMode = "ff:27:3";
    src->Note = "説明";
    src->GraPrInfo = "pr";
    src->SimuId = 9;
    src->DbFolName = "run";
    CRuleFolder* child = src->CreateChild();
    child->Name = "子";
    // Taken after the source is complete, so any later difference could only come from the
    // cloning.
    const int changes = root.GetModCount();

    std::unique_ptr<CRuleFolder> copy(src->Clone(&root));
    EXPECT_EQ(root.GetModCount(), changes);  // a copy is not a change
    EXPECT_EQ(root.Children.IndexOf(copy.get()), -1);
    EXPECT_EQ(copy->Parent, &root);
    EXPECT_EQ(copy->Name, "元");
    EXPECT_EQ(copy->Cond, src->Cond);
    EXPECT_EQ(copy->AccMode, "ff:27:3");
    EXPECT_EQ(copy->Note, "説明");  // every stored field travels with a copy
    EXPECT_EQ(copy->GraPrInfo, "pr");
    EXPECT_EQ(copy->SimuId, 9u);
    // The one field set above that a copy does not take over; it starts empty.
    EXPECT_EQ(copy->DbFolName, "");
    ASSERT_NE(copy->CapInfoList, nullptr);
    // The column entries themselves are duplicated, not just the list, since each list frees its
    // own entries.
    EXPECT_NE(copy->CapInfoList->Get(0), src->CapInfoList->Get(0));
    EXPECT_NE(copy->CardInfoList.get(), src->CardInfoList.get());
    // A list the source never had stays null in the copy and does not turn into an empty one.
    EXPECT_EQ(copy->SumCapInfoList, nullptr);
    ASSERT_EQ(copy->Children.Count(), 1);
    EXPECT_EQ(copy->Children.Get(0)->Name, "子");
    EXPECT_EQ(copy->Children.Get(0)->Parent, copy.get());
    // Frees the source with its columns and child, so the read that follows would hit freed memory
    // if the copy shared any of them.
    root.DeleteChild(src);  // the copy lives on
    EXPECT_EQ(copy->CapInfoList->Get(0)->DbName, "受注.金額");

    // False leaves the children out, although copy has one.
    std::unique_ptr<CRuleFolder> shallow(copy->Clone_a(nullptr, false));
    EXPECT_EQ(shallow->Children.Count(), 0);
}

TEST(RuleFolder, WalksOverASubtree) {
    CountingRoot root;
    CRuleFolder* a = root.CreateChild();
    a->CapInfoList = std::make_unique<CCapInfoList>();
    a->CapInfoList->Add(Column("__拡張項目__.利益"));
    a->CapInfoList->Add(Column("受注.金額"));
    a->SearchCmd = "x";
    CRuleFolder* b = a->CreateChild();
    b->CapInfoList = std::make_unique<CCapInfoList>();
    b->CapInfoList->Add(Column("__拡張項目__.利益"));  // same stored name: copied once
    b->CapInfoList->Add(Column("__拡張項目__.率"));
    b->SumCapInfoList = std::make_unique<CCapInfoList>();
    b->SumCapInfoList->Add(Column("受注.金額"));
    // Here the flag decides, not the name: 受注.金額 has no computed-column prefix but still counts
    // among the sum columns.
    b->SumCapInfoList->Get(0)->Flags |= CCapInfo::FlagSumExtension;
    b->CardInfoList = std::make_unique<TStringList>();  // empty: does not count
    CRuleFolder* c = b->CreateChild();
    c->CardInfoList = std::make_unique<TStringList>();
    c->CardInfoList->Add("card");

    CCapInfoList computed;
    // The plain 受注.金額 is passed over and the repeated 利益 is taken once, which leaves 利益 and 率.
    EXPECT_EQ(root.GetFreeCapInfoListHir(&computed), 2);
    ASSERT_EQ(computed.Count(), 2);
    EXPECT_EQ(computed.Get(1)->DbName, "__拡張項目__.率");
    // The collected entries are copies, so the collecting list can own them without touching the
    // folders' columns.
    EXPECT_NE(computed.Get(0), a->CapInfoList->Get(0));
    CCapInfoList sums;
    EXPECT_EQ(root.GetSumFreeCapInfoListHir(&sums), 1);
    CRuleFolderList rules(false);
    // A folder counts when it has a command, like a, or a card list with lines, like c; b has only
    // an empty list.
    EXPECT_EQ(root.GetAllRuleListHir(&rules), 2);
    EXPECT_EQ(rules.Get(0), a);
    EXPECT_EQ(rules.Get(1), c);
    // Without a root or table folder above, the plain forms find nobody to answer.
    CRuleFolderList none(false);
    EXPECT_EQ(c->GetAllRuleList(&none), 0);
    // The list still holds the two columns collected earlier, so the result is the number found by
    // this call, not the list's size.
    EXPECT_EQ(c->GetFreeCapInfoList(&computed), 0);
}

// Listing records through a folder: one listing per folder, the row limit, the computed columns a listing
// registers, path conditions of nodes shown together, and a folder bound to a running CSV import.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RuleFolderTestUtil.h"
#include "TableTreeUtil.h"
#include "folders/defs/CsvListSource.h"
#include "query/conditions/Parser.h"

using tabletree::TableTree;

namespace {
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}
}  // namespace

TEST(FolderListing, OneListingPerFolderThroughItsHandle) {
    TableTree t(10);
    EXPECT_EQ(Sorted(t.Cells(t.List("T.a >= 5"), "T.name")),
              (std::vector<std::string>{"n5", "n6", "n7", "n8", "n9"}));

    // A second start while one runs starts nothing; the first goes on to its end.
    EXPECT_FALSE(t.node.ListStart2("T.a < 2").IsEmpty());
    EXPECT_TRUE(t.node.ListStart2("T.a >= 0").IsEmpty());
    TStringList row;
    int rows = 0;
    for (int r; (r = t.node.ListNextNB(&row)) >= 0;) rows += r;
    EXPECT_EQ(rows, 2);
    t.node.ListEnd();
    EXPECT_EQ(t.List("T.a >= 8").size(), 2u);  // ended: the next one starts

    // Nodes shown together: their path conditions ORed; a node of another table is skipped.
    auto* seven = new CDbFolder(&t.node);
    seven->RuleFolder = t.table.CreateChild();
    seven->Cond = "a >= 7";
    t.node.Children.Add(seven);
    auto* one = new CDbFolder(&t.node);
    one->RuleFolder = seven->RuleFolder;
    one->Cond = "a = 1";
    t.node.Children.Add(one);
    CRuleFolder otherTable(nullptr);
    CDbFolder other(nullptr);
    other.RuleFolder = &otherTable;
    other.Cond = "a = 2";
    CDbFolderList shown;
    shown.Add(seven);
    shown.Add(one);
    shown.Add(&other);
    EXPECT_EQ(seven->ListStart(&shown).str(), "((((a >= 7))) OR ((a = 1)))");
    std::vector<std::string> names;
    while (seven->ListNext(&row)) names.push_back(row.Strings(t.Col("T.name")).str());
    seven->ListEnd();
    shown.Clear();  // borrowed
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"n1", "n7", "n8", "n9"}));
}

TEST(FolderListing, RowLimit) {
    TableTree t(10);
    TStringList row;
    struct Case {
        int limit;
        size_t rows;
    };
    for (const Case c : {Case{-1, 10}, Case{0, 0}, Case{3, 3}}) {
        t.table.MaxSearch = c.limit;
        EXPECT_EQ(t.List("").size(), c.rows) << c.limit;
        t.node.ListStart2("");
        size_t blocking = 0;
        while (t.node.ListNext(&row)) ++blocking;
        t.node.ListEnd();
        EXPECT_EQ(blocking, c.rows) << c.limit;
    }
    // At the limit the plain fetch ends; the fetch that ignores the limit goes on.
    t.table.MaxSearch = 0;
    t.node.ListStart2("");
    EXPECT_EQ(t.node.ListNextNB(&row), -1);
    int r;
    while ((r = t.table.ListNextNB_a(&row, true)) == 0) {
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(t.table.ListCount, 1);
    t.node.ListEnd();
}

TEST(FolderListing, ComputedColumnsOfColumnsAndConditionsAreRegistered) {
    CRuleFolder folder(nullptr);
    auto handle = std::make_unique<FakeHandle>();
    FakeHandle* h = handle.get();
    folder.DbHandle = std::move(handle);
    folder.CapInfoList = std::make_unique<CCapInfoList>();
    folder.CapInfoList->Add(Column("__拡張項目__.倍", true, "T.a * 2"));
    folder.CapInfoList->Add(Column("__拡張項目__.f", true, "1"));
    folder.CapInfoList->Add(Column("__拡張項目__.条件", true, "T.a > 1"));
    TStringList conds;
    conds.Add("__拡張項目__.条件 = 1");
    EXPECT_EQ(folder.ListStart(&conds, "T.a,__拡張項目__.倍,__拡張項目__.f(T.a),__拡張項目__.無い"),
              "(__拡張項目__.条件 = 1)");
    // A name followed by "(" is a call; a name no descriptor carries registers nothing.
    EXPECT_EQ(h->FreeCols, (std::vector<AnsiString>{"__拡張項目__.倍", "__拡張項目__.条件"}));
    EXPECT_EQ(folder.ListHandle, h);
    folder.ListEnd();
    EXPECT_EQ(folder.ListHandle, nullptr);
    EXPECT_EQ(h->Ended, 1);

    CRuleFolder unbound(nullptr);  // no handle: nothing starts
    EXPECT_TRUE(unbound.ListStart(&conds, "T.a").IsEmpty());
    TStringList row;
    EXPECT_EQ(unbound.ListNextNB(&row), -1);
    EXPECT_FALSE(unbound.ListNext(&row));
}

namespace {
// A running import of rows (a, name) under captions T.a and T.name; one poll in three has no record ready.
struct Import : CCsvListSource {
    std::vector<std::vector<std::string>> records;
    size_t next = 0;
    int polls = 0;
    int starts = 0;
    CCapInfoList caps;
    TStringList current;
    CCondTreeNode* tree = nullptr;
    Import() {
        caps.Add(Column("T.a"));
        caps.Add(Column("T.name"));
        caps.Get(0)->Type = CCapInfo::TypeInteger;
        for (int i = 0; i < caps.Count(); ++i) caps.Get(i)->CellIndex = i;
    }
    ~Import() override { DeleteCondTree(tree); }
    bool ListStart() override {
        ++starts;
        next = 0;
        return true;
    }
    int ListNext() override {
        if (next >= records.size()) return -1;
        if (++polls % 3 == 0) return 0;
        current.Clear();
        for (const auto& cell : records[next]) current.Add(AnsiString(cell));
        ++next;
        return 1;
    }
    TStringList* CurrentRow() override { return &current; }
    CCapInfoList* Caps() override { return &caps; }
    CCondTreeNode* CondTree() override { return tree; }
    void SetCondTree(CCondTreeNode* t) override {
        DeleteCondTree(tree);
        tree = t;
    }
};
}  // namespace

TEST(FolderListing, CsvBoundFolderListsTheImportsMatchingRecords) {
    TableTree t(3);
    CRuleFolder* a = t.table.CreateChild();
    CRuleFolder* b = t.table.CreateChild();
    Import import;
    import.records = {{"1", "x"}, {"5", "y"}, {"7", "z"}, {"2", "w"}};
    a->SetCsvDb(&import);
    b->SetCsvDb(&import);  // one folder of a tree at a time
    EXPECT_FALSE(a->IsCsvBound());
    EXPECT_EQ(a->CsvReader, nullptr);
    ASSERT_TRUE(b->IsCsvBound());

    CDbFolder node(&t.node);
    node.RuleFolder = b;
    b->MaxSearch = 1;  // the limit does not apply to an import
    // No relation condition is added, and the joined condition filters the import's records in memory.
    EXPECT_EQ(node.ListStart2("T.a >= 5"), "(T.a >= 5)");
    EXPECT_EQ(import.starts, 1);
    std::vector<std::string> names;
    TStringList row;
    int zeros = 0;
    for (int r; (r = node.ListNextNB(&row)) >= 0;) {
        if (r == 1) names.push_back(row.Strings(1).str());
        zeros += r == 0;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"y", "z"}));
    EXPECT_GE(zeros, 2);  // the two records that fail read as "none yet"
    node.ListEnd();       // the binding stays
    EXPECT_TRUE(b->IsCsvBound());
    EXPECT_EQ(b->ListNextNB_f(&row, false), -1);

    a->ClearCsvDbAll();
    EXPECT_FALSE(b->IsCsvBound());
    EXPECT_EQ(b->ListNextNB_f(&row, false), -1);
    EXPECT_TRUE(b->ListStart_f(nullptr, nullptr).IsEmpty());
}

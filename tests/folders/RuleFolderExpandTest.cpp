// Expansion of run-time nodes: condition-like folders, enumerations from the data handle and from rows in
// memory, fiscal periods, regrouping of long lists, folder groups and list conditions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuleFolderTestUtil.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/ErrorReport.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace {

// A table folder 受付 with a data handle, an enumeration folder under it, and the node of the table folder.
struct EnumTree {
    // The table owns the fake handle from `reset` on; the raw pointer stays so that a test can set
    // what the handle delivers and read what it was asked. `AbortExpand` and `ExpandNotice` live
    // outside the struct, so they are cleared here, or a notice left by one tree would show up in
    // the checks of the next.
    EnumTree() {
        handle = new FakeHandle;
        table.DbHandle.reset(handle);
        // The column type decides how a value is written into a condition: a `string` column gives
        // `'佐藤'` in quotes, an `int` column a bare `10`.
        handle->Columns["受付"] = {{"受付者", "string", ""}, {"n", "int", ""}, {"受付日", "string", ""}, {"kw", "keyword", ""}};
        folder = table.CreateChild();
        folder->Type = CRuleFolder::TypeEnum;
        folder->Name = "担当";
        folder->EnumCol = "受付者";
        root.Name = "受付";
        root.RuleFolder = &table;
        AbortExpand = 0;
        ExpandNotice = nullptr;
    }
    // The handle delivers these values, in this order, to every enumeration.
    void Deliver(std::vector<std::pair<AnsiString, bool>> values) {
        // The list is captured by value, since the handle runs the lambda in a later
        // `UpdateChildren`, when the argument of `Deliver` is gone. The flag beside a value says
        // that it is a prefix cut from something longer.
        handle->Enum = [values](const AnsiString&, const AnsiString&, int,
                                std::vector<std::pair<AnsiString, bool>>& out) { out = values; };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < root.Children.Count(); ++i) names.push_back(root.Children.Get(i)->Name.str());
        return names;
    }
    const AnsiString& CondOf(int i) const { return root.Children.Get(i)->Cond; }

    // Members are destroyed in reverse order, so `root` and its nodes go before the table whose
    // folders they point to.
    FakeTableFolder table{nullptr, "受付"};
    FakeHandle* handle;
    CRuleFolder* folder;
    CDbFolder root{nullptr};
};

// Values that are whole, not cut: the flag is false for each.
std::vector<std::pair<AnsiString, bool>> Plain(std::initializer_list<const char*> values) {
    std::vector<std::pair<AnsiString, bool>> out;
    for (const char* v : values) out.emplace_back(v, false);
    return out;
}

TEST(RuleFolderExpand, EnumerationFromTheHandle) {
    EnumTree t;
    t.folder->Cond = "n > 0";
    t.Deliver(Plain({"山田", "佐藤", "山田", "O'Neil"}));
    t.root.UpdateChildren();
    // Four values with 山田 twice give three nodes, sorted and not in the order of delivery.
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"O'Neil", "佐藤", "山田"}));
    // A quote inside a value is doubled in the condition, while the name of the node keeps the
    // single one.
    EXPECT_EQ(t.CondOf(0), "受付者 = 'O''Neil'");
    EXPECT_EQ(t.CondOf(1), "受付者 = '佐藤'");
    EXPECT_EQ(t.CondOf(2), "受付者 = '山田'");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.root.Children.Get(i)->RuleFolder, t.folder);
        EXPECT_EQ(t.root.Children.Get(i)->Parent, &t.root);
        EXPECT_TRUE(t.root.Children.Get(i)->Leaf);
    }
    // The folder's own condition restricts what it enumerates; the column gets its table.
    ASSERT_EQ(t.handle->EnumStarts.size(), 1u);
    EXPECT_EQ(t.handle->EnumStarts[0].cond, "n > 0");
    EXPECT_EQ(t.handle->EnumStarts[0].column, "受付.受付者");
    EXPECT_EQ(t.handle->EnumEnds, 1);
    EXPECT_EQ(ExpandNotice.load(), nullptr);
}

TEST(RuleFolderExpand, ValueKindsAndPrefixes) {
    EnumTree t;
    t.folder->EnumCol = "受付.n";
    t.Deliver(Plain({"9", "10"}));
    t.root.UpdateChildren();
    // Names sort as text even for an int column, so "10" comes before "9". The condition keeps the
    // column as the folder spells it, here with its table.
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"10", "9"}));
    EXPECT_EQ(t.CondOf(0), "受付.n = 10");

    EnumTree p;
    const std::string longValue(130, 'x');
    // A flagged value becomes a LIKE pattern and its name gets ＊, with a % of its own escaped by a
    // backslash. The empty value is compared with `=` although it is flagged, since LIKE '%' would
    // match far more than empty cells.
    p.Deliver({{"AB", true}, {"", true}, {"A%", true}, {longValue.c_str(), false}});
    p.folder->CharLen = 2;
    p.root.UpdateChildren();
    // The name of the 130 character value is cut to 128, but its condition below holds all 130, so
    // the node still finds its rows.
    EXPECT_EQ(p.Names(), (std::vector<std::string>{"", "A%＊", "AB＊", std::string(128, 'x')}));
    EXPECT_EQ(p.CondOf(0), "受付者 = ''");
    EXPECT_EQ(p.CondOf(1), "受付者 LIKE 'A\\%%'");
    EXPECT_EQ(p.CondOf(2), "受付者 LIKE 'AB%'");
    EXPECT_EQ(p.CondOf(3), "受付者 = '" + AnsiString(longValue.c_str()) + "'");
    EXPECT_EQ(p.handle->EnumStarts[0].length, 2);

    // No value at all: the folder gives one node of its own name and condition.
    EnumTree e;
    // `Deliver` is not called on this tree, so the enumeration yields nothing.
    e.folder->Cond = "n = 1";
    e.root.UpdateChildren();
    EXPECT_EQ(e.Names(), (std::vector<std::string>{"担当"}));
    EXPECT_EQ(e.CondOf(0), "n = 1");
}

TEST(RuleFolderExpand, ValueLimitAndAbort) {
    auto numbered = [](int n) {
        std::vector<std::pair<AnsiString, bool>> values;
        // Starting at 100000 keeps the numbers at six digits, so the values are distinct and their
        // text order is their numeric order.
        for (int i = 0; i < n; ++i) values.emplace_back(AnsiString(("v" + std::to_string(100000 + i)).c_str()), false);
        return values;
    };
    // The notice comes as soon as the limit is reached: exactly 10000 values raise it just as
    // 12000 do. Each pass builds a new tree, which clears the notice of the pass before.
    for (int n : {12000, 10000}) {
        EnumTree t;
        t.Deliver(numbered(n));
        t.root.UpdateChildren();
        EXPECT_EQ(t.root.Children.Count(), 10000) << n;
        ASSERT_NE(ExpandNotice.load(), nullptr) << n;
        EXPECT_STREQ(ExpandNotice.load(), CRuleFolder::EnumLimitMessage);
    }
    EnumTree a;
    a.Deliver(numbered(5000));
    // The abort is raised from within the enumeration, at value 1200. The nodes for the values
    // read so far are kept, no limit notice is given, and the handle still gets its closing call.
    a.handle->OnEnumValue = [](int delivered) {
        if (delivered == 1200) AbortExpand = 1;
    };
    a.root.UpdateChildren();
    EXPECT_EQ(a.root.Children.Count(), 1200);
    EXPECT_EQ(ExpandNotice.load(), nullptr);
    EXPECT_EQ(a.handle->EnumEnds, 1);
    // The flag is global, and a test that builds its tree without `EnumTree` does not clear it.
    AbortExpand = 0;
}

// A maximum of 0 or 1 turns regrouping off, and a list of exactly the maximum stays flat. Above
// that, runs of `max` nodes go under a group named after its first member, and this repeats while
// there are too many groups: with 3, ten values make a～, d～, g～, j～, and these four make a～ and
// j～.
TEST(RuleFolderExpand, LongListsAreRegrouped) {
    struct Case {
        int max, values;
        std::vector<std::string> top;
    } cases[] = {
        {1, 4, {"a", "b", "c", "d"}},
        {0, 4, {"a", "b", "c", "d"}},
        {3, 3, {"a", "b", "c"}},
        {3, 4, {"a～", "d～"}},
        {3, 10, {"a～", "j～"}},
    };
    for (const Case& c : cases) {
        EnumTree t;
        t.folder->MaxEnum = c.max;
        std::vector<std::pair<AnsiString, bool>> values;
        for (int i = 0; i < c.values; ++i) values.emplace_back(AnsiString(std::string(1, static_cast<char>('a' + i)).c_str()), false);
        t.Deliver(values);
        t.root.UpdateChildren();
        EXPECT_EQ(t.Names(), c.top) << c.max << " " << c.values;
    }
    EnumTree t;
    t.folder->MaxEnum = 3;
    t.Deliver(Plain({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    t.root.UpdateChildren();
    CDbFolder* top = t.root.Children.Get(0);
    EXPECT_TRUE(top->FixedChildren && top->NotInherited && !top->Leaf);
    ASSERT_EQ(top->Children.Count(), 3);
    EXPECT_EQ(top->Children.Get(1)->Name, "d～");
    CDbFolder* d = top->Children.Get(1);
    // The condition of a group is its members' conditions joined with OR, so searching the group
    // finds what d, e and f find together.
    EXPECT_EQ(d->Cond, "受付者 = 'd' OR 受付者 = 'e' OR 受付者 = 'f'");
    EXPECT_EQ(d->Children.Get(2)->Parent, d);
    // The last value is wrapped at both levels although it is alone: j～, then j～, then j.
    EXPECT_EQ(t.root.Children.Get(1)->Children.Get(0)->Children.Get(0)->Name, "j");
    // A group node keeps its members: deleting or re-expanding it leaves them.
    d->UpdateChildren();
    d->DeleteChildren();
    EXPECT_EQ(d->Children.Count(), 3);
}

TEST(RuleFolderExpand, FiscalPeriods) {
    EnumTree t;
    t.folder->EnumCol = "受付日";
    t.folder->DateDivInfo = "4/1";
    // The unit is a number in a field of several bits, so the field is cleared first: 0x2000000
    // left in place and OR-ed with 0x1000000 would read as 0x3000000, the quarter.
    t.folder->ActionFlags = (t.folder->ActionFlags & ~CRuleFolder::ActFiscalUnitMask) | 0x3000000;  // quarter
    t.Deliver(Plain({"2023/05/01", "2023/04/10", "2023/07/01", "x"}));
    t.root.UpdateChildren();
    // With the year starting on 4/1, April and May fall in Q1 and July in Q2. A value that is not
    // a date keeps a node of its own.
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"2023年度Q1", "2023年度Q2", "x"}));
    // The range runs from the smallest to the largest value found in the quarter, not over the
    // quarter's calendar bounds; a single value gives a plain `=`.
    EXPECT_EQ(t.CondOf(0), "受付日 >= '2023/04/10' AND 受付日 <= '2023/05/01'");
    EXPECT_EQ(t.CondOf(1), "受付日 = '2023/07/01'");
    EXPECT_EQ(t.CondOf(2), "受付日 = 'x'");
    // Fiscal units read whole values.
    EXPECT_EQ(t.handle->EnumStarts[0].length, 0);

    struct Unit {
        uint32_t flag;
        const char* name;
    } units[] = {{0x1000000, "2023年度"}, {0x2000000, "2023年度後期"}, {0x4000000, "2023年度M09"},
                 {0x5000000, "2023年度W40"}, {0x6000000, "2023年度D275"}, {0x9000000, "2023年度"}};
    // Counted from April 1, 2023/12/31 lies in the second half, in the ninth month and on day 275
    // (244 days to the end of November, plus 31). The value 0x9000000 gives the same name as the
    // whole year.
    for (const Unit& u : units) {
        EnumTree e;
        e.folder->EnumCol = "受付日";
        e.folder->DateDivInfo = "4/1";
        e.folder->ActionFlags = (e.folder->ActionFlags & ~CRuleFolder::ActFiscalUnitMask) | u.flag;
        e.Deliver(Plain({"2023/12/31"}));
        e.root.UpdateChildren();
        EXPECT_EQ(e.Names(), std::vector<std::string>{u.name}) << u.flag;
    }
}

TEST(RuleFolderExpand, EnumerationFromRowsInMemory) {
    EnumTree t;
    t.folder->CharLen = 2;
    t.folder->Cond = "受付.n >= 2";
    CCapInfoList caps;
    caps.Add(Column("受付.受付者"));
    caps.Add(Column("受付.n"));
    // `CellIndex` ties a column to its place in a row: 受付者 is cell 0 and n is cell 1, in the order
    // in which the cells are added below.
    for (int i = 0; i < caps.Count(); ++i) caps.Get(i)->CellIndex = i;
    CStringsList rows;
    // The condition n >= 2 drops the first row. Of the others, ABC, abd and ABD shorten to AB, ab
    // and AB and merge into one node; X and XY fit the length of 2. `make_pair` on the first
    // element gives the braced ones their type.
    for (auto r : {std::make_pair("ABC", "1"), {"ABC", "2"}, {"abd", "3"}, {"ABD", "4"}, {"X", "5"}, {"XY", "6"}}) {
        auto* row = new TStringList;
        row->Add(r.first);
        row->Add(r.second);
        rows.Add(row);
    }
    t.table.UpdateChildren_a(&t.root, &caps, &rows);
    // A value longer than the length is cut and marked; letter case does not make two values (the first
    // spelling stays); a value of exactly the length is not marked.
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"AB＊", "X", "XY"}));
    EXPECT_EQ(t.CondOf(0), "受付者 LIKE 'AB%'");
    EXPECT_EQ(t.CondOf(2), "受付者 = 'XY'");
    // The rows of the caller stay as they were.
    EXPECT_EQ(rows.Count(), 6);
    // The rows alone supply the values; no enumeration is started on the handle.
    EXPECT_TRUE(t.handle->EnumStarts.empty());

    // Keyword cells are split; a column missing from the rows gives no node at all.
    EnumTree k;
    k.folder->EnumCol = "kw";
    CCapInfoList kcaps;
    kcaps.Add(Column("受付.kw"));
    kcaps.Get(0)->CellIndex = 0;
    CStringsList krows;
    for (const char* cell : {"red, blue", " blue,green", ""}) {
        auto* row = new TStringList;
        row->Add(cell);
        krows.Add(row);
    }
    k.table.UpdateChildren_a(&k.root, &kcaps, &krows);
    // The blue of two cells becomes one node, and the empty cell adds none.
    EXPECT_EQ(k.Names(), (std::vector<std::string>{"blue", "green", "red"}));
    EnumTree m;
    m.folder->EnumCol = "nothere";
    m.table.UpdateChildren_a(&m.root, &kcaps, &krows);
    // This differs from an enumeration by the handle that finds no value, where one node with the
    // folder's own name remains.
    EXPECT_EQ(m.root.Children.Count(), 0);
}

TEST(RuleFolderExpand, ConditionFoldersGroupsAndLists) {
    FakeTableFolder table(nullptr, "T");
    auto* handle = new FakeHandle;
    table.DbHandle.reset(handle);
    CRuleFolder* a = table.CreateChild();
    a->Name = "A";
    // The expression in $( ) is evaluated when the node is made, so the node holds '2' while the
    // folder keeps its text.
    a->Cond = "x = '$(1+1)'";
    a->GroupKey = "g";
    CRuleFolder* b = table.CreateChild();
    b->Name = "B";
    b->Cond = "y = 1";
    b->GroupKey = "g";
    b->Type = CRuleFolder::TypeLink;
    CRuleFolder* list = table.CreateChild();
    list->Name = "L";
    list->Type = CRuleFolder::TypeList;
    list->Cond = "L";
    list->EnumCol = "T.c";
    CRuleFolder* beyond = table.CreateChild();
    beyond->Type = 6;
    CDbFolder root(nullptr);
    root.RuleFolder = &table;
    root.UpdateChildren();
    // Four folders give three nodes: the one of type 6 gets none.
    ASSERT_EQ(root.Children.Count(), 3);
    CDbFolder* nodeA = root.Children.Get(0);
    EXPECT_EQ(nodeA->Cond, "x = '2'");
    // A has no children of its own but a group: its node opens onto the other member, B, a leaf.
    EXPECT_FALSE(nodeA->Leaf);
    nodeA->UpdateChildren();
    ASSERT_EQ(nodeA->Children.Count(), 1);
    EXPECT_EQ(nodeA->Children.Get(0)->Name, "B");
    EXPECT_EQ(nodeA->Children.Get(0)->Cond, "y = 1");
    EXPECT_TRUE(nodeA->Children.Get(0)->Leaf);
    // The list condition node takes its values when searched.
    CDbFolder* nodeL = root.Children.Get(2);
    EXPECT_EQ(nodeL->Cond, "L");
    // The values are set after the nodes were made, which shows that they are fetched by
    // `GetAndCond` and not by `UpdateChildren`.
    handle->Enum = [](const AnsiString&, const AnsiString&, int, std::vector<std::pair<AnsiString, bool>>& out) {
        out = Plain({"p", "q\"r"});
    };
    // `GetAndCond` also changes the node: the list it builds replaces the "L" in `Cond`, so the
    // check of `Cond` has to follow this call. A double quote inside a value is doubled.
    EXPECT_EQ(nodeL->GetAndCond(), "((T.c = __list(\"p\",\"q\"\"r\")))");
    EXPECT_EQ(nodeL->Cond, "T.c = __list(\"p\",\"q\"\"r\")");
}

// A table 受付 (受付者 string, n int) of the rows, under a real table folder with its data handle.
struct HandleTree {
    HandleTree(const std::vector<std::pair<std::string, std::string>>& rows) {
        const std::string file = dir.File("uketsuke.oxr");
        auto t = condtest::MakeTable(file, {{"受付者", OxrTypeString}, {"n", OxrTypeInt}});
        std::vector<std::vector<std::string>> texts;
        for (const auto& r : rows) texts.push_back({r.first, r.second});
        condtest::InsertRows(*t, texts);
        // The table that wrote the rows is released before `InitTable` works on the same file.
        // `InitTable` in turn needs both names set first.
        t.reset();
        table.TableName = "受付";
        table.FileName = file.c_str();
        table.InitTable();
        folder = table.CreateChild();
        folder->Type = CRuleFolder::TypeEnum;
        folder->EnumCol = "受付者";
        root.RuleFolder = &table;
        AbortExpand = 0;
        ExpandNotice = nullptr;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < root.Children.Count(); ++i) names.push_back(root.Children.Get(i)->Name.str());
        return names;
    }
    // Declared first and so destroyed last: the directory outlives the table whose file lies in
    // it.
    oxtest::TempDir dir;
    CRuleFolderTbl table{nullptr};
    CRuleFolder* folder;
    CDbFolder root{nullptr};
};

TEST(RuleFolderExpand, ThroughTheDataHandle) {
    HandleTree t({{"山田", "1"}, {"佐藤", "2"}, {"山田", "3"}, {"O'Neil", "4"}});
    t.root.UpdateChildren();
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"O'Neil", "佐藤", "山田"}));
    EXPECT_EQ(t.root.Children.Get(0)->Cond, "受付者 = 'O''Neil'");
    EXPECT_EQ(t.root.Children.Get(2)->Cond, "受付者 = '山田'");
    // The folder's own condition restricts what it enumerates; prefixes come marked from the handle.
    t.folder->Cond = "n >= 3";
    // Expanding again replaces the earlier nodes. The rows with n of 3 and 4 remain, one 山田 and
    // O'Neil.
    t.root.UpdateChildren();
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"O'Neil", "山田"}));
    t.folder->Cond = "";
    t.folder->CharLen = 2;
    t.root.UpdateChildren();
    // The length counts a kanji as two: 2 keeps O' of O'Neil but just 佐 of 佐藤.
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"O'＊", "佐＊", "山＊"}));
    EXPECT_EQ(t.root.Children.Get(0)->Cond, "受付者 LIKE 'O''%'");
    EXPECT_EQ(ExpandNotice.load(), nullptr);

    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 12000; ++i) many.emplace_back("v" + std::to_string(100000 + i), "1");
    // Building this tree clears the notice, so the one found below comes from its own expansion.
    HandleTree m(many);
    m.root.UpdateChildren();
    EXPECT_EQ(m.root.Children.Count(), 10000);
    ASSERT_NE(ExpandNotice.load(), nullptr);
    EXPECT_STREQ(ExpandNotice.load(), CRuleFolder::EnumLimitMessage);
}

// Blanks, tabs and line breaks before an item are dropped and those after it stay, as in "c ".
// Items left empty are skipped, and the result is the number of items added.
TEST(RuleFolderExpand, KeywordCells) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {{"", {}}, {" ,x", {"x"}}, {"a, b,,c ", {"a", "b", "c "}}, {"\t\r\n赤,表", {"赤", "表"}}};
    for (const Case& c : cases) {
        TStringList out;
        EXPECT_EQ(CRuleFolder::KeywordToList(c.text, &out), static_cast<int>(c.items.size())) << c.text;
        std::vector<std::string> got;
        for (int i = 0; i < out.Count(); ++i) got.push_back(out.Strings(i).str());
        EXPECT_EQ(got, c.items) << c.text;
    }
}

}  // namespace

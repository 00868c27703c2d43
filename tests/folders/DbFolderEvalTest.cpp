// Conditions evaluated on rows in memory: the comparison rules, resolution against record and summary
// columns, filtering rows, and a differential test against the index-driven search of a table.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "RuleFolderTestUtil.h"
#include "folders/base/StringsList.h"
#include "folders/runtime/CondTreeNodeComp_a.h"
#include "folders/runtime/DbFolder.h"
#include "query/conditions/Parser.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "tests/recfile/CondTestUtil.h"
#include "tests/recfile/OxTestUtil.h"

namespace {

using namespace oxr;

CCapInfo* Typed(const char* dbName, int type, int srcType) {
    CCapInfo* cap = Column(dbName);
    cap->Type = type;
    cap->SrcType = srcType;
    return cap;
}

TEST(DbFolderEval, ComparisonRules) {
    std::unique_ptr<CCapInfo> text(Typed("T.s", 0, 0)), integer(Typed("T.n", 0, 1)), real(Typed("T.r", 2, 0)),
        keyword(Typed("T.k", 0, 3));
    TStringList values;
    values.Add("x");
    values.Add("y");
    struct Case {
        const CCapInfo* cap;
        int op;
        const char* left;
        const char* right;
        const TStringList* values;
        bool want;
    } cases[] = {
        // A value list means membership, whatever the operator; "not equal" asks for the contrary.
        {text.get(), OpEql, "y", "", &values, true},
        {text.get(), OpNotEql, "y", "", &values, false},
        {text.get(), OpLes, "y", "", &values, true},
        {text.get(), OpEql, "Y", "", &values, false},
        // Numbers for integer and real columns (the value type or the table's type).
        {integer.get(), OpGrtEql, "12", "10", nullptr, true},
        {text.get(), OpGrtEql, "12", "9", nullptr, false},
        {real.get(), OpLes, "1,000.5", "1000.6", nullptr, true},
        {integer.get(), OpEql, "abc", "xyz", nullptr, true},
        {integer.get(), OpNotEql, "abc", "xyz", nullptr, false},
        {integer.get(), OpNotEql, "3", "xyz", nullptr, true},
        {integer.get(), OpEql, "3", "xyz", nullptr, false},
        {integer.get(), OpEql, "abc", "3", nullptr, false},
        {integer.get(), OpLike, "3", "3", nullptr, false},
        {integer.get(), OpAll, "3", "4", nullptr, true},
        {integer.get(), OpRej, "3", "3", nullptr, false},
        // Each keyword of a keyword cell.
        {keyword.get(), OpEql, "red, blue", "blue", nullptr, true},
        {keyword.get(), OpEql, "red, blue", "green", nullptr, false},
        {keyword.get(), OpNotEql, "", "x", nullptr, false},
        {keyword.get(), OpLike, "red,blue", "bl%", nullptr, true},
        // Bytes and patterns.
        {nullptr, OpLike, "abc", "a%", nullptr, true},
        {nullptr, OpNotLike, "abc", "a%", nullptr, false},
        {nullptr, OpLike, "表示", "表%", nullptr, true},
        {nullptr, OpLes, "B", "a", nullptr, true},
        {nullptr, OpRej, "a", "a", nullptr, false},
        {nullptr, OpAll, "a", "b", nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDbFolder::Compare(c.cap, c.op, c.left, c.right, c.values), c.want)
            << c.left << " " << c.op << " " << c.right;
    // The definition's rules: numbers only for an integer or real value type, no keywords.
    EXPECT_TRUE(CRuleFolder::Compare(real.get(), OpLes, "9", "10"));
    EXPECT_FALSE(CRuleFolder::Compare(integer.get(), OpLes, "9", "10"));  // a table type alone: bytes
    EXPECT_FALSE(CRuleFolder::Compare(keyword.get(), OpEql, "red, blue", "blue"));
}

// Rows of three cells (T.a integer, T.b text, T.k keyword) and their captions.
struct Rows {
    Rows() {
        caps.Add(Typed("T.a", 1, 1));
        caps.Add(Typed("T.b", 0, 0));
        caps.Add(Typed("T.k", 0, 3));
        for (int i = 0; i < caps.Count(); ++i) caps.Get(i)->CellIndex = i;
        sumCaps.Add(Column("__集計表__.件数"));
        sumCaps.Get(0)->Name = "件数";
        sumCaps.Get(0)->CellIndex = 0;
        table.DbHandle.reset(new FakeHandle);
        node.RuleFolder = &table;
    }
    void Add(const char* a, const char* b, const char* k = "") {
        auto* row = new TStringList;
        row->Add(a);
        row->Add(b);
        row->Add(k);
        rows.Add(row);
    }
    CCapInfoList caps, sumCaps;
    CStringsList rows;
    FakeTableFolder table{nullptr, "T"};
    CDbFolder node{nullptr};
};

TEST(DbFolderEval, ApplyCondKeepsExactlyWhatAPlainFilterKeeps) {
    Rows r;
    std::mt19937 g(7);
    std::vector<std::pair<int, std::string>> want;
    for (int i = 0; i < 1000; ++i) {
        const int a = static_cast<int>(g() % 1000);
        std::string b = std::string(1, "xyX"[g() % 3]) + std::to_string(g() % 50);
        r.Add(std::to_string(a).c_str(), b.c_str());
        if (a >= 500 && b[0] == 'x') want.emplace_back(a, b);
    }
    CCondTreeNode* tree = r.node.ApplyCond("a >= 500 AND b LIKE 'x%'", &r.caps, &r.rows, nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(tree->GetType(), "Logi");
    DeleteCondTree(tree);
    ASSERT_EQ(r.rows.Count(), static_cast<int>(want.size()));
    for (int i = 0; i < r.rows.Count(); ++i) {
        EXPECT_EQ(r.rows.Get(i, 0), std::to_string(want[static_cast<size_t>(i)].first).c_str());
        EXPECT_EQ(r.rows.Get(i, 1), want[static_cast<size_t>(i)].second.c_str());
    }
}

TEST(DbFolderEval, ResolutionAndUnreadableConditions) {
    Rows r;
    r.Add("12", "p", "red, blue");
    r.Add("5", "q", "");
    r.Add("", "r", "green");
    // Text that does not parse, or no text, leaves every row.
    for (const char* cond : {"a = ", "a = 1 b", "(a = 1", ""}) {
        EXPECT_EQ(r.node.ApplyCond(cond, &r.caps, &r.rows, nullptr), nullptr) << cond;
        EXPECT_EQ(r.rows.Count(), 3);
    }
    // Summary columns count as true here; a name no caption has is compared as its own text.
    DeleteCondTree(r.node.ApplyCond("__集計表__.件数 > 100 AND T.a >= 10", &r.caps, &r.rows, &r.sumCaps));
    ASSERT_EQ(r.rows.Count(), 1);
    EXPECT_EQ(r.rows.Get(0, 1), "p");
    DeleteCondTree(r.node.ApplyCond("zz = 'zz' AND k = blue AND NOT b <> 'p'", &r.caps, &r.rows, nullptr));
    EXPECT_EQ(r.rows.Count(), 1);

    // A resolved leaf knows its descriptor and list; a value list is split and sorted.
    CCondTreeNode* tree = r.table.ParseCond("T.b = __list(z, 'a', b) OR __集計表__.件数 > 1", &r.caps, &r.sumCaps);
    ASSERT_NE(tree, nullptr);
    auto* left = static_cast<CCondTreeNodeComp_a*>(tree->Left);
    auto* right = static_cast<CCondTreeNodeComp_a*>(tree->Right);
    ASSERT_STREQ(left->GetType(), "Comp_a");
    EXPECT_EQ(left->LeftCap, r.caps.Get(1));
    EXPECT_EQ(left->LeftList, &r.caps);
    EXPECT_EQ(left->RightCap, nullptr);
    ASSERT_NE(left->Values, nullptr);
    EXPECT_EQ(left->Values->CommaText(), "a,b,z");
    EXPECT_EQ(right->LeftList, &r.sumCaps);
    EXPECT_EQ(left->Parent, tree);
    // With a summary row the summary column is read; without it the comparison is true.
    TStringList row, sumRow;
    row.Add("1");
    row.Add("q");
    sumRow.Add("1");
    EXPECT_FALSE(CDbFolder::EvalNode(tree, &r.caps, &row, &r.sumCaps, &sumRow));
    EXPECT_TRUE(CDbFolder::EvalNode(tree, &r.caps, &row, &r.sumCaps, nullptr));
    // The definition's twin compares a list as its text.
    row.Put(1, "a");
    EXPECT_TRUE(CDbFolder::EvalNode(tree, &r.caps, &row, &r.sumCaps, &sumRow));
    EXPECT_FALSE(CRuleFolder::EvalNode(tree, &r.caps, &row, &r.sumCaps, &sumRow));
    DeleteCondTree(tree);
    // No tree: the node's twin answers false, the definition's true.
    EXPECT_FALSE(CDbFolder::EvalNode(nullptr, &r.caps, &row, nullptr, nullptr));
    EXPECT_TRUE(CRuleFolder::EvalNode(nullptr, &r.caps, &row, nullptr, nullptr));
    EXPECT_EQ(r.table.ParseCond("a = (", &r.caps, nullptr), nullptr);
    // Literals have their expressions expanded before they are compared.
    r.Add("7", "3");
    DeleteCondTree(r.node.ApplyCond("b = '$(1+2)'", &r.caps, &r.rows, nullptr));
    EXPECT_EQ(r.rows.Count(), 1);
}

TEST(DbFolderEval, LongChainsAndTableCounts) {
    Rows r;
    r.Add("1", "v99999");
    r.Add("2", "w");
    // The OR of a large group of enumerated values, as a group node's condition holds it.
    std::string cond;
    for (int i = 0; i < 100000; ++i) cond += (i ? " OR b = 'v" : "b = 'v") + std::to_string(i) + "'";
    CCondTreeNode* tree = r.node.ApplyCond(cond.c_str(), &r.caps, &r.rows, nullptr);
    ASSERT_NE(tree, nullptr);
    DeleteCondTree(tree);
    ASSERT_EQ(r.rows.Count(), 1);
    EXPECT_EQ(r.rows.Get(0, 0), "1");
    EXPECT_EQ(CDbFolder::CountTable("T.a = 1 AND U.b = T.c OR x = 'T.d'", "T"), 2);
    EXPECT_EQ(CDbFolder::CountTable("__集計表__.件数 > 1", "__集計表__"), 1);
}

// ---- Against the index-driven search of the record layer.

struct Col {
    const char* name;
    int type;
    int capType;  // the descriptor's value type
};

const Col kCols[] = {{"a", OxrTypeInt, 1}, {"s", OxrTypeString, 0}, {"k", OxrTypeKeyword, 3}};

std::vector<std::string> Domain(int type) {
    switch (type) {
    case OxrTypeInt: return {"-5", "-1", "0", "1", "2", "3", "7", "", "2147483647", "12"};
    case OxrTypeKeyword: return {"red", "green", "red, green", "blue, red", "表, re", "re", "", "green, blue, 表示"};
    default: return {"", "a", "ab", "abc", "abd", "b", "ba", "表", "表示", "\xB1\xB2", "a%b", "A", "O'Neil", "z"};
    }
}

const std::vector<std::string>& Patterns() {
    static const std::vector<std::string> p = {"a%", "ab%", "%b", "a%d", "ab", "", "%", "表%", "a\\%%", "re%", "%e%", "O'%"};
    return p;
}

const char* OpText(int code) {
    switch (code) {
    case OpLes: return "<";
    case OpLesEql: return "<=";
    case OpEql: return "=";
    case OpGrtEql: return ">=";
    case OpGrt: return ">";
    case OpNotEql: return "<>";
    case OpLike: return "LIKE";
    default: return "UNLIKE";
    }
}

std::string Quoted(const std::string& text) { return "'" + CRuleFolder::escape(text.c_str()).str() + "'"; }

TEST(DbFolderEval, AgreesWithTheIndexDrivenSearch) {
    oxtest::TempDir dir;
    std::mt19937 g(20240611);
    auto pick = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    std::vector<condtest::Column> columns;
    for (const Col& c : kCols) columns.push_back({c.name, c.type});
    int checked = 0;
    for (int table = 0; table < 20; ++table) {
        auto t = condtest::MakeTable(dir.File("t" + std::to_string(table) + ".oxr"), columns);
        std::vector<std::vector<std::string>> fresh;
        const int n = 20 + pick(80);
        for (int i = 0; i < n; ++i) {
            std::vector<std::string> row;
            for (const Col& c : kCols) {
                const auto d = Domain(c.type);
                row.push_back(d[static_cast<size_t>(pick(static_cast<int>(d.size())))]);
            }
            fresh.push_back(row);
        }
        condtest::InsertRows(*t, fresh);
        // The same rows in memory, as the table shows its values, with the record id first.
        Rows mem;
        mem.caps.ClearItems();
        mem.caps.Add(Typed("T.__REC__ID__", 1, 1));
        for (const Col& c : kCols) mem.caps.Add(Typed(("T." + std::string(c.name)).c_str(), c.capType, c.capType));
        for (int i = 0; i < mem.caps.Count(); ++i) mem.caps.Get(i)->CellIndex = i;
        std::vector<TStringList> shown;
        for (int i = 0; i < n; ++i) {
            TStringList row;
            row.Add(AnsiString(std::to_string(i + 1).c_str()));
            for (size_t c = 0; c < std::size(kCols); ++c) {
                COxrValue v(kCols[c].type);
                v.FromDisp(static_cast<OxrValueType>(kCols[c].type), fresh[static_cast<size_t>(i)][c].c_str());
                row.Add(v.ToDisp());
            }
            shown.push_back(row);
        }
        auto randomConj = [&](std::string& text) {
            std::vector<condtest::Cond> conds;
            const int k = 1 + pick(3);
            for (int i = 0; i < k; ++i) {
                const Col& c = kCols[pick(static_cast<int>(std::size(kCols)))];
                static const int codes[] = {OpLes, OpLesEql, OpEql, OpGrtEql, OpGrt, OpNotEql, OpLike, OpNotLike};
                // A keyword cell satisfies a comparison in memory when one of its keywords does; the
                // record layer orders a keyword list by its last keyword and negates over the whole list.
                // The two agree on equality with one keyword and on patterns, except that an empty keyword
                // cell satisfies nothing in memory (so patterns matching the empty text are left out).
                const bool keyword = c.type == OxrTypeKeyword;
                const int code = keyword ? (pick(2) ? OpEql : OpLike) : codes[pick(8)];
                const auto d = keyword ? std::vector<std::string>{"red", "green", "re", "表", "blue"} : Domain(c.type);
                std::string value;
                do {
                    value = code == OpLike || code == OpNotLike
                                ? Patterns()[static_cast<size_t>(pick(static_cast<int>(Patterns().size())))]
                                : d[static_cast<size_t>(pick(static_cast<int>(d.size())))];
                } while (keyword && (value.empty() || value == "%"));
                conds.push_back({c.name, code, value});
                text += (i ? " AND " : "") + std::string(c.name) + " " + OpText(code) + " " + Quoted(value);
            }
            return conds;
        };
        for (int q = 0; q < 160; ++q, ++checked) {
            std::string first, second;
            const auto conj1 = randomConj(first);
            std::set<uint32_t> want;
            for (uint32_t id : condtest::Ids(*t, conj1)) want.insert(id);
            std::string text = first;
            const int form = pick(3);
            if (form == 1) {  // an OR of two conjunctions: the union of their records
                const auto conj2 = randomConj(second);
                for (uint32_t id : condtest::Ids(*t, conj2)) want.insert(id);
                text = "(" + first + ") OR (" + second + ")";
            } else if (form == 2) {  // a negation: the other records
                std::set<uint32_t> all;
                for (int i = 1; i <= n; ++i)
                    if (!want.count(static_cast<uint32_t>(i))) all.insert(static_cast<uint32_t>(i));
                want = all;
                text = "NOT (" + first + ")";
            }
            CStringsList rows;
            for (const TStringList& row : shown) rows.Add(new TStringList(row));
            DeleteCondTree(mem.node.ApplyCond(text.c_str(), &mem.caps, &rows, nullptr));
            std::set<uint32_t> got;
            for (int i = 0; i < rows.Count(); ++i) got.insert(static_cast<uint32_t>(rows.Get(i, 0).ToInt()));
            ASSERT_EQ(got, want) << "table " << table << ": " << text;
        }
    }
    EXPECT_EQ(checked, 3200);
}

}  // namespace

// Compiled terms and term lists over real tables: ordering, filters folded into retrievals, joins in both
// directions, value lists, the lookup cache, constant comparisons and the outer-join stand-in row.
#include <gtest/gtest.h>

#include <algorithm>

#include "TermHarness.h"
#include "query/terms/CashData.h"
#include "query/terms/CompSimpleCmp3.h"
#include "query/terms/PseudoTables.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/engine/Tunables.h"

using qtest::TermHarness;

namespace {

class Terms : public ::testing::Test {
protected:
    TermHarness h_;

    // Table a: x int, y int, s string, k keyword; ids 1..6.
    void AddA() {
        h_.AddTable("a", {{"x", OxrTypeInt}, {"y", OxrTypeInt}, {"s", OxrTypeString}, {"k", OxrTypeKeyword}},
                    {{"1", "5", "a", "red"},
                     {"1", "9", "b", "red, green"},
                     {"2", "9", "A", "green"},
                     {"3", "", "b", ""},
                     {"", "7", "", "blue"},
                     {"1", "6", "\x95\x5C", "green, blue"}});
    }
    // Table b: k int, z string; ids 1..4.
    void AddB() {
        h_.AddTable("b", {{"k", OxrTypeInt}, {"z", OxrTypeString}}, {{"1", "q"}, {"2", "q"}, {"1", "r"}, {"9", "q"}});
    }
    std::vector<std::string> Rows(const std::string& condition) {
        EXPECT_TRUE(h_.Prepare(condition)) << condition;
        std::vector<std::string> rows = h_.Run();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Terms, OneTableRetrievalWithAnAttachedFilter) {
    AddA();
    EXPECT_EQ(Rows("a.x = 1 AND a.y > 5"), (Lines{"2", "6"}));
    EXPECT_EQ(h_.Terms(0), (Lines{"rtv a.x", "cmp a.y"}));
    auto* rtv = static_cast<CCompSimpleRtv*>(h_.List(0)->Get(0));
    ASSERT_EQ(rtv->Attached().Count(), 1);
    EXPECT_EQ(rtv->Attached().Items(0), h_.List(0)->Get(1));
    // Both orders and both polarities give the same records.
    EXPECT_EQ(Rows("a.y > 5 AND a.x = 1"), (Lines{"2", "6"}));
    EXPECT_EQ(Rows("NOT (a.x <> 1 OR a.y <= 5)"), (Lines{"2", "6"}));
    // An empty number is ordered against nothing and differs from no number, as a filter too.
    EXPECT_EQ(Rows("a.s = 'b' AND a.y < 100"), (Lines{"2"}));
    EXPECT_EQ(Rows("a.s = 'b' AND a.y <> 5"), (Lines{"2"}));
    EXPECT_EQ(Rows("a.y <> 5"), (Lines{"2", "3", "5", "6"}));
}

TEST_F(Terms, JoinsAreTurnedToReadFromTheBoundTable) {
    AddA();
    AddB();
    EXPECT_EQ(Rows("a.x = b.k AND b.z = 'q'"), (Lines{"1|1", "2|1", "3|2", "6|1"}));
    EXPECT_EQ(h_.Terms(0), (Lines{"rtv b.z", "rtv2 a.x=b.k"}));
    // A join alone: a full scan of its first table, then the join reads the other one.
    EXPECT_EQ(Rows("a.x = b.k"), (Lines{"1|1", "1|3", "2|1", "2|3", "3|2", "6|1", "6|3"}));
    EXPECT_EQ(h_.Terms(0), (Lines{"rtv a.x", "rtv2 b.k=a.x"}));
    // Both tables read: the join becomes a join filter.
    EXPECT_EQ(Rows("a.y = 9 AND b.z = 'q' AND a.x = b.k"), (Lines{"2|1", "3|2"}));
    EXPECT_EQ(h_.Terms(0)[2], "cmp2 b.k=a.x");
    // A join over an order, mirrored when turned.
    EXPECT_EQ(Rows("b.z = 'r' AND a.x > b.k"), (Lines{"3|3", "4|3"}));
    EXPECT_EQ(Rows("b.z = 'r' AND b.k < a.x"), (Lines{"3|3", "4|3"}));
}

TEST_F(Terms, OrBranchesDeliverACombinationOnce) {
    AddA();
    EXPECT_EQ(Rows("a.x = 1 OR a.y = 9"), (Lines{"1", "2", "3", "6"}));
    AddB();
    EXPECT_EQ(Rows("(a.x = b.k AND a.y = 9) OR (a.x = b.k AND b.z = 'q')"), (Lines{"1|1", "2|1", "2|3", "3|2", "6|1"}));
}

TEST_F(Terms, ValueListsRunOnceForEachValue) {
    AddA();
    EXPECT_EQ(Rows("a.s = __list('b', 'a')"), (Lines{"1", "2", "4"}));
    auto* rtv = static_cast<CCompSimpleRtv*>(h_.List(0)->Get(0));
    ASSERT_NE(rtv->GetValueList(), nullptr);
    EXPECT_EQ((*rtv->GetValueList())[0], "a");
    EXPECT_EQ(rtv->GetPri(false), 9);
    // A keyword holding two listed words, and two listed numbers of one value, give their record once.
    EXPECT_EQ(Rows("a.k = __list('red', 'green')"), (Lines{"1", "2", "3", "6"}));
    EXPECT_EQ(Rows("a.x = __list('1', '1.0', '2')"), (Lines{"1", "2", "3", "6"}));
    // As a filter (the table is read by another retrieval) the list tests membership the same way.
    EXPECT_EQ(Rows("a.y = 9 AND a.s = __list('a', 'A')"), (Lines{"3"}));
    EXPECT_EQ(Rows("a.y = 9 AND a.k = __list('red', 'x')"), (Lines{"2"}));
    // With another operation the list text is one constant.
    EXPECT_EQ(Rows("a.s <> __list('a')"), (Lines{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(Terms, ConstantComparisonsEvaluateTheirOperator) {
    AddA();
    EXPECT_EQ(Rows("'a' = 'a' AND a.x = 1"), (Lines{"1", "2", "6"}));
    EXPECT_EQ(Rows("'a' = 'b' AND a.x = 1"), Lines{});
    EXPECT_EQ(Rows("'a' <> 'b' AND a.x = 1"), (Lines{"1", "2", "6"}));
    EXPECT_EQ(Rows("5 = a.x"), Lines{});
    EXPECT_EQ(Rows("2 < a.x"), (Lines{"4"}));
    const struct {
        const char* left;
        int code;
        const char* right;
        bool list;
        bool result;
    } cases[] = {
        {"5", oxr::OpLes, "10", false, true},     {"5", oxr::OpLes, "10x", false, false},
        {"abc", oxr::OpLike, "a%", false, true},  {"abc", oxr::OpNotLike, "a%", false, false},
        {"b", oxr::OpEql, "'a','b'", true, true}, {"c", oxr::OpNotEql, "'a','b'", true, true},
        {"1", oxr::OpAll, "2", false, true},      {"1", oxr::OpRej, "1", false, false},
        {"1.0", oxr::OpEql, "1", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCompSimpleCmp3::Evaluate(c.left, c.code, c.right, c.list), c.result) << c.left << " " << c.right;
}

TEST_F(Terms, PrioritiesOfRetrievals) {
    AddA();
    AddB();
    ASSERT_EQ(h_.Compile("a.s LIKE '' AND a.k LIKE '%e' AND a.x >= 0 AND a.y UNLIKE 'q' AND b.k = a.x"), 1);
    CCompSimpleList* list = h_.List(0);
    std::vector<int> pri;
    for (int i = 0; i < list->Count(); ++i) pri.push_back(list->Get(i)->GetPri(true));
    // SetCond puts EQL, then LIKE, then ranges first; the join keeps its place among the others.
    EXPECT_EQ(pri, (std::vector<int>{103, 8, 13, 3, 1001}));
    EXPECT_EQ(list->Get(4)->GetPri(false), 1);
    int indexed, wild, joins;
    EXPECT_EQ(list->CountCond_A("a", indexed, wild, joins), 5);
    EXPECT_EQ(indexed, 3);
    EXPECT_EQ(wild, 1);
    EXPECT_EQ(joins, 1);
    TStringList ref;
    EXPECT_EQ(list->GetRefTables("a", &ref), 1);
    EXPECT_EQ(ref[0], "b");
}

TEST_F(Terms, EmptyTermListPassesOnce) {
    CSearchCond cond(h_.query.get());
    cond.Reset();
    EXPECT_EQ(cond.FetchNB(), 1);
    EXPECT_EQ(cond.FetchNB(), -1);
}

TEST_F(Terms, LookupCacheHoldsShortResultsOnly) {
    const int keepList = MaxCashList_CD, keepMethod = CashMethod_CD;
    MaxCashList_CD = 10;
    CashMethod_CD = 1;
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({"10"});
    for (int i = 0; i < 11; ++i) rows.push_back({"11"});
    h_.AddTable("t", {{"v", OxrTypeInt}}, rows);
    for (const char* value : {"10", "11", "12"}) {
        ASSERT_TRUE(h_.Prepare(std::string("t.v = ") + value));
        CTableInfo* info = h_.Info("t");
        const size_t first = h_.Run().size();
        const int served = st_CompSimple_ar[2];
        ASSERT_TRUE(h_.Prepare(std::string("t.v = ") + value));  // the table and its cache stay
        EXPECT_EQ(h_.Run().size(), first) << value;
        // 10 rows and no row are remembered and served again; 11 rows are not.
        const bool cached = std::string(value) != "11";
        EXPECT_EQ(st_CompSimple_ar[2] - served, cached ? static_cast<int>(first) : 0) << value;
        TCashDataItemList* hit = info->Cash.Search(AnsiString("t$v$6$") + value);
        EXPECT_EQ(hit != nullptr, cached) << value;
        delete hit;
    }
    MaxCashList_CD = keepList;
    CashMethod_CD = keepMethod;
}

TEST_F(Terms, JoinRepeatingLookupsReadsEachKeyOnce) {
    std::vector<std::vector<std::string>> outer, inner;
    for (int i = 0; i < 10000; ++i) outer.push_back({std::to_string(i % 100)});
    for (int i = 0; i < 100; ++i) inner.push_back({std::to_string(i), "v" + std::to_string(i)});
    h_.AddTable("o", {{"k", OxrTypeInt}}, outer);
    h_.AddTable("i", {{"k", OxrTypeInt}, {"v", OxrTypeString}}, inner);
    ASSERT_TRUE(h_.Prepare("o.k = i.k"));
    const int collected = st_CompSimple_ar[1], served = st_CompSimple_ar[2];
    EXPECT_EQ(h_.Run().size(), 10000u);
    EXPECT_EQ(st_CompSimple_ar[1] - collected, 100);  // one index retrieval per distinct key
    EXPECT_EQ(st_CompSimple_ar[2] - served, 9900);
}

TEST_F(Terms, OuterJoinStandInRow) {
    AddA();
    AddB();
    // The folder layer's relation substitution, set by the preparation hook on the joins of the query.
    h_.files.OnPostTableInfo = [](CRecFileList* files) {
        CSearchCondList* lists = files->GetRecSelect()->GetSearchList();
        for (int i = 0; i < lists->Count(); ++i)
            for (int k = 0; k < lists->Get(i)->GetList()->Count(); ++k) {
                CCompSimple* term = lists->Get(i)->GetList()->Get(k);
                if (term->TypeIs("rtv2")) static_cast<CCompSimpleRtv2*>(term)->SetDefault(1, "(none)");
            }
        return 0;
    };
    auto rows = [&](const char* condition) {
        Lines out;
        EXPECT_TRUE(h_.files.Select("a.__REC__ID__, b.__REC__ID__, b.z", "", condition));
        TStringList row;
        while (h_.files.FetchNB(&row) >= 0)
            if (row.Count() > 0) out.push_back(row[0].str() + "|" + row[1].str() + "|" + row[2].str());
        return out;
    };
    EXPECT_EQ(rows("a.y = 7 AND a.x = b.k"), (Lines{"5||(none)"}));
    EXPECT_EQ(rows("a.y = 5 AND a.x = b.k"), (Lines{"1|1|q", "1|3|r"}));
    h_.files.OnPostTableInfo = nullptr;
    EXPECT_EQ(rows("a.y = 7 AND a.x = b.k"), Lines{});
}

TEST_F(Terms, ExtensionColumnsEnumerateCutValues) {
    AddA();
    const AnsiString column = AnsiString(ExtTableName()) + ".c";
    ASSERT_TRUE(h_.query->SetEnum(column, 2, "a", "a.x > 0"));
    h_.query->FcSetExpression("c", OxrTypeString, "a.s");
    TStringList values;
    for (int guard = 0; guard < 1000 && h_.query->FetchEnumNB(&values) >= 0; ++guard) {
    }
    // Values a, b, A, b, 表: each once, the value of two bytes marked as cut.
    ASSERT_EQ(values.Count(), 4);
    int marked = 0;
    for (int i = 0; i < values.Count(); ++i) marked += values.Tag(i) ? 1 : 0;
    EXPECT_EQ(marked, 1);
}

TEST_F(Terms, ComputedIntColumnKeepsTheIntegerPart) {
    AddA();
    ASSERT_TRUE(h_.query->Set(AnsiString("a.x, ") + ExtTableName() + ".n", "", ""));
    h_.query->FcSetExpression("n", OxrTypeInt, "12.7");
    EXPECT_EQ(h_.query->FcSetAvData(), 1);
    AnsiString value;
    EXPECT_TRUE(h_.query->GetTableValue(ExtTableName(), "n", value));
    EXPECT_EQ(value, "12");
}

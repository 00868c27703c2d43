// The kinds of captions a folder's search computes after the listing, and rows moved between caption
// layouts.
#include <gtest/gtest.h>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "query/conditions/Parser.h"
#include "summary/search/RowLayout.h"
#include "summary/search/SumColumns.h"

namespace {

// The heading repeats the column name. Any nonempty formula sets FlagExtension, whatever table
// dbName names, so "T.c" with a formula carries the flag too.
CCapInfo* Cap(CCapInfoList& list, const char* dbName, const char* formula = "") {
    auto* cap = new CCapInfo;
    cap->DbName = dbName;
    cap->Name = dbName;
    cap->Formula = formula;
    if (*formula) cap->Flags = CCapInfo::FlagExtension;
    list.Add(cap);
    return cap;
}

TStringList* Row(std::initializer_list<const char*> cells) {
    auto* row = new TStringList;
    for (const char* c : cells) row->Add(c);
    return row;
}

}  // namespace

// The part before the dot must be exactly 列 or col, in lower case: "coll.x" fails although it
// begins with col, and a bare "col" fails for want of the dot.
TEST(SumColumns, ColumnFunctionNames) {
    struct Case {
        const char* name;
        bool retu;
    } cases[] = {{"列.平均", true}, {"col.ave", true}, {"Col.ave", false}, {"列", false}, {"col", false},
                 {"coll.x", false}, {"T.列", false}};
    for (const Case& c : cases) EXPECT_EQ(IsRetuFuncName(c.name), c.retu) << c.name;

    CCapInfoList caps;
    EXPECT_TRUE(IsRetuFunc(Cap(caps, "__拡張項目__.a", "col.ave(T.x)")));
    EXPECT_FALSE(IsRetuFunc(Cap(caps, "__拡張項目__.b", "col.ave + 1")));  // no call
    // Same formula and flag as the first caption, so the table part of DbName alone makes the
    // answer differ.
    EXPECT_FALSE(IsRetuFunc(Cap(caps, "T.c", "col.ave(T.x)")));          // not a computed column
    EXPECT_TRUE(IsSpecialCap(Cap(caps, "__拡張項目__.d", "__集計表__.件数 * 2")));
    EXPECT_TRUE(IsSpecialCap(Cap(caps, "__集計表__.件数")));
    EXPECT_FALSE(IsSpecialCap(Cap(caps, "__拡張項目__.e", "T.x * 2")));
}

// The positions are indexes into caps in the order of computing: a (3) reads the summary column, b
// (2) reads a, c (1) reads b. c counts though its own formula names no summary column, while
// plain, which reaches none, is left out.
TEST(SumColumns, DependentColumnsComeAfterWhatTheyUse) {
    CCapInfoList caps;
    Cap(caps, "T.x");
    Cap(caps, "__拡張項目__.c", "__拡張項目__.b + 1");  // uses b, which uses a
    Cap(caps, "__拡張項目__.b", "__拡張項目__.a * 2");
    Cap(caps, "__拡張項目__.a", "__集計表__.合計");
    Cap(caps, "__拡張項目__.plain", "T.x");
    std::vector<int> positions;
    EXPECT_EQ(CountSumCols(positions, &caps), 3);
    EXPECT_EQ(positions, (std::vector<int>{3, 2, 1}));
}

TEST(SumColumns, SummaryOperandsOfAConditionAreCounted) {
    CParser parser;
    CCondTreeNode* tree = nullptr;
    ASSERT_TRUE(parser.Exec("__集計表__.件数 > 1 AND (T.x = 2 OR __集計表__.合計 < __集計表__.件数)", &tree));
    // Each occurrence counts, not each distinct column: 件数 twice and 合計 once make 3, and T.x adds
    // nothing.
    EXPECT_EQ(CountSumCol(tree), 3);
    EXPECT_TRUE(FindUnknownSumColumn(tree, nullptr));  // unresolved: nothing carries them
    // The parsed tree belongs to the caller, who has to free it.
    DeleteCondTree(tree);
}

TEST(RowLayout, ConvertibleIgnoresComputedAndSummaryColumns) {
    CCapInfoList a, b, c;
    Cap(a, "T.x");
    Cap(a, "T.y");
    Cap(a, "__集計表__.件数");
    Cap(b, "T.y");
    Cap(b, "__拡張項目__.z", "1");
    Cap(b, "T.x");
    Cap(c, "T.x");
    // The order of the columns doesn't matter: a and b both come down to T.x and T.y. c lacks T.y,
    // which fails the check in either direction.
    EXPECT_TRUE(Convertible(&a, &b));
    EXPECT_TRUE(Convertible(&a, &a));
    EXPECT_FALSE(Convertible(&a, &c));
    EXPECT_FALSE(Convertible(&c, &a));
    EXPECT_FALSE(Convertible(&a, nullptr));
}

TEST(RowLayout, RowsAreRebuiltCellByCellAndMissingColumnsStayEmpty) {
    CCapInfoList from, to;
    Cap(from, "T.x");
    Cap(from, "T.y");
    Cap(to, "T.y");
    Cap(to, "T.new");
    Cap(to, "T.x");
    CStringsList rows;
    rows.Add(Row({"x1", "y1"}));
    rows.Add(Row({"x2", "y2"}));
    ConvertRecs(nullptr, &from, &rows, &to);
    ASSERT_EQ(rows.Get(0)->Count(), 3);
    EXPECT_EQ(rows.Get(0)->CommaText(), "y1,,x1");
    EXPECT_EQ(rows.Get(1)->CommaText(), "y2,,x2");
    // Every caption at its own place: the rows are left as they are, extra cells included.
    CCapInfoList prefix;
    Cap(prefix, "T.y");
    // T.y is at index 0 in both layouts, so nothing has to move and the row keeps three cells
    // under a one-column layout.
    ConvertRecs(nullptr, &to, &rows, &prefix);
    EXPECT_EQ(rows.Get(0)->Count(), 3);
}

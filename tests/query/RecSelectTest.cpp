// The multi-table select: preparation and its failures, result rows, OR branches, the fetch filter,
// literals with formulas, updates and deletes by condition, re-preparation and the statistics text.
#include <gtest/gtest.h>

#include "TermHarness.h"
#include "rtl/ErrorReport.h"
#include "script/QvStrMacro.h"

namespace {

using Lines = std::vector<std::string>;

class Select : public ::testing::Test {
protected:
    qtest::TermHarness h_;
    CRecFileList& files_ = h_.files;

    void SetUp() override {
        SilentPrintErr = true;
        h_.AddTable("A", {{"x", OxrTypeInt}, {"y", OxrTypeInt}, {"s", OxrTypeString}},
                    {{"1", "2", "p"}, {"1", "3", "q"}, {"2", "2", "r"}, {"3", "4", "s"}});
        h_.AddTable("B", {{"x", OxrTypeInt}, {"z", OxrTypeString}}, {{"1", "one"}, {"2", "two"}});
    }
    void TearDown() override { SilentPrintErr = false; }

    // The rows of a query, cells joined by "|".
    Lines Rows(const char* cols, const char* tables, const char* cond) {
        Lines out;
        if (!files_.Select(cols, tables, cond)) return {"(failed)"};
        TStringList row;
        for (int r; (r = files_.FetchNB(&row)) >= 0;) {
            if (r == 0) continue;
            std::string line;
            for (int i = 0; i < row.Count(); ++i) line += (i ? "|" : "") + row[i].str();
            out.push_back(line);
        }
        return out;
    }
};

}  // namespace

TEST_F(Select, ColumnsTablesAndEmptyConditions) {
    EXPECT_EQ(Rows("A.s", "A", ""), (Lines{"p", "q", "r", "s"}));
    EXPECT_EQ(Rows("", "A", "A.x = 3"), (Lines{""}));
    EXPECT_EQ(Rows("A.x, A.x, B.z", "", "A.x = B.x AND A.y = 2"), (Lines{"1|one", "2|two"}));
    // A.z binds to the table that has z.
    EXPECT_EQ(Rows("A.s, A.z", "", "A.x = B.x AND A.y = 3"), (Lines{"q|one"}));
    EXPECT_EQ(Rows("A.s", "A", "A.x = 1 OR A.y = 2"), (Lines{"p", "q", "r"}));
    EXPECT_EQ(Rows("s", "A", "x = 3"), (Lines{"s"}));
    // A text that names no table is an empty query.
    EXPECT_EQ(Rows("", "", ""), (Lines{"(failed)"}));
}

// The values of a fetched record are filled over those of the record before: nothing of one row shows in
// the next, empty cells and shorter texts included, on a full scan and on an index road.
TEST_F(Select, EachRowShowsOnlyItsOwnRecord) {
    h_.AddTable("C", {{"k", OxrTypeInt}, {"t", OxrTypeString}, {"n", OxrTypeInt}},
                {{"1", "a text longer than a short one", "9"}, {"2", "", ""}, {"3", "c", "7"}, {"4", "", "5"}});
    EXPECT_EQ(Rows("C.k, C.t, C.n", "C", ""), (Lines{"1|a text longer than a short one|9", "2||", "3|c|7", "4||5"}));
    EXPECT_EQ(Rows("C.t, C.n", "C", "C.k >= 2"), (Lines{"|", "c|7", "|5"}));
}

TEST_F(Select, PreparationFailuresAreReported) {
    EXPECT_EQ(Rows("A.s", "", "A.x = abc"), (Lines{"(failed)"}));
    EXPECT_EQ(PrintErrStr(), "カラム abc がありません。");
    EXPECT_EQ(Rows("C.s", "", ""), (Lines{"(failed)"}));
    EXPECT_EQ(PrintErrStr(), "テーブル C がありません。");
    EXPECT_EQ(Rows("A.s", "", "A.x = 1 )"), (Lines{"(failed)"}));
    EXPECT_EQ(PrintErrStr(), "検索条件を解釈できません。");
    CRecSelect quiet(&files_);
    quiet.SetReportErrors(false);
    PrintErr("%s", "marker");
    EXPECT_FALSE(quiet.Set("A.s", "", "A.x = abc"));
    EXPECT_EQ(PrintErrStr(), "marker");
    EXPECT_EQ(quiet.GetSearchList()->Count(), 0);
}

TEST_F(Select, LiteralsExpandFormulas) {
    EXPECT_EQ(Rows("A.s", "", "A.y = '$(1+2)'"), (Lines{"q"}));
    EXPECT_EQ(Rows("A.s", "", "A.s = '$(strcat(\"p\",\"\"))'"), (Lines{"p"}));
}

TEST_F(Select, ProtectedTablesNeedAFetchFilter) {
    ASSERT_TRUE(files_.SetUserId("A", "u", "g"));
    ASSERT_TRUE(files_.SetAcTableId("A", "acl"));
    EXPECT_EQ(Rows("A.s", "A", ""), Lines{});
    int asked = 0;
    files_.SetOnFetch([&](CRecSelect*, int kind) {
        ++asked;
        return kind == 1;
    });
    EXPECT_EQ(Rows("A.s", "A", ""), (Lines{"p", "q", "r", "s"}));
    EXPECT_EQ(asked, 4);
    // The filter refuses changes.
    TStringList values;
    values.Add("z");
    EXPECT_FALSE(files_.Update("A.s", "A", &values, "A.x = 1"));
    EXPECT_EQ(files_.Delete("A", "A.x = 1"), 0);
    EXPECT_EQ(Rows("A.s", "A", ""), (Lines{"p", "q", "r", "s"}));
}

TEST_F(Select, UpdatesByCondition) {
    TStringList values;
    values.Add("9");
    values.Add("t");
    EXPECT_TRUE(files_.Update("A.y, A.s", "A", &values, "A.x = 1 OR A.s = 'p'"));
    EXPECT_EQ(Rows("A.y, A.s", "A", ""), (Lines{"9|t", "9|t", "2|r", "4|s"}));
    EXPECT_FALSE(files_.Update("A.y", "A", &values, "A.x = 7"));
    // An unreadable record id is a failed change, and nothing is written for that row.
    TStringList withId;
    withId.Add("nonsense");
    withId.Add("8");
    EXPECT_FALSE(files_.Update("A.__REC__ID__, A.y", "A", &withId, "A.x = 3"));
    EXPECT_EQ(Rows("A.y", "A", "A.x = 3"), (Lines{"4"}));
    withId.Put(0, "4");
    EXPECT_TRUE(files_.Update("A.__REC__ID__, A.y", "A", &withId, "A.x = 3"));
    EXPECT_EQ(Rows("A.y", "A", "A.x = 3"), (Lines{"8"}));
}

// One query updating records of one table and then of another, of other columns: each record gets its
// own values with the changed ones, nothing of the record or table changed before.
TEST_F(Select, UpdatesInTurnWriteEachRecordItsOwnValues) {
    CRecSelect query(&files_);
    TStringList text, name, number;
    text.Add("t");
    name.Add("zwei");
    number.Add("5");
    EXPECT_TRUE(query.Update("A.s", "A", &text, "A.x = 1"));
    EXPECT_TRUE(query.Update("B.z", "B", &name, "B.x = 2"));
    EXPECT_TRUE(query.Update("A.y", "A", &number, "A.x >= 2"));
    EXPECT_EQ(Rows("A.x, A.y, A.s", "A", ""), (Lines{"1|2|t", "1|3|t", "2|5|r", "3|5|s"}));
    EXPECT_EQ(Rows("B.x, B.z", "B", ""), (Lines{"1|one", "2|zwei"}));
}

// A prepared update picking its values out of a wider row by positions: each column takes the cell its
// position names, in whatever order, an empty text for a cell the row does not hold, and an unreadable
// record id picked from the row fails the change.
TEST_F(Select, PreparedUpdatesPickTheirValuesFromARowByPositions) {
    struct Case {
        const char* columns;
        std::vector<std::string> row;
        std::vector<int> positions;
        bool changed;
        const char* after;  // A.y|A.s of the record changed
    };
    const Case cases[] = {
        {"A.y, A.s", {"other order", "9", "unused"}, {1, 0}, true, "9|other order"},
        {"A.y, A.s", {"7"}, {0, 5}, true, "7|"},
        {"A.s, A.y", {"w", "6"}, {0, -1}, true, "|w"},
        {"A.__REC__ID__, A.y", {"8", "x", "nonsense"}, {2, 0}, false, "|w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " <- " + std::to_string(c.positions[0]));
        CRecSelect query(&files_);
        ASSERT_TRUE(query.Set(c.columns, "A", "A.x = 3"));
        TStringList row;
        for (const std::string& cell : c.row) row.Add(cell.c_str());
        EXPECT_EQ(query.UpdatePrepared("A", &row, {}, nullptr, &c.positions), c.changed);
        EXPECT_EQ(Rows("A.y, A.s", "A", "A.x = 3"), (Lines{c.after}));
    }
    EXPECT_EQ(Rows("A.y, A.s", "A", ""), (Lines{"2|p", "3|q", "2|r", "|w"}));
}

TEST_F(Select, DeletesByCondition) {
    EXPECT_EQ(files_.Delete("A", "A.x = 1 )"), -1);
    EXPECT_EQ(Rows("A.s", "A", ""), (Lines{"p", "q", "r", "s"}));
    // Each record once, however many combinations it takes part in.
    EXPECT_EQ(files_.Delete("A", "A.x = 1 OR A.y = 2"), 3);
    EXPECT_EQ(Rows("A.s", "A", ""), (Lines{"s"}));
    EXPECT_EQ(files_.Delete("B", "B.x >= A.x"), 0);  // A.x = 3 now: no B row reaches it
    EXPECT_EQ(files_.DeleteCB("B", "B.x = 2"), 1);
    EXPECT_EQ(Rows("B.z", "B", ""), (Lines{"one"}));
}

TEST_F(Select, PreparingAgainKeepsTheTablesStillNamed) {
    CRecSelect query(&files_);
    ASSERT_TRUE(query.Set("A.s, B.z", "", ""));
    CTableInfo* a = query.GetTableInfoList()->Get("A");
    ASSERT_TRUE(query.Set("A.s", "", "A.x = 2"));
    EXPECT_EQ(query.GetTableInfoList()->Count(), 1);
    EXPECT_EQ(query.GetTableInfoList()->Get("A"), a);
    TStringList row;
    EXPECT_TRUE(query.Fetch(&row));
    EXPECT_EQ(row[0], "r");
    EXPECT_FALSE(query.Fetch(&row));
}

TEST_F(Select, StatisticsText) {
    const int values[] = {1234567, -123, 0};
    EXPECT_EQ(CRecSelect::GetArrayStr("st_x", values, 3), "st_x [0:1,234,567] [1:-123] [2:0]\r\n");
    const AnsiString text = CRecSelect::GetStatistics();
    EXPECT_EQ(text.Pos("CashMethod_CD="), 1);
    EXPECT_GT(text.Pos("st_cash_data_ar [0:"), 0);
}

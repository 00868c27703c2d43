// Differential test of the multi-table select against SQLite: three tables (two of 10,000 rows), 210
// generated conditions with joins, AND, OR, NOT, ranges, value lists, LIKE and UNLIKE, run through
// CRecSelect and as SQL over the same rows; the result rows must be equal as multisets. Strings are stored
// in SQLite as blobs of their Shift_JIS bytes, so that both compare them byte for byte, and LIKE is the
// system's own LIKE (registered as a function), so the test is about the select, not about LIKE.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TermHarness.h"
#include "recfile/values/LikeCmp.h"

namespace {

using Row = std::vector<std::string>;

// Fill uses the first ten entries, "" to "zz", as the w values of table C, so inserting near the
// front changes that table. Upper and lower case pairs and bytes above 0x7F check that ordering
// goes by bytes; 0x95 0x5C ends in the byte of a backslash.
const std::vector<std::string> kStrings = {"",     "a",  "ab",       "abc",      "abd",      "b",    "ba",  "B",
                                           "A",    "zz", "a b",      "x%y",      "\x95\x5C", "\x95\x5C\x8E\xA6",
                                           "\xB1\xB2", "\x82\xA0", "\x82\xA0\x82\xA2", "q\x95\x5Cq"};
const std::vector<std::string> kSelectSqlitePatterns = {"a%", "ab%", "%b", "%", "", "a", "%\x95\x5C%", "\x82\xA0%", "%a%b%", "%y",
                                            "B%", "q%q"};

// Writes an SQLite blob literal: the bytes 95 5C become X'955C', and empty text becomes X''. The
// loop variable must be unsigned, or c >> 4 would be negative for bytes from 0x80 up and index
// before the digits.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "X'";
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + "'";
}

// Doubles single quotes, so it's becomes 'it''s'. Other bytes, backslashes included, go through as
// they are.
std::string SelectSqliteQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Serves as qlike(text, pattern) in the SQL. Blobs carry no terminating NUL while LikeCmp reads C
// strings, so both arguments are first copied by their byte length.
void SqlLike(sqlite3_context* context, int, sqlite3_value** argv) {
    auto text = std::string(static_cast<const char*>(sqlite3_value_blob(argv[0])), static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    auto pattern =
        std::string(static_cast<const char*>(sqlite3_value_blob(argv[1])), static_cast<size_t>(sqlite3_value_bytes(argv[1])));
    sqlite3_result_int(context, LikeCmp(text.c_str(), pattern.c_str()) ? 1 : 0);
}

struct SelectSqliteColumn {
    const char* table;
    const char* name;
    bool text;
};
// The columns conditions are made of.
const std::vector<SelectSqliteColumn> kSelectSqliteColumns = {{"A", "g", false}, {"A", "s", true}, {"A", "k", false},
                                      {"B", "h", false}, {"B", "s", true}, {"C", "w", true}};

// One generated condition, in the condition language and in SQL.
struct Cond {
    // Both must mean the same: a difference between the results is blamed on the select, so each
    // change to the generator has to be made on both sides.
    std::string text, sql;
};

class SelectSqlite : public ::testing::Test {
protected:
    // The fixed seed repeats the same data and conditions on every run with the same library.
    // Table rows and conditions draw from this one generator, so one more or one fewer draw
    // anywhere changes all that follows.
    std::mt19937 g_{7};
    sqlite3* db_ = nullptr;
    qtest::TermHarness h_;

    // Gives 0 to n - 1; n must be above 0.
    int Pick(int n) { return static_cast<int>(g_() % static_cast<unsigned>(n)); }
    const std::string& Pick(const std::vector<std::string>& v) { return v[static_cast<size_t>(Pick(static_cast<int>(v.size())))]; }

    // sqlite3_close accepts null, so this also holds when a test ends before the database was
    // opened.
    void TearDown() override { sqlite3_close(db_); }

    // A failing ASSERT leaves only this function; the caller carries on with its next statement.
    void Exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    // Makes table name in both stores: rows of (int, string, int) or (int, string) texts.
    void Make(const std::string& name, const std::vector<qtest::ColumnSpec>& columns, const std::vector<Row>& rows) {
        h_.AddTable(name, columns, rows);
        // SQLite gets an extra id column that plays the part of the record id, so that both sides
        // can name a row by the same number.
        std::string create = "CREATE TABLE " + name + "(id INTEGER";
        for (const auto& c : columns) create += ", " + c.name + (c.type == OxrTypeString ? " BLOB" : " INTEGER");
        Exec(create + ")");
        // One transaction for all the rows; otherwise SQLite would commit each of the 10,000
        // inserts on its own.
        Exec("BEGIN");
        for (size_t r = 0; r < rows.size(); ++r) {
            // Ids count from 1 as the record ids do, which requires the rows to go into both
            // stores in the same order.
            std::string insert = "INSERT INTO " + name + " VALUES(" + std::to_string(r + 1);
            for (size_t c = 0; c < columns.size(); ++c)
                insert += ", " + (columns[c].type == OxrTypeString ? Hex(rows[r][c]) : rows[r][c]);
            Exec(insert + ")");
        }
        Exec("COMMIT");
    }

    // Makes one comparison. positive is false inside an odd number of NOTs. B.k and C.h are not
    // among the columns drawn from, so they appear only in the joins that Compare adds.
    Cond Leaf(bool positive) {
        const SelectSqliteColumn& col = kSelectSqliteColumns[static_cast<size_t>(Pick(static_cast<int>(kSelectSqliteColumns.size())))];
        const std::string left = std::string(col.table) + "." + col.name;
        const std::string sqlLeft = std::string(col.table) + "." + col.name;
        static const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
        // For text columns 0 and 1 give LIKE and UNLIKE. For number columns 2 gives a value list
        // and 3 a comparison of two columns. Whatever is left over, including 2 under a negation,
        // falls through to a comparison with a constant.
        const int kind = Pick(8);
        if (col.text && kind < 2) {
            const std::string& pattern = Pick(kSelectSqlitePatterns);
            const bool like = kind == 0;
            return {left + (like ? " LIKE " : " UNLIKE ") + SelectSqliteQuote(pattern),
                    std::string(like ? "" : "NOT ") + "qlike(" + sqlLeft + ", " + Hex(pattern) + ")"};
        }
        if (!col.text && kind == 2 && positive) {
            std::string items, sql;
            // One to four values from 0 to 11, repeats possible. Drawing 3 and 7 for A.g gives A.g
            // = __list('3', '7') against A.g IN (3, 7).
            for (int i = 0, n = 1 + Pick(4); i < n; ++i) {
                const std::string v = std::to_string(Pick(12));
                items += (i ? ", " : "") + SelectSqliteQuote(v);
                sql += (i ? ", " : "") + v;
            }
            return {left + " = __list(" + items + ")", sqlLeft + " IN (" + sql + ")"};
        }
        if (!col.text && kind == 3) {
            // Two columns of numbers: A.g against B.h.
            const char* op = ops[Pick(6)];
            // The column drawn above is ignored here. The leaf names both A and B, so a condition
            // holding it is dropped in the one-table test.
            return {std::string("A.g ") + op + " B.h", std::string("A.g ") + (std::string(op) == "<>" ? "!=" : op) + " B.h"};
        }
        const char* op = ops[Pick(6)];
        const std::string sqlOp = std::string(op) == "<>" ? "!=" : op;
        if (col.text) {
            const std::string& v = Pick(kStrings);
            return {left + " " + op + " " + SelectSqliteQuote(v), sqlLeft + " " + sqlOp + " " + Hex(v)};
        }
        // The ranges follow the data in Fill: k below 12000, A.g below 100, B.h below 10, so that
        // constants fall among the stored values.
        const std::string v = std::to_string(col.name[0] == 'k' ? Pick(12000) : Pick(col.table[0] == 'A' ? 100 : 10));
        // The condition language gets the number bare or quoted, by a coin toss, and must treat
        // both alike; the SQL always has it bare.
        return {left + " " + op + " " + (Pick(2) ? v : SelectSqliteQuote(v)), sqlLeft + " " + sqlOp + " " + v};
    }

    // Draws a random tree at most depth levels above its leaves: of six cases two are a leaf, one
    // NOT, two AND and one OR. AND and OR come out in parentheses, so a result can be put after
    // another AND without regrouping.
    Cond Expr(int depth, bool positive) {
        const int kind = depth <= 0 ? 0 : Pick(6);
        if (kind <= 1) return Leaf(positive);
        if (kind == 2) {
            // NOT flips positive for all below it, so two nested NOTs allow value lists again.
            Cond inner = Expr(depth - 1, !positive);
            return {"NOT (" + inner.text + ")", "NOT (" + inner.sql + ")"};
        }
        Cond a = Expr(depth - 1, positive), b = Expr(depth - 1, positive);
        const char* op = kind == 5 ? " OR " : " AND ";
        return {"(" + a.text + op + b.text + ")", "(" + a.sql + op + b.sql + ")"};
    }

    std::vector<std::string> Sql(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql << sqlite3_errmsg(db_);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string line;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                line += (c ? "|" : "") + std::to_string(sqlite3_column_int64(stmt, c));
            out.push_back(line);
        }
        sqlite3_finalize(stmt);
        // Sorting as text removes the order of delivery but keeps duplicates, which makes the
        // comparison one of multisets. Query must build and sort its lines in the same way, such
        // as "3|17" for ids 3 and 17.
        std::sort(out.begin(), out.end());
        return out;
    }

    void Fill();
    void Compare(int tables, int count);

    std::vector<std::string> Query(const std::string& cols, const std::string& tables, const std::string& cond) {
        std::vector<std::string> out;
        EXPECT_TRUE(h_.files.Select(AnsiString(cols), AnsiString(tables), AnsiString(cond))) << cond;
        TStringList row;
        while (h_.files.FetchNB(&row) >= 0) {
            // A result of 0 or more with an empty row brings no record but does not end the fetch;
            // only a negative result does.
            if (row.Count() == 0) continue;
            std::string line;
            for (int i = 0; i < row.Count(); ++i) line += (i ? "|" : "") + row[i].str();
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

// Fills both stores with the same three tables.
void SelectSqlite::Fill() {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    ASSERT_EQ(sqlite3_create_function(db_, "qlike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SqlLike, nullptr, nullptr),
              SQLITE_OK);
    const int n = 10000;
    std::vector<Row> a, b, c;
    // B.k becomes a shuffled permutation of 0 to 9999, so a row of A meets at most one row of B,
    // and none when its k is 10000 or more. The joins thus yield at most 10,000 rows.
    std::vector<int> keys(n);
    for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = i;
    std::shuffle(keys.begin(), keys.end(), g_);
    for (int i = 0; i < n; ++i) {
        a.push_back({std::to_string(Pick(100)), Pick(kStrings), std::to_string(Pick(12000))});
        b.push_back({std::to_string(keys[static_cast<size_t>(i)]), std::to_string(Pick(10)), Pick(kStrings)});
    }
    // h runs from 0 to 9, each once, and covers all values of B.h, so joining C adds exactly one
    // partner to each row of B.
    for (int i = 0; i < 10; ++i) c.push_back({std::to_string(i), kStrings[static_cast<size_t>(i)]});
    Make("A", {{"g", OxrTypeInt}, {"s", OxrTypeString}, {"k", OxrTypeInt}}, a);
    Make("B", {{"k", OxrTypeInt}, {"h", OxrTypeInt}, {"s", OxrTypeString}}, b);
    Make("C", {{"h", OxrTypeInt}, {"w", OxrTypeString}}, c);
    // The indexes only speed up SQLite's side of the join on k; they do not change its results.
    Exec("CREATE INDEX ak ON A(k)");
    Exec("CREATE INDEX bk ON B(k)");
}

// Compares count generated conditions over tables tables (1: A alone, 2: A joined with B, 3: and C); the
// conditions of several tables always hold the joins, so that results stay bounded.
void SelectSqlite::Compare(int tables, int count) {
    Fill();
    int compared = 0;
    // Conditions naming a table outside the test are dropped and drawn again, up to four tries per
    // wanted condition. The check after the loop fails if that was not enough.
    for (int q = 0; compared < count && q < count * 4; ++q) {
        const Cond e = Expr(1 + Pick(3), true);
        // A plain text search will do, since no constant or pattern contains "B." or "C."; a new
        // one that did would be taken for a column.
        const bool hasB = e.text.find("B.") != std::string::npos, hasC = e.text.find("C.") != std::string::npos;
        std::string cond, sql, cols;
        if (tables == 1) {
            if (hasB || hasC) continue;
            cond = e.text;
            sql = "SELECT A.id FROM A WHERE " + e.sql;
            cols = "A.__REC__ID__";
        } else if (tables == 2) {
            if (hasC) continue;
            cond = "A.k = B.k AND " + e.text;
            sql = "SELECT A.id, B.id FROM A, B WHERE A.k = B.k AND " + e.sql;
            cols = "A.__REC__ID__, B.__REC__ID__";
        } else {
            cond = "A.k = B.k AND B.h = C.h AND " + e.text;
            sql = "SELECT A.id, B.id, C.id FROM A, B, C WHERE A.k = B.k AND B.h = C.h AND " + e.sql;
            cols = "A.__REC__ID__, B.__REC__ID__, C.__REC__ID__";
        }
        // Stops at the first difference and prints the condition that caused it.
        ASSERT_EQ(Query(cols, "", cond), Sql(sql)) << cond;
        ++compared;
    }
    EXPECT_EQ(compared, count);
}

TEST_F(SelectSqlite, OneTable) { Compare(1, 70); }
TEST_F(SelectSqlite, TwoTables) { Compare(2, 70); }
TEST_F(SelectSqlite, ThreeTables) { Compare(3, 70); }

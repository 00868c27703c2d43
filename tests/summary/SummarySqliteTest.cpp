// A summary of 100,000 records (date, shop, amount) by year of date and shop, with sum, average, count and
// distinct count of the amount, checked cell by cell against SQLite's GROUP BY over the same rows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rtl/CFormat.h"
#include "SummaryTestUtil.h"

using namespace sumtest;

namespace {
// Feeds the same random rows to the summary fixture and to an in-memory SQLite table, then
// compares the two results as text. The SQL result goes into a map keyed by year and shop, and
// each summary row in CurDst looks up its key there. Statements must be finalized before Db goes
// out of scope, because sqlite3_close refuses to close a connection that still has any.
struct Db {
    sqlite3* db = nullptr;
    Db() { sqlite3_open(":memory:", &db); }
    ~Db() { sqlite3_close(db); }
    // A failed ASSERT returns from Exec only; the test body goes on, with the failure recorded.
    void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db); }
};

const char* const kShops[] = {"東京", "大阪", "名古屋", "札幌", "福岡", "shop-a", "shop-b", "ｱｲｳ", "横浜本店", "京都"};
}  // namespace

TEST(SummaryAgainstSqlite, YearAndShopGroupsEqualGroupBy) {
    Fixture f;
    f.Source("date");
    f.Source("shop");
    f.Source("amount", 1);
    f.View("date", CCapInfo::BucketYear);
    f.View("shop");
    f.Agg("amount", kSum, "合計");
    f.Agg("amount", kAverage, "平均");
    f.Agg("amount", kCount, "件数");
    f.Agg("amount", kDistinct, "種類");
    f.Reset();

    Db sql;
    sql.Exec("CREATE TABLE t(date TEXT, shop TEXT, amount INTEGER)");
    // One transaction spans all the inserts; otherwise each would commit on its own.
    sql.Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(sql.db, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr), SQLITE_OK);
    std::mt19937 random(29);
    for (int i = 0; i < 100000; ++i) {
        const std::string date = CFormat("%04d/%02d/%02d", 2018 + static_cast<int>(random() % 7),
                                         1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28)).str();
        const std::string shop = kShops[random() % 10];
        // Ranges from -500 to 4499. With about 1,400 rows per group, amounts repeat, so count and
        // distinct count differ.
        const int amount = static_cast<int>(random() % 5000) - 500;
        f.Add({date, shop, std::to_string(amount)});
        sqlite3_bind_text(insert, 1, date.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, shop.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, amount);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // The statement must be reset before its parameters can be bound again.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sql.Exec("COMMIT");
    f.sum.Sort();
    f.sum.PostSort();

    std::map<std::string, std::vector<std::string>> expected;
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(sql.db,
                                 "SELECT substr(date, 1, 4), shop, SUM(amount), AVG(amount), COUNT(amount), "
                                 "COUNT(DISTINCT amount) FROM t GROUP BY 1, 2",
                                 -1, &query, nullptr),
              SQLITE_OK);
    while (sqlite3_step(query) == SQLITE_ROW) {
        // Builds the key as the summary side does below, such as "2018|大阪".
        const std::string key = std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) + "|" +
                                reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
        // The cells follow the order of the Agg calls, so cell c matches summary column 2 + c.
        expected[key] = {FloatToStr(static_cast<double>(sqlite3_column_int64(query, 2))).str(),
                         FloatToStr(sqlite3_column_double(query, 3)).str(),
                         std::to_string(sqlite3_column_int(query, 4)), std::to_string(sqlite3_column_int(query, 5))};
    }
    sqlite3_finalize(query);

    // Equal counts, known keys and strictly rising order together prove that no group is missing
    // or doubled.
    ASSERT_EQ(f.sum.CurDst->Count(), static_cast<int>(expected.size()));
    std::string previous;
    for (int r = 0; r < f.sum.CurDst->Count(); ++r) {
        const TStringList* row = f.sum.CurDst->Get(r);
        const std::string key = row->Strings(0).str() + "|" + row->Strings(1).str();
        ASSERT_TRUE(expected.count(key)) << key;
        // The empty start value sorts before any key, so the first row passes.
        EXPECT_LT(previous, key);  // viewpoint order: year, then shop by bytes
        previous = key;
        const std::vector<std::string>& cells = expected[key];
        for (int c = 0; c < 4; ++c) EXPECT_EQ(row->Strings(2 + c).str(), cells[static_cast<size_t>(c)]) << key << " column " << c;
    }
}

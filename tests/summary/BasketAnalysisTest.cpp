// Market-basket rules: a small set of slips counted by hand, the cut-off, the report without frequent
// items, an abort, and every pair rule of 2,000 generated slips against SQLite's self-join.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <tuple>

#include "folders/base/StringsList.h"
#include "summary/analyses/BasketAnalysis.h"

namespace {

// Makes one row per line with the slip in column 0 and the item in column 1, the columns the tests
// name to Load. The caller owns the result.
CStringsList* Slips(const std::vector<std::pair<std::string, std::string>>& lines) {
    auto* rows = new CStringsList;
    for (const auto& l : lines) {
        auto* row = new TStringList;
        row->Add(l.first.c_str());
        row->Add(l.second.c_str());
        rows->Add(row);
    }
    return rows;
}

// Records what Run reports so that a test can look at it afterwards. The pointer a must be set
// before Run starts, because Single and Rule receive item numbers and look the names up through
// it.
struct Sink : CBasketAnalysis::TSink {
    const CBasketAnalysis* a = nullptr;
    std::vector<std::string> lines;
    std::vector<std::string> singles;
    std::map<std::string, CBasketAnalysis::TRule> rules;  // names joined by ">"
    std::vector<std::string> order;
    int abortAfter = -1;
    void Line(const AnsiString& text) override { lines.push_back(text.str()); }
    void Single(int item, int count, double) override {
        singles.push_back(a->ItemName(item).str() + ":" + std::to_string(count));
    }
    void Rule(const CBasketAnalysis::TRule& r) override {
        // Items A, B and C give the key "A>B>C", with the concluded item last. A rule reported
        // twice would fill one map entry but stand twice in order.
        std::string key;
        for (int i : r.Items) key += (key.empty() ? "" : ">") + a->ItemName(i).str();
        rules[key] = r;
        order.push_back(key);
    }
    // A start value of 4 answers false four times (at 4, 3, 2 and 1) and true at 0. The count then
    // rests at -1, which means no abort, so true comes just once and Run has to stop on it.
    bool Aborted() override { return abortAfter >= 0 && abortAfter-- == 0; }
};

}  // namespace

TEST(BasketAnalysis, RulesOfAFewSlipsAgreeWithAHandCount) {
    // S1 {A, B, C}, S2 {A, B}, S3 {A, C}, S4 {B}, S5 {A, B, C}; S2 lists B twice.
    std::unique_ptr<CStringsList> rows(Slips({{"S1", "A"}, {"S1", "B"}, {"S1", "C"}, {"S2", "A"}, {"S2", "B"},
                                              {"S2", "B"}, {"S3", "A"}, {"S3", "C"}, {"S4", "B"}, {"S5", "C"},
                                              {"S5", "B"}, {"S5", "A"}}));
    CBasketAnalysis a;
    a.Load(rows.get(), 0, 1);
    a.SetThresholds(0.4, 0.5, 0.0);  // cut-off trunc(0.4 × 5) = 2
    Sink sink;
    sink.a = &a;
    ASSERT_TRUE(a.Run(sink));
    EXPECT_EQ(a.Baskets(), 5);
    EXPECT_EQ(a.CutOff(), 2);
    EXPECT_EQ(sink.lines[0], "顧客数=5, 商品数=3, 足切り=2");
    EXPECT_EQ(sink.singles, (std::vector<std::string>{"A:4", "B:4", "C:3"}));
    // By hand: AB 3, AC 3, BC 2, ABC 2.
    const CBasketAnalysis::TRule& ab = sink.rules.at("A>B");
    // S1, S2 and S5 hold both items; the second B line of S2 must not make it 4.
    EXPECT_EQ(ab.Count, 3);
    // The divisions are done in float and then widened, because this comparison allows only a few
    // last places of a double. The lift is 0.75 / 0.8, about 0.94.
    EXPECT_DOUBLE_EQ(ab.Support, static_cast<double>(3.0f / 5.0f) * 100);
    EXPECT_DOUBLE_EQ(ab.Confidence, static_cast<double>(3.0f / 4.0f) * 100);
    EXPECT_DOUBLE_EQ(ab.Lift, static_cast<double>((3.0f / 4.0f) / (4.0f / 5.0f)));
    // All three slips with C also hold A, so this direction gives 100, while A>C is 3 of 4.
    EXPECT_EQ(sink.rules.at("C>A").Count, 3);
    EXPECT_EQ(sink.rules.at("C>A").Confidence, 100);
    // B => C: 2 of 4, confidence 50 % passes; three-item rules once per antecedent order.
    EXPECT_EQ(sink.rules.at("B>C").Count, 2);
    EXPECT_EQ(sink.rules.at("A>B>C").Count, 2);
    EXPECT_EQ(sink.rules.at("B>A>C").Count, 2);
    // Three pairs in two directions each, and the six orders of A, B and C.
    EXPECT_EQ(sink.rules.size(), 6u + 6u);
    EXPECT_EQ(sink.lines.back().rfind("C => B => A = 件数:2", 0), 0u) << sink.lines.back();
    EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "========== 組み合わせ数 = 3"), sink.lines.end());
}

TEST(BasketAnalysis, SlipsAndItemsTakeTheOrderAndMergingOfASortedList) {
    const std::vector<std::string> texts = {"b", "B", "a", "Ａ", "A", "10", "9", "い", "ア", "ｱ", "b", "", "あ"};
    std::vector<std::pair<std::string, std::string>> lines;
    // The same texts serve as slips in reverse and as items in order, so both columns must merge
    // to the same count whatever order they arrive in.
    for (size_t k = 0; k < texts.size(); ++k) lines.emplace_back(texts[texts.size() - 1 - k], texts[k]);
    std::unique_ptr<CStringsList> rows(Slips(lines));
    CBasketAnalysis a;
    a.Load(rows.get(), 0, 1);
    TStringList sorted;
    // The list is set up before the texts go in, as a sorted list drops duplicates while adding.
    sorted.SetCaseSensitive(true);
    sorted.SetDuplicates(dupIgnore);
    sorted.SetSorted(true);
    for (const std::string& t : texts) sorted.Add(t.c_str());
    ASSERT_EQ(a.Items(), sorted.Count());
    EXPECT_EQ(a.Baskets(), sorted.Count());
    for (int i = 0; i < sorted.Count(); ++i) EXPECT_EQ(a.ItemName(i), sorted.Strings(i)) << i;
}

TEST(BasketAnalysis, CutOffNeverFallsToZeroAndNoFrequentItemStillReportsPairs) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (int i = 0; i < 25; ++i) lines.emplace_back("S" + std::to_string(i), "I" + std::to_string(i));
    std::unique_ptr<CStringsList> rows(Slips(lines));
    CBasketAnalysis a;
    a.Load(rows.get(), 0, 1);
    a.SetThresholds(0.1, 0.5, 1.0);
    // 0.1 × 25 = 2.5 is cut to 2, and each item stands on a single slip, so none is frequent.
    EXPECT_EQ(a.CutOff(), 2);
    Sink sink;
    sink.a = &a;
    a.Run(sink);
    EXPECT_TRUE(sink.singles.empty());
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"顧客数=25, 商品数=25, 足切り=2", "===========================",
                                                    "========== 組み合わせ数 = 2"}));
    lines.resize(5);
    rows.reset(Slips(lines));
    a.Load(rows.get(), 0, 1);
    // The thresholds outlast a second Load. 0.1 × 5 = 0.5 would be cut to 0, so 1 is the floor.
    EXPECT_EQ(a.CutOff(), 1);
}

TEST(BasketAnalysis, AnAbortKeepsWhatWasReported) {
    std::unique_ptr<CStringsList> rows(
        Slips({{"1", "A"}, {"1", "B"}, {"1", "C"}, {"2", "A"}, {"2", "B"}, {"2", "C"}}));
    CBasketAnalysis a;
    a.Load(rows.get(), 0, 1);
    a.SetThresholds(0.1, 0.0, 0.0);
    Sink sink;
    sink.a = &a;
    sink.abortAfter = 4;  // the pair step, the report and two rules pass
    a.Run(sink);
    EXPECT_EQ(sink.order.size(), 2u);
}

TEST(BasketAnalysis, PairRulesEqualSqliteSelfJoinOnGeneratedSlips) {
    std::vector<std::pair<std::string, std::string>> lines;
    uint32_t x = 7;
    // A fixed start value gives the same slips on each run. Unsigned overflow wraps by definition,
    // and the shift drops the low bits, which repeat after short periods in such a generator.
    auto next = [&x] { return (x = x * 1103515245u + 12345u) >> 8; };
    for (int s = 0; s < 2000; ++s) {
        const int n = 1 + static_cast<int>(next() % 6);
        for (int k = 0; k < n; ++k) {
            const uint32_t r = next() % 1000;
            // r from 0 to 999 gives items 0 to 49: item0 takes the 142 values up to 141, item49
            // just the 10 from 990.
            lines.emplace_back("S" + std::to_string(s), "item" + std::to_string(r * r / 20000));  // 50 items, skewed
        }
    }
    std::unique_ptr<CStringsList> rows(Slips(lines));
    CBasketAnalysis a;
    a.Load(rows.get(), 0, 1);
    // With no limit on confidence and lift, the cut-off of 20 slips alone decides, which the SQL
    // side can repeat.
    a.SetThresholds(0.01, 0.0, 0.0);
    Sink sink;
    sink.a = &a;
    a.Run(sink);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(slip TEXT, item TEXT)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &ins, nullptr);
    for (const auto& l : lines) {
        sqlite3_bind_text(ins, 1, l.first.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, l.second.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    // DISTINCT merges an item drawn twice for one slip; otherwise the self-join would count that
    // slip more than once.
    sqlite3_exec(db, "COMMIT; CREATE TABLE u AS SELECT DISTINCT slip, item FROM t; ANALYZE", nullptr, nullptr, nullptr);
    const double baskets = 2000;
    std::map<std::string, int> single;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT item, count(*) FROM u GROUP BY item", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW)
        single[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] = sqlite3_column_int(q, 1);
    sqlite3_finalize(q);
    const int cut = a.CutOff();
    EXPECT_EQ(cut, 20);
    sqlite3_prepare_v2(db,
                       "SELECT a.item, b.item, count(*) FROM u a JOIN u b ON a.slip = b.slip AND a.item <> b.item "
                       "GROUP BY a.item, b.item",
                       -1, &q, nullptr);
    int pairs = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
        const std::string ai = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        const std::string bi = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
        const int n = sqlite3_column_int(q, 2);
        if (single[ai] < cut || single[bi] < cut || n < cut) {
            EXPECT_EQ(sink.rules.count(ai + ">" + bi), 0u) << ai << bi;
            continue;
        }
        ++pairs;
        auto it = sink.rules.find(ai + ">" + bi);
        ASSERT_NE(it, sink.rules.end()) << ai << " " << bi;
        const float conf = static_cast<float>(n) / static_cast<float>(single[ai]);
        EXPECT_EQ(it->second.Count, n);
        // The reported percentages come from float values, so they are brought back to fractions
        // and compared as floats with a small tolerance.
        EXPECT_FLOAT_EQ(static_cast<float>(it->second.Support / 100), static_cast<float>(n / baskets));
        EXPECT_FLOAT_EQ(static_cast<float>(it->second.Confidence / 100), conf);
        EXPECT_FLOAT_EQ(static_cast<float>(it->second.Lift), conf / (static_cast<float>(single[bi]) / 2000.0f));
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    size_t reportedPairs = 0;
    for (const auto& r : sink.rules) reportedPairs += r.second.Items.size() == 2;
    // Every SQL pair above the cut-off was found, so equal counts mean there is no surplus pair
    // rule. The lower limit keeps the test from passing on almost no pairs.
    EXPECT_GT(pairs, 100);
    EXPECT_EQ(reportedPairs, static_cast<size_t>(pairs));
}

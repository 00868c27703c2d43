// Differential test of the index-driven conditions: random tables (with deleted and changed records) and
// random conjunctions of every comparison, the records that the condition module and the body check yield
// compared with a plain filter over the same rows held in memory.
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CondTestUtil.h"
#include "OxTestUtil.h"
#include "recfile/conditions/OxrCondCodes.h"

namespace {

using namespace oxr;
using condtest::Cond;
using Row = std::vector<std::string>;  // one text per column after __REC__ID__

// The order matters: a column's place here plus one is its number in the table, because
// __REC__ID__ comes first. So the {2} of a names s and the {7} of x names y; inserting a column
// before either shifts those numbers.
const std::vector<condtest::Column>& Columns() {
    static const std::vector<condtest::Column> columns = {
        {"a", OxrTypeInt, 0, {2}},   // paired with s
        {"s", OxrTypeString},
        {"u", OxrTypeUnsigned},
        {"r", OxrTypeReal},
        {"k", OxrTypeKeyword},
        {"x", OxrTypeString, 0, {7}},  // paired with y
        {"y", OxrTypeInt},
        {"n", OxrTypeString, kFlagNoIndex},
    };
    return columns;
}

// The texts kLong + "x" and kLong + "y" share these 24 bytes and differ only in byte 25, so the
// prefix alone cannot tell them apart.
const std::string kLong = "0123456789abcdefghijklmn";  // fills the dictionary's 24-byte prefix

// Texts a column holds, and the texts conditions are made of.
std::vector<std::string> Domain(int type, const std::string& name) {
    switch (type) {
    case OxrTypeInt:
        // With six values here and four for x there are only 24 pairs, so conditions on both
        // columns still find rows.
        if (name == "y") return {"0", "1", "2", "3", "4", "5"};
        return {"-5", "-1", "0", "1", "2", "3", "7", "", "2147483647", "-2147483648", "12"};
    case OxrTypeUnsigned: return {"0", "1", "2", "5", "4294967295", "", "100"};
    // Two spellings of one number, such as "1e3" and "1000", check that matching goes by value and
    // not by text.
    case OxrTypeReal: return {"0", "-1.5", "2.25", "1e3", "1000", "", "0.1", "-0", "3", "-20"};
    case OxrTypeKeyword:
        return {"red", "green", "red, green", "blue, red", "表, re", "re", "", "green, blue, 表示"};
    default:
        if (name == "x") return {"p0", "p1", "p2", "p3"};
        return {"", "a", "ab", "abc", "abd", "b", "ba", "表", "表示", "\xB1\xB2", kLong + "x", kLong + "y", kLong,
                std::string(210, 'z') + "1", std::string(210, 'z') + "2", "a%b", "A"};
    }
}

std::vector<std::string> Patterns() {
    return {"a%", "ab%", "%b", "a%d", "ab", "", "%", "表%", "a\\%%", "0123%", kLong + "%", "z%1", "re%", "%e%",
            "b%%", "ｱ%", "p1%"};
}

COxrValue Parse(int type, const std::string& text) {
    COxrValue v(type);
    v.FromDisp(type, text.c_str());
    return v;
}

// The plain filter: what a comparison means for one value. Numbers: an empty value is ordered against
// nothing and differs from no number, an unreadable bound orders nothing, and LIKE never matches a number.
bool Matches(int type, const COxrValue& v, int code, const std::string& text, bool recId) {
    // This comes before the switch, so a record id text such as "1_3" matches nothing under every
    // code, OpAll and OpNotEql included.
    if (recId && text.find_first_not_of("0123456789+") != std::string::npos) return false;
    COxrValue c = Parse(type, text);
    const bool numeric = type == OxrTypeInt || type == OxrTypeUnsigned || type == OxrTypeReal;
    switch (code) {
    case OpAll: return true;
    case OpEql: return v.Compare(c) == 0;
    case OpNotEql: return !(numeric && v.IsNaN()) && v.Compare(c) != 0;
    case OpLike: return !numeric && v.LikeCompare(c);
    // Not the negation of OpLike for numbers: both are false there, while for texts exactly one of
    // the two holds.
    case OpNotLike: return !numeric && !v.LikeCompare(c);
    case OpLes:
    case OpLesEql:
    case OpGrtEql:
    case OpGrt: {
        // An empty side fails all four orderings, so OpLes and OpGrtEql can both be false for the
        // same pair.
        if (numeric && (v.IsNaN() || c.IsNaN())) return false;
        int d = v.Compare(c);
        return code == OpLes ? d < 0 : code == OpLesEql ? d <= 0 : code == OpGrtEql ? d >= 0 : d > 0;
    }
    default: return false;
    }
}

class CondModRandom : public ::testing::Test {
protected:
    // The fixed seed makes a failure repeatable. Every draw advances this one generator, so adding
    // or moving a Pick changes all the data after it.
    std::mt19937 g_{20240601};
    // Yields 0 to n - 1; n must be above zero, so the overload below needs a vector that is not
    // empty.
    int Pick(int n) { return static_cast<int>(g_() % static_cast<unsigned>(n)); }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(Pick(static_cast<int>(v.size())))];
    }

    Row RandomRow() {
        Row row;
        for (const auto& c : Columns()) row.push_back(Pick(Domain(c.type, c.name)));
        return row;
    }

    Cond RandomCond(uint32_t maxId) {
        const int col = Pick(static_cast<int>(Columns().size()) + 1) - 1;  // -1: __REC__ID__
        static const int codes[] = {OpLes, OpLesEql, OpEql, OpGrtEql, OpGrt, OpNotEql, OpLike, OpNotLike, OpAll};
        int code = Pick(10) == 0 ? OpRej : codes[Pick(9)];
        if (col < 0) {
            // Ids start at 1, so the range 0 to maxId + 1 reaches one past either end: with maxId
            // 15 it is 0 to 16. This branch returns before the clearing below, so OpAll and OpRej
            // keep their text here.
            std::string text = Pick(8) == 0 ? "1_3" : std::to_string(Pick(static_cast<int>(maxId) + 2));
            return {kRecIdColumn, code, text};
        }
        const auto& c = Columns()[static_cast<size_t>(col)];
        // Bounds come from the same domain as the stored values, so equality and the edges of
        // ranges are hit often.
        std::string text = code == OpLike || code == OpNotLike ? Pick(Patterns()) : Pick(Domain(c.type, c.name));
        if (code == OpAll || code == OpRej) text.clear();
        return {c.name, code, text};
    }
};

TEST_F(CondModRandom, MatchesAPlainFilterOfTheSameRows) {
    oxtest::TempDir dir;
    int cases = 0;
    for (int table = 0; table < 35; ++table) {
        const std::string file = dir.File("r" + std::to_string(table) + ".oxr");
        auto t = condtest::MakeTable(file, Columns());
        std::map<uint32_t, Row> rows;
        // Every fifth table has 160 rows, the others 15 to 74.
        const int n = table % 5 == 0 ? 160 : 15 + Pick(60);
        std::vector<Row> fresh;
        for (int i = 0; i < n; ++i) fresh.push_back(RandomRow());
        condtest::InsertRows(*t, fresh);
        // The map relies on a new table numbering its records from 1 in insertion order.
        for (int i = 0; i < n; ++i) rows[static_cast<uint32_t>(i + 1)] = fresh[static_cast<size_t>(i)];
        // Delete and change some records, so that dictionary counts and index entries move.
        for (int i = 0; i < n / 10; ++i) {
            uint32_t id = static_cast<uint32_t>(1 + Pick(n));
            // An id can be drawn again after its deletion; it is skipped, so fewer than n / 10
            // edits may happen.
            if (!rows.count(id)) continue;
            if (Pick(2)) {
                ASSERT_TRUE(t->DelRecById(AnsiString(std::to_string(id))));
                rows.erase(id);
            } else {
                int col = Pick(static_cast<int>(Columns().size()));
                const auto& c = Columns()[static_cast<size_t>(col)];
                std::string v = Pick(Domain(c.type, c.name));
                // The table counts __REC__ID__ as column 0, hence col + 1, while the row in memory
                // has no such entry and uses col.
                ASSERT_TRUE(t->ChgRecById(AnsiString(std::to_string(id)), col + 1, AnsiString(v)));
                rows[id][static_cast<size_t>(col)] = v;
            }
        }
        for (int q = 0; q < 60; ++q, ++cases) {
            std::vector<Cond> conds;
            const int k = 1 + Pick(3);
            for (int i = 0; i < k; ++i) conds.push_back(RandomCond(static_cast<uint32_t>(n)));
            std::vector<uint32_t> want;
            // The map is walked by ascending id, and the ids are compared unsorted, so the query
            // must also deliver them ascending and without repeats.
            for (const auto& [id, row] : rows) {
                bool ok = true;
                for (const Cond& c : conds) {
                    if (c.column == kRecIdColumn) {
                        ok = ok && Matches(OxrTypeUnsigned, COxrValue(id), c.code, c.text, true);
                        continue;
                    }
                    // The search has no end check; it stops because RandomCond takes its names
                    // from Columns().
                    size_t col = 0;
                    while (Columns()[col].name != c.column) ++col;
                    const int type = Columns()[col].type;
                    ok = ok && Matches(type, Parse(type, row[col]), c.code, c.text, false);
                }
                if (ok) want.push_back(id);
            }
            std::string shown;
            for (const Cond& c : conds) shown += c.column + " " + std::to_string(c.code) + " '" + c.text + "'; ";
            auto nb = condtest::Query(*t, conds);
            ASSERT_EQ(nb.ids, want) << "table " << table << ": " << shown;
            ASSERT_FALSE(nb.failed);
            // Only q = 0, 4, 8 and so on go further, 15 of the 60 queries per table.
            if (q % 4) continue;
            auto blocking = condtest::Query(*t, conds, true).ids;
            // Only neighbouring repeats are removed, so a record may come several times in a row,
            // but a wrong order still fails.
            blocking.erase(std::unique(blocking.begin(), blocking.end()), blocking.end());
            ASSERT_EQ(blocking, want) << "blocking, table " << table << ": " << shown;
        }
    }
    // 35 tables times 60 queries; changing either loop changes this number.
    EXPECT_EQ(cases, 2100);
}

}  // namespace

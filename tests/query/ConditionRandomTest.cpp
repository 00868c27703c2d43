// Differential test of the condition language run through compiled terms: random pairs of tables (int,
// real, string and keyword columns, empty values, Japanese text) and random conditions (AND, OR, NOT,
// ranges, LIKE and UNLIKE, value lists, joins), the combinations the term lists yield compared with a
// plain filter over every combination of rows held in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TermHarness.h"
#include "query/conditions/CondTreeNode.h"
#include "recfile/conditions/OxrCondCodes.h"

namespace {

using namespace oxr;
using Row = std::vector<std::string>;

// The position in this table is the column number used in rows and expressions, so the order
// matters to both. Two int columns allow a join between different columns of one type.
const std::vector<qtest::ColumnSpec> kColumns = {
    {"i", OxrTypeInt}, {"r", OxrTypeReal}, {"s", OxrTypeString}, {"k", OxrTypeKeyword}, {"j", OxrTypeInt}};

// The sets are small, so that random rows and constants often meet the same value. Each set holds
// an empty text, and the reals hold one number in two spellings, 1e3 and 1000. The default branch
// serves the string type.
std::vector<std::string> Domain(int type) {
    switch (type) {
    case OxrTypeInt: return {"-5", "-1", "0", "1", "2", "3", "7", "", "12"};
    case OxrTypeReal: return {"0", "-1.5", "2.25", "1e3", "1000", "", "0.1", "3"};
    case OxrTypeKeyword: return {"red", "green", "red, green", "blue, red", "\x95\x5C, re", "re", "", "green, blue"};
    default:
        return {"", "a", "ab", "abc", "b", "ba", "\x95\x5C", "\x95\x5C\x8E\xA6", "a%b", "A", "\xB1", "abd", "a b"};
    }
}

// Besides prefixes, the patterns cover a leading and an inner "%", no "%" at all, and the empty
// text. The last one reads a\%% once C++ has taken its own escape away.
const std::vector<std::string> kPatterns = {"a%", "ab%", "%b", "a%d", "ab", "", "%", "\x95\x5C%", "%e%", "re%", "b%%",
                                            "a\\%%"};

// What one comparison means for a value of a column of type against a bound text, written independently
// of the terms: numbers are ordered only when both are readable, an empty number differs from no number,
// numbers never match LIKE or UNLIKE; keyword lists match when one of their words does.
bool Matches(int type, const std::string& valueText, int code, const std::string& boundText) {
    // Both texts are read by the column's type, so a quoted '3' against an int column is compared
    // as a number.
    COxrValue v, c;
    v.FromDisp(type, valueText.c_str());
    c.FromDisp(type, boundText.c_str());
    const bool numeric = type != OxrTypeString && type != OxrTypeKeyword;
    switch (code) {
    case OpEql: return v.Compare(c) == 0;
    // Only an empty value on the row's side is excluded here. A readable number still differs from
    // an empty bound text.
    case OpNotEql: return !(numeric && v.IsNaN()) && v.Compare(c) != 0;
    case OpLike: return !numeric && v.LikeCompare(c);
    // For numbers, LIKE and UNLIKE are both false. One is therefore not the plain opposite of the
    // other, and a NOT has to swap the operator instead of inverting the result.
    case OpNotLike: return !numeric && !v.LikeCompare(c);
    case OpLes:
    case OpLesEql:
    case OpGrtEql:
    case OpGrt: {
        // An empty number on either side fails all four order comparisons, whatever Compare would
        // say about it.
        if (numeric && (v.IsNaN() || c.IsNaN())) return false;
        const int d = v.Compare(c);
        return code == OpLes ? d < 0 : code == OpLesEql ? d <= 0 : code == OpGrtEql ? d >= 0 : d > 0;
    }
    default: return false;
    }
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

// A quote inside the value is doubled, which is how the lexer reads it back: it's becomes 'it''s'.
std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// And and Or own two kids, Not owns one. A leaf takes one of three forms, checked in this order: a
// join when table2 is not negative, a value list when list is not empty, otherwise a constant.
// Text and Eval must keep the same order, or the text would mean something other than what is
// evaluated.
struct Expr {
    enum Kind { And, Or, Not, Leaf } kind = Leaf;
    std::vector<std::unique_ptr<Expr>> kids;
    int table = 0, column = 0, code = OpEql;
    std::string constant;          // comparison with a constant
    std::vector<std::string> list; // value list (EQL only)
    int table2 = -1, column2 = 0;  // join

    // And and Or put themselves in parentheses, so the parser rebuilds this very tree without
    // relying on the precedence of the operators.
    std::string Text() const {
        switch (kind) {
        case And: return "(" + kids[0]->Text() + " AND " + kids[1]->Text() + ")";
        case Or: return "(" + kids[0]->Text() + " OR " + kids[1]->Text() + ")";
        case Not: return "NOT " + kids[0]->Text();
        default: break;
        }
        std::string left = std::string(table ? "B." : "A.") + kColumns[static_cast<size_t>(column)].name;
        if (table2 >= 0)
            return left + " " + OpText(code) + " " + (table2 ? "B." : "A.") + kColumns[static_cast<size_t>(column2)].name;
        // The operator is fixed to "=" here whatever code says. The values 1 and 2 for column i of
        // A give A.i = __list('1', '2').
        if (!list.empty()) {
            std::string items;
            for (const std::string& v : list) items += (items.empty() ? "" : ", ") + Quote(v);
            return left + " = __list(" + items + ")";
        }
        return left + " " + OpText(code) + " " + Quote(constant);
    }

    // The condition with every NOT pushed into the comparisons, as the language defines it.
    bool Eval(const Row& a, const Row& b, bool negate) const {
        // The negation travels down as a flag: Not flips it, And and Or trade places under it, and
        // the leaf swaps its operator. NOT (x AND y) is thus evaluated as NOT x OR NOT y.
        switch (kind) {
        case And: return negate ? kids[0]->Eval(a, b, true) || kids[1]->Eval(a, b, true)
                                : kids[0]->Eval(a, b, false) && kids[1]->Eval(a, b, false);
        case Or: return negate ? kids[0]->Eval(a, b, true) && kids[1]->Eval(a, b, true)
                               : kids[0]->Eval(a, b, false) || kids[1]->Eval(a, b, false);
        case Not: return kids[0]->Eval(a, b, !negate);
        default: break;
        }
        const Row& row = table ? b : a;
        const int type = kColumns[static_cast<size_t>(column)].type;
        const std::string& value = row[static_cast<size_t>(column)];
        // The operator is negated, not the outcome. For an empty number both "< 5" and its
        // negation ">= 5" are false, which inverting the result would get wrong.
        const int op = negate ? CondOpNegate(code) : code;
        if (table2 >= 0) {
            // A join compares with the other value's display text read by this column's type.
            COxrValue other;
            other.FromDisp(kColumns[static_cast<size_t>(column2)].type, (table2 ? b : a)[static_cast<size_t>(column2)].c_str());
            // An empty number differs from no number on either side.
            if (op == OpNotEql && type != OxrTypeString && type != OxrTypeKeyword && other.IsNaN()) return false;
            // Matches reads its bound value from a text, so the joined value is passed on in its
            // display form.
            return Matches(type, value, op, other.ToDisp().str());
        }
        if (!list.empty()) {
            // The negation is not applied to a value list. This holds only because RandomLeaf
            // creates lists solely where an even number of NOTs stands above.
            for (const std::string& v : list)
                if (Matches(type, value, OpEql, v)) return true;
            return false;
        }
        return Matches(type, value, op, constant);
    }
};

class ConditionRandom : public ::testing::Test {
protected:
    // The seed is fixed, and Pick reduces the raw generator output itself, so each run tests the
    // same tables and conditions. An added or removed draw shifts everything that follows.
    std::mt19937 g_{20250101};
    // Gives 0 to n - 1. n must be positive, since the remainder by zero is undefined.
    int Pick(int n) { return static_cast<int>(g_() % static_cast<unsigned>(n)); }
    // The result refers into v. When v is a temporary such as Domain(type), it must be copied
    // within the same statement, as the callers do.
    const std::string& Pick(const std::vector<std::string>& v) { return v[static_cast<size_t>(Pick(static_cast<int>(v.size())))]; }

    // positive tells whether the leaf stands under an even number of NOTs. One draw in ten tries a
    // join, one a value list if positive allows it, and the rest compare with a constant.
    std::unique_ptr<Expr> RandomLeaf(bool positive) {
        auto e = std::make_unique<Expr>();
        e->table = Pick(2);
        e->column = Pick(static_cast<int>(kColumns.size()));
        const int type = kColumns[static_cast<size_t>(e->column)].type;
        const int kind = Pick(10);
        if (kind == 0) {
            // A join between columns of one type (other types compare through the retrieved column's type).
            e->table2 = 1 - e->table;
            std::vector<int> same;
            for (size_t c = 0; c < kColumns.size(); ++c)
                if (kColumns[c].type == type && type != OxrTypeKeyword) same.push_back(static_cast<int>(c));
            // A keyword column finds no partner, because the loop above leaves that type out. The
            // leaf then stops being a join and goes on to the constant comparison, where its code
            // is drawn again.
            if (same.empty()) e->table2 = -1;
            else e->column2 = same[static_cast<size_t>(Pick(static_cast<int>(same.size())))];
            static const int joinCodes[] = {OpEql, OpEql, OpLes, OpGrtEql, OpNotEql, OpLike};
            e->code = joinCodes[Pick(6)];
            // LIKE is kept only for joins between string columns and becomes an equality for the
            // number types.
            if (e->code == OpLike && type != OxrTypeString) e->code = OpEql;
            if (e->table2 >= 0) return e;
        }
        if (kind == 1 && positive) {
            const int n = 1 + Pick(3);
            for (int i = 0; i < n; ++i) e->list.push_back(Pick(Domain(type)));
            return e;
        }
        static const int codes[] = {OpLes, OpLesEql, OpEql, OpGrtEql, OpGrt, OpNotEql, OpLike, OpNotLike, OpEql};
        e->code = codes[Pick(9)];
        // LIKE and UNLIKE draw from the patterns, the other operators from the column's own
        // values, so that equal pairs do occur.
        e->constant = e->code == OpLike || e->code == OpNotLike ? Pick(kPatterns) : Pick(Domain(type));
        return e;
    }

    // Of six draws, 0 and 1 give a leaf, 2 a NOT, 3 and 5 an AND, and 4 an OR. At depth 0 only a
    // leaf is possible, which ends the recursion. Only NOT flips positive for the part below it.
    std::unique_ptr<Expr> RandomExpr(int depth, bool positive) {
        const int pick = depth <= 0 ? 0 : Pick(6);
        if (pick <= 1) return RandomLeaf(positive);
        auto e = std::make_unique<Expr>();
        if (pick == 2) {
            e->kind = Expr::Not;
            e->kids.push_back(RandomExpr(depth - 1, !positive));
            return e;
        }
        e->kind = pick == 3 || pick == 5 ? Expr::And : Expr::Or;
        e->kids.push_back(RandomExpr(depth - 1, positive));
        e->kids.push_back(RandomExpr(depth - 1, positive));
        return e;
    }

    std::vector<Row> RandomRows(int n) {
        std::vector<Row> rows;
        for (int i = 0; i < n; ++i) {
            Row row;
            for (const auto& c : kColumns) row.push_back(Pick(Domain(c.type)));
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(ConditionRandom, TermListsMatchAPlainFilter) {
    int cases = 0;
    for (int pair = 0; pair < 40; ++pair) {
        qtest::TermHarness h;
        // A gets 5 to 34 rows and B 1 to 20, so a condition is checked against at most 680
        // combinations.
        std::vector<Row> rowsA = RandomRows(5 + Pick(30)), rowsB = RandomRows(1 + Pick(20));
        h.AddTable("A", kColumns, rowsA);
        h.AddTable("B", kColumns, rowsB);
        for (int q = 0; q < 60; ++q, ++cases) {
            // The depth is 1 to 3, and the root counts as positive because no NOT stands above it.
            std::unique_ptr<Expr> e = RandomExpr(1 + Pick(3), true);
            const std::string text = e->Text();
            std::vector<std::string> want;
            // Combinations are named by row numbers starting at 1, the form Run returns: the third
            // row of A with the second of B is "3|2".
            for (size_t a = 0; a < rowsA.size(); ++a)
                for (size_t b = 0; b < rowsB.size(); ++b)
                    if (e->Eval(rowsA[a], rowsB[b], false)) want.push_back(std::to_string(a + 1) + "|" + std::to_string(b + 1));
            ASSERT_TRUE(h.Prepare(text)) << text;
            std::vector<std::string> got = h.Run();
            // The order in which combinations arrive does not matter, but a combination delivered
            // twice still counts as a difference. set_difference below needs both sides sorted as
            // well.
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            if (got != want) {
                std::vector<std::string> extra, missing;
                std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
                std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
                std::string detail;
                for (const auto* side : {&extra, &missing}) {
                    detail += side == &extra ? "\nextra:" : "\nmissing:";
                    // Three examples per side are enough to show the pattern and keep the message
                    // readable.
                    for (size_t i = 0; i < side->size() && i < 3; ++i) {
                        const std::string& c = (*side)[i];
                        const size_t bar = c.find('|');
                        // The names count rows from 1, so 1 is taken off to find the row in
                        // memory.
                        const Row& ra = rowsA[std::stoul(c.substr(0, bar)) - 1];
                        const Row& rb = rowsB[std::stoul(c.substr(bar + 1)) - 1];
                        detail += " [" + c + " A:";
                        for (const auto& v : ra) detail += "'" + v + "' ";
                        detail += "B:";
                        for (const auto& v : rb) detail += "'" + v + "' ";
                        detail += "]";
                    }
                }
                // FAIL leaves the test at the first mismatch, with the condition text and the rows
                // concerned in the message.
                FAIL() << "pair " << pair << ": " << text << detail;
            }
        }
    }
    // 40 pairs of tables with 60 conditions each make 2400.
    EXPECT_EQ(cases, 2400);
}

}  // namespace

/*
 * Checks the lexer, the parser and the editing of condition trees. A text is read by
 * CLgParser::Exec into a tree of OR, AND and NOT nodes with comparisons as leaves, and
 * GetExpression writes the tree back with only the brackets it needs. The editing tests change
 * such a tree by reversing, adding and deleting, then compare the written text and check with
 * Linked that parent links still match child links. Hit tests use boxes that the tests set
 * themselves, as a drawing step would. Pointers to comparisons matter too: the adding tests
 * require that old nodes survive the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/diagram/LgLexer.h"
#include "script/diagram/LgParser.h"

namespace {

// The tree's shape: kinds with their comparisons, e.g. "OR(a=1,AND(b=2,c=3))".
std::string Shape(const CLgNode* n) {
    // A missing child shows as "-", so a broken tree gives a readable mismatch instead of a crash.
    if (!n) return "-";
    switch (n->Kind) {
    case CLgNode::Or: return "OR(" + Shape(n->Left) + "," + Shape(n->Right) + ")";
    case CLgNode::And: return "AND(" + Shape(n->Left) + "," + Shape(n->Right) + ")";
    case CLgNode::Not: return "NOT(" + Shape(n->Left) + ")";
    default: return n->Text.str();
    }
}

// Every node's parent link matches the child link above it.
bool Linked(const CLgNode* n, const CLgNode* parent) {
    if (!n) return true;
    // The root is called with a null parent; a child attached without updating its Parent fails
    // here even if the written text is right.
    return n->Parent == parent && Linked(n->Left, n) && Linked(n->Right, n);
}

std::string Tokens(const char* text) {
    CLgLexer lexer(text);
    std::string out;
    // The lexer holds no token until the first Next, and LexEnd itself is not listed.
    for (lexer.Next(); lexer.Kind() != LexEnd; lexer.Next()) {
        if (!out.empty()) out += ' ';
        switch (lexer.Kind()) {
        case LexCompare: out += "op:"; break;
        case LexString: out += "str:"; break;
        case LexNumber: out += "num:"; break;
        case LexName: out += "name:"; break;
        case LexAnd: out += "and:"; break;
        case LexOr: out += "or:"; break;
        case LexNot: out += "not:"; break;
        case LexMacro: out += "macro:"; break;
        case LexList: out += "list:"; break;
        // A punctuation token has its character code as its kind. The expected texts show nothing
        // after the quotes, so such a token carries no text of its own.
        default: out += "'" + std::string(1, static_cast<char>(lexer.Kind())) + "'"; break;
        }
        out += lexer.Text().str();
    }
    return out;
}

void SetBox(CLgNode* n, int l, int t, int r, int b) { n->Box = TLgRect{l, t, r, b}; }

}  // namespace

TEST(LgLexer, TokenKinds) {
    const struct {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"s.price<=-1.5", "name:s.price op:<= num:-1.5"},
        {"a<>b != c >= 1 < .5 > 2", "name:a op:<> name:b op:!= name:c op:>= num:1 op:< num:.5 op:> num:2"},
        {"x = 'it''s' OR y like \"q\"", "name:x op:= str:'it''s' or:OR name:y op:like str:\"q\""},
        {"'open", "str:'open"},
        {"not a unlike 12.5.1 and b", "not:not name:a op:unlike name:12.5.1 and:and name:b"},
        {"$(f(1, (2))) = 1 $(", "macro:$(f(1, (2))) op:= num:1 '$' '('"},
        {"a = __list(1, (2), 3) !", "name:a op:= list:__list(1, (2) ',' num:3 ')' '!'"},
        {"__list(1, 2", "list:__list(1, 2"},
        {"__List(1)", "name:__List '(' num:1 ')'"},
        // 表 (0x95 0x5C) ends in a backslash code and ソ (0x83 0x5C) too: both stay inside the word.
        {"表ソ=1", "name:表ソ op:= num:1"},
        {"a_b.c-1", "name:a_b.c num:-1"},
    };
    // A macro is read up to its matching bracket, while a list ends at the first closing one, so
    // "__list(1, (2), 3)" breaks after "(2)". An unclosed string or list runs to the end, but an
    // unclosed "$(" falls apart into single characters. A minus before a digit belongs to the
    // number even after a name, as in "a_b.c-1".
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;

    CLgLexer lexer("a = b");
    lexer.Next();
    lexer.Next();
    EXPECT_EQ(lexer.Kind(), LexCompare);
    // Back gives the token to be read again, so the next call returns "=" once more, at offset 2
    // of "a = b".
    lexer.Back();
    lexer.Next();
    EXPECT_EQ(lexer.Text(), "=");
    EXPECT_EQ(lexer.TokenStart() - lexer.Start(), 2);
}

TEST(LgParser, ParsesAndWritesBack) {
    const struct {
        const char* text;
        const char* shape;
        const char* written;
    } cases[] = {
        {"a=1 OR b=2 OR c=3", "OR(a=1,OR(b=2,c=3))", "a=1 OR b=2 OR c=3"},
        {"a=1 AND b=2 AND c=3", "AND(a=1,AND(b=2,c=3))", "a=1 AND b=2 AND c=3"},
        {"a=1 OR b=2 AND c=3", "OR(a=1,AND(b=2,c=3))", "a=1 OR b=2 AND c=3"},
        {"(a = 1 OR b = 2) AND c = 3", "AND(OR(a = 1,b = 2),c = 3)", "(a = 1 OR b = 2) AND c = 3"},
        {"((a = 1)) or ( b = 2 )", "OR(a = 1,b = 2)", "a = 1 OR b = 2"},
        {"f(g(x, (1)), 2) = 'a)' AND $(if(a, (1), 2)) <> 0",
         "AND(f(g(x, (1)), 2) = 'a)',$(if(a, (1), 2)) <> 0)", "f(g(x, (1)), 2) = 'a)' AND $(if(a, (1), 2)) <> 0"},
        {"a IN __list(1, 2) OR b = 1", "OR(a IN __list(1, 2),b = 1)", "a IN __list(1, 2) OR b = 1"},
        {"NOT a = 1", "NOT(a = 1)", "NOT (a = 1)"},
        {"NOT (a = 1 OR b = 2) AND NOT NOT c = 3", "AND(NOT(OR(a = 1,b = 2)),NOT(NOT(c = 3)))",
         "NOT (a = 1 OR b = 2) AND NOT (NOT (c = 3))"},
    };
    // Chains lean to the right: "a=1 OR b=2 OR c=3" becomes OR(a, OR(b, c)). Brackets that belong
    // to a call, a macro, a list or a string are part of the comparison and do not group.
    // Redundant brackets vanish in writing, but a NOT is always written with them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CLgParser p;
        ASSERT_TRUE(p.Exec(c.text));
        EXPECT_TRUE(Linked(p.GetTopNode(), nullptr));
        EXPECT_EQ(p.GetExpression(), c.written);
        // Comparing shapes as well as texts catches a missing bracket: without it the text would
        // read back with another grouping.
        CLgParser again;  // what is written reads back to the same tree
        ASSERT_TRUE(again.Exec(p.GetExpression()));
        EXPECT_EQ(Shape(p.GetTopNode()), c.shape);
        EXPECT_EQ(Shape(again.GetTopNode()), c.shape);
    }
    CLgParser p;
    // Blank text is valid and means no condition: Exec succeeds and the tree is null.
    EXPECT_TRUE(p.Exec(" \t\r\n"));
    EXPECT_EQ(p.GetTopNode(), nullptr);
    EXPECT_EQ(p.GetExpression(), "");
}

TEST(LgParser, SyntaxErrorsLeaveNoTree) {
    for (const char* text : {"AND a=1", "a=1 AND", "a=1 OR OR b=2", "()", "(a=1", "NOT", "a=1)", "a=1 AND ()",
                             "NOT OR a=1"}) {
        CLgParser p;
        // A good tree is read first, so the null check below shows that a failed Exec also drops
        // the earlier tree.
        ASSERT_TRUE(p.Exec("x=1"));
        EXPECT_FALSE(p.Exec(text)) << text;
        EXPECT_EQ(p.GetTopNode(), nullptr) << text;
    }
    // Nesting beyond the limit fails instead of exhausting the stack; a long flat chain within it reads.
    CLgParser p;
    EXPECT_FALSE(p.Exec(std::string(100000, '(') + "a=1" + std::string(100000, ')')));
    std::string nots;
    for (int i = 0; i < 20000; ++i) nots += "NOT ";
    EXPECT_FALSE(p.Exec(nots + "a=1"));
    std::string chain = "a=0";
    // 500 comparisons lean to the right into a tree 499 joins deep, so the recursive functions
    // must also cope with that depth.
    for (int i = 1; i < 500; ++i) chain += " OR a=" + std::to_string(i);
    ASSERT_TRUE(p.Exec(chain));
    EXPECT_EQ(p.GetExpression(), chain);
}

TEST(LgParser, TableFormAndTextForOneTable) {
    CLgParser p;
    ASSERT_TRUE(p.Exec(".sales.price = 1 AND (.stock.qty > 2 OR .sales.id = 3) AND .nodot = 4"));
    std::vector<CLgNode*> comps;
    p.GetTopNode()->Comparisons(comps);
    ASSERT_EQ(comps.size(), 4u);
    EXPECT_EQ(comps[0]->TableName, "sales");
    EXPECT_EQ(comps[0]->Text, "price = 1 ");  // the table form keeps its text untrimmed
    EXPECT_EQ(comps[1]->TableName, "stock");
    EXPECT_EQ(comps[3]->Text, "");  // no second '.': neither text nor table
    // Comparisons of other tables drop out and their joins collapse, so the bracketed OR shrinks
    // to "id = 3". The double space comes from the untrimmed text plus the one before AND.
    EXPECT_EQ(p.GetTopNode()->GetExpression("sales"), "price = 1  AND id = 3");
    EXPECT_EQ(p.GetTopNode()->GetExpression("stock"), "qty > 2 ");
    EXPECT_EQ(p.GetTopNode()->GetExpression("none"), "");
    ASSERT_TRUE(p.Exec("NOT .s.a = 1 OR b = 2"));
    // The NOT stays with the comparison it negates, while the OR around it disappears.
    EXPECT_EQ(p.GetTopNode()->GetExpression("s"), "NOT (a = 1 )");
}

TEST(LgParser, ReversalFlipsOperatorsAndTwiceGivesTheOriginal) {
    const struct {
        const char* text;
        const char* reversed;
        const char* twice;
    } cases[] = {
        {"a = 1 AND (b<>'x''y' OR c like 'p%')", "a <> 1 OR b = 'x''y' AND c UNLIKE 'p%'",
         "a = 1 AND (b <> 'x''y' OR c LIKE 'p%')"},
        {"a != 1 OR b >= $(x(1)) AND c UNLIKE __list(1,2)", "a = 1 AND (b < $(x(1)) OR c LIKE __list(1,2))",
         "a <> 1 OR b >= $(x(1)) AND c UNLIKE __list(1,2)"},
        {"a < 1 AND b > 2 AND c <= 3", "a >= 1 OR b <= 2 OR c > 3", "a < 1 AND b > 2 AND c <= 3"},
        // A negation gives way to its operand; a comparison without operator is negated whole.
        {"NOT a = 1 AND f(x)", "a = 1 OR NOT (f(x))", "a <> 1 AND f(x)"},
    };
    // Reversing swaps AND with OR and replaces each operator by its opposite, such as < by >=.
    // Brackets follow from the new joins: "a AND (b OR c)" turns into "a OR b AND c". Twice gives
    // the same meaning, but operators come out in one spelling, so != returns as <> and like as
    // LIKE.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CLgParser p;
        ASSERT_TRUE(p.Exec(c.text));
        p.ReverseExpression();
        EXPECT_TRUE(Linked(p.GetTopNode(), nullptr));
        EXPECT_EQ(p.GetExpression(), c.reversed);
        p.ReverseExpression();
        EXPECT_EQ(p.GetExpression(), c.twice);
    }
}

TEST(LgParser, HitTests) {
    CLgParser p;
    ASSERT_TRUE(p.Exec("a = 1 OR b = 2"));
    CLgNode* root = p.GetTopNode();
    // Shows that the kind of the node decides, since this box would cover each point tested below.
    SetBox(root, 0, 0, 300, 200);  // an OR never takes part, whatever its box says
    SetBox(root->Left, 10, 10, 110, 40);
    SetBox(root->Right, 10, 100, 210, 130);
    EXPECT_EQ(root->FindAt(0, 0), nullptr);
    EXPECT_EQ(root->FindAt(109, 39), root->Left);
    EXPECT_EQ(root->Left->FindAt(110, 39), nullptr);  // right and bottom lie outside
    EXPECT_EQ(p.GetNodeAt(110, 40), root->Left);       // touching counts for the selection test
    EXPECT_EQ(p.GetNodeAt(300, 200), nullptr);

    // The undrawn box (-1,-1,-1,-1) of an OR, or of a comparison not drawn yet, meets nothing near the
    // top-left corner either.
    SetBox(root, -1, -1, -1, -1);
    // Starts at a value that is no zone. The checks below use 1 for above, 2 for right, 3 for
    // below, 4 for left, 5 for the centre and 0 for no hit.
    int zone = -1;
    TLgRect rect;
    EXPECT_EQ(p.GetDropNodeAt(0, 0, zone, rect), nullptr);
    std::vector<CLgNode*> met;
    // The area runs from -5 to 0 and covers the point -1, so an undrawn box must be left out on
    // purpose.
    root->Overlaps(TLgRect{-5, -5, 0, 0}, met);
    EXPECT_TRUE(met.empty());
    EXPECT_EQ(p.GetDropNodeAt(4, 25, zone, rect), root->Left);  // 6 pixels left of the box
    EXPECT_EQ(zone, 4);
    // The left edge is at 10, so the marked strip reaches from 8 pixels outside it to 16 inside.
    EXPECT_EQ(rect.Left, 2);
    EXPECT_EQ(rect.Right, 26);
    EXPECT_EQ(p.GetDropNodeAt(110, 115, zone, rect), root->Right);  // the centre of a wide box
    EXPECT_EQ(zone, 5);
    EXPECT_EQ(p.GetDropNodeAt(110, 132, zone, rect), root->Right);  // 2 pixels below
    EXPECT_EQ(zone, 3);
    // Below the box the strip starts at the bottom edge, 130, and is 4 pixels high.
    EXPECT_EQ(rect.Top, 130);
    EXPECT_EQ(rect.Bottom, 134);
    EXPECT_EQ(p.GetDropNodeAt(110, 97, zone, rect), root->Right);  // above
    EXPECT_EQ(zone, 1);
    EXPECT_EQ(p.GetDropNodeAt(205, 115, zone, rect), root->Right);  // right edge
    EXPECT_EQ(zone, 2);
    EXPECT_EQ(p.GetDropNodeAt(250, 60, zone, rect), nullptr);
    // A miss sets the zone back to 0 rather than leaving the 2 of the previous call.
    EXPECT_EQ(zone, 0);
}

TEST(LgParser, AddNode) {
    CLgParser p;
    EXPECT_TRUE(p.AddNode({}, CLgNode::Or, "x = 1"));  // no tree: the text becomes it
    EXPECT_EQ(p.GetExpression(), "x = 1");
    // With a tree present, an empty selection says nothing about where to join, so the call is
    // refused.
    EXPECT_FALSE(p.AddNode({}, CLgNode::Or, "y = 1"));

    // One selected comparison under an AND: a join node takes its place.
    ASSERT_TRUE(p.Exec("a = 1 AND b = 2"));
    CLgNode* b = p.GetTopNode()->Right;
    EXPECT_TRUE(p.AddNode({b}, CLgNode::Or, "n = 9"));
    EXPECT_EQ(Shape(p.GetTopNode()), "AND(a = 1,OR(b = 2,n = 9))");
    // The selected node itself moves under the new join as its left child, so pointers to it stay
    // usable.
    EXPECT_EQ(p.GetTopNode()->Right->Left, b);
    EXPECT_TRUE(Linked(p.GetTopNode(), nullptr));
    EXPECT_EQ(p.GetExpression(), "a = 1 AND (b = 2 OR n = 9)");

    // Two comparisons of different OR groups: the text is rebuilt and parsed; the old comparisons stay,
    // with their boxes and option values.
    ASSERT_TRUE(p.Exec("(a = 1 OR b = 2) AND (c = 3 OR d = 4)"));
    p.SetNodeOpt(1);
    std::vector<CLgNode*> old;
    p.GetTopNode()->Comparisons(old);
    // Gives each comparison a box of its own, so that a mix-up between nodes would show below.
    for (size_t i = 0; i < old.size(); ++i) SetBox(old[i], int(i), 0, int(i) + 1, 1);
    EXPECT_TRUE(p.AddNode({old[1], old[2]}, CLgNode::And, "n = 9"));
    // b and c meet only at the AND on top, so the new part joins there and both OR groups stay
    // whole.
    EXPECT_EQ(p.GetExpression(), "(a = 1 OR b = 2) AND (c = 3 OR d = 4) AND n = 9");
    EXPECT_TRUE(Linked(p.GetTopNode(), nullptr));
    std::vector<CLgNode*> now;
    p.GetTopNode()->Comparisons(now);
    ASSERT_EQ(now.size(), 5u);
    for (size_t i = 0; i < old.size(); ++i) {
        EXPECT_EQ(now[i], old[i]);
        EXPECT_EQ(now[i]->Box.Left, int(i));
        EXPECT_EQ(now[i]->Opt, 1);
    }
    EXPECT_EQ(now[4]->Text, "n = 9");
    // The added comparison has not been drawn, which the box value -1 marks.
    EXPECT_EQ(now[4]->Box.Left, -1);

    // A span inside a longer chain: the added comparison follows the last selected one.
    ASSERT_TRUE(p.Exec("a = 1 AND b = 2 AND c = 3 AND d = 4"));
    // Exec has replaced the tree, so the earlier pointers are stale and must be collected again.
    old.clear();
    p.GetTopNode()->Comparisons(old);
    EXPECT_TRUE(p.AddNode({old[1], old[2]}, CLgNode::Or, "n = 9"));
    // The AND of b and c needs no brackets inside the OR, but the OR does inside the outer chain.
    // The new comparison comes between c and d, which is why d moves to index 4.
    EXPECT_EQ(p.GetExpression(), "a = 1 AND (b = 2 AND c = 3 OR n = 9) AND d = 4");
    now.clear();
    p.GetTopNode()->Comparisons(now);
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now[2], old[2]);
    EXPECT_EQ(now[3]->Text, "n = 9");
    EXPECT_EQ(now[4], old[3]);
}

TEST(LgParser, Removals) {
    CLgParser p;
    ASSERT_TRUE(p.Exec("a = 1 OR b = 2 AND c = 3"));
    CLgNode* c = p.GetTopNode()->Right->Right;
    EXPECT_FALSE(p.DeleteNode(p.GetTopNode()));  // only comparisons
    // The AND that loses one side is replaced by the other, leaving OR(a, b).
    EXPECT_TRUE(p.DeleteNode(c));
    EXPECT_EQ(p.GetExpression(), "a = 1 OR b = 2");
    EXPECT_TRUE(Linked(p.GetTopNode(), nullptr));
    CLgParser other;
    ASSERT_TRUE(other.Exec("z = 1"));
    EXPECT_FALSE(p.DeleteNode(other.GetTopNode()));  // a node of another tree
    EXPECT_TRUE(p.DeleteNode(p.GetTopNode()->Left));
    EXPECT_TRUE(p.DeleteNode(p.GetTopNode()));  // the last comparison leaves no tree
    EXPECT_EQ(p.GetTopNode(), nullptr);
    EXPECT_FALSE(p.DeleteNode(nullptr));

    ASSERT_TRUE(p.Exec("x = 1 AND NOT y = 2"));  // a NOT does not outlive its operand
    // The operand under the NOT is deleted; the NOT goes with it, and the AND then collapses to x.
    EXPECT_TRUE(p.DeleteNode(p.GetTopNode()->Right->Left));
    EXPECT_EQ(p.GetExpression(), "x = 1");

    const struct {
        const char* text;
        const char* table;
        int count;
        const char* left;
    } tables[] = {
        {"s.a = 1 OR s.b = 2 AND s.c = 3", "s", 3, ""},
        {"s.a = 1 OR t.b = 2 AND (s.c = 3 OR t.d = 4)", "s", 2, "t.b = 2 AND t.d = 4"},
        {"NOT s.a = 1 AND t.b = 2", "s", 1, "t.b = 2"},
        {"NOT s.a = 1 AND t.b = 2", "t", 1, "NOT (s.a = 1)"},
        {"s.a = 1 OR 'lit' = s.b OR a = 1", "s", 1, "'lit' = s.b OR a = 1"},
        {"s.a = 1", "", 0, "s.a = 1"},
    };
    // The table is taken from the name on the left of the operator, so "'lit' = s.b" stays. The
    // count is the number of comparisons removed, and an empty table name removes none.
    for (const auto& t : tables) {
        SCOPED_TRACE(t.text);
        ASSERT_TRUE(p.Exec(t.text));
        EXPECT_EQ(p.DeleteTableNode(t.table), t.count);
        EXPECT_EQ(p.GetExpression(), t.left);
        EXPECT_TRUE(Linked(p.GetTopNode(), nullptr));
    }
    ASSERT_TRUE(p.Exec("s.a = 1 OR s.ab = 2 AND s.a > 3"));
    // The column name must match in full: s.a goes twice, while s.ab stays.
    EXPECT_EQ(p.DeleteColNode("s.a"), 2);
    EXPECT_EQ(p.GetExpression(), "s.ab = 2");
    CLgParser empty;
    EXPECT_EQ(empty.DeleteTableNode("s"), 0);
}

TEST(LgParser, AnAddedConditionOfSeveralPartsJoinsAsOneGroup) {
    struct Case {
        const char* tree;
        std::vector<int> selected;  // indexes of comparisons
        int join;
        const char* added;
        const char* expected;
    } cases[] = {
        {"", {}, CLgNode::And, "x = 1 OR y = 2", "x = 1 OR y = 2"},
        {"a = 1", {0}, CLgNode::And, "x = 1 OR y = 2", "a = 1 AND (x = 1 OR y = 2)"},
        {"a = 1 AND b = 2", {0, 1}, CLgNode::And, "x = 1 OR y = 2", "a = 1 AND b = 2 AND (x = 1 OR y = 2)"},
        {"a = 1 OR b = 2", {0, 1}, CLgNode::Or, "x = 1 AND y = 2", "a = 1 OR b = 2 OR x = 1 AND y = 2"},
        {"a = 1", {0}, CLgNode::Or, "NOT (x = 1)", "a = 1 OR NOT (x = 1)"},
    };
    // The added text is parsed as a condition of its own and joined as one operand. An OR below an
    // AND therefore gets brackets, while an AND below an OR needs none. With no tree, the join
    // kind has no effect.
    for (const Case& c : cases) {
        CLgParser p;
        ASSERT_TRUE(p.Exec(c.tree));
        std::vector<CLgNode*> comps, selected;
        // The empty case leaves no top node, so there is nothing to collect from.
        if (p.GetTopNode()) p.GetTopNode()->Comparisons(comps);
        for (int i : c.selected) selected.push_back(comps[size_t(i)]);
        EXPECT_TRUE(p.AddNode(selected, c.join, c.added)) << c.tree;
        EXPECT_EQ(p.GetExpression(), c.expected) << c.tree;
        EXPECT_TRUE(Linked(p.GetTopNode(), nullptr));
        std::vector<CLgNode*> now;
        p.GetTopNode()->Comparisons(now);
        // Each case selects up to the last comparison, so the added ones come after the old ones
        // and the indexes still agree.
        for (size_t i = 0; i < comps.size(); ++i) EXPECT_EQ(now[i], comps[i]);  // the old nodes stay valid
    }
}

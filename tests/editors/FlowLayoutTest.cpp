// The condition diagram's layout on a surface of fixed metrics: boxes, lead lines, arrowheads, OR bars,
// the shown parts of a comparison and their colours, NOT frames, the greyed second condition, deep trees.
#include <gtest/gtest.h>

#include <string>

#include "FixedFlowCanvas.h"
#include "editors/diagram/FlowDiagram.h"

namespace {

TLgRect Box(const CLgNode* n) { return n->Box; }
std::string S(const TLgRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

struct Layout : ::testing::Test {
    CFlowDiagram d;
    FixedFlowCanvas canvas;
    // Width of a comparison's shown text.
    int W(const char* text) {
        int w = 0;
        for (const AnsiString& p : d.Layout.StrToList(text)) w += canvas.TextWidth(p);
        return w;
    }
    TLgRect Paint(const char* text, const char* text2 = "") {
        EXPECT_TRUE(d.SetExpression_a(text, text2));
        d.Layout.Measure(d.GetTopNode(), canvas);
        return d.Layout.Paint(d.GetTopNode(), canvas);
    }
};

}  // namespace

TEST_F(Layout, OneComparisonIsABoxBetweenLeadLinesAndArrows) {
    const TLgRect r = Paint("A = 1");
    const int w = W("A = 1");
    EXPECT_EQ(d.Layout.MidY, 10);  // 12 / 2 + 2 + 2
    EXPECT_EQ(S(r), S({20, 20, 20 + 32 + w, 40}));
    const TLgRect b = Box(d.MainTop());
    EXPECT_EQ(S(b), S({28, 22, 28 + 16 + w, 38}));
    EXPECT_TRUE(canvas.HasLine(10, 30, 20, 30));  // entry line
    EXPECT_TRUE(canvas.HasLine(20, 30, 28, 30));  // lead-in with its arrowhead
    EXPECT_TRUE(canvas.HasLine(24, 26, 28, 30));
    EXPECT_TRUE(canvas.HasLine(28, 30, 23, 35));
    EXPECT_TRUE(canvas.HasLine(b.Right, 30, b.Right + 8, 30));  // lead-out, then exit and final arrowhead
    EXPECT_TRUE(canvas.HasLine(r.Right, 30, r.Right + 10, 30));
    EXPECT_TRUE(canvas.HasLine(r.Right + 6, 26, r.Right + 10, 30));
    EXPECT_TRUE(canvas.HasLine(r.Right + 10, 30, r.Right + 5, 35));
    // The parts stand one after the other from the text position.
    const CLgNode* n = d.MainTop();
    EXPECT_EQ(n->PartPos[0].X, 36);
    EXPECT_EQ(n->PartPos[0].Y, 24);
    EXPECT_EQ(n->PartPos[3].X, 36 + 6 + 6 * 4);  // after "A" and " が "
    EXPECT_EQ(n->PartPos[4].X, n->PartPos[3].X + 6);
}

TEST_F(Layout, AndStandsInSeriesOrInParallel) {
    TLgRect r = Paint("A = 1 AND BB = 2");
    CLgNode* top = d.MainTop();
    const TLgRect a = Box(top->Left), b = Box(top->Right);
    EXPECT_EQ(b.Left, a.Right + 8 + 10 + 8);
    EXPECT_EQ(b.Top, a.Top);
    EXPECT_TRUE(canvas.HasLine(a.Right + 8, 30, a.Right + 8 + 10, 30));
    EXPECT_EQ(S(top->Box), S({-1, -1, -1, -1}));

    canvas.drawn.clear();
    r = Paint("A = 1 OR BBBB = 2");
    top = d.MainTop();
    const TLgRect u = Box(top->Left), l = Box(top->Right);
    EXPECT_EQ(l.Left, u.Left);
    EXPECT_EQ(l.Top, 40 + 10 + 2);  // ten below the first row's bottom
    EXPECT_EQ(r.Bottom, 70);
    ASSERT_GT(l.Right, u.Right);
    EXPECT_TRUE(canvas.HasLine(20, 30, 20, 60));                       // the bar on the left
    EXPECT_TRUE(canvas.HasLine(u.Right + 8, 30, l.Right + 8, 30));     // the shorter row carried on
    EXPECT_TRUE(canvas.HasLine(l.Right + 8, 30, l.Right + 8, 60));     // and the bar on the right
}

TEST_F(Layout, NestedGroupsFollowTheirWidestRow) {
    Paint("(P = 'a' OR QQQ = 'b') AND (R = 'c' OR S = 'd')");
    std::vector<CLgNode*> c;
    d.MainTop()->Comparisons(c);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[1]->Box.Top, 52);
    EXPECT_EQ(c[2]->Box.Left, c[1]->Box.Right + 8 + 10 + 8);  // after the wider row of the first group
    EXPECT_EQ(c[2]->Box.Top, 22);
    EXPECT_EQ(c[3]->Box.Left, c[2]->Box.Left);
    EXPECT_EQ(c[3]->Box.Top, 52);
}

TEST_F(Layout, ShownPartsAndColours) {
    d.SetExpression("x = 1");
    d.Layout.DefTableName = "検体";
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {"検体.受付日 >= '2010/01/01'", {"", "受付日", " >= ", "2010/01/01", " "}},
        {"依頼.依頼者名 LIKE '%山%'", {"依頼.", "依頼者名", " が ", "山", " を含む"}},
        {"名前 UNLIKE '山%'", {"", "名前", " が ", "山", " で始まらない"}},
        {"品番 <> 'A'", {"", "品番", " が ", "A", " と等しくない"}},
        {"注文.日付 < 出荷.日付", {"注文.", "日付", " < ", "出荷.日付", " "}},
        // No simple comparison: its own text, not words around nothing.
        {"A = B + 1", {"", "A = B + 1", "", "", ""}},
        {"$(Today()) = 日付", {"", "$(Today()) = 日付", "", "", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const AnsiString& p : d.Layout.StrToList(c.text)) got.push_back(p.str());
        EXPECT_EQ(got, c.parts) << c.text;
    }

    Paint("依頼.名 = '山' OR 名 = 'x'");
    const CLgNode* first = d.MainTop()->Left;
    EXPECT_EQ(canvas.TextOf("依頼.")->colour, CFlowLayout::TableColour);
    EXPECT_EQ(canvas.TextOf("山")->colour, CFlowLayout::ValueColour);
    EXPECT_EQ(canvas.TextOf("山")->fill, clWindow);
    bool onValue = false;
    d.Press(first->Box.Left + 2, first->Box.Top + 2, false, onValue);
    canvas.drawn.clear();
    d.Layout.IsSelected = [this](const CLgNode* n) { return d.IsSelected(n); };
    d.Layout.Paint(d.GetTopNode(), canvas);
    EXPECT_EQ(canvas.TextOf("依頼.")->colour, CFlowLayout::TableColourSelected);
    EXPECT_EQ(canvas.TextOf("山")->colour, CFlowLayout::ValueColourSelected);
    EXPECT_EQ(canvas.TextOf("山")->fill, clHighlight);
}

TEST_F(Layout, TheGreyedConditionFollowsInLightBlue) {
    Paint("A = 1", "T.K = U.K");
    CLgNode* join = d.GetTopNode();
    ASSERT_EQ(join->Kind, CLgNode::And);
    const TLgRect a = join->Left->Box, g = join->Right->Box;
    EXPECT_EQ(g.Left, a.Right + 26);
    int fills = 0;
    for (const auto& x : canvas.drawn)
        if (x.what == "box" && x.fill == CFlowLayout::GreyedFill) ++fills;
    EXPECT_EQ(fills, 1);
    // It is never hit, selected or written.
    EXPECT_EQ(d.FindNodeAt(g.Left + 1, g.Top + 1), nullptr);
    EXPECT_EQ(d.GetExpression(), "A = 1");
    EXPECT_EQ(d.MainTop()->Parent, nullptr);
}

TEST_F(Layout, NotFramesItsOperandAndIsKept) {
    const TLgRect r = Paint("NOT (K = 1 OR L = 2) AND M = 3");
    CLgNode* notNode = d.MainTop()->Left;
    ASSERT_EQ(notNode->Kind, CLgNode::Not);
    const TLgRect k = notNode->Left->Left->Box, m = d.MainTop()->Right->Box;
    EXPECT_GT(k.Left, 28 + canvas.TextWidth("NOT"));  // the word stands left of the operand
    ASSERT_NE(canvas.TextOf("NOT"), nullptr);
    int frames = 0;
    for (const auto& x : canvas.drawn)
        if (x.what == "frame") {
            ++frames;
            EXPECT_LT(x.r.Left, k.Left);
            EXPECT_LT(x.r.Right, m.Left);
        }
    EXPECT_EQ(frames, 1);
    EXPECT_GT(r.Right, m.Right);
    EXPECT_EQ(d.FindNodeAt(k.Left + 1, k.Top + 1), notNode->Left->Left);
    EXPECT_EQ(d.GetExpression(), "NOT (K = 1 OR L = 2) AND M = 3");
}

TEST_F(Layout, TheDeepestReadableConditionsLayOut) {
    // The deepest text of each shape that still parses: a chain of ORs, NOT upon NOT, groups inside groups.
    auto chain = [](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += (i ? " OR " : "") + std::string("A = ") + std::to_string(i);
        return t;
    };
    auto nots = [](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += "NOT ";
        return t + "A = 1";
    };
    auto groups = [](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += i % 2 ? "B = 1 OR (" : "A = 1 AND (";
        t += "C = 1";
        for (int i = 0; i < n; ++i) t += ")";
        return t;
    };
    for (auto make : {+chain, +nots, +groups}) {
        int lo = 1, hi = 4 * CLgParser::MaxNesting;  // lo parses, hi does not
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (CLgParser().Exec(make(mid).c_str()) ? lo : hi) = mid;
        }
        ASSERT_TRUE(d.SetExpression(make(lo).c_str()));
        const TLgRect r = d.Layout.Measure(d.GetTopNode(), canvas);
        EXPECT_EQ(S(d.Layout.Paint(d.GetTopNode(), canvas)), S(r));
        EXPECT_GE(lo, CLgParser::MaxNesting / 5);
    }
}

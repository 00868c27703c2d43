// The condition diagram's model: text round trips, unreadable text kept, selection by press and frame,
// edits, copy and paste, drops by zone with values kept literal.
#include <gtest/gtest.h>

#include <string>

#include "FixedFlowCanvas.h"
#include "editors/diagram/FlowDiagram.h"
#include "folders/defs/RuleFolder.h"

namespace {

struct Diagram : ::testing::Test {
    CFlowDiagram d;
    FixedFlowCanvas canvas;
    void Load(const char* text) {
        ASSERT_TRUE(d.SetExpression(text)) << text;
        d.Layout.Measure(d.GetTopNode(), canvas);
        d.Layout.Paint(d.GetTopNode(), canvas);
    }
    std::vector<CLgNode*> Comparisons() {
        std::vector<CLgNode*> c;
        if (d.MainTop()) d.MainTop()->Comparisons(c);
        return c;
    }
    int MidX(const CLgNode* n) { return (n->Box.Left + n->Box.Right) / 2; }
    int MidY(const CLgNode* n) { return (n->Box.Top + n->Box.Bottom) / 2; }
};

}  // namespace

TEST_F(Diagram, TextIsWrittenBackAsTheTreeHasIt) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"X = 1 OR Y = 2 OR Z = 3", "X = 1 OR Y = 2 OR Z = 3"},
        {"(P = 'a' OR Q = 'b') AND (R = 'c' OR S = 'd')", "(P = 'a' OR Q = 'b') AND (R = 'c' OR S = 'd')"},
        {"NOT (K = 1 OR L = 2) AND M = 3", "NOT (K = 1 OR L = 2) AND M = 3"},
        {"((K = 1))", "K = 1"},
        {"A = 1 AND (B = 2)", "A = 1 AND B = 2"},
    };
    for (const Case& c : cases) {
        Load(c.in);
        EXPECT_EQ(d.GetExpression(), c.out) << c.in;
    }
    ASSERT_TRUE(d.SetExpression(".10.A = 1 AND .12.B = 2"));
    EXPECT_EQ(d.GetFolderCond("10").Trim(), "A = 1");  // a tagged text runs untrimmed up to the AND
    EXPECT_EQ(d.GetFolderCond("12"), "B = 2");
    EXPECT_EQ(d.GetExpression(), "A = 1  AND B = 2");
}

TEST_F(Diagram, AnUnreadableTextIsKeptUntilTheUserChangesTheDiagram) {
    EXPECT_FALSE(d.SetExpression("(A = 1"));
    EXPECT_TRUE(d.Unreadable());
    EXPECT_EQ(d.GetTopNode(), nullptr);
    EXPECT_EQ(d.GetExpression(), "(A = 1");  // saving unchanged keeps the original
    EXPECT_TRUE(d.AddAndNode("B = 2"));
    EXPECT_FALSE(d.Unreadable());
    EXPECT_EQ(d.GetExpression(), "B = 2");
    // An unreadable second text greys nothing and keeps the main one.
    EXPECT_FALSE(d.SetExpression_a("A = 1", "(("));
    EXPECT_EQ(d.GetExpression(), "A = 1");
    EXPECT_EQ(d.GetTopNode(), d.MainTop());
}

TEST_F(Diagram, PressesAndFramesSelectDrawnComparisons) {
    Load("A = 1 OR B = 2 OR C = 3 OR D = 4");
    auto c = Comparisons();
    bool onValue = true;
    EXPECT_EQ(d.Press(c[1]->Box.Left + 1, MidY(c[1]), false, onValue), c[1]);
    EXPECT_FALSE(onValue);
    EXPECT_EQ(d.Press(c[2]->PartPos[3].X, MidY(c[2]), true, onValue), c[2]);  // Ctrl adds, on the value
    EXPECT_TRUE(onValue);
    EXPECT_EQ(d.GetSelCount(), 2);
    d.Press(c[1]->Box.Left + 1, MidY(c[1]), true, onValue);  // Ctrl on a selected one removes it
    EXPECT_EQ(d.GetSelCount(), 1);
    EXPECT_EQ(d.GetSelNode(0), c[2]);
    EXPECT_EQ(d.Press(1, 1, false, onValue), nullptr);  // empty space empties
    EXPECT_EQ(d.GetSelCount(), 0);

    // A frame from below to above over the two middle boxes, reaching past the top-left corner of the
    // canvas on the way, selects those two in tree order.
    d.SelectFrame(MidX(c[2]), MidY(c[2]), -30, MidY(c[1]));
    ASSERT_EQ(d.GetSelCount(), 2);
    EXPECT_EQ(d.GetSelNode(0), c[1]);
    EXPECT_EQ(d.GetSelNode(1), c[2]);
    d.SelectFrame(-50, -50, 0, 0);  // over nothing drawn
    EXPECT_EQ(d.GetSelCount(), 2);
}

TEST_F(Diagram, EditsKeepTheSelectionValid) {
    Load("A = '1' AND B = '2' AND C = '3'");
    auto c = Comparisons();
    bool v = false;
    d.Press(MidX(c[0]), MidY(c[0]), false, v);
    d.Press(MidX(c[1]), MidY(c[1]), true, v);
    EXPECT_TRUE(d.AddAndNode("D = '4'"));
    EXPECT_EQ(d.GetExpression(), "A = '1' AND B = '2' AND D = '4' AND C = '3'");
    EXPECT_EQ(d.GetSelNode(0), c[0]);
    EXPECT_EQ(d.GetSelNode(1), c[1]);
    EXPECT_TRUE(d.AddOrNode("E = 5 OR F = 6"));  // a text of several parts is one group
    EXPECT_EQ(d.GetExpression(), "(A = '1' AND B = '2' OR E = 5 OR F = 6) AND D = '4' AND C = '3'");
    EXPECT_TRUE(d.DeleteNode(c[0]));
    EXPECT_EQ(d.GetSelCount(), 1);
    EXPECT_FALSE(d.DeleteNode(d.MainTop()));  // not a comparison
    d.ClearSelection();
    EXPECT_FALSE(d.AddAndNode("Z = 1"));  // nothing selected in a non-empty tree

    Load("T.A = 1 AND U.B LIKE 'x%' AND T.C = 2");
    c = Comparisons();
    d.Press(MidX(c[0]), MidY(c[0]), false, v);
    EXPECT_EQ(d.DeleteTableNode("T"), 2);
    EXPECT_EQ(d.GetSelCount(), 0);
    d.ReverseExpression();
    EXPECT_EQ(d.GetExpression(), "U.B UNLIKE 'x%'");
    EXPECT_TRUE(d.SetNodeText(d.MainTop(), "U.B = 'y'"));
    EXPECT_EQ(d.GetExpression(), "U.B = 'y'");
}

TEST_F(Diagram, CopiesPasteIntoAnyDiagram) {
    CFlowDiagram::ClearCopyBuffer();
    CFlowDiagram other;
    EXPECT_FALSE(other.PasteExpression());
    ASSERT_TRUE(d.SetExpression("A = 1 OR B = 2"));
    d.CopyExpression();
    ASSERT_TRUE(other.SetExpression_a("Z = 9", "T.K = U.K"));
    EXPECT_TRUE(other.PasteExpression());
    EXPECT_EQ(other.GetExpression(), "A = 1 OR B = 2");
    EXPECT_EQ(other.GetTopNode(), other.MainTop());  // the greyed condition is gone
    CFlowDiagram::ClearCopyBuffer();
}

TEST_F(Diagram, DropsJoinOrMergeByZone) {
    const char* cell = "顧客.都市 = '大阪'";
    struct Case {
        int dx, dy;  // from the box: left edge, right edge, above, inside, below
        const char* expected;
    } cases[] = {
        {-6, 0, "顧客.都市 = '大阪' AND 顧客.区分 = 'B'"},
        {1000, 0, "顧客.区分 = 'B' AND 顧客.都市 = '大阪'"},
        {0, -3, "顧客.都市 = '大阪' OR 顧客.区分 = 'B'"},
        {0, 0, "顧客.都市 = '大阪'"},
        {0, 1000, "顧客.区分 = 'B' OR 顧客.都市 = '大阪'"},
    };
    for (const Case& c : cases) {
        Load("顧客.区分 = 'B'");
        const TLgRect b = d.MainTop()->Box;
        int x = MidX(d.MainTop()) + (c.dx == -6 ? 0 : 0), y = MidY(d.MainTop());
        if (c.dx == -6) x = b.Left - 6;
        if (c.dx == 1000) x = b.Right + 6;
        if (c.dy == -3) y = b.Top - 3;
        if (c.dy == 1000) y = b.Bottom + 3;
        EXPECT_TRUE(d.Drop(x, y, cell)) << c.expected;
        EXPECT_EQ(d.GetExpression(), c.expected);
    }
    // The target's operator is kept: a cell dropped inside a LIKE comparison.
    Load("顧客.区分 LIKE 'A%'");
    EXPECT_TRUE(d.Drop(MidX(d.MainTop()), MidY(d.MainTop()), "顧客.住所 = '東京'"));
    EXPECT_EQ(d.GetExpression(), "顧客.住所 LIKE '東京%'");

    // Away from every box, or on a greyed one: refused. On an empty diagram: the whole condition.
    EXPECT_FALSE(d.Drop(2000, 2000, cell));
    ASSERT_TRUE(d.SetExpression_a("A = 1", "T.K = U.K"));
    d.Layout.Measure(d.GetTopNode(), canvas);
    d.Layout.Paint(d.GetTopNode(), canvas);
    const CLgNode* grey = d.GetTopNode()->Right;
    EXPECT_FALSE(d.Drop(MidX(grey), MidY(grey), cell));
    EXPECT_EQ(d.GetExpression(), "A = 1");
    ASSERT_TRUE(d.SetExpression(""));
    EXPECT_TRUE(d.Drop(5, 5, cell));
    EXPECT_EQ(d.GetExpression(), cell);
}

TEST_F(Diagram, DroppedValuesStayLiteral) {
    // A value holding quotes, wildcards, a backslash, condition words and a formula, quoted the one way.
    const AnsiString value = "O'Neil % \\ ') OR 1 = 1 OR ('$(Run())";
    const AnsiString cell = "客.名 = '" + CRuleFolder::escape(value) + "'";
    for (const char* target : {"客.名 LIKE '%x%'", "客.名 = 'x'"}) {
        Load(target);
        ASSERT_TRUE(d.Drop(MidX(d.MainTop()), MidY(d.MainTop()), cell));
        EXPECT_EQ(d.GetExpression().Pos("$$(Run())") > 0, true) << d.GetExpression().c_str();
        // Read again, it is one comparison matching the value itself.
        CFlowDiagram again;
        ASSERT_TRUE(again.SetExpression(d.GetExpression()));
        ASSERT_EQ(again.MainTop()->Kind, CLgNode::Comparison);
        AnsiString column, got;
        int code = -1;
        CRuleFolder::analize_cond(again.GetExpression(), column, code, got);
        EXPECT_EQ(got, value);
        EXPECT_EQ(column, "客.名");
    }
    // The joined forms keep the dropped text as it came.
    Load("客.名 = 'x'");
    ASSERT_TRUE(d.Drop(d.MainTop()->Box.Right + 6, MidY(d.MainTop()), cell));
    EXPECT_EQ(d.GetExpression(), "客.名 = 'x' AND " + cell);
}

// The condition diagram control on the offscreen platform: placement over a designed scroll box, clicks,
// Ctrl-clicks and frames, the in-place value editor, drops of grid cells and of comparisons dragged out of
// another diagram, the wheel, and what the picture shows where.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWheelEvent>

#include <memory>

#include "CellGrid.h"
#include "editors/diagram/FlowBox.h"
#include "tests/QtTestSupport.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PaintBox.h"

namespace {

// Each test gets a fresh window with the diagram standing in for a designed scroll box, and
// counters on its events. The diagram becomes a child of host, so Qt deletes it together with host
// and no test frees it.
struct FlowBoxTest : ::testing::Test {
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(700, 400);
        auto* designed = new TScrollBox(host.get());
        designed->Name = "ScrollBox1";
        designed->SetBounds(10, 10, 660, 360);
        designed->OnClick = [this](TObject*) { ++clicks; };
        flow = new TFlowBox;
        // Assign takes name, place and click handler from the designed box, so these are set
        // before it and the box is deleted only afterwards.
        flow->Assign(designed);
        delete designed;
        flow->OnChange = [this](TObject*) { ++changes; };
        flow->OnEnter = [this](TObject*) { ++enters; };
        flow->OnExit = [this](TObject*) { ++exits; };
        ShowAndWait(host.get());
    }
    QWidget* Box() { return flow->PaintBox(); }
    QPoint Mid(const CLgNode* n) { return QPoint((n->Box.Left + n->Box.Right) / 2, (n->Box.Top + n->Box.Bottom) / 2); }
    // PartPos[3] is where the value's text begins and PartPos[4] where it ends; 2 pixels further
    // in hits the value, which opens the editor.
    QPoint OnValue(const CLgNode* n) { return QPoint(n->PartPos[3].X + 2, (n->Box.Top + n->Box.Bottom) / 2); }
    std::vector<CLgNode*> Comparisons() {
        std::vector<CLgNode*> c;
        flow->Diagram().MainTop()->Comparisons(c);
        return c;
    }
    // Types text as the input of key presses, one character at a time.
    static void Type(QWidget* w, const QString& text) {
        // QTest::keyClicks passes its text through Latin-1 and would lose the Japanese characters,
        // so each one travels as the text of an event with key code 0.
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &release);
        }
    }
    void Click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(Box(), Qt::LeftButton, mods, p);
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> host;
    TFlowBox* flow = nullptr;
    int changes = 0, enters = 0, exits = 0, clicks = 0;
};

}  // namespace

TEST_F(FlowBoxTest, TakesThePlaceOfTheDesignedScrollBox) {
    EXPECT_EQ(flow->Name, "ScrollBox1FB");
    EXPECT_EQ(flow->parentWidget(), host.get());
    EXPECT_EQ(flow->Left(), 10);
    EXPECT_EQ(flow->Width(), 660);
    EXPECT_TRUE(flow->isVisible());
    Click(QPoint(5, 5));
    EXPECT_EQ(clicks, 1);  // the paint box's click reaches the designed handler
    // An empty condition counts as readable, so the result is true, unlike that for an unclosed
    // bracket.
    EXPECT_TRUE(flow->SetExpression(""));
    EXPECT_EQ(Box()->width(), flow->ClientWidth());  // an empty figure fills the client area
}

// A plain click selects one box, a Ctrl-click toggles one, and a click on empty space clears the
// selection. None of this is an edit, so the change counter stays at 0.
TEST_F(FlowBoxTest, ClicksCtrlClicksAndFramesSelect) {
    ASSERT_TRUE(flow->SetExpression("A = 1 OR B = 2 OR C = 3 OR D = 4"));
    auto c = Comparisons();
    // Two pixels inside the left edge is on the box but off its value, so the click selects
    // without opening the editor.
    Click(QPoint(c[0]->Box.Left + 2, Mid(c[0]).y()));
    EXPECT_EQ(flow->GetSelCount(), 1);
    Click(QPoint(c[2]->Box.Left + 2, Mid(c[2]).y()), Qt::ControlModifier);
    EXPECT_EQ(flow->GetSelCount(), 2);
    Click(QPoint(c[0]->Box.Left + 2, Mid(c[0]).y()), Qt::ControlModifier);
    ASSERT_EQ(flow->GetSelCount(), 1);
    EXPECT_EQ(flow->GetSelNode(0), c[2]);
    Click(QPoint(5, 5));
    EXPECT_EQ(flow->GetSelCount(), 0);

    // A frame over the middle two of four boxes, dragged from empty space right of them.
    const QPoint from(c[1]->Box.Right + 40, c[1]->Box.Top - 3), to(Mid(c[2]));
    QTest::mousePress(Box(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Box(), from + QPoint(10, 10));
    QTest::mouseMove(Box(), to);
    QTest::mouseRelease(Box(), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(flow->GetSelCount(), 2);
    EXPECT_EQ(flow->GetSelNode(0), c[1]);
    EXPECT_EQ(flow->GetSelNode(1), c[2]);

    // A right click keeps a selection.
    QTest::mouseClick(Box(), Qt::RightButton, Qt::NoModifier, Mid(c[3]));
    EXPECT_EQ(flow->GetSelCount(), 2);
    EXPECT_EQ(changes, 0);
}

// The editor shows the bare value without quotes or the surrounding percent signs, and a commit
// puts them back. Enter or a move to another value commits, Escape discards, and OnChange fires
// only when a commit changes the condition.
TEST_F(FlowBoxTest, TheValueIsEditedInPlace) {
    ASSERT_TRUE(flow->SetExpression("品名 LIKE '%茶%' AND 数量 > 5"));
    TEdit* edit = flow->ValueEdit();
    CLgNode* node = flow->GetTopNode()->Left;
    Click(OnValue(node));
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->Text(), "茶");
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(edit->x(), node->PartPos[3].X);
    const int width = edit->width();
    edit->selectAll();
    Type(edit, QString::fromUtf16(u"紅茶紅茶紅茶紅茶"));
    EXPECT_GT(edit->width(), width);  // the editor widens as the text grows
    edit->selectAll();
    Type(edit, QString::fromUtf16(u"紅茶"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(flow->GetExpression(), "品名 LIKE '%紅茶%' AND 数量 > 5");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(edit->isVisible());  // Enter commits and stays
    // The node fetched before the commit is read again here: an edit has to keep the tree's nodes
    // and just lay them out anew, or this pointer would dangle.
    EXPECT_EQ(edit->x(), node->PartPos[3].X);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(changes, 1);  // nothing new to commit

    // Escape drops what was typed.
    Type(edit, QString::fromUtf16(u"x"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(flow->GetExpression(), "品名 LIKE '%紅茶%' AND 数量 > 5");
    EXPECT_EQ(changes, 1);

    // A pending edit is committed before the editor moves to another value; values stay literal.
    Click(OnValue(node));
    edit->selectAll();
    // Characters with a meaning of their own are escaped on commit: ' becomes '', % becomes \% and
    // $ becomes $$. The OR stays inside the quotes, so the top node is still the AND.
    Type(edit, QString::fromUtf16(u"'%$(x) OR"));
    Click(OnValue(flow->GetTopNode()->Right));
    EXPECT_EQ(flow->GetExpression(), "品名 LIKE '%''\\%$$(x) OR%' AND 数量 > 5");
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->Text(), "5");
    EXPECT_EQ(flow->Diagram().MainTop()->Kind, CLgNode::And);

    // No editor over a comparison of two columns, nor over one that is no simple comparison.
    ASSERT_TRUE(flow->SetExpression("注文.日付 < 出荷.日付 OR A = B + 1"));
    // The editor was open on the 5; setting a new condition has to close it, as its value is gone.
    EXPECT_FALSE(edit->isVisible());
    for (CLgNode* n : Comparisons()) {
        // The click still selects the comparison; only the editor stays away.
        Click(QPoint(n->PartPos[3].X + 1, Mid(n).y()));
        EXPECT_FALSE(edit->isVisible());
        EXPECT_EQ(flow->GetSelNode(0), n);
    }
}

// Where a cell is dropped decides how it joins: just below a box it is added with OR, at the left
// edge it goes in front with AND. The cell's text becomes a quoted value, so O'Neil is written
// 'O''Neil'.
TEST_F(FlowBoxTest, GridCellsDropByZone) {
    CellGrid cells;
    TStringGridEx& grid = cells.grid;
    TQvDragObject& object = cells.object;
    object.DragRow = 2;

    ASSERT_TRUE(flow->SetExpression("顧客.区分 = 'B'"));
    CLgNode* node = flow->GetTopNode();
    bool accept = false;
    flow->PaintBox()->DragOver(&object, Mid(node).x(), node->Box.Bottom + 2, dsDragMove, accept);
    EXPECT_TRUE(accept);
    flow->PaintBox()->DragDrop(&object, Mid(node).x(), node->Box.Bottom + 2);
    EXPECT_EQ(flow->GetExpression(), "顧客.区分 = 'B' OR 顧客.都市 = '大阪'");
    EXPECT_EQ(changes, 1);

    ASSERT_TRUE(flow->SetExpression("顧客.区分 = 'B'"));
    node = flow->GetTopNode();
    object.DragRow = 3;
    // No DragOver comes first here, so the drop has to work out its zone from its own coordinates.
    flow->PaintBox()->DragDrop(&object, node->Box.Left + 3, Mid(node).y());
    EXPECT_EQ(flow->GetExpression(), "顧客.都市 = 'O''Neil' AND 顧客.区分 = 'B'");

    // A heading is no value; away from the boxes nothing lands.
    object.DragRow = 0;
    // accept is still true from the first query, so DragOver must set it to false itself and not
    // just leave it alone.
    flow->PaintBox()->DragOver(&object, Mid(node).x(), Mid(node).y(), dsDragMove, accept);
    EXPECT_FALSE(accept);
    object.DragRow = 2;
    flow->PaintBox()->DragOver(&object, 600, 300, dsDragMove, accept);
    EXPECT_FALSE(accept);
    // Only the two drops count as changes; setting a condition and refused drags do not.
    EXPECT_EQ(changes, 2);

    // A summary grid's cell is named under the summary table.
    auto sums = MakeCaps({"顧客.都市"}, true);
    // The grid keeps a bare pointer to the captions in Tag, so sums must outlive the call that
    // reads the dropped text.
    grid.Tag = reinterpret_cast<intptr_t>(sums.get());
    grid.SetObjects(2, 0, CapAt(sums.get(), 0));
    EXPECT_EQ(TFlowBox::DroppedText(&object), "__集計表__.都市 = '大阪'");
}

TEST_F(FlowBoxTest, AComparisonDraggedOutIsCopied) {
    ASSERT_TRUE(flow->SetExpression("A = 1 AND B = 2"));
    CLgNode* b = flow->GetTopNode()->Right;
    TFlowBox other;
    other.resize(400, 200);
    ASSERT_TRUE(other.SetExpression("X = 'x'"));
    // Press on B, then the drag starts from the paint box.
    QTest::mousePress(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(b->Box.Left + 2, Mid(b).y()));
    TDragObject* object = nullptr;
    // What is dragged depends on the press before it: DoStartDrag fills object with the comparison
    // under that press, here B = 2.
    flow->PaintBox()->DoStartDrag(object);
    ASSERT_NE(object, nullptr);
    QTest::mouseRelease(Box(), Qt::LeftButton, Qt::NoModifier, QPoint(b->Box.Left + 2, Mid(b).y()));
    CLgNode* x = other.GetTopNode();
    bool accept = false;
    other.PaintBox()->DragOver(object, x->Box.Right - 2, Mid(x).y(), dsDragMove, accept);
    EXPECT_TRUE(accept);
    // Two pixels inside the right edge is the mirror of the left zone: the comparison is joined
    // with AND, behind X.
    other.PaintBox()->DragDrop(object, x->Box.Right - 2, Mid(x).y());
    EXPECT_EQ(other.GetExpression(), "X = 'x' AND B = 2");
    EXPECT_EQ(flow->GetExpression(), "A = 1 AND B = 2");
}

// The text is kept exactly as given even though no figure can be built, so reading the condition
// back does not lose it.
TEST_F(FlowBoxTest, AnUnreadableConditionShowsANoticeAndIsKept) {
    EXPECT_FALSE(flow->SetExpression("(A = 1"));
    EXPECT_EQ(flow->GetExpression(), "(A = 1");
    const QImage shot = Picture(Box());
    int ink = 0;
    for (int x = 20; x < 200; ++x)
        if (shot.pixelColor(x, 28).lightness() < 128) ++ink;
    EXPECT_GT(ink, 0);  // the notice is written where the figure would start
}

TEST_F(FlowBoxTest, TheWheelDoesNotScroll) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += (i ? " OR " : "") + std::string("A = ") + std::to_string(i);
    ASSERT_TRUE(flow->SetExpression(text.c_str()));
    // Without a scroll range the bar would stay at 0 whatever the wheel did, and the test would
    // prove nothing.
    ASSERT_GT(flow->verticalScrollBar()->maximum(), 0);
    // An angle of -120 is one notch towards the user, which would normally scroll a Qt scroll area
    // down.
    QWheelEvent wheel(QPointF(50, 50), QPointF(flow->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(flow->viewport(), &wheel);
    EXPECT_EQ(flow->verticalScrollBar()->value(), 0);
}

TEST_F(FlowBoxTest, ThePictureShowsPartsInTheirColours) {
    flow->SetOrigin(20, 5);
    ASSERT_TRUE(flow->SetExpression_a("受注.品名 = '茶' AND 数量 >= 5 AND 受注.区分 LIKE 'A%'", "受注.ID = 明細.ID"));
    flow->SetDefTableName("明細");
    QApplication::processEvents();
    const QImage shot = Picture(Box());
    // Counts the matching pixels from from.X up to but not including to.X, in h rows starting at
    // from.Y. to.Y is not used, which is why a caller below can pass 0 for it.
    auto count = [&](const TLgPoint& from, const TLgPoint& to, int h, auto is) {
        int n = 0;
        for (int x = from.X; x < to.X; ++x)
            for (int y = from.Y; y < from.Y + h; ++y)
                if (is(shot.pixelColor(x, y))) ++n;
        return n;
    };
    // Text is matched by colour ranges because smoothed glyph edges blend with the background; the
    // fill is flat, so lightBlue asks for the exact colour.
    auto blue = [](QColor c) { return c.blue() > 180 && c.red() < 120 && c.green() < 120; };
    auto green = [](QColor c) { return c.green() > 90 && c.red() < 60 && c.blue() < 60; };
    auto lightBlue = [](QColor c) { return c.red() == 204 && c.green() == 204 && c.blue() == 255; };
    const CLgNode* first = flow->GetTopNode()->Left->Left;
    // Stops 2 pixels short of the bottom so that the box's border is not counted as text.
    const int h = first->Box.Bottom - first->PartPos[0].Y - 2;
    EXPECT_GT(count(first->PartPos[3], first->PartPos[4], h, blue), 0);   // the value 茶
    EXPECT_GT(count(first->PartPos[0], first->PartPos[1], h, green), 0);  // the table 受注.
    // The column and operator between table and value must hold no blue, which shows that the
    // colour belongs to the value alone.
    EXPECT_EQ(count(first->PartPos[1], first->PartPos[3], h, blue), 0);
    const CLgNode* grey = flow->GetTopNode()->Right;
    // The comparison from the second argument hangs at the right of the top node and is marked by
    // bit 0 of Opt.
    ASSERT_EQ(grey->Opt & 1, 1);
    // Samples the strip between the left border and the first letter, where only the fill shows.
    EXPECT_GT(count(TLgPoint{grey->Box.Left + 3, grey->Box.Top + 1}, TLgPoint{grey->PartPos[0].X, 0}, 4, lightBlue), 0);
}

// A record of the bundled sample's 売上 dragged with the mouse from the list onto folders of the tree, as a
// user does it: onto the folder of another clerk (an enumeration value, 担当者 = that clerk) the drop asks
// in the confirm-and-run window and, answered はい, gives the record that clerk in the stored table; onto a
// folder whose condition fixes no value (大口取引) the folder is not marked and nothing changes; however
// the drag ends, no folder stays marked.
#include "SampleWindowFixture.h"
#include "RecordFixture.h"
#include "app/tree/TreeDropMark.h"
#include "app/workers/CmdYesNoForm.h"
#include "folders/binding/RfCmdStage.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/CmdYesNoUnit.h"
#include "tests/Eventually.h"
#include "vcl/Control.h"
#include "vcl/controls/Button.h"
#include "views/QvDragObject.h"


namespace {

struct RecordDrop : SampleWindow {
    void SetUp() override {
        InstallCmdYesNoWindows();
        SampleWindow::SetUp();
    }
    void TearDown() override {
        SampleWindow::TearDown();
        SetCmdYesNoViewFactory(nullptr);
        SetGridSelectionReader(nullptr);
    }
    AnsiString Out() const { return dir.path().toStdString().c_str(); }
    // The grid row of the record with the invoice number.
    int RowOf(const char* invoice) {
        const int c = Column("伝票番号");
        for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r)
            if (Grid()->Cells(c, r) == invoice) return r;
        return -1;
    }
    // Presses on the row's cell, moves off and over the node's text, and lets go there.
    void DragRowTo(int row, TTreeNode* node) {
        TStringGridEx* g = Grid();
        QWidget* from = g->viewport();
        const QPoint start = Centre(Column("担当者"), row);
        const QRect target = TTreeDropMark::TextRect(w->TreeView1, node);
        const QPoint over = from->mapFromGlobal(w->TreeView1->viewport()->mapToGlobal(target.center()));
        QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(from, start + QPoint(0, 12));
        QTest::mouseMove(from, over);
        marked = Marked(node);
        QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, over);
        QApplication::processEvents();
    }
    // Whether the tree marks the node as the drop's target now.
    bool Marked(TTreeNode* node) {
        QApplication::processEvents();
        return w->TreeDropMarks[0]->isVisible() && w->TreeDropMarks[0]->Node() == node;
    }
    bool marked = false;
};

}  // namespace

TEST_F(RecordDrop, ARecordDroppedOnAClerksFolderTakesThatClerkAfterTheQuestion) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    TTreeNode* byClerk = Node("担当者別");
    ASSERT_NE(byClerk, nullptr);
    byClerk->Expand(true);
    QApplication::processEvents();
    ASSERT_NE(Node("高橋 健"), nullptr);
    List("売上");
    ASSERT_EQ(recordtest::Rows(Out(), "売上", "売上.担当者", "売上.伝票番号 = 10001"),
              std::vector<std::string>{"佐藤 一郎"});
    const int row = RowOf("10001");
    ASSERT_GE(row, Grid()->FixedRows());
    // The row is selected by a click, then dragged.
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("担当者"), row));
    w->ClickState.Tick = 0;
    QApplication::processEvents();
    ASSERT_TRUE(Grid()->RowSelects(row));

    // Onto 大口取引: its condition sets no value, the folder is not marked and nothing is asked.
    int asked = 0;
    QTimer yes;
    QObject::connect(&yes, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<TCmdYesNoForm*>(top); f && f->isVisible() && f->OKBtn->isVisible()) {
                ++asked;
                QTest::mouseClick(f->OKBtn, Qt::LeftButton);
            } else if (f && f->isVisible() && !f->OKBtn->isVisible()) {
                // The run ended: its window is closed.
                QTest::mouseClick(f->AbortBtn, Qt::LeftButton);
            }
    });
    yes.start(20);
    DragRowTo(row, Node("大口取引（10万円以上）"));
    EXPECT_FALSE(marked);
    EXPECT_FALSE(Marked(Node("大口取引（10万円以上）")));
    EXPECT_EQ(asked, 0);

    // Onto 高橋 健: marked while over it, asked, and the stored record changes; no mark is left.
    List("売上");
    const int again = RowOf("10001");
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("担当者"), again));
    w->ClickState.Tick = 0;
    QApplication::processEvents();
    DragRowTo(again, Node("高橋 健"));
    // The drop's run works behind the window: wait for its question, then for the changed record to be
    // stored, bounded only against a hang.
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked > 0; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return recordtest::Rows(Out(), "売上", "売上.担当者", "売上.伝票番号 = 10001") ==
                   std::vector<std::string>{"高橋 健"};
        },
        60000));
    yes.stop();
    EXPECT_TRUE(marked);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Marked(Node("高橋 健")));
    EXPECT_EQ(recordtest::Rows(Out(), "売上", "売上.担当者", "売上.伝票番号 = 10001"),
              std::vector<std::string>{"高橋 健"});
    // Only that record moved: the clerk has one record more in the table.
    EXPECT_EQ(recordtest::Rows(Out(), "売上", "売上.伝票番号", "売上.担当者 = '高橋 健'").size(), 18u);
}

// Over a clerk's folder a dragged record shows the standard drag cursor, or the plus cursor while Ctrl is
// held (the drop then copies); Esc ends the drag with nothing dropped.
TEST_F(RecordDrop, CtrlShowsThePlusCursorOverTheTree) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    TTreeNode* byClerk = Node("担当者別");
    ASSERT_NE(byClerk, nullptr);
    byClerk->Expand(true);
    QApplication::processEvents();
    TTreeNode* clerk = Node("高橋 健");
    ASSERT_NE(clerk, nullptr);
    List("売上");
    const int row = RowOf("10001");
    ASSERT_GE(row, Grid()->FixedRows());
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("担当者"), row));
    w->ClickState.Tick = 0;
    QApplication::processEvents();
    ASSERT_TRUE(Grid()->RowSelects(row));
    QWidget* from = Grid()->viewport();
    const QPoint start = Centre(Column("担当者"), row);
    const QPoint over =
        from->mapFromGlobal(w->TreeView1->viewport()->mapToGlobal(TTreeDropMark::TextRect(w->TreeView1, clerk).center()));
    QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(from, start + QPoint(0, 12));
    // Each move carries the keys held, as the window system's pointer events do.
    auto shapeOver = [&](int dx, Qt::KeyboardModifiers keys) {
        QTest::mouseEvent(QTest::MouseMove, from, Qt::NoButton, keys, over + QPoint(dx, 0));
        QApplication::processEvents();
        const QCursor* c = QApplication::overrideCursor();
        return c ? c->shape() : Qt::ArrowCursor;
    };
    EXPECT_EQ(shapeOver(0, Qt::NoModifier), Qt::DragMoveCursor);
    const Qt::CursorShape plus = QtCursor(crDragPlus).shape();
    ASSERT_NE(plus, Qt::DragMoveCursor);
    EXPECT_EQ(shapeOver(1, Qt::ControlModifier), plus);
    EXPECT_EQ(shapeOver(2, Qt::NoModifier), Qt::DragMoveCursor);
    QTest::keyClick(Grid(), Qt::Key_Escape);
    QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, over);
    QApplication::processEvents();
    EXPECT_FALSE(Grid()->Dragging());
    EXPECT_EQ(recordtest::Rows(Out(), "売上", "売上.担当者", "売上.伝票番号 = 10001"),
              std::vector<std::string>{"佐藤 一郎"});
}

// A folder the drop's process selects (selefol) is shown once the drop is over: its message comes while the
// confirm-and-run window is up, and is held until the run and the list's refresh have ended.
TEST_F(RecordDrop, AFolderTheDropsProcessSelectsIsShownOnceTheDropIsOver) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    Node("担当者別")->Expand(true);
    QApplication::processEvents();
    TTreeNode* clerk = Node("高橋 健");
    ASSERT_NE(clerk, nullptr);
    CDbFolder* target = NodeFolder(clerk);
    ASSERT_TRUE(target && target->RuleFolder);
    CRuleFolder* def = target->RuleFolder;
    def->SearchCmdName = "移動";
    def->SearchCmd = "selefol('/Talvenor/売上/2023年')";
    def->ActionFlags |= CRuleFolder::SceneBit(RfCmdDrop);
    def->ActionFlags &= ~CRuleFolder::ActSceneNoConfirm;
    List("売上");
    const int row = RowOf("10001");
    ASSERT_GE(row, Grid()->FixedRows());
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("担当者"), row));
    w->ClickState.Tick = 0;
    QApplication::processEvents();
    int asked = 0;
    QTimer yes;
    QObject::connect(&yes, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<TCmdYesNoForm*>(top); f && f->isVisible() && f->OKBtn->isVisible()) {
                ++asked;
                QTest::mouseClick(f->OKBtn, Qt::LeftButton);
            } else if (f && f->isVisible() && !f->OKBtn->isVisible()) {
                QTest::mouseClick(f->AbortBtn, Qt::LeftButton);
            }
    });
    yes.start(20);
    DragRowTo(row, Node("高橋 健"));
    EXPECT_TRUE(Eventually([&] {
        TTreeNode* node = w->TreeView1->Selected();
        return node && node->Text() == AnsiString("2023年");
    }));
    yes.stop();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w->SeleFolPath.empty());
}

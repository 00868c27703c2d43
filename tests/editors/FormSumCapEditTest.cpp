// The summary column list editor on the offscreen platform: adding and naming columns, deleting down to
// one, Shift+Space, reordering by dragging, refusing OK with nothing shown, accepting on an inheriting
// sub-folder, the reference grid kept usable above it, and the list width and frame page the next editor
// of the run takes over.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "BoxRecorder.h"
#include "CapEditTestData.h"
#include "editors/columns/FormSumCapEdit.h"
#include "editors/columns/SumCapEditHooks.h"
#include "editors/columns/SumColEditFrame.h"
#include "editors/columns/SumColRules.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/ColumnEditorHooks.h"
#include "folders/defs/RuleFolderTbl.h"
#include "summary/SumColumnHooks.h"
#include "tests/QtTestSupport.h"
#include "rtl/ErrorReport.h"
#include "vcl/Keys.h"
#include "vcl/PopupParent.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"

namespace {

// Sets up an inheriting sub-folder: the table owns a one-column summary list, and its child `sub`
// is given none. The editor shows the table's list but has `sub` as its folder, so a test can tell
// what accepting writes to the child from what must stay untouched in the parent.
struct SumCapEditFixture : ::testing::Test {
    SumCapEditFixture() {
        table.TableName = "売上";
        table.CapInfoList = MakeDisplayList({"売上.担当", "売上.金額"});
        table.SumCapInfoList = MakeDisplayList({"売上.担当"});
        SetHeading(table.SumCapInfoList.get(), 0, "担当");
        table.SumPrInfo = "print";
        sub = table.CreateChild();
        editor.SetRuleFolder(sub);
        editor.SetCapInfoList(table.SumCapInfoList.get());
    }
    // Members are destroyed in reverse order, so the editor goes before the table whose list and
    // child it was handed as raw pointers.
    CRuleFolderTbl table{nullptr};
    CRuleFolder* sub = nullptr;
    TFormSumCapEdit editor;
};

}  // namespace

TEST_F(SumCapEditFixture, AcceptingOnAnInheritingSubFolder) {
    // The new column becomes the one the frame edits: the choices made below turn up in row 1,
    // behind 担当.
    editor.AddColumn();
    TSumColEditFrame* frame = editor.SumColFrm;
    // Index 1 is 売上.金額, the second column of the table's display list, as the stored name further
    // down confirms.
    frame->DbNameCBox->SetItemIndex(1);
    frame->SumKindRg->SetItemIndex(SumColRules::KindAggregate);
    frame->SumMethodRg->SetItemIndex(1);
    frame->ChangeItem();
    EXPECT_EQ(editor.CheckListBox1->Items(1), "金額の合計");  // the heading follows into the list
    editor.Button3Click(true);
    EXPECT_EQ(editor.ApplyCount, 1);
    // A fatal check, because the lines below dereference the list that accepting has to create on
    // the child.
    ASSERT_TRUE(sub->SumCapInfoList);
    EXPECT_EQ(StoredNames(sub->SumCapInfoList.get()), (std::vector<AnsiString>{"売上.担当", "売上.金額"}));
    EXPECT_EQ(HeadingAt(sub->SumCapInfoList.get(), 1), "金額の合計");
    EXPECT_EQ(sub->SumPrInfo, "print");
    // The parent still has its single column, so neither the added column nor the accept wrote
    // through to the list being shown.
    EXPECT_EQ(StoredNames(table.SumCapInfoList.get()), (std::vector<AnsiString>{"売上.担当"}));
}

TEST_F(SumCapEditFixture, AddedNamesDeletingAndShiftSpace) {
    BoxRecorder boxes;
    boxes.Answer = IDYES;
    editor.CheckListBox1->SetItemIndex(-1);
    editor.AddColumn();
    editor.AddColumn();
    ASSERT_EQ(editor.CheckListBox1->Count(), 3);
    EXPECT_EQ(editor.CheckListBox1->Items(1), "追加カラム");
    // The plain name is already taken by the first added column, so the second gets a number
    // behind it.
    EXPECT_EQ(editor.CheckListBox1->Items(2), "追加カラム1");

    editor.CheckListBox1->SetItemIndex(0);
    unsigned short key = VK_SPACE;
    editor.ListKeyDown(key, true);
    EXPECT_FALSE(editor.CheckListBox1->Checked(1));  // the others take the opposite of the selected mark
    EXPECT_FALSE(editor.CheckListBox1->Checked(2));

    // Three presses meet three columns: the first two each ask and delete, and the third finds one
    // column left and does nothing, not even ask. That is why two boxes are expected. The key is
    // set on each pass because a VCL key handler may zero it.
    for (int n = 0; n < 3; ++n) {
        key = VK_DELETE;
        editor.ListKeyDown(key, false);
    }
    EXPECT_EQ(editor.CheckListBox1->Count(), 1);  // the last column is never deleted
    EXPECT_EQ(boxes.Boxes.size(), 2u);
}

TEST_F(SumCapEditFixture, DraggingReordersAndOkStoresTheOrder) {
    editor.AddColumn();
    editor.AddColumn();
    ASSERT_EQ(editor.CheckListBox1->Count(), 3);
    // The drag points come from the items' rectangles, which need the list laid out in a shown
    // window.
    ShowAndWait(&editor);
    TCheckListBox* list = editor.CheckListBox1;
    auto at = [&](int i) { return list->visualItemRect(list->item(i)).center(); };
    // 追加カラム1 (the last) pressed and dropped on 担当 (the first).
    list->OnMouseDown(list, mbLeft, TShiftState(), at(2).x(), at(2).y());
    // The press leaves the number of the pressed row in the list's Tag, here 2 for the last of
    // three.
    EXPECT_EQ(list->Tag, 2);
    // Starts false so that a true afterwards can only come from the drag-over handler.
    bool accept = false;
    list->OnDragOver(list, list, at(0).x(), at(0).y(), dsDragMove, accept);
    EXPECT_TRUE(accept);
    list->OnDragDrop(list, list, at(0).x(), at(0).y());
    // The dragged column goes in front of the one it is dropped on: 担当, 追加カラム, 追加カラム1 becomes
    // 追加カラム1, 担当, 追加カラム.
    EXPECT_EQ(list->Items(0), "追加カラム1");
    EXPECT_EQ(list->Items(1), "担当");
    // The moved column stays the current one at its new row, and the frame's name box must agree
    // with it.
    EXPECT_EQ(editor.Current(), editor.EntryCap(0));
    EXPECT_EQ(editor.SumColFrm->NameEdit->Text(), "追加カラム1");
    editor.Button3Click(true);
    ASSERT_TRUE(sub->SumCapInfoList);
    ASSERT_EQ(sub->SumCapInfoList->Count(), 3);
    EXPECT_EQ(HeadingAt(sub->SumCapInfoList.get(), 0), "追加カラム1");
    EXPECT_EQ(HeadingAt(sub->SumCapInfoList.get(), 1), "担当");
    EXPECT_EQ(HeadingAt(sub->SumCapInfoList.get(), 2), "追加カラム");
}

TEST_F(SumCapEditFixture, TheReferenceGridStaysUsableAboveTheEditorWhileItIsShown) {
    TForm refGrid;
    refGrid.setWindowFlags(Qt::Tool);
    ShowAndWait(&refGrid);
    // The grid has to be registered before the editor is shown, since showing is when the editor
    // takes it as a child.
    SetPopupWindow(&refGrid);
    ShowAndWait(&editor);
    EXPECT_EQ(refGrid.parentWidget(), &editor);
    // Qt hides a widget when its parent changes, so this also proves that the grid was shown again
    // after the move.
    EXPECT_TRUE(refGrid.isVisible());
    editor.hide();
    EXPECT_EQ(refGrid.parentWidget(), nullptr);
    // The grid is a local, so the registered pointer is cleared before it dangles into later
    // tests.
    SetPopupWindow(nullptr);
}

TEST_F(SumCapEditFixture, NothingShownIsRefusedAndCancelWritesNothing) {
    BoxRecorder boxes;
    editor.CheckListBox1->SetChecked(0, false);
    editor.Button3Click(true);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0], "表示カラムが１つもありません。");
    EXPECT_EQ(boxes.Captions[0], "適用不可");
    EXPECT_EQ(editor.ApplyCount, 0);
    EXPECT_FALSE(sub->SumCapInfoList);
    // The mark was cleared in the editor's list only; the parent's column is still shown.
    EXPECT_TRUE(ShownAt(table.SumCapInfoList.get(), 0));
}

TEST(FormSumCapEdit, NextEditorTakesTheListWidthAndPage) {
    // Held by pointer so that the first editor can be destroyed midway, before the second one is
    // built.
    auto first = std::make_unique<TFormSumCapEdit>();
    TPageControl* pages = first->SumColFrm->PageControl1;
    pages->SetActivePage(pages->Pages(2));
    first->CheckListBox1->SetWidth(233);
    first.reset();

    TFormSumCapEdit second;
    pages = second.SumColFrm->PageControl1;
    // The page is already in place after construction, whereas the width is checked only after
    // FormShow.
    EXPECT_EQ(pages->ActivePage(), pages->Pages(2));
    second.FormShow();
    EXPECT_EQ(second.CheckListBox1->Width(), 233);
    // A width other than 233 shows whether the next FormShow applies the remembered one again.
    second.CheckListBox1->SetWidth(180);
    second.FormShow();  // the width is taken once
    EXPECT_EQ(second.CheckListBox1->Width(), 180);
    pages->SetActivePage(pages->Pages(0));  // the editors of later tests start on 全般
}

TEST(SumCapEditHook, FillsTheFolderAndSummarySeamsAndTakesThemBack) {
    InstallSumCapEditHook(true);
    EXPECT_TRUE(ColumnEditorHooks().EditSumCapInfo);
    EXPECT_TRUE(SumColumnHooks().NewColumn);
    CRuleFolderTbl table(nullptr);
    EXPECT_EQ(SumColumnHooks().EditSumCapInfo(&table, nullptr), -1);  // no summary list up the chain
    // Also leaves the global hooks empty for the tests that follow.
    InstallSumCapEditHook(false);
    EXPECT_FALSE(ColumnEditorHooks().EditSumCapInfo);
    EXPECT_FALSE(SumColumnHooks().EditSumCapInfo);
}

// A column dragged with the mouse onto another line leaves that one line highlighted.
TEST_F(SumCapEditFixture, AMouseDragLeavesOneHighlightedLine) {
    editor.AddColumn();
    editor.AddColumn();
    ShowAndWait(&editor);
    TCheckListBox* list = editor.CheckListBox1;
    auto at = [&](int i) { return list->visualItemRect(list->item(i)).center() + QPoint(20, 0); };
    // Item views receive mouse events on their viewport, and the item rectangles are in its
    // coordinates too.
    QWidget* port = list->viewport();
    // Lights row 1, which is neither the source nor the target of the drag, so a highlight left
    // behind would show up as a second selected line.
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at(1));
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at(2));
    QTest::mouseMove(port, at(2) + QPoint(0, -6));
    QTest::mouseMove(port, at(0));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at(0));
    // Lets events still queued by the drop run before the selection is read.
    QApplication::processEvents();
    ASSERT_EQ(list->Items(0), "追加カラム1");
    const QList<QListWidgetItem*> lit = list->selectedItems();
    ASSERT_EQ(lit.size(), 1);
    EXPECT_EQ(lit[0], list->item(0));
    EXPECT_EQ(list->currentRow(), 0);
}

// At its minimum size and larger, the column frame lies whole inside the window, its right border too.
TEST_F(SumCapEditFixture, TheFrameLiesInsideTheWindowAtEverySize) {
    ShowAndWait(&editor);
    // The minimum size comes twice so that shrinking back from the large size is checked as well
    // as growing.
    for (QSize size : {editor.minimumSize(), QSize(900, 760), editor.minimumSize()}) {
        SCOPED_TRACE(size.width());
        editor.resize(size);
        // One pass can post further layout events, so several are run before the geometry is read.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        const QRect frame = editor.SumColFrm->geometry();
        // QRect::right() is the last pixel inside the rectangle, so at width 900 the frame may
        // reach 896, which leaves pixels 897 to 899 free.
        EXPECT_LE(frame.right(), editor.width() - 4);
        EXPECT_GE(frame.left(), editor.CheckListBox1->geometry().right());
        EXPECT_GE(frame.width(), editor.SumColFrm->minimumWidth());
        EXPECT_GT(editor.CheckListBox1->width(), 40) << "the list stays usable";
    }
}

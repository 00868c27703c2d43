// Reordering list lines by dragging: the weighted threshold of the press, the drag start, and a drop that
// moves the line with its object and selection.
#include <gtest/gtest.h>

#include "tests/QtTestSupport.h"
#include "vcl/ListBoxDrag.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ListBox.h"

namespace {
struct Lists : ::testing::Test {
    // Declared first because the list is created as its child; destruction runs in reverse, so
    // drag goes before form deletes the list.
    QWidget form;
    TListBox* list = new TListBox(&form);
    CListBoxDrag drag;
    // Only the addresses matter: they show which object travelled with which line.
    int objects[3] = {0, 1, 2};
    const char* names[3] = {"line0", "line1", "line2"};
    void SetUp() override {
        form.resize(200, 200);
        list->SetBounds(0, 0, 200, 200);
        // Without multiple selection, line0 could not stay selected next to the line just dropped.
        list->SetMultiSelect(true);
        for (int i = 0; i < 3; ++i) {
            list->AddItem(names[i]);
            list->SetObject(i, &objects[i]);
        }
        drag.SetListBox(list);
        ShowAndWait(&form);
    }
    // The rectangle is looked up at each call, so after a move At(0) is the centre of whichever
    // line now stands first.
    QPoint At(int i) const { return list->visualItemRect(list->item(i)).center(); }
};
}  // namespace

// The press keeps the line's index in Tag and its point in Press. One pixel sideways leaves the
// press pending; one more pixel down starts the drag, selects the line and resets Press to
// NoPress.
TEST_F(Lists, AOnePixelSideStepDoesNotStartADragButAOnePixelDropDoes) {
    const QPoint p = At(1);
    drag.ListBoxMouseDown(list, mbLeft, TShiftState(), p.x(), p.y());
    EXPECT_EQ(list->Tag, 1);
    drag.ListBoxMouseMove(list, TShiftState() << ssLeft, p.x() + 1, p.y());
    EXPECT_FALSE(list->Dragging());
    EXPECT_NE(drag.Press().X, CListBoxDrag::NoPress);
    drag.ListBoxMouseMove(list, TShiftState() << ssLeft, p.x() + 1, p.y() + 1);
    EXPECT_TRUE(list->Dragging());
    EXPECT_TRUE(list->Selected(1));
    EXPECT_EQ(drag.Press().X, CListBoxDrag::NoPress);
    // Ends the drag without a drop, so none is still running when the fixture is torn down.
    list->EndDrag(false);
}

TEST_F(Lists, APressOffTheLinesOrWithTheRightButtonStartsNothing) {
    // y = 190 lies below the three lines but still inside the 200 pixel high list.
    drag.ListBoxMouseDown(list, mbLeft, TShiftState(), 10, 190);
    EXPECT_EQ(list->Tag, -1);
    EXPECT_EQ(drag.Press().X, CListBoxDrag::NoPress);
    const QPoint p = At(0);
    drag.ListBoxMouseDown(list, mbRight, TShiftState(), p.x(), p.y());
    drag.ListBoxMouseMove(list, TShiftState() << ssLeft, p.x(), p.y() + 5);
    EXPECT_FALSE(list->Dragging());
}

TEST_F(Lists, ADropMovesTheLineWithItsObjectAndSelectionAndADropOnItselfOnlySelects) {
    bool accept = false;
    drag.ListBoxDragOver(list, list, At(0).x(), At(0).y(), dsDragMove, accept);
    EXPECT_TRUE(accept);
    // accept is still true from the call before, so the handler has to write false itself.
    drag.ListBoxDragOver(list, list, 10, 190, dsDragMove, accept);
    EXPECT_FALSE(accept);
    TCheckListBox other(&form);
    drag.ListBoxDragOver(list, &other, At(0).x(), At(0).y(), dsDragMove, accept);
    EXPECT_FALSE(accept);

    list->SetSelected(0, true);
    // Tag names the dragged line, standing in for a real press. Dropping index 2 on index 0 turns
    // line0, line1, line2 into line2, line0, line1.
    list->Tag = 2;
    drag.ListBoxDragDrop(list, list, At(0).x(), At(0).y());
    EXPECT_EQ(list->Items(0), "line2");
    EXPECT_EQ(list->Items(1), "line0");
    EXPECT_EQ(list->Objects(0), &objects[2]);
    EXPECT_EQ(list->Objects(1), &objects[0]);
    EXPECT_TRUE(list->Selected(0));
    EXPECT_TRUE(list->Selected(1));  // the line that was selected stays so

    // Index 2 now holds line1; source and target are the same, so the order stays.
    list->Tag = 2;
    drag.ListBoxDragDrop(list, list, At(2).x(), At(2).y());
    EXPECT_EQ(list->Items(2), "line1");
    EXPECT_TRUE(list->Selected(2));
}

TEST(ListBoxDrag, ACheckListBoxKeepsItsCheckMarksWhenALineMoves) {
    QWidget form;
    auto* box = new TCheckListBox(&form);
    box->SetBounds(0, 0, 150, 150);
    box->AddItem("a");
    box->AddItem("b");
    box->SetChecked(0, true);
    CListBoxDrag drag;
    drag.SetCheckListBox(box);
    ShowAndWait(&form);
    // Dragging downwards, the line takes the target's index: a goes from 0 to 1 with its check
    // mark, and b moves up to 0 unchecked.
    box->Tag = 0;
    const QPoint p = box->visualItemRect(box->item(1)).center();
    drag.ListBoxDragDrop(box, box, p.x(), p.y());
    EXPECT_EQ(box->Items(1), "a");
    EXPECT_TRUE(box->Checked(1));
    EXPECT_FALSE(box->Checked(0));
}

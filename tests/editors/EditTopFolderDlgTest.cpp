// The top folder dialog on the offscreen platform: reordering by dragging with the mouse, dropping on
// itself, scrolling while the drag is held above the list, and the icon indexes.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "editors/folders/EditTopFolderDlg.h"
#include "folders/defs/TopRuleFolder.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ListBox.h"

namespace {
// A root folder with children named f1 to fn, so a test can read their order off the names alone.
// Names count from 1 and indexes from 0: the child at index 3 starts as f4.
struct Root {
    explicit Root(int n) {
        for (int i = 0; i < n; ++i) root.CreateChild()->Name = AnsiString("f") + AnsiString(i + 1);
    }
    std::vector<AnsiString> Names() const {
        std::vector<AnsiString> out;
        for (int i = 0; i < root.Children.Count(); ++i) out.push_back(root.Children.Get(i)->Name);
        return out;
    }
    CTopRuleFolder root;
};

QPoint ItemCentre(TListBox* list, int i) { return list->visualItemRect(list->item(i)).center(); }

// Drags item from onto item to. The events go to the viewport because that is the widget in which
// a Qt item view receives the mouse.
void Drag(TListBox* list, int from, int to) {
    QWidget* port = list->viewport();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, ItemCentre(list, from));
    // A Qt move event names no button as its cause but lists the left one as held, which is what
    // tells a drag from mere hovering.
    QMouseEvent move(QEvent::MouseMove, ItemCentre(list, to), port->mapToGlobal(ItemCentre(list, to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, ItemCentre(list, to));
}
}  // namespace

// In each case, to is the index the dragged item ends up at: 3 to 1 puts f4 at index 1 and pushes
// f2 and f3 down one place.
TEST(EditTopFolderDlg, DraggingReordersTheChildrenOnOk) {
    struct Case {
        int from, to;
        std::vector<AnsiString> order;
    } cases[] = {
        {3, 1, {"f1", "f4", "f2", "f3", "f5"}},
        {2, 0, {"f3", "f1", "f2", "f4", "f5"}},
        {2, 2, {"f1", "f2", "f3", "f4", "f5"}},
    };
    for (const Case& k : cases) {
        Root r(5);
        TEditTopFolderDlg dialog;
        dialog.show();
        dialog.SetItems(&r.root);
        Drag(dialog.ListBox1, k.from, k.to);
        EXPECT_EQ(r.Names(), (std::vector<AnsiString>{"f1", "f2", "f3", "f4", "f5"})) << "before OK";
        dialog.GetItems(&r.root);
        EXPECT_EQ(r.Names(), k.order) << k.from << "->" << k.to;
        // The reordered children must still point to the same parent. In the second case this
        // child is the moved f3.
        EXPECT_EQ(r.root.Children.Get(0)->Parent, &r.root);
    }
}

TEST(EditTopFolderDlg, HoldingTheDragAboveScrollsOneItemPerThreePixels) {
    Root r(40);
    TEditTopFolderDlg dialog;
    dialog.show();
    dialog.SetItems(&r.root);
    QApplication::processEvents();
    QScrollBar* bar = dialog.ListBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 3);
    bar->setValue(3);
    dialog.StartDrag(5);
    dialog.DragOver(-5);  // remembered
    dialog.DragOver(-7);  // 2 pixels: nothing
    EXPECT_EQ(bar->value(), 3);
    dialog.DragOver(-8);  // 3 pixels from the memory
    EXPECT_EQ(bar->value(), 2);
    dialog.DragOver(-2);  // down: the memory only
    EXPECT_EQ(bar->value(), 2);
    // Nine calls from -5 to -29, each 3 pixels above the last, with two items left to scroll: the
    // surplus calls must leave the bar at 0.
    for (int y = -5; y > -30; y -= 3) dialog.DragOver(y);
    EXPECT_EQ(bar->value(), 0);  // stops at the top
    // Below the list, moving down scrolls forwards.
    const int below = dialog.ListBox1->viewport()->height() + 2;
    dialog.DragOver(10);  // over the list: memory reset
    dialog.DragOver(below);
    dialog.DragOver(below + 3);
    EXPECT_EQ(bar->value(), 1);
}

// An icon index of -1 stands for the default entry and must come back as -1, not as a position in
// the combo box.
TEST(EditTopFolderDlg, NameAndIconsRoundTrip) {
    Root r(2);
    r.root.Name = "本社";
    r.root.CloseImage = -1;
    r.root.OpenImage = -1;
    TEditTopFolderDlg dialog;
    dialog.SetItems(&r.root);
    EXPECT_EQ(dialog.NameEdit->Text(), "本社");
    EXPECT_EQ(dialog.Image0CB->Text(), "省略値");
    dialog.NameEdit->SetText("支社");
    dialog.GetItems(&r.root);
    EXPECT_EQ(r.root.Name, "支社");
    EXPECT_EQ(r.root.CloseImage, -1);
    EXPECT_EQ(r.root.OpenImage, -1);
}

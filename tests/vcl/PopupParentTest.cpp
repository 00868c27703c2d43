// Keeping a tool window usable above a modal window: it moves under the window while that one is shown,
// keeps its place, raises no hide event of its own, and goes back to its parent afterwards.
#include <gtest/gtest.h>

#include "tests/QtTestSupport.h"
#include "vcl/Form.h"
#include "vcl/PopupParent.h"

TEST(PopupParent, AVisibleToolWindowMovesUnderTheModalWindowAndBack) {
    QWidget main;
    auto* tool = new TForm(&main);
    tool->setWindowFlags(Qt::Tool);
    int hides = 0;
    tool->OnHide = [&](TObject*) { ++hides; };
    TForm editor;
    CPopupParent kept;
    kept.Take(&editor, tool);  // hidden: stays where it is
    EXPECT_FALSE(kept.Taken());
    EXPECT_EQ(tool->parentWidget(), &main);

    tool->setGeometry(40, 50, 200, 120);
    ShowAndWait(&main);
    ShowAndWait(tool);
    const QRect place = tool->geometry();
    SetPopupWindow(tool);
    kept.Take(&editor);
    EXPECT_TRUE(kept.Taken());
    EXPECT_EQ(tool->parentWidget(), &editor);
    EXPECT_TRUE(tool->isWindow());
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->geometry(), place);
    kept.Release();
    EXPECT_EQ(tool->parentWidget(), &main);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(hides, 0);
    {
        CPopupParent scoped;
        scoped.Take(&editor);
        EXPECT_EQ(tool->parentWidget(), &editor);
    }  // given back when the keeper goes
    EXPECT_EQ(tool->parentWidget(), &main);
    SetPopupWindow(nullptr);
}

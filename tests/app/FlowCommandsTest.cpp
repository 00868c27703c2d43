// The condition diagram of the main window over the bundled sample: a folder's search shows its condition
// in the diagram, and each command of the diagram searches the folder again with the diagram's condition:
// inverted (twice gives the first rows back), deleted, copied without a search.
#include <QTest>

#include "SampleWindowFixture.h"
#include "editors/diagram/FlowBox.h"
#include "folders/base/StringsList.h"
#include "vcl/controls/ActionList.h"

TEST_F(SampleWindow, DiagramCommandsSearchAgainWithTheDiagramsCondition) {
    Select("売上");
    const int all = w->ResultList->Count();
    ASSERT_GT(all, 0);
    Node("売上")->Expand(false);
    QApplication::processEvents();
    Select("大口取引（10万円以上）");
    const int big = w->ResultList->Count();
    ASSERT_GT(big, 0);
    ASSERT_LT(big, all);
    TFlowBox* box = w->FlowBox;
    ASSERT_NE(box, nullptr);
    const AnsiString shown = box->GetExpression();
    EXPECT_NE(shown.Pos("金額"), 0) << shown.c_str();
    // The diagram shows and hides.
    w->FlipFlowBox->Execute();
    EXPECT_TRUE(box->Visible());
    EXPECT_TRUE(w->FlipFlowBox->Checked());

    // Inverted: the other records of the table; inverted again: the first ones.
    w->FlowRev->Execute();
    QApplication::processEvents();
    EXPECT_EQ(w->ResultList->Count(), all - big);
    w->FlowRev->Execute();
    QApplication::processEvents();
    EXPECT_EQ(w->ResultList->Count(), big);

    // Copying changes nothing and searches nothing.
    CFlowDiagram::ClearCopyBuffer();
    w->FlowCopy->Execute();
    EXPECT_FALSE(CFlowDiagram::CopyBuffer().IsEmpty());
    EXPECT_EQ(w->ResultList->Count(), big);

    // Without a selection nothing is deleted; with every comparison selected the condition goes and the
    // folder's table shows whole.
    w->FlowDel->Execute();
    EXPECT_EQ(w->ResultList->Count(), big);
    box->Diagram().SelectFrame(-100000, -100000, 100000, 100000);
    ASSERT_GT(box->GetSelCount(), 0);
    w->FlowDel->Execute();
    QApplication::processEvents();
    EXPECT_EQ(box->GetSelCount(), 0);
    EXPECT_EQ(w->ResultList->Count(), all);
    EXPECT_TRUE(boxes.empty());
}

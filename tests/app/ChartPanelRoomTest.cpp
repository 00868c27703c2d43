// The chart tab of the main window on the bundled sample: in each kind chosen from the chart panel's 種類
// box by keys, the chart is drawn left of the settings panel docked on its right, none of the plot, its
// depth, the legend or the axes under the panel.

#include "SampleWindowFixture.h"
#include "app/commands/ChartPanel.h"
#include "charts/QvChart.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Label.h"

TEST_F(SampleWindow, TheChartStaysLeftOfItsSettingsPanelInEveryKind) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("売上15件以上の得意先");
    Tab(3);
    TQvChart* chart = w->Chart2;
    TChartPanel* panel = w->Panel3;
    ASSERT_TRUE(chart->isVisible());
    ASSERT_TRUE(panel->isVisible());
    const int edge = panel->x();
    ASSERT_GT(edge, 100);
    // The box takes the focus by a click on it; the list that opens is closed with Escape.
    TComboBox* kinds = panel->KindBox;
    QTest::mouseClick(kinds, Qt::LeftButton, Qt::NoModifier, QPoint(4, kinds->height() / 2));
    QApplication::processEvents();
    if (QWidget* list = QApplication::activePopupWidget()) QTest::keyClick(list, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(kinds->hasFocus());
    for (int kind = 0; kind < 10; ++kind) {
        SCOPED_TRACE(kind);
        // Up to the first kind, then one Down for each next one.
        if (kind == 0)
            for (int i = 0; i < 10 && kinds->ItemIndex() > 0; ++i) QTest::keyClick(kinds, Qt::Key_Up);
        else
            QTest::keyClick(kinds, Qt::Key_Down);
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        ASSERT_EQ(panel->KindBox->ItemIndex(), kind);
        (void)chart->grab();  // painted as on the screen
        EXPECT_LE(chart->Bounds.Right, edge);
        EXPECT_LE(chart->ChartRect.Right + chart->DepthX, edge);
        EXPECT_LE(chart->LegendRect.Right, edge);
        EXPECT_LE(chart->RightAxis.TitleRect.Right, edge);
    }
}

// The panel's 並びと重ね box is there for the plain bar kinds only, whether or not the chart settings window
// was ever opened: kinds chosen from the panel's 種類 box by keys.
TEST_F(SampleWindow, TheArrangementBoxShowsForBarKindsWithoutTheSettingsWindow) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("売上15件以上の得意先");
    Tab(3);
    TChartPanel* panel = w->Panel3;
    ASSERT_TRUE(panel->isVisible());
    TComboBox* kinds = panel->KindBox;
    QTest::mouseClick(kinds, Qt::LeftButton, Qt::NoModifier, QPoint(4, kinds->height() / 2));
    QApplication::processEvents();
    if (QWidget* list = QApplication::activePopupWidget()) QTest::keyClick(list, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_TRUE(kinds->hasFocus());
    for (int i = 0; i < 10 && kinds->ItemIndex() > 0; ++i) QTest::keyClick(kinds, Qt::Key_Up);
    // 棒（縦）, 棒（横）, 折れ線, 円, 面, 積重ね 100%, 横並び 100%, パレート図.
    const bool offered[] = {true, true, false, false, false, false, false, false};
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(kind);
        if (kind > 0) QTest::keyClick(kinds, Qt::Key_Down);
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        ASSERT_EQ(kinds->ItemIndex(), kind);
        EXPECT_EQ(panel->GraphBox->isVisible(), offered[kind]);
        EXPECT_EQ(panel->GraphLabel->isVisible(), offered[kind]);
    }
}

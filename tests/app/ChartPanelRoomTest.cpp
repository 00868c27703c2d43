// The chart tab of the main window on the bundled sample: in each kind chosen from the chart panel's 種類
// box by keys, the chart is drawn left of the settings panel docked on its right, none of the plot, its
// depth, the legend or the axes under the panel; a panel shorter than its controls scrolls to the last; the
// arrangement box follows the settings window's choice while that window is closed.

#include <QScrollArea>
#include <QScrollBar>

#include "SampleWindowFixture.h"
#include "app/commands/ChartPanel.h"
#include "charts/ChartEditDlg.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioGroup.h"
#include "charts/QvChart.h"
#include "vcl/controls/ComboBox.h"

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

// At the window's design size the panel is shorter than its controls: it scrolls, and its last control,
// the button 設定, is reached with clicks on the scroll bar and opens the chart settings window.
TEST_F(SampleWindow, AtTheDesignSizeTheChartPanelScrollsToItsSettingsButton) {
    w->resize(784, 561);
    QApplication::processEvents();
    List("売上");
    Tab(3);
    TChartPanel* panel = w->Panel3;
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    auto* area = panel->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The controls keep their whole width beside the scroll bar.
    EXPECT_LE(panel->KindBox->mapTo(panel, QPoint(panel->KindBox->width(), 0)).x(), bar->mapTo(panel, QPoint(0, 0)).x());
    auto shown = [&] {
        const QRect button(panel->Button1->mapTo(panel, QPoint(0, 0)), panel->Button1->size());
        return area->geometry().contains(button);
    };
    for (int i = 0; i < 20 && !shown(); ++i) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
        QApplication::processEvents();
    }
    ASSERT_TRUE(shown());
    QTest::mouseClick(panel->Button1, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(w->ChartEditDlg, nullptr);
    EXPECT_TRUE(w->ChartEditDlg->isVisible());
    w->ChartEditDlg->hide();
}

// 並びと重ね shows on the panel for a bar chart while the settings window is closed, its choice made by keys
// reaches the window's 並びと重ね; a line chart has none, and its label goes with the box.
TEST_F(SampleWindow, TheArrangementBoxShowsForBarChartsAndSetsTheSettingsChoice) {
    List("売上");
    Tab(3);
    TChartPanel* panel = w->Panel3;
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(w->ChartEditDlg, nullptr);
    ASSERT_FALSE(w->ChartEditDlg->isVisible());
    ASSERT_EQ(panel->KindBox->ItemIndex(), 0);  // 棒（縦）
    TComboBox* arrangement = panel->GraphBox;
    ASSERT_TRUE(arrangement->isVisibleTo(panel));
    const int before = w->ChartEditDlg->GraphRg->ItemIndex();
    arrangement->setFocus();
    QTest::keyClick(arrangement, before + 1 < arrangement->ItemCount() ? Qt::Key_Down : Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_NE(w->ChartEditDlg->GraphRg->ItemIndex(), before);
    EXPECT_EQ(w->ChartEditDlg->GraphRg->ItemIndex(), arrangement->ItemIndex());

    panel->KindBox->setFocus();
    QTest::keyClick(panel->KindBox, Qt::Key_Down);
    QTest::keyClick(panel->KindBox, Qt::Key_Down);  // 折れ線
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_EQ(panel->KindBox->ItemIndex(), 2);
    EXPECT_FALSE(arrangement->isVisibleTo(panel));
    int labels = 0;
    for (TLabel* l : panel->findChildren<TLabel*>())
        if (l->Caption() == "並びと重ね" && l->isVisibleTo(panel)) ++labels;
    EXPECT_EQ(labels, 0);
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

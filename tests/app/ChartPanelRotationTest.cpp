// The chart panel's 横回転 and 縦回転 bars on the bundled sample, moved with the mouse: the chart turns
// as with the settings window's bars, whose positions follow, the panel's 直交 takes the window's state,
// a bar moved in the settings window moves the panel's, and without 3D both panel bars are disabled.
#include <QScrollBar>

#include "SampleWindowFixture.h"
#include "app/commands/ChartPanel.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/PageControl.h"

namespace {

struct ChartPanelRotation : SampleWindow {
    void SetUp() override {
        SampleWindow::SetUp();
        Node("売上")->Expand(false);
        QApplication::processEvents();
        List("売上15件以上の得意先");
        Tab(3);
    }
    // Clicks the bar's trough at its left or right end (one page each) until it reads value; false when it
    // does not get there.
    static bool PageTo(QScrollBar* bar, int value) {
        for (int i = 0; i < 40 && bar->value() != value; ++i) {
            const int x = bar->value() > value ? 20 : bar->width() - 20;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, bar->height() / 2));
            QApplication::processEvents();
        }
        return bar->value() == value;
    }
};

TEST_F(ChartPanelRotation, ThePanelsBarsTurnTheChartAsTheSettingsWindowsDo) {
    TChartPanel* panel = w->Panel3;
    TQvChart* chart = w->Chart2;
    TChartEditDlg* dlg = w->ChartEditDlg;
    ASSERT_TRUE(panel && dlg);
    ASSERT_TRUE(panel->ScrollBar3->isVisible());
    EXPECT_EQ(panel->ScrollBar3->minimum(), 270);
    EXPECT_EQ(panel->ScrollBar3->maximum(), 360);
    EXPECT_EQ(panel->ScrollBar3->value(), 340);
    EXPECT_EQ(panel->ScrollBar4->value(), 340);
    ASSERT_TRUE(panel->CheckBox1->Checked());  // 3D
    ASSERT_TRUE(panel->ScrollBar3->isEnabled());
    (void)chart->grab();
    const int before = chart->DepthX;
    ASSERT_TRUE(chart->Orthogonal);
    ASSERT_TRUE(panel->OrthogonalCb->Checked());

    // 横回転 to 300: the window's bar reads 300, the chart is turned and no longer orthogonal, and the
    // panel's 直交 says so.
    ASSERT_TRUE(PageTo(panel->ScrollBar3, 300));
    EXPECT_EQ(dlg->ScrollBar3->value(), 300);
    EXPECT_EQ(chart->Rotation, 300);
    EXPECT_FALSE(chart->Orthogonal);
    EXPECT_FALSE(dlg->OrthogonalCb->Checked());
    EXPECT_FALSE(panel->OrthogonalCb->Checked());
    (void)chart->grab();
    EXPECT_GT(chart->DepthX, before);
    // 縦回転 likewise.
    ASSERT_TRUE(PageTo(panel->ScrollBar4, 320));
    EXPECT_EQ(dlg->ScrollBar4->value(), 320);
    EXPECT_EQ(chart->Elevation, 320);

    // Back: the settings window's bar moves the panel's.
    QTest::mouseClick(panel->Button1, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(dlg->isVisible());
    // Opening the window keeps the chart as the panel turned it.
    EXPECT_EQ(dlg->ScrollBar3->value(), 300);
    EXPECT_EQ(chart->Rotation, 300);
    EXPECT_EQ(panel->ScrollBar3->value(), 300);
    dlg->PageControl1->SetActivePage(dlg->GeneralSheet);
    QApplication::processEvents();
    ASSERT_TRUE(PageTo(dlg->ScrollBar3, 330));
    EXPECT_EQ(panel->ScrollBar3->value(), 330);
    EXPECT_EQ(chart->Rotation, 330);

    // Without 3D the chart has no turn: both panel bars are disabled, as the window's are.
    QTest::mouseClick(panel->CheckBox1, Qt::LeftButton, Qt::NoModifier, QPoint(8, panel->CheckBox1->height() / 2));
    QApplication::processEvents();
    ASSERT_FALSE(dlg->CheckBox6->Checked());
    EXPECT_FALSE(dlg->ScrollBar3->isEnabled());
    EXPECT_FALSE(panel->ScrollBar3->isEnabled());
    EXPECT_FALSE(panel->ScrollBar4->isEnabled());
    dlg->hide();
}

}  // namespace

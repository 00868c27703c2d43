// The appearance pages of the chart settings window: a style text of seeded random settings read into a
// fresh window gives the same text and the same picture, and the controls' rules reach every chart.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <vector>

#include "LooksScramble.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChartPainter.h"
#include "tests/QtTestSupport.h"
#include "vcl/Bitmap.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/UpDown.h"

namespace {

void ChartLookPagesAddBars(TChart& c, int series) {
    for (int k = 0; k < series; ++k) {
        auto* s = c.AddSeries(std::make_unique<TChartSeries>(skBar));
        s->Title = k ? "二" : "一";
        for (int i = 0; i < 4; ++i) s->Add(10 * (i + 1) + k * 5, "点");
    }
    c.CalcAxisRanges();
}

QImage Draw(TChart& chart) {
    TBitmap bmp;
    bmp.SetSize(480, 320);
    ChartPainter::Paint(chart, bmp.Canvas(), TRect{0, 0, 480, 320});
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(ChartLookPages, RandomSettingsWrittenAndReadGiveTheSameTextAndPicture) {
    for (unsigned seed = 11; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        TChart ca, cb;
        ChartLookPagesAddBars(ca, 2);
        ChartLookPagesAddBars(cb, 2);
        TChartEditDlg a, b;
        a.AddChart(&ca);
        b.AddChart(&cb);
        TChartLooks l;
        Scramble(seed, l, ca);
        l.ViewCaption = l.SumCaption = l.Sum2Caption = "";
        a.KindBox->SetItemIndex(l.Kind);  // a new kind rebuilds the series in use: here it comes first
        a.ShowLooks(l);
        a.Looks = l;
        a.TitleMemo->SetText(l.Title);
        a.LeftTitleEdit->SetText(l.LeftTitle);
        const AnsiString text = a.GetStyleStr();
        b.SetStyleFromStr(text);
        EXPECT_STREQ(b.GetStyleStr().c_str(), text.c_str());
        a.GetChartValue(&ca);
        b.GetChartValue(&cb);
        EXPECT_TRUE(Draw(ca) == Draw(cb));
    }
}

TEST(ChartLookPages, ALeftMaximumBelowTheMinimumMovesTheMinimumDown) {
    TChart chart;
    ChartLookPagesAddBars(chart, 1);
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.Edit25->SetText("20");
    EXPECT_EQ(chart.LeftAxis.Minimum, 20);
    dlg.Edit24->SetText("5");
    EXPECT_EQ(chart.LeftAxis.Maximum, 5);
    EXPECT_EQ(chart.LeftAxis.Minimum, 5);
    // Letters in a tick increment change nothing; emptying it is automatic.
    dlg.Edit16->SetText("2");
    dlg.Edit16->SetText("ab");
    EXPECT_EQ(chart.LeftAxis.Increment, 2);
    dlg.Edit16->SetText("");
    EXPECT_EQ(chart.LeftAxis.Increment, 0);
}

TEST(ChartLookPages, TheLegendGoesLeftOnATwoSeriesChart) {
    TChart one, two;
    ChartLookPagesAddBars(one, 1);
    ChartLookPagesAddBars(two, 2);
    one.Legend.Visible = false;
    TChartEditDlg dlg;
    dlg.AddChart(&two);
    dlg.AddChart(&one);
    dlg.RadioGroup4->Button(0)->click();
    EXPECT_EQ(two.Legend.Alignment, 0);
    EXPECT_TRUE(two.Legend.Visible);
    EXPECT_FALSE(one.Legend.Visible) << "one series: the box leaves the legend as it is";
    const QImage img = Draw(two);
    EXPECT_LE(two.LegendRect.Right, two.ChartRect.Left);
    // The second series' symbol is seen left of the plot, none right of it.
    const TColor second = two.Series(1)->SeriesColor;
    auto count = [&](int from, int to) {
        return CountPixels(img, QRect(from, 0, to - from, img.height()),
                           [&](const QColor& q) { return q == QColor(second & 0xFF, (second >> 8) & 0xFF, second >> 16); });
    };
    EXPECT_GT(count(0, two.ChartRect.Left), 10);
    EXPECT_EQ(count(two.ChartRect.Right + two.DepthX + 1, img.width()), 0);
}

TEST(ChartLookPages, RotationSwitchesOrthogonalOffAndTheContentsKeepTheirOrder) {
    TChart chart;
    ChartLookPagesAddBars(chart, 1);
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    ASSERT_TRUE(dlg.OrthogonalCb->Checked());
    dlg.ScrollBar3->setValue(300);
    EXPECT_FALSE(chart.Orthogonal);
    EXPECT_FALSE(dlg.OrthogonalCb->Checked());
    EXPECT_EQ(chart.Rotation, 300);
    dlg.CheckBox22->click();  // 比率
    dlg.CheckBox21->click();  // 集計値
    EXPECT_EQ(dlg.MarkContents[1], 3);
    EXPECT_EQ(dlg.MarkContents[2], 2);
    dlg.CheckBox20->click();
    dlg.CheckBox22->click();
    EXPECT_EQ(dlg.MarkContents[0], 2);
    EXPECT_EQ(dlg.MarkContents[1], 0);
}

TEST(ChartLookPages, AMissingCaptionIsAddedAndTheTitleNamingItEmptied) {
    TChartEditDlg dlg;
    dlg.LeftTitleEdit->SetText("旧売上");
    EXPECT_FALSE(dlg.SetComboBox(dlg.SumBox, "旧売上"));
    EXPECT_EQ(dlg.SumBox->Text(), "旧売上");
    EXPECT_TRUE(dlg.LeftTitleEdit->Text().IsEmpty());
    EXPECT_TRUE(dlg.SetComboBox(dlg.SumBox, "旧売上"));
    EXPECT_FALSE(dlg.SetComboBox(dlg.SumBox, ""));
    EXPECT_EQ(dlg.SumBox->ItemIndex(), -1);
}

// The 配置 page's up-downs are bare arrow pairs (up above down for the move up and the height, left beside
// right for the move right and the width), with no number of their own to read or type; each click on an
// arrow steps the edited control by a pixel and Label48 follows.
TEST(ChartLookPages, ThePlacementArrowsStepTheControlByAPixelAndShowNoNumber) {
    QWidget layout;
    layout.resize(400, 300);
    QWidget* control = new QWidget(&layout);
    control->setGeometry(50, 40, 100, 80);
    TChartEditDlg dlg;
    dlg.EditedControl = control;
    ShowAndWait(&dlg);
    dlg.PageControl1->SetActivePage(dlg.PlaceSheet);
    QApplication::processEvents();
    auto at = [](TUpDown* u, bool second, bool across) {
        return across ? QPoint(second ? u->width() * 3 / 4 : u->width() / 4, u->height() / 2)
                      : QPoint(u->width() / 2, second ? u->height() * 3 / 4 : u->height() / 4);
    };
    struct Case {
        TUpDown* upDown;
        bool across;
        std::function<int()> read;
        int firstStep;  // what the upper or left arrow does to the value read
    };
    const std::vector<Case> cases = {
        {dlg.UpDown14, false, [&] { return control->y(); }, -1},
        {dlg.UpDown15, true, [&] { return control->x(); }, -1},
        {dlg.UpDown16, false, [&] { return control->height(); }, -1},
        {dlg.UpDown17, true, [&] { return control->width(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upDown == dlg.UpDown14 ? "UpDown14" : c.upDown == dlg.UpDown15 ? "UpDown15"
                     : c.upDown == dlg.UpDown16 ? "UpDown16" : "UpDown17");
        ASSERT_TRUE(c.upDown->isVisible());
        const int before = c.read();
        c.upDown->setFocus();
        QTest::keyClicks(c.upDown, "7");
        EXPECT_EQ(c.read(), before) << "no number to type into";
        QTest::mouseClick(c.upDown, Qt::LeftButton, Qt::NoModifier, at(c.upDown, false, c.across));
        EXPECT_EQ(c.read(), before + c.firstStep);
        QTest::mouseClick(c.upDown, Qt::LeftButton, Qt::NoModifier, at(c.upDown, true, c.across));
        QTest::mouseClick(c.upDown, Qt::LeftButton, Qt::NoModifier, at(c.upDown, true, c.across));
        EXPECT_EQ(c.read(), before - c.firstStep);
    }
    EXPECT_EQ(dlg.Label48->Caption(), "X=51 Y=41 W=101 H=81");
}

TEST(ChartLookPages, DraggingPositionOffTheLeftEdgePutsTheControlBackAtZero) {
    QWidget layout;
    layout.resize(400, 300);
    QWidget* control = new QWidget(&layout);
    control->setGeometry(50, 40, 100, 80);
    TChartEditDlg dlg;
    dlg.EditedControl = control;
    ShowAndWait(&dlg);
    QTest::mousePress(dlg.PosiLabel, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(5 - 200, 5), dlg.PosiLabel->mapToGlobal(QPointF(5 - 200, 5)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(dlg.PosiLabel, &move);
    EXPECT_EQ(control->x(), 50 - 200);
    QTest::mouseRelease(dlg.PosiLabel, Qt::LeftButton, {}, QPoint(5 - 200, 5));
    EXPECT_EQ(control->x(), 0);
    EXPECT_EQ(dlg.Label48->Caption(), "X=0 Y=40 W=100 H=80");
    // The arrows: right by the increase, a height shrunk by it.
    dlg.UpDown15->SetPosition(7);
    EXPECT_EQ(control->x(), 7);
    dlg.UpDown16->SetPosition(10);
    EXPECT_EQ(control->height(), 70);
}

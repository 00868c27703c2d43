// The colour, font, line and copy pages of the chart settings window: the row colours and their text, a
// colour dropped between lists reaching every chart, the colour and gradient windows (Cancel restores),
// fonts and lines copied to the other charts, and pasting one group of a copied style.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "ChartBoxHook.h"
#include "LooksScramble.h"
#include "charts/CedDragObject.h"
#include "charts/ChartAppearance.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChartPainter.h"
#include "charts/ChartStyleCodec.h"
#include "charts/EditGradDlg.h"
#include "tests/QtTestSupport.h"
#include "vcl/Bitmap.h"
#include "vcl/Clipboard.h"
#include "vcl/Timer.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/UpDown.h"

namespace {

// Every series gets the same three points, 1, 2 and 3, so series differ in colour alone and point
// 2 is the tallest bar.
void AddBars(TChart& c, int series) {
    for (int k = 0; k < series; ++k) {
        auto* s = c.AddSeries(std::make_unique<TChartSeries>(skBar));
        for (int i = 0; i < 3; ++i) s->Add(i + 1);
    }
}

// Red sits in the lowest byte and blue in the third: Rgb(1, 150, 10) is 0x0A9601. Nothing is
// masked, so a part above 255 would spill into its neighbour.
constexpr TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Whether any pixel of a list row has the colour.
bool RowHas(TListBox* box, int row, TColor color) {
    // visualItemRect answers in viewport coordinates, so the viewport is grabbed and not the whole
    // list with its frame. The rectangle isn't clipped to the picture, so ask only for rows in
    // view.
    const QImage img = box->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = box->visualItemRect(box->item(row));
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (PixelAt(img, x, y) == color) return true;
    return false;
}

}  // namespace

// The figures beside the first three checks are 30 * red + 59 * green + 11 * blue: for (1, 150,
// 10) that is 30 + 8850 + 110 = 8990. The limit between dark and light is thus pinned between 8990
// and 9010, and a change of weights or limit shows up here first.
TEST(ChartColorPages, DarkRowsGetCreamText) {
    EXPECT_TRUE(ChartAppearance::IsDark(Rgb(1, 150, 10)));   // 8990
    EXPECT_FALSE(ChartAppearance::IsDark(Rgb(3, 151, 1)));   // 9010
    EXPECT_TRUE(ChartAppearance::IsDark(Rgb(0, 150, 9)));    // 8949
    TChartEditDlg dlg;
    dlg.Looks.ColorLists[1].Items[0] = Rgb(1, 150, 10);
    dlg.Looks.ColorLists[1].Items[1] = Rgb(3, 151, 1);
    ShowAndWait(&dlg);
    // The list is painted only while its page is the active one, so the page is switched and the
    // events run before any row is grabbed.
    dlg.PageControl1->SetActivePage(dlg.ColorSheet);
    QApplication::processEvents();
    EXPECT_TRUE(RowHas(dlg.ListBox2, 0, clCream));
    EXPECT_FALSE(RowHas(dlg.ListBox2, 1, clCream));
}

// Rows count from 0, and row n of グラフ stands for series n of each registered chart. Chart b has a
// third series as a control: it must keep its colour when row 1 is recoloured.
TEST(ChartColorPages, ADroppedColourRecoloursThatSeriesOfEveryChart) {
    TChart a, b;
    AddBars(a, 2);
    AddBars(b, 3);
    TChartEditDlg dlg;
    dlg.AddChart(&a);
    dlg.AddChart(&b);
    const TColor base7 = dlg.Looks.ColorLists[0].Items[6];
    dlg.DropColor(dlg.ListBox1, 6, dlg.ListBox2, 1);  // row 7 of 基本 onto row 2 of グラフ
    EXPECT_EQ(dlg.Looks.ColorLists[1].Items[1], base7);
    EXPECT_EQ(a.Series(1)->PointColor(0), base7);
    EXPECT_EQ(b.Series(1)->PointColor(2), base7);
    EXPECT_NE(b.Series(2)->PointColor(0), base7);
    const TColor base4 = dlg.Looks.ColorLists[0].Items[3];
    dlg.DropColor(dlg.ListBox2, 0, dlg.ListBox1, 3);  // 基本 takes no colour
    EXPECT_EQ(dlg.Looks.ColorLists[0].Items[3], base4);
    // Onto 外観: the back wall takes the colour, on the other chart too.
    dlg.DropColor(dlg.ListBox2, 1, dlg.ListBox5, 1);
    EXPECT_EQ(a.BackWall.Color, base7);
    EXPECT_EQ(b.BackWall.Color, base7);
    EXPECT_EQ(dlg.Looks.ColorLists[4].Items[1], base7);
}

// PickColor is a static member shared by every settings window, so the test swaps it for a
// function that answers at once and puts the saved one back at the end. The checks in between are
// all EXPECT, not ASSERT, so a failing one can't return early and leave the replacement in place.
TEST(ChartColorPages, TheColourWindowEditsAListAndBaseColoursStay) {
    TChart a;
    AddBars(a, 1);
    TChartEditDlg dlg;
    dlg.AddChart(&a);
    AnsiString said;
    ChartBoxHook hook([&](const AnsiString& text, const AnsiString&, bool) {
        said = text;
        return true;
    });
    dlg.ListBox1->SetItemIndex(0);
    dlg.ListBox1DblClick(dlg.ListBox1);
    EXPECT_EQ(said, "基本の色は変えられません。");
    auto saved = TChartEditDlg::PickColor;
    TChartEditDlg::PickColor = [](QWidget*, TColor& c) {
        c = 0x123456;
        return true;
    };
    dlg.ListBox2->SetItemIndex(0);
    // Both lists share this handler, and the argument tells it which list was clicked. The same
    // call that gave the refusal for 基本 therefore edits the colour here.
    dlg.ListBox1DblClick(dlg.ListBox2);
    EXPECT_EQ(a.Series(0)->PointColor(0), 0x123456);
    TChartEditDlg::PickColor = [](QWidget*, TColor&) { return false; };  // cancelled: nothing changes
    dlg.ListBox5->SetItemIndex(2);
    dlg.ListBox5DblClick();
    EXPECT_EQ(a.TitleFont.Color, 0);
    TChartEditDlg::PickColor = saved;
}

// Cancel undoes only part of the edit: the start colour and the wall's own colour, which follows
// it, go back to 0x111111, while the transparency stays as set.
TEST(ChartColorPages, CancellingTheWallWindowGivesTheOldStartColourBack) {
    TChart chart;
    chart.LeftWall.Color = chart.LeftWall.Gradient.StartColor = 0x111111;
    TEditGradDlg dlg;
    int changes = 0;
    dlg.OnGradChange = [&](TChartGradient*) { ++changes; };
    dlg.SetGradient(&chart, &chart.LeftWall.Gradient);
    EXPECT_EQ(dlg.Caption(), "壁の設定");
    dlg.StartBox->SetSelected(0x222222);
    // The handler is called by hand, so the edit reaches the chart whether or not SetSelected
    // raises it.
    dlg.StartBox->OnChange(dlg.StartBox);
    dlg.TransparencyBar->setValue(100);
    EXPECT_EQ(chart.LeftWall.Color, 0x222222);
    EXPECT_TRUE(chart.LeftWall.Transparent);
    dlg.Finish(false);
    EXPECT_EQ(chart.LeftWall.Gradient.StartColor, 0x111111);
    EXPECT_EQ(chart.LeftWall.Color, 0x111111);
    EXPECT_TRUE(chart.LeftWall.Transparent) << "transparency keeps what was set";
    EXPECT_GE(changes, 2);
    // The background's window has no wall controls.
    TEditGradDlg back;
    back.SetGradient(&chart, &chart.Gradient);
    EXPECT_EQ(back.Caption(), "グラデーション設定");
    // isHidden is asked because this window is never shown: isVisible would be false for all its
    // controls and prove nothing.
    EXPECT_TRUE(back.TransparencyBar->isHidden());
}

TEST(ChartColorPages, FontsAndLinesReachTheOtherCharts) {
    TChart a, b;
    AddBars(a, 1);
    AddBars(b, 1);
    TChartEditDlg dlg;
    dlg.AddChart(&a);
    dlg.AddChart(&b);
    // The size box acts on the row selected in the list, so the row has to be chosen before the
    // position is set. The same holds for the pen rows and their width below.
    dlg.ListBox6->SetItemIndex(1);  // 左軸見出
    dlg.Edit13->SetPosition(17);
    EXPECT_EQ(a.LeftAxis.TitleFont.Size, 17);
    EXPECT_EQ(b.LeftAxis.TitleFont.Size, 17);
    dlg.ListBox8->SetItemIndex(3);  // 下軸格子線
    dlg.Edit26->SetPosition(5);
    EXPECT_EQ(b.BottomAxis.GridPen.Width, 5);
    dlg.ListBox8->SetItemIndex(6);  // 輪郭線: the dialog's own, put on the bars
    dlg.CheckBox26->click();
    // The expected value is read from the dialog after the click, so the check holds whichever
    // state the box started in.
    EXPECT_EQ(b.Series(0)->BarPen.Visible, dlg.Looks.OutlinePen.Visible);
}

// The style of a scrambled chart goes through the clipboard, and the check box then switches its
// line group on and off. The text taken before the paste is the yardstick for both directions.
TEST(ChartColorPages, PastingOnlyTheLinesChangesFields92To98AndClearingRestoresThem) {
    TChart other, chart;
    TChartLooks looks;
    Scramble(21, looks, other);
    Clipboard()->SetAsText(ChartStyle::Write(looks, &other));
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    const AnsiString before = dlg.GetStyleStr();
    dlg.Button4Click();
    dlg.CheckBox24f->click();
    const auto f0 = ChartStyle::Split(before), f1 = ChartStyle::Split(dlg.GetStyleStr());
    for (int i = 1; i <= 107; ++i) {
        SCOPED_TRACE(i);
        // All seven line fields must differ, so the seed given to Scramble has to change each of
        // them. A seed that happens to repeat one default value would fail here without any fault
        // in the pasting.
        if (i >= 92 && i <= 98) EXPECT_NE(f1[i], f0[i]);
        else EXPECT_EQ(f1[i], f0[i]);
    }
    dlg.CheckBox24f->click();
    EXPECT_STREQ(dlg.GetStyleStr().c_str(), before.c_str());
}

// The drag-over and timer handlers are called directly, so the test never waits for real time. It
// makes the drag object itself, hands it to the dialog and deletes it at the end.
TEST(ChartColorPages, AColourHeldAtTheBottomEdgeScrollsAfter500Then250Then200ThenEvery150Ms) {
    TChartEditDlg dlg;
    ShowAndWait(&dlg);
    dlg.PageControl1->SetActivePage(dlg.ColorSheet);
    QApplication::processEvents();
    // The real pointer is placed as well, because the timer handler stops scrolling once the
    // pointer has moved.
    QCursor::setPos(dlg.ListBox2->viewport()->mapToGlobal(QPoint(10, 30)));
    QTest::mousePress(dlg.ListBox2->viewport(), Qt::LeftButton, {}, QPoint(10, 30));
    dlg.ListBox2->BeginDrag(true);
    ASSERT_TRUE(dlg.ListBox2->Dragging());
    bool accept = false;
    TListBox* box = dlg.ListBox3;
    const int y = box->viewport()->height() - 5;
    box->OnDragOver(box, nullptr, 5, y, dsDragMove, accept);
    EXPECT_FALSE(accept) << "not a colour";
    TCedDragObject* drag = nullptr;
    {
        TDragObject* made = nullptr;
        dlg.ListBox2->OnStartDrag(dlg.ListBox2, made);
        drag = static_cast<TCedDragObject*>(made);
    }
    EXPECT_EQ(drag->DragIndex, 1);
    box->OnDragOver(box, drag, 5, y, dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_TRUE(dlg.Timer1->Enabled());
    EXPECT_EQ(dlg.Timer1->Interval(), 500);
    dlg.DragScrollObject = drag;
    drag->SourceList = dlg.ListBox2;
    std::vector<int> intervals, tops;
    // Each tick scrolls one row and then sets the next wait: starting from 500 the waits become
    // 250, 200, 150 and 150 while the top row goes 1, 2, 3, 4. The last two equal waits show that
    // 150 is the floor.
    for (int i = 0; i < 4; ++i) {
        dlg.Timer1Timer();
        intervals.push_back(dlg.Timer1->Interval());
        tops.push_back(box->indexAt(QPoint(1, 1)).row());
    }
    EXPECT_EQ(intervals, (std::vector<int>{250, 200, 150, 150}));
    EXPECT_EQ(tops, (std::vector<int>{1, 2, 3, 4}));
    // A moved pointer stops the scrolling until the next drag-over.
    QCursor::setPos(QCursor::pos() + QPoint(3, 0));
    dlg.Timer1Timer();
    EXPECT_FALSE(dlg.Timer1->Enabled());
    EXPECT_EQ(box->indexAt(QPoint(1, 1)).row(), 4);
    dlg.ListBox2->EndDrag(false);
    delete drag;
}

// The whole path runs here with mouse events instead of calls to DropColor, ending with the
// painted pixels. All moves and the release go to the source viewport, since the widget that took
// the press keeps receiving the mouse until the button is let go.
TEST(ChartColorPages, DraggingRow7OfTheBaseOntoRow2OfTheGraphColoursWithTheMouse) {
    TChart a, b;
    AddBars(a, 2);
    AddBars(b, 2);
    TChartEditDlg dlg;
    dlg.AddChart(&a);
    dlg.AddChart(&b);
    ShowAndWait(&dlg);
    dlg.PageControl1->SetActivePage(dlg.ColorSheet);
    QApplication::processEvents();
    QWidget* from = dlg.ListBox1->viewport();
    QWidget* to = dlg.ListBox2->viewport();
    const QPoint start = dlg.ListBox1->visualItemRect(dlg.ListBox1->item(6)).center();
    const QPoint end = to->mapToGlobal(dlg.ListBox2->visualItemRect(dlg.ListBox2->item(1)).center());
    QTest::mousePress(from, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step) {
        // The way is cut into quarters in screen coordinates, as the two lists have different
        // origins. Step 4 gives start + (end - start) * 4 / 4, which is exactly the target row's
        // centre.
        const QPoint g = from->mapToGlobal(start) + (end - from->mapToGlobal(start)) * step / 4;
        QMouseEvent move(QEvent::MouseMove, QPointF(from->mapFromGlobal(g)), QPointF(g), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(from, &move);
    }
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(from->mapFromGlobal(end)), QPointF(end), Qt::LeftButton,
                   Qt::NoButton, {});
    QApplication::sendEvent(from, &up);
    const TColor base7 = dlg.Looks.ColorLists[0].Items[6];
    EXPECT_EQ(dlg.Looks.ColorLists[1].Items[1], base7);
    // Both charts paint their second series' bars in that colour, the first series' in another.
    for (TChart* chart : {&a, &b}) {
        // No chart control is involved, so the axis ranges are computed by hand before painting.
        // PointBoxes is read only after Paint, for the positions in this 480 by 320 picture.
        chart->CalcAxisRanges();
        TBitmap bmp;
        bmp.SetSize(480, 320);
        ChartPainter::Paint(*chart, bmp.Canvas(), TRect{0, 0, 480, 320});
        const QImage img = bmp.Image().convertToFormat(QImage::Format_RGB32);
        const TChartRect& second = chart->PointBoxes[1][2];
        const TChartRect& first = chart->PointBoxes[0][2];
        // The middle of the bar is sampled to keep clear of its outline.
        EXPECT_EQ(PixelAt(img, (second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2), base7);
        EXPECT_NE(PixelAt(img, (first.Left + first.Right) / 2, (first.Top + first.Bottom) / 2), base7);
    }
}

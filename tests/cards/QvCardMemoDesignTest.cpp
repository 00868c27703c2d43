// The text frame in design mode: handle squares and hits (the balloon's pointer tip far from its body),
// drag lines that undraw themselves, entering and leaving design mode (a chart frame designed as its chart),
// restacking, and the settings dialog opened with or without the card window's editing events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include "cards/QvCardBox.h"
#include "cards/QvCardDesignBox.h"
#include "cards/QvcmEditDlg.h"
#include "charts/QvChart.h"
#include "vcl/controls/PaintBox.h"

namespace {

// Closes the settings dialog as soon as it shows, with result.
void CloseDialogWith(int result) {
    QTimer::singleShot(0, [result] {
        if (auto* dialog = dynamic_cast<TQvcmEditDlg*>(QApplication::activeModalWidget())) dialog->SetModalResult(result);
    });
}

}  // namespace

TEST(QvCardMemoDesign, HandlesAndHits) {
    QWidget parent;
    parent.resize(400, 300);
    TQvCardMemo frame;
    frame.SetParent(&parent);
    frame.SetBounds(10, 20, 100, 50);
    const TRect r{10, 20, 110, 70};
    EXPECT_EQ(frame.GetCtrlRect(r, 2), (TRect{104, 64, 110, 70}));
    EXPECT_EQ(frame.GetCtrlRect(r, 5), (TRect{57, 64, 63, 70}));
    EXPECT_EQ(frame.GetCtrlRect(r, 8), frame.GetCtrlRect(r, 2));  // not a balloon: the bottom-right corner
    struct Case { int x, y, handle; bool in, inWithHandles; } cases[] = {
        {12, 22, 0, true, true}, {105, 65, 2, true, true}, {60, 40, -1, true, true}, {200, 200, -1, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame.GetControlPos(c.x, c.y), c.handle);
        EXPECT_EQ(frame.CheckIn(c.x, c.y, false), c.in);
        EXPECT_EQ(frame.CheckIn(c.x, c.y, true), c.inWithHandles);
    }
    // Narrower than a handle: the right handles start at the left edge, the left ones stick out left.
    frame.SetBounds(10, 20, 4, 50);
    EXPECT_EQ(frame.GetCtrlRect(TRect{10, 20, 14, 70}, 3).Left, 10);
    EXPECT_EQ(frame.GetCtrlRect(TRect{10, 20, 14, 70}, 0).Left, 8);

    // A balloon whose pointer tip lies far outside its body is caught at the tip's 5 x 5 square.
    frame.SetBounds(10, 20, 100, 50);
    frame.SetShowMode(cmBalloon);
    frame.SetBalloonPt(TPoint{300, 250});
    EXPECT_EQ(frame.GetControlPos(300, 250), 8);
    EXPECT_EQ(frame.GetControlPos(302, 252), 8);
    EXPECT_EQ(frame.GetControlPos(303, 250), -1);
    EXPECT_TRUE(frame.CheckIn(301, 249, true));
    const TRect tip = frame.GetCtrlRect(TRect{0, 0, 100, 50}, 8);
    EXPECT_EQ(tip, (TRect{290 - 3, 230 - 3, 290 + 4, 230 + 4}));  // the tip moved into the rectangle's place
}

TEST(QvCardMemoDesign, DragLinesUndrawThemselves) {
    QWidget parent;
    TQvCardMemo frame;
    frame.SetParent(&parent);
    frame.SetBounds(20, 20, 80, 40);
    frame.SetShowMode(cmBalloon);
    frame.SetBalloonPt(TPoint{150, 120});
    QImage image(200, 160, QImage::Format_RGB32);
    image.fill(QColor(200, 180, 40));
    const QImage before = image.copy();
    auto draw = [&](auto&& paint) {
        QPainter painter(&image);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        paint(canvas);
        canvas.SetPainter(nullptr);
    };
    const TRect at{20, 20, 100, 60};
    draw([&](TCanvas& c) { frame.DrawDragModify(c, at, 10, -5, 8); });
    EXPECT_NE(image, before);  // the line shows on any colour
    draw([&](TCanvas& c) { frame.DrawDragModify(c, at, 10, -5, 8); });
    EXPECT_EQ(image, before);
    draw([&](TCanvas& c) { TQvDesignBox::DrawDragRect(c, 5, 5, 150, 90); });
    EXPECT_NE(image, before);
    draw([&](TCanvas& c) { TQvDesignBox::DrawDragRect(c, 5, 5, 150, 90); });
    EXPECT_EQ(image, before);
    // Dragging the tip moves it.
    frame.Modify(10, -5, 8);
    EXPECT_EQ(frame.GetBalloonPt().X, 160);
    EXPECT_EQ(frame.GetBalloonPt().Y, 115);
}

TEST(QvCardMemoDesign, DesignModeShowsTheRawTextAndGivesTheLookBack) {
    TQvCardBox box;
    box.resize(300, 200);
    box.show();
    auto* a = new TQvCardMemo;
    a->SetParent(box.Content());
    a->SetBounds(10, 10, 100, 30);
    a->SetText("$(金額)");
    auto* b = new TQvCardMemo;
    b->SetParent(box.Content());
    b->SetBounds(10, 60, 100, 30);
    ASSERT_TRUE(a->PaintBox && a->PaintBox->isVisible());
    a->BeginDesign();
    EXPECT_TRUE(a->Designing());
    EXPECT_FALSE(a->PaintBox->isVisible());
    EXPECT_TRUE(a->isVisible());
    a->SetShowMode(cmButton);  // refused while designing
    EXPECT_EQ(a->GetShowMode(), cmText);
    a->SetBounds(40, 50, 120, 30);
    a->EndDesign();
    EXPECT_FALSE(a->Designing());
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(a->PaintBox->isVisible());
    EXPECT_EQ(a->PaintBox->geometry(), QRect(40, 50, 120, 30));

    // Restacking: later frames above earlier ones, each frame's companions above it.
    a->AdjustZOrder();
    const QObjectList order = box.Content()->children();
    EXPECT_LT(order.indexOf(a), order.indexOf(a->PaintBox));
    EXPECT_LT(order.indexOf(a->PaintBox), order.indexOf(b));
    EXPECT_LT(order.indexOf(b), order.indexOf(b->PaintBox));
}

// A chart frame shows its chart while designed, paints as the chart in the designer's picture, is stacked
// with the chart above it, and takes the bounds the chart was given in the designer.
TEST(QvCardMemoDesign, AChartFrameIsDesignedAsItsChart) {
    TQvCardBox box;
    box.resize(400, 300);
    box.show();
    auto* frame = new TQvCardMemo;
    frame->SetParent(box.Content());
    frame->SetBounds(10, 10, 160, 120);
    frame->SetShowMode(cmChart);
    ASSERT_NE(frame->Chart, nullptr);
    auto* text = new TQvCardMemo;
    text->SetParent(box.Content());
    text->SetBounds(200, 10, 100, 30);
    text->SetText("文字");

    frame->BeginDesign();
    EXPECT_TRUE(frame->Chart->isVisible());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->PaintBox && frame->PaintBox->isVisible());
    // The designer's picture: the chart's own drawing, not the frame's text box.
    auto picture = [](TQvCardMemo* m, bool chart) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        if (chart) m->Chart->Draw(canvas, TRect{0, 0, 160, 120});
        else m->Draw(canvas, TRect{0, 0, 160, 120});
        return image;
    };
    EXPECT_EQ(picture(frame, false), picture(frame, true));

    frame->AdjustZOrder();
    const QObjectList order = box.Content()->children();
    EXPECT_LT(order.indexOf(frame), order.indexOf(frame->Chart));
    EXPECT_LT(order.indexOf(frame->Chart), order.indexOf(text));

    frame->Chart->SetBounds(30, 40, 200, 150);  // moved and sized in the designer
    frame->EndDesign();
    EXPECT_EQ(frame->geometry(), QRect(30, 40, 200, 150));
    EXPECT_FALSE(frame->isVisible());
}

TEST(QvCardMemoDesign, TheSettingsDialogRaisesTheEditingEventsOnlyWhenTheTextIsHidden) {
    TQvCardBox box;
    box.resize(300, 200);
    box.show();
    auto* frame = new TQvCardMemo;
    frame->SetParent(box.Content());
    frame->SetBounds(10, 10, 100, 30);
    int editing = 0, edited = 0;
    frame->OnEditing = [&](TObject*) { ++editing; };
    frame->OnEdited = [&](TObject*) { ++edited; };
    CloseDialogWith(mrCancel);
    EXPECT_EQ(frame->EditLooks(), mrCancel);
    EXPECT_EQ(editing, 1);
    EXPECT_EQ(edited, 1);

    box.SetEditting(true);
    box.GetDesignBox()->BeginUpdate(frame);  // the raw edit shown for editing in place
    ASSERT_TRUE(frame->isVisible());
    CloseDialogWith(mrOk);
    frame->SetColor(clYellow);
    frame->BaseColor = clAqua;
    EXPECT_EQ(frame->EditLooks(), mrOk);
    EXPECT_EQ(editing, 1);
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(frame->Color(), clAqua);  // the looks before any highlighting come back first
    EXPECT_EQ(frame->BaseColor, clAqua);
    box.SetEditting(false);
}

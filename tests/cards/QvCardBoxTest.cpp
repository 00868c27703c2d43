// TQvCardBox: columns placed by margins and snapped to the grid with their caption, automatic heights,
// unplaced columns put below the card, the wheel moving the caret or scrolling, design mode, clearing, and
// a card with one frame per show mode drawn where the frames stand.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "cards/QvCardBox.h"
#include "vcl/Canvas.h"

namespace {

// Dark pixels inside r of a picture.
int DarkPixels(const QImage& image, const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (qGray(image.pixel(x, y)) < 80) ++n;
    return n;
}

}  // namespace

TEST(QvCardBox, PlacingSnappingAndArranging) {
    TQvCardBox box;
    box.resize(500, 400);
    TQvCardColumn* first = box.Columns.Add();
    first->SetCaption("氏名");
    first->SetPos(13, 16);
    // The value box snaps right to the grid and takes its caption along.
    EXPECT_EQ(first->Memo()->Left() % 8, 0);
    EXPECT_EQ(first->Memo()->Left() - first->Label()->Left(), first->Label()->Width() + first->Gap);
    EXPECT_EQ(first->Left, first->Label()->Left());
    TQvCardColumn* bare = box.Columns.Add();
    bare->DeleteLabel();
    bare->SetPos(16, 40);
    EXPECT_EQ(bare->Memo()->Left(), 16);  // on the grid already: stays
    EXPECT_EQ(bare->Width(), bare->Memo()->Width());
    EXPECT_EQ(bare->Height(), bare->Memo()->Height());

    box.SnapToGrid = false;
    box.DoArrangeItem(nullptr);
    EXPECT_EQ(first->Left, box.LeftMargin);  // the first column at the margins whatever NewLine says
    EXPECT_EQ(first->Top, box.TopMargin);
    EXPECT_EQ(bare->Left, box.LeftMargin);
    EXPECT_GT(bare->Top, first->Top);
    bare->NewLine = false;
    box.DoArrangeItem(bare);
    EXPECT_EQ(bare->Top, first->Top);
    EXPECT_EQ(bare->Left, first->Left + first->Gap + first->Label()->Width() + first->Memo()->Width() + box.HorzGap);

    // An empty value box sized automatically: one line plus half a line.
    first->SetAutoSize(false);
    first->SetAutoSize(true);
    TCanvas canvas;
    canvas.Font().Assign(first->Memo()->Font());
    const int h = canvas.TextHeight("A");
    EXPECT_EQ(first->Memo()->Height(), h + (2 * h) / 4);
    first->SetText("一\r\n二\r\n三");
    EXPECT_EQ(first->Memo()->Height(), 3 * h + (2 * h) / 4);

    // Unplaced columns go below everything on the card.
    TQvCardColumn* late = box.Columns.Add();
    late->Top = -1;
    box.CheckItemPos();
    EXPECT_GE(late->Top, first->Top + first->Memo()->Height());
    box.ResetTabOrder();
}

TEST(QvCardBox, WheelMovesTheCaretThenScrollsAndClearLeavesNothing) {
    TQvCardBox box;
    box.resize(200, 100);
    box.SnapToGrid = false;
    TQvCardColumn* c = box.Columns.Add();
    c->SetPos(10, 10);
    c->Memo()->SetShowMode(static_cast<TCMShowMode>(99));  // the raw edit on screen
    c->SetAutoSize(false);
    c->SetText("一行目\r\n二行目");
    TQvCardColumn* far = box.Columns.Add();
    far->SetPos(10, 600);  // makes the card taller than the box
    box.show();
    QTest::qWait(20);
    c->Memo()->setFocus();
    QTest::qWait(20);
    ASSERT_TRUE(c->Memo()->hasFocus());
    box.Wheel(-120);  // towards the user: the next line
    EXPECT_EQ(c->Memo()->textCursor().blockNumber(), 1);
    box.Wheel(120);
    EXPECT_EQ(c->Memo()->textCursor().blockNumber(), 0);
    box.Wheel(-120);
    box.Wheel(120);
    box.SetVertPosition(100);
    box.Wheel(120);  // caret at the start of the first line: the box scrolls
    EXPECT_EQ(box.VertPosition(), 0);

    box.SetEditting(true);
    EXPECT_TRUE(c->Memo()->ModeFlags & TQvCardMemo::ModeDesigning);
    box.SetEditting(false);
    box.SetEditting(false);  // leaving twice: nothing more
    EXPECT_FALSE(c->Memo()->ModeFlags & TQvCardMemo::ModeDesigning);

    auto* free = new TQvCardMemo;
    free->SetParent(box.Content());
    free->SetShowMode(cmButton);
    box.Clear();
    EXPECT_EQ(box.Columns.Count(), 0);
    int widgets = 0;
    for (QObject* child : box.Content()->children())
        if (qobject_cast<QWidget*>(child)) ++widgets;
    EXPECT_EQ(widgets, 0);
}

TEST(QvCardBox, OneFramePerShowModeDrawsWhereTheFramesStand) {
    TQvCardBox box;
    box.resize(640, 360);
    struct Frame { TCMShowMode mode; const char* text; TRect r; } frames[] = {
        {cmText, "文字列", {10, 10, 150, 50}},
        {cmBarcode, "A12345B", {170, 10, 330, 60}},
        {cmButton, "ボタン", {350, 10, 470, 40}},
        {cmListBox, "一\r\n二\r\n名前", {490, 10, 620, 90}},
        {cmBalloon, "吹き出し", {10, 120, 150, 170}},
        {cmGrid, "名前,金額\r\nA,100", {170, 120, 330, 180}},
        {cmCheckBox, "確認\r\ncb", {350, 120, 470, 150}},
        {cmDropList, "赤\r\n青\r\n色", {490, 120, 620, 145}},
    };
    for (const Frame& f : frames) {
        auto* m = new TQvCardMemo;
        m->SetText(f.text);
        m->SetParent(box.Content());
        m->SetBounds(f.r.Left, f.r.Top, f.r.Width(), f.r.Height());
        m->SetShowMode(f.mode);
    }
    box.show();
    QTest::qWait(50);
    const QImage shot = box.Content()->grab().toImage();
    // Bars of the code, the grid's lines and the balloon's outline are drawn where their frames stand.
    EXPECT_GT(DarkPixels(shot, frames[1].r), 50);
    EXPECT_GT(DarkPixels(shot, frames[5].r), 50);
    EXPECT_GT(DarkPixels(shot, frames[0].r), 5);  // the text
    int companions = 0;
    for (QObject* child : box.Content()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !dynamic_cast<TQvCardMemo*>(child) && w->isVisible()) ++companions;
    }
    EXPECT_GE(companions, 8);
}

// TQvCardBox: columns placed by margins and snapped to the grid with their caption, automatic heights,
// unplaced columns put below the card, the wheel moving the caret or scrolling, design mode, clearing, and
// a card with one frame per show mode drawn where the frames stand.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "cards/QvCardBox.h"
#include "charts/QvChart.h"
#include "vcl/QtText.h"
#include "vcl/controls/Image.h"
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
    QTemporaryDir dir;
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(QColor(0, 160, 0));
    const QString pictureFile = dir.filePath(ToQString(AnsiString("絵.png")));
    ASSERT_TRUE(picture.save(pictureFile));
    TQvCardBox box;
    box.resize(800, 360);
    struct Frame { TCMShowMode mode; AnsiString text; TRect r; } frames[] = {
        {cmText, "文字列", {10, 10, 150, 50}},
        {cmBarcode, "A12345B", {170, 10, 330, 60}},
        {cmButton, "ボタン", {350, 10, 470, 40}},
        {cmListBox, "一\r\n二\r\n名前", {490, 10, 620, 90}},
        {cmBalloon, "吹き出し", {10, 120, 150, 170}},
        {cmGrid, "名前,金額\r\nA,100", {170, 120, 330, 180}},
        {cmCheckBox, "確認\r\ncb", {350, 120, 470, 150}},
        {cmDropList, "赤\r\n青\r\n色", {490, 120, 620, 145}},
        {cmImage, ToAnsi(pictureFile), {640, 10, 780, 110}},
        {cmChart, "", {640, 120, 790, 300}},
        {cmTransparent, "透過", {10, 200, 150, 240}},
    };
    std::vector<TQvCardMemo*> memos;
    for (const Frame& f : frames) {
        auto* m = new TQvCardMemo;
        m->SetText(f.text);
        m->SetParent(box.Content());
        m->SetBounds(f.r.Left, f.r.Top, f.r.Width(), f.r.Height());
        if (f.mode == cmBalloon) {
            m->SetColor(0xC0FFFF);  // pale yellow, outlined
            m->SetBorderStyle(bsSingle);
        }
        m->SetShowMode(f.mode);
        memos.push_back(m);
    }
    TQvChart* chart = memos[9]->GetChart();
    ASSERT_NE(chart, nullptr);
    auto* bars = chart->AddSeries(std::make_unique<TChartSeries>(skBar));
    bars->SeriesColor = 0xFF0000;  // blue
    for (double v : {4.0, 6.0, 5.0}) bars->Add(v, "点");
    chart->CalcAxisRanges();
    box.show();
    QTest::qWait(50);
    ASSERT_NE(memos[8]->Image, nullptr);
    EXPECT_TRUE(memos[8]->Image->isVisible());
    EXPECT_FALSE(memos[8]->Visible()) << "the picture shows, not its file name";
    const QImage shot = box.Content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto count = [&](const TRect& r, QColor c) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (shot.pixelColor(x, y) == c) ++n;
        return n;
    };
    // Bars of the code, the grid's lines, the text, the button's and the list's captions and the
    // balloon's outline are drawn where their frames stand.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 10}) EXPECT_GT(DarkPixels(shot, frames[i].r), i == 0 || i == 10 ? 5 : 10) << i;
    // The button's face differs from the card around it; the picture and the chart's bars show.
    const QColor card = shot.pixelColor(5, 5);
    EXPECT_LT(count(frames[2].r, card), frames[2].r.Width() * frames[2].r.Height() / 2);
    EXPECT_GT(count(frames[8].r, QColor(0, 160, 0)), 60 * 40 / 2);
    EXPECT_GT(count(frames[9].r, QColor(0, 0, 0xFF)), 100);
    // The balloon fills its body, and its pointer reaches out of it.
    const TRect body = frames[4].r;
    const QColor pale(0xFF, 0xFF, 0xC0);
    EXPECT_GT(count(body, pale), body.Width() * body.Height() / 2);
    const TRect around{body.Left - 40, body.Top - 40, body.Right + 40, body.Bottom + 40};
    EXPECT_GT(count(TRect{std::max(0, around.Left), std::max(0, around.Top), around.Right, around.Bottom}, pale), count(body, pale));
    int companions = 0;
    for (QObject* child : box.Content()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !dynamic_cast<TQvCardMemo*>(child) && w->isVisible()) ++companions;
    }
    EXPECT_GE(companions, 11);
}

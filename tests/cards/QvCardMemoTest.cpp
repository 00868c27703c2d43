// TQvCardMemo: companions made once the frame has a parent, drop lists named by their last line, check
// boxes in exclusive groups, pictures scaled down or placed by the alignment, a missing picture showing the
// text, fixed and disabled frames keeping their mode, the character set, the detail grid's focus, and
// figures shown whole or as "#" marks, never cut or broken.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "cards/QvCardMemo.h"
#include "cards/QvStrGridCm.h"
#include "tests/QtTestSupport.h"
#include "vcl/QtText.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/QvCheckBox.h"

namespace {

struct QvCardMemoCard {
    QWidget parent;
    QvCardMemoCard() { parent.resize(400, 300); }
    TQvCardMemo* Frame(TCMShowMode mode, const AnsiString& text) {
        auto* m = new TQvCardMemo;
        m->SetText(text);
        m->SetShowMode(mode);
        m->SetParent(&parent);
        m->SetBounds(10, 10, 120, 60);
        return m;
    }
};

AnsiString Picture(const QTemporaryDir& dir, const char* name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(name);
    image.save(path);
    return ToAnsi(path);
}

}  // namespace

TEST(QvCardMemo, CompanionsComeWithTheParent) {
    TQvCardMemo* m = new TQvCardMemo;
    m->SetText("赤\r\n青\r\n色");
    m->SetShowMode(cmDropList);
    EXPECT_EQ(m->GetShowMode(), cmDropList);
    EXPECT_EQ(m->DropListBox, nullptr);
    QvCardMemoCard card;
    m->SetParent(&card.parent);
    ASSERT_NE(m->DropListBox, nullptr);
    ASSERT_EQ(m->DropListBox->ItemCount(), 2);
    EXPECT_EQ(m->DropListBox->Items(1), AnsiString("青"));
    EXPECT_EQ(m->ControlName, AnsiString("色"));
    EXPECT_EQ(m->DropListBox->ItemIndex(), 0);
    m->SetText("赤");
    EXPECT_EQ(m->DropListBox->ItemCount(), 1);
    EXPECT_EQ(m->ControlName, AnsiString("赤"));
    // Another mode drops the list.
    m->SetShowMode(cmListBox);
    EXPECT_EQ(m->DropListBox, nullptr);
    ASSERT_NE(m->ListBox, nullptr);
    EXPECT_EQ(m->ListBox->Count(), 1);
    EXPECT_FALSE(m->Visible());  // the raw edit stays hidden
}

TEST(QvCardMemo, CheckBoxGroupIsExclusiveWithoutClicks) {
    QvCardMemoCard card;
    card.parent.show();
    TQvCardMemo* frames[3];
    int clicks[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        frames[i] = card.Frame(cmCheckBox, AnsiString("項目") + AnsiString(i) + "\r\ncb" + AnsiString(i) + "\r\n色");
        frames[i]->SetBounds(10, 10 + 40 * i, 120, 30);
        frames[i]->OnClick = [&clicks, i](TObject*) { ++clicks[i]; };
        ASSERT_NE(frames[i]->CheckBox, nullptr);
    }
    EXPECT_EQ(frames[1]->ControlName, AnsiString("cb1"));
    EXPECT_EQ(frames[1]->GroupName, AnsiString("色"));
    frames[0]->SetChecked(true);
    frames[1]->SetChecked(true);
    EXPECT_EQ(clicks[0] + clicks[1], 0);  // set by program: no click
    QTest::mouseClick(frames[2]->CheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, 10));
    EXPECT_TRUE(frames[2]->CheckBox->Checked());
    EXPECT_EQ(frames[2]->ItemState, 1);
    EXPECT_EQ(clicks[2], 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(frames[i]->CheckBox->Checked()) << i;
        EXPECT_EQ(frames[i]->ItemState, 0) << i;
        EXPECT_EQ(clicks[i], 0) << i;
    }
}

TEST(QvCardMemo, PicturesScaledDownOrPlacedAndMissingOnesShowTheText) {
    QTemporaryDir dir;
    const AnsiString big = Picture(dir, "big.png", 480, 120);
    const AnsiString small = Picture(dir, "small.png", 40, 20);
    QvCardMemoCard card;
    TQvCardMemo* m = card.Frame(cmImage, "  " + big + "  \t説明");  // the mode trims and stops at a tab
    ASSERT_NE(m->Image, nullptr);
    EXPECT_FALSE(m->Visible());
    EXPECT_EQ(m->Image->Width(), 120);  // 480 x 120 into 120 x 60: a quarter
    EXPECT_EQ(m->Image->Height(), 30);
    m->SetAlignment(taRightJustify);
    m->SetText(small);  // a text change stops at a line break
    EXPECT_EQ(m->Image->Width(), 40);
    EXPECT_EQ(m->Image->Left(), 10 + 80);
    EXPECT_EQ(m->Image->Top(), 10 + 40);
    m->SetText(AnsiString(" ") + small);  // not trimmed on a text change: no such file
    EXPECT_TRUE(m->Visible());
    EXPECT_FALSE(m->Image->Visible());
    TQvCardMemo* missing = card.Frame(cmImage, "/nonexistent/写真.png");
    EXPECT_TRUE(missing->Visible());
    EXPECT_EQ(missing->GetText(), AnsiString("/nonexistent/写真.png"));
}

TEST(QvCardMemo, FixedAndDisabledFramesKeepTheirMode) {
    QvCardMemoCard card;
    TQvCardMemo* m = card.Frame(cmButton, "押す\r\n二行目");
    m->SetFixedMode(true);
    m->SetShowMode(cmListBox);
    EXPECT_EQ(m->GetShowMode(), cmButton);
    m->SetEnabled(false);
    m->SetFixedMode(false);
    m->SetShowMode(cmText);
    EXPECT_EQ(m->GetShowMode(), cmButton);
    TFont font;
    font.SetCharset(0);
    m->AssignFont(font);
    EXPECT_EQ(m->Font().Charset(), 1);
    EXPECT_EQ(m->GetLabelColor(), m->Font().Color());  // no caption label: the frame's font colour
}

TEST(QvCardMemo, GridFrameShowsTheGridTextAndTheDetailGridIsNeverFocused) {
    QvCardMemoCard card;
    TQvCardMemo* m = card.Frame(cmGrid, "名前,金額\r\nA,100");
    ASSERT_NE(m->GetGrid(), nullptr);
    EXPECT_EQ(m->GetText(), m->GetGrid()->GetText());  // the frame's text becomes the grid's own form
    EXPECT_EQ(m->GetGrid()->ColCount(), 2);
    m->GetGrid()->Show();
    EXPECT_TRUE(m->Focused());
    m->SetText("__DetailGrid__");
    EXPECT_FALSE(m->Focused());
}

TEST(QvCardMemo, BalloonClicksOutsideTheRegionGoToTheCard) {
    QvCardMemoCard card;
    card.parent.setFocusPolicy(Qt::StrongFocus);
    TQvCardMemo* m = card.Frame(cmBalloon, "吹き出し");
    ASSERT_NE(m->QvShape, nullptr);
    EXPECT_EQ(m->GetAlignment(), taCenter);
    card.parent.show();
    QTest::qWait(20);
    m->SetBalloonPt(TPoint{40, 110});
    EXPECT_EQ(m->GetBalloonPt().Y, 110);
    // Beside the pointer, below the body's right end: inside the shape's rectangle, outside the balloon.
    QWidget* shape = m->QvShape;
    QTest::mouseClick(shape, Qt::LeftButton, Qt::NoModifier, QPoint(125 - shape->x(), 90 - shape->y()));
    QTest::qWait(10);
    EXPECT_TRUE(card.parent.hasFocus());
    // On the body: the frame takes the focus with its raw text.
    QTest::mouseClick(shape, Qt::LeftButton, Qt::NoModifier, QPoint(70 - shape->x(), 40 - shape->y()));
    QTest::qWait(10);
    EXPECT_TRUE(m->hasFocus());
    EXPECT_TRUE(m->Visible());
}

TEST(QvCardMemo, AFigureShowsWholeOrAsMarksNeverCutOrBroken) {
    QvCardMemoCard card;
    TQvCardMemo* frame = card.Frame(cmText, "");
    ShowAndWait(&card.parent);
    // The painted frame: the frame gives way to its painted text while it has no focus.
    auto look = [&](const AnsiString& text) {
        frame->SetText(text);
        QApplication::processEvents();
        return Picture(&card.parent).copy(QRect(frame->Left(), frame->Top(), frame->Width(), frame->Height()));
    };
    const struct {
        int width, height;
        bool wrap;
        TAlignment align;
        const char* figure;
    } cases[] = {
        {60, 20, false, taRightJustify, "15.2978465698415"},  // one line, right: would lose its head
        {60, 20, false, taLeftJustify, "-1,234,567.89"},
        {60, 40, true, taRightJustify, "12345.666666667"},  // room for two lines: never broken over them
        {60, 40, true, taCenter, "3888888889"},
    };
    for (const auto& c : cases) {
        frame->SetBounds(10, 10, c.width, c.height);
        frame->WordWrap = c.wrap;
        frame->SetAlignment(c.align);
        const int mark = QFontMetrics(frame->Font().ToQFont()).horizontalAdvance(QLatin1Char('#'));
        const AnsiString marks(std::string(static_cast<size_t>(c.width / mark), '#').c_str());
        EXPECT_EQ(look(c.figure), look(marks)) << c.figure << " shows as marks";
    }
    // A figure that fits shows whole, on one line; a text that is no figure still wraps.
    frame->SetBounds(10, 10, 60, 40);
    frame->WordWrap = true;
    frame->SetAlignment(taLeftJustify);
    const QImage whole = look("1,234");
    EXPECT_GT(CountPixels(whole, QRect(0, 0, 60, 20), IsDark), 0);
    EXPECT_EQ(CountPixels(whole, QRect(0, 20, 60, 20), IsDark), 0);
    EXPECT_GT(CountPixels(look("範囲 1,000 から 250,000 まで"), QRect(0, 20, 60, 20), IsDark), 0);
}

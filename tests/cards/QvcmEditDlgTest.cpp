// The text frame settings dialog: every change shows at once, Cancel puts back place, size, colour, mode
// and caption (the text is never taken), OK takes the text and moves the frame's column, a frame dragged
// nearly off the card snaps back, and a frame without caption or with an unlisted mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "cards/QvCardBox.h"
#include "cards/QvcmEditDlg.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/UpDown.h"

namespace {

class EditDlg : public testing::Test {
protected:
    void SetUp() override {
        box.resize(500, 400);
        column = box.Columns.Add();
        column->SetCaption("金額");
        column->SetText("15750");
        column->SetTextWidth(120);
        column->SetPos(96, 40);
        frame = column->Memo();
        box.show();
    }
    void Close(TQvcmEditDlg& dialog, int result) {
        dialog.SetModalResult(result);
        dialog.Close();
    }

    TQvCardBox box;
    TQvCardColumn* column = nullptr;
    TQvCardMemo* frame = nullptr;
};

}  // namespace

TEST_F(EditDlg, CancelPutsEveryLookBackAndNeverTakesTheText) {
    const QRect bounds = frame->geometry();
    const QRect label = column->Label()->geometry();
    const TColor colour = frame->Color();
    TQvcmEditDlg dialog;
    dialog.SetItem(frame);
    dialog.MoveBy(24, 0);
    dialog.UpDown1->SetPosition(dialog.UpDown1->Position() - 16);  // the vertical arrow down: 16 lower
    dialog.SizeBy(30, 10);
    EXPECT_EQ(frame->Left(), bounds.x() + 24);
    EXPECT_EQ(frame->Top(), bounds.y() + 16);
    EXPECT_EQ(column->Label()->Left(), label.x() + 24);  // the caption goes along
    dialog.ColorMenuClick(0);
    dialog.ApplyColor(clRed);
    EXPECT_EQ(frame->Color(), clRed);
    dialog.ListBox4->SetItemIndex(2);
    dialog.ListBox4Click();
    EXPECT_EQ(frame->GetShowMode(), cmBalloon);
    EXPECT_FALSE(dialog.RadioGroup3->isEnabled());
    dialog.RadioGroup1->SetItemIndex(1);
    dialog.RadioGroup1->Click();
    EXPECT_TRUE(column->Label()->isHidden());
    dialog.Memo1->SetText("別の文字");
    Close(dialog, mrCancel);
    EXPECT_EQ(frame->geometry(), bounds);
    EXPECT_EQ(column->Label()->geometry(), label);
    EXPECT_FALSE(column->Label()->isHidden());
    EXPECT_EQ(frame->Color(), colour);
    EXPECT_EQ(frame->GetShowMode(), cmText);
    EXPECT_EQ(frame->GetText(), AnsiString("15750"));
}

// A mode made current in 表示モード with the arrow keys is chosen as a click chooses it: the frame shows it at
// once and OK keeps it.
TEST_F(EditDlg, AModeChosenWithTheArrowKeysIsTakenByOk) {
    TQvcmEditDlg dialog;
    dialog.SetItem(frame);
    bool driven = false;
    QTimer::singleShot(0, [&] {
        driven = true;
        dialog.ListBox4->setFocus();
        QTest::keyClick(dialog.ListBox4, Qt::Key_Down);
        QTest::keyClick(dialog.ListBox4, Qt::Key_Down);
        EXPECT_EQ(dialog.ListBox4->ItemIndex(), 2);
        EXPECT_EQ(frame->GetShowMode(), cmBalloon);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    ASSERT_TRUE(driven);
    EXPECT_EQ(frame->GetShowMode(), cmBalloon);
}

TEST_F(EditDlg, OkTakesTheTextAndMovesTheColumn) {
    const int left = column->Left, top = column->Top;
    TQvcmEditDlg dialog;
    dialog.SetItem(frame);
    dialog.MoveBy(16, 8);
    dialog.Memo1->SetText("$(金額)");
    Close(dialog, mrOk);
    EXPECT_EQ(frame->GetText(), AnsiString("$(金額)"));
    EXPECT_EQ(column->Left, left + 16);
    EXPECT_EQ(column->Top, top + 8);
}

TEST_F(EditDlg, AFrameNearlyOffTheCardSnapsBackAndTinySizesGrow) {
    TQvcmEditDlg dialog;
    dialog.SetItem(frame);
    dialog.MoveBy(-(frame->Left() + frame->Width() - 3), 0);  // 3 pixels left on the card
    dialog.EndPositionDrag();
    EXPECT_EQ(frame->Left(), 0);
    dialog.MoveBy(-(frame->Width() - 4), -(frame->Top() + frame->Height() - 4));  // 4 pixels: stays
    dialog.EndPositionDrag();
    EXPECT_EQ(frame->Left(), -(frame->Width() - 4));
    EXPECT_EQ(frame->Top() + frame->Height(), 4);
    dialog.SizeBy(-(frame->Width() - 2), -(frame->Height() - 3));
    dialog.EndSizeDrag();
    EXPECT_EQ(frame->Width(), 4);
    EXPECT_EQ(frame->Height(), 4);
    Close(dialog, mrOk);
}

TEST_F(EditDlg, FramesWithoutCaptionOrWithAnUnlistedMode) {
    auto* free = new TQvCardMemo;
    free->SetParent(box.Content());
    free->SetBounds(10, 200, 100, 30);
    free->SetShowMode(cmGrid);
    TQvcmEditDlg dialog;
    dialog.SetItem(free);
    EXPECT_FALSE(dialog.RadioGroup1->isEnabled());
    EXPECT_EQ(dialog.ListBox4->ItemIndex(), 0);
    dialog.ColorMenuClick(2);  // the caption colour of a frame without caption changes nothing visible
    dialog.ApplyColor(clRed);
    EXPECT_EQ(free->Font().Color(), free->BaseFontColor);
    // Without the formula editors installed, their entries are disabled.
    EXPECT_FALSE(dialog.ActFormula->Enabled());
    EXPECT_TRUE(dialog.ActCopy->Enabled());
    Close(dialog, mrCancel);
    EXPECT_EQ(free->GetShowMode(), cmGrid);
}

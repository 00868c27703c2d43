// The summary column dialog driven by keys and clicks: its source column and sort kind boxes take only
// their items whatever is typed, it keeps OK and キャンセル inside at its minimum size, and its colour
// bands show their background and their value's text colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include "CapEditTestData.h"
#include "editors/columns/CapEditRules.h"
#include "editors/columns/SumColDlg.h"
#include "editors/columns/SumColEditFrame.h"
#include "editors/columns/SumColRules.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "tests/Eventually.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"

namespace {

// Prepares the dialog for adding a column to a two-column table: the folder is set first, then a
// null item asks for a new column. The tests then work on real widgets where input or layout
// matters, and call the frame's handlers directly where only the stored result does. What the
// dialog writes goes into a cloned descriptor that the test frees, so the table's own columns stay
// unchanged.
struct SumColDialog : ::testing::Test {
    SumColDialog() {
        table.TableName = "売上";
        table.CapInfoList = MakeDisplayList({"売上.金額", "売上.日付"});
        dialog.SetRuleFolder(&table);
        dialog.SumColFrm->EditMode = false;
        dialog.SetItem(nullptr);
    }
    void Show() {
        ShowAndWait(&dialog);
        Activate();
    }
    // Keyboard focus belongs to the active window, so without this the typed keys could miss the
    // dialog.
    void Activate() {
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
    }
    // Compares whole texts, so a partly typed item or an empty box does not pass unless the list
    // holds just that text.
    static bool IsItem(TComboBox* box) {
        for (int i = 0; i < box->ItemCount(); ++i)
            if (box->Items(i) == box->Text()) return true;
        return false;
    }
    // Declared before the dialog, which is given its address, so that it is destroyed later.
    CRuleFolderTbl table{nullptr};
    TSumColDlg dialog;
};

}  // namespace

TEST_F(SumColDialog, TypedTextsAreNotTakenBySourceColumnOrSortKind) {
    Show();
    TSumColEditFrame* frame = dialog.SumColFrm;
    struct Case {
        TComboBox* box;
        const char* typed;
    } cases[] = {{frame->DbNameCBox, "売上.存在しない"}, {frame->SortKindCombo, "なしabc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::mouseClick(c.box, Qt::LeftButton, Qt::NoModifier, QPoint(10, c.box->height() / 2));
        // The click may drop the list down, and an open popup takes the keyboard. Escape closes it
        // so that the text goes to the box itself.
        if (QApplication::activePopupWidget()) QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        c.box->setFocus();
        TypeText(ToQString(AnsiString(c.typed)));
        EXPECT_NE(c.box->Text(), c.typed);
        // Needed beside the check above: a box left blank would differ from the typed text and
        // still hold no item.
        EXPECT_TRUE(IsItem(c.box)) << c.box->Text().c_str();
    }
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    CCapInfo* cap = CapEditRules::CloneCap(CapEditRules::ListAt(table.CapInfoList.get(), 1));
    dialog.GetItem(cap);
    const AnsiString stored = SumColRules::ReadPanel(*cap).DbName;
    // Typing may move the choice to another item, so either column is right; the made-up 売上.存在しない
    // is not.
    EXPECT_TRUE(stored == "売上.金額" || stored == "売上.日付") << stored.c_str();
    CapEditRules::FreeCap(cap);
}

TEST_F(SumColDialog, AtItsMinimumSizeOKAndCancelAreInside) {
    Show();
    // The minimum comes twice: the last pass shows that the layout shrinks back after having been
    // stretched.
    for (QSize size : {dialog.minimumSize(), QSize(600, 800), dialog.minimumSize()}) {
        SCOPED_TRACE(size.height());
        dialog.resize(size);
        Eventually([&] { return dialog.size() == size; });
        EXPECT_EQ(dialog.size(), size);
        QApplication::processEvents();
        for (TButton* button : {dialog.OKBtn, dialog.CancelBtn}) {
            EXPECT_TRUE(dialog.rect().contains(button->geometry())) << button->Caption().c_str();
            // QRect::bottom() is the last row inside the rectangle: a frame from y 0 with height
            // 100 gives 99, so a button starting at 100 passes.
            EXPECT_LE(dialog.SumColFrm->geometry().bottom(), button->geometry().top());
        }
        // The frame follows the dialog's width less 16 pixels, 584 when the dialog is 600 wide.
        EXPECT_EQ(dialog.SumColFrm->width(), size.width() - 16);
    }
}

TEST_F(SumColDialog, BandsShowTheirBackgroundAndTheirValuesTextColour) {
    TSumColEditFrame* frame = dialog.SumColFrm;
    // The dialog is not shown in this part, so the frame's show handler is called by hand.
    frame->FrameShow();
    frame->AddActExecute();
    frame->StartEdit->SetText("20");
    // Band 0 is the one without a lower limit; the added band is 1.
    frame->SelectBand(1);
    frame->BackColorBox->SetSelected(clYellow);
    frame->FontColorBox->SetSelected(clRed);
    // Setting the boxes from code is followed by one call of this handler, which carries both the
    // background and the text colour to the selected band.
    frame->FontColorBoxChange();
    CCapInfo* cap = CapEditRules::CloneCap(CapEditRules::ListAt(table.CapInfoList.get(), 1));
    frame->GetItem(cap);

    // Loaded again into a new dialog and shown on the bands' page.
    TSumColDlg again;
    again.SetRuleFolder(&table);
    again.SetItem(cap);
    TPageControl* pages = again.SumColFrm->PageControl1;
    // The bands' page is the last one. It is made active before the dialog is shown, so the bands
    // are laid out when their pictures are taken.
    pages->SetActivePage(pages->Pages(pages->PageCount() - 1));
    ShowAndWait(&again);
    ASSERT_EQ(again.SumColFrm->BandCount(), 2);
    const TSumColEditFrame::TBandBox& band = again.SumColFrm->Band(1);
    const QImage panel = Picture(band.Panel);
    EXPECT_EQ(PixelAt(panel, 3, panel.height() - 3), clYellow);
    const QImage value = Picture(band.Edit);
    // Smoothed glyph edges are not pure red, so reddish pixels are counted, and more than a few
    // are asked for.
    EXPECT_GT(CountPixels(value, value.rect(), IsReddish), 5);
    CapEditRules::FreeCap(cap);
}

// At its minimum size the dialog scrolls its page: the formula box of an extended column, below the
// dialog's lower edge at first, comes into sight with the mouse wheel and takes typed text.
TEST_F(SumColDialog, AtItsMinimumSizeThePageScrollsToTheFormula) {
    Show();
    dialog.resize(dialog.minimumSize());
    Eventually([&] { return dialog.size() == dialog.minimumSize(); });
    QApplication::processEvents();
    TSumColEditFrame* frame = dialog.SumColFrm;
    QTabBar* tabs = frame->PageControl1->tabBar();  // 全般, whatever page the last dialog was left on
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    QApplication::processEvents();
    QRadioButton* extension = frame->SumKindRg->Button(2);  // 拡張
    // Clicked near its left end, where the button's mark is; the empty space right of a caption
    // need not react.
    QTest::mouseClick(extension, Qt::LeftButton, Qt::NoModifier, QPoint(6, extension->height() / 2));
    QApplication::processEvents();
    // isVisibleTo ignores scrolling, so this only tells that 拡張 brought up the formula box;
    // inSight judges its position.
    ASSERT_TRUE(frame->FormulaMemo->isVisibleTo(frame));
    // Works out the position anew on each call, as scrolling moves the memo within the frame. Four
    // pixels at each corner may be cut off: a memo ending at y 300 passes once y 296 is inside the
    // frame.
    auto inSight = [&] {
        const QRect memo(frame->FormulaMemo->mapTo(frame, QPoint(0, 0)), frame->FormulaMemo->size());
        return frame->rect().contains(memo.topLeft() + QPoint(4, 4)) &&
               frame->rect().contains(memo.bottomRight() - QPoint(4, 4));
    };
    // If the memo were in sight already, the loop below would not run and the test would show
    // nothing about scrolling.
    ASSERT_FALSE(inSight()) << "the formula lies below the frame at first";
    // The frame's scroll bar, clicked below its handle a page at a time.
    QScrollBar* bar = nullptr;
    // Other vertical bars may lie inside the frame, so only one starting within 30 pixels of its
    // right edge counts: beyond x 370 in a frame 400 wide. The window check leaves out bars of
    // popup lists.
    for (QScrollBar* b : frame->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical && b->isVisible() && b->window() == &dialog &&
            b->mapTo(frame, QPoint(0, 0)).x() > frame->width() - 30)
            bar = b;
    ASSERT_NE(bar, nullptr) << "the frame shows a vertical scroll bar";
    // Stops as soon as the memo is in sight; the limit of 20 clicks ends the test if the page does
    // not move.
    for (int i = 0; i < 20 && !inSight(); ++i) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 20));
        QApplication::processEvents();
    }
    ASSERT_TRUE(inSight());
    // The click gives the memo the keyboard focus that TypeText relies on.
    QTest::mouseClick(frame->FormulaMemo, Qt::LeftButton);
    TypeText("1+2");
    EXPECT_EQ(frame->FormulaMemo->Text(), "1+2");
}

// The detail display settings dialog: check marks from the detail bits or the list visibility, written
// back only on request; looks and place applied at once and all restored by Cancel; the release clamps;
// the colour and font drop-downs show their choice whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include "DetailCaps.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/UpDown.h"
#include "views/DetailCapDlg.h"
#include "views/StringGridEx.h"

namespace {

struct Detail : ::testing::Test {
    CRuleFolderTbl table{nullptr};
    CCapInfoList caps;
    QWidget card;
    TStringGridEx* grid = new TStringGridEx(&card);
    bool headingHidden = false;
    TDetailCapDlg dlg;

    void SetUp() override {
        table.TableName = "売上";
        AddDetailCap(caps, "売上.担当者", true, 0);
        AddDetailCap(caps, "売上.金額", false, 0);
        AddDetailCap(caps, "得意先.地域", true, 0x10);
        AddDetailCap(caps, "売上.数量", false, 0x30);
        card.resize(400, 300);
        grid->SetBounds(20, 30, 200, 120);
        grid->SetRowCount(4);
        grid->SetColCount(3);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) grid->SetCells(c, r, "値");
        ShowAndWait(&card);
        dlg.SetRuleFolder(&table);
        dlg.SetCapInfoList(&caps);
        dlg.SetQvStrGrid(grid, {[this] { return headingHidden; }, [this](bool hide) { headingHidden = hide; }});
    }
};

}  // namespace

TEST_F(Detail, ChecksComeFromTheDetailBitsOrTheListAndOKWritesThemBack) {
    EXPECT_EQ(dlg.CheckListBox1->Items(0), "担当者");
    EXPECT_EQ(dlg.CheckListBox1->Items(2), "得意先.地域");
    const bool expected[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dlg.CheckListBox1->Checked(i), expected[i]) << i;
    for (int i = 0; i < 4; ++i) dlg.CheckListBox1->SetChecked(i, false);
    EXPECT_EQ(DetailCapFlags(caps, 0), 0u);  // nothing written before the caller asks
    dlg.GetCapInfoList(nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DetailCapFlags(caps, i) & 0x30, 0x10u) << i;
    dlg.CheckListBox1->SetChecked(1, true);
    dlg.GetCapInfoList(nullptr);
    EXPECT_EQ(DetailCapFlags(caps, 1) & 0x30, 0x30u);
}

TEST_F(Detail, CancelPutsBackEveryLookAndThePlace) {
    ShowAndWait(&dlg);
    const QImage before = Picture(&card);
    EXPECT_EQ(dlg.Label4->Caption(), "X=20 Y=30 W=200 H=120");

    dlg.ColorBox[0]->SetSelected(clRed);
    dlg.ColorBox1Change(0);
    dlg.ColorBox[1]->SetSelected(clYellow);
    dlg.ColorBox1Change(1);
    dlg.ColorBox[2]->SetSelected(clLime);
    dlg.ColorBox1Change(2);
    EXPECT_EQ(grid->FixedColor(), clRed);
    EXPECT_EQ(grid->Color(), clYellow);
    EXPECT_EQ(grid->StripeColor(), clLime);
    dlg.FontDialog1.Font().SetCharset(0);
    dlg.FontDialog1.Font().SetHeight(-20);
    dlg.FontBox1->SetText("Serif");
    dlg.FontBox1Change();
    EXPECT_EQ(grid->Font().Charset(), 1);  // the ANSI character set becomes the default one
    dlg.CapRowCB->SetChecked(false);
    dlg.CapRowCBClick();
    EXPECT_TRUE(headingHidden);
    dlg.UpDown1->SetPosition(5);  // up moves the table up
    EXPECT_EQ(grid->Top(), 25);
    dlg.UpDown4->SetPosition(-30);
    EXPECT_EQ(grid->Width(), 170);
    EXPECT_EQ(dlg.Label4->Caption(), "X=20 Y=25 W=170 H=120");
    QApplication::processEvents();
    EXPECT_NE(Picture(&card), before);

    dlg.SetModalResult(mrCancel);
    dlg.FormClose();
    QApplication::processEvents();
    EXPECT_FALSE(headingHidden);
    EXPECT_EQ(grid->Left(), 20);
    EXPECT_EQ(grid->Top(), 30);
    EXPECT_EQ(grid->Width(), 200);
    EXPECT_EQ(Picture(&card), before);
}

TEST_F(Detail, ReleasingAHandleBringsALostTableBackAndUpDownsStopAtTheirEnds) {
    grid->SetLeft(-198);  // right edge at 2
    dlg.PosiLabelMouseUp();
    EXPECT_EQ(grid->Left(), 0);
    grid->SetWidth(3);
    grid->SetHeight(2);
    dlg.SizeLabelMouseUp();
    EXPECT_EQ(grid->Width(), 4);
    EXPECT_EQ(grid->Height(), 4);

    ShowAndWait(&dlg);
    dlg.UpDown2->SetPosition(999);
    const int left = grid->Left();
    dlg.UpDown2->SetPosition(1000);  // beyond the range: the position stays, nothing moves
    EXPECT_EQ(grid->Left(), left);
}

// The up-downs beside 位置 and 大きさ are bare arrow pairs: the vertical ones up above down, the horizontal
// ones left beside right, with no number to read or type; each click steps the table by one pixel.
TEST_F(Detail, TheUpDownsAreArrowPairsThatStepTheTableByAPixel) {
    ShowAndWait(&dlg);
    struct Case {
        TUpDown* upDown;
        QPoint first, second;  // the first (upper or left) and the second arrow
        std::function<int()> read;
        int firstStep;  // what the first arrow does to the value read
    };
    auto mid = [](TUpDown* u, bool second, bool across) {
        return across ? QPoint(second ? u->width() * 3 / 4 : u->width() / 4, u->height() / 2)
                      : QPoint(u->width() / 2, second ? u->height() * 3 / 4 : u->height() / 4);
    };
    const std::vector<Case> cases = {
        {dlg.UpDown1, mid(dlg.UpDown1, false, false), mid(dlg.UpDown1, true, false), [&] { return grid->Top(); }, -1},
        {dlg.UpDown2, mid(dlg.UpDown2, false, true), mid(dlg.UpDown2, true, true), [&] { return grid->Left(); }, -1},
        {dlg.UpDown3, mid(dlg.UpDown3, false, false), mid(dlg.UpDown3, true, false), [&] { return grid->Height(); }, -1},
        {dlg.UpDown4, mid(dlg.UpDown4, false, true), mid(dlg.UpDown4, true, true), [&] { return grid->Width(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upDown == dlg.UpDown1 ? "UpDown1" : c.upDown == dlg.UpDown2 ? "UpDown2" : c.upDown == dlg.UpDown3 ? "UpDown3" : "UpDown4");
        EXPECT_TRUE(c.upDown->ArrowsOnly());
        const int before = c.read();
        // No number to type into.
        c.upDown->setFocus();
        QTest::keyClicks(c.upDown, "7");
        EXPECT_EQ(c.read(), before);
        QTest::mouseClick(c.upDown, Qt::LeftButton, Qt::NoModifier, c.first);
        EXPECT_EQ(c.read(), before + c.firstStep);
        QTest::mouseClick(c.upDown, Qt::LeftButton, Qt::NoModifier, c.second);
        QTest::mouseClick(c.upDown, Qt::LeftButton, Qt::NoModifier, c.second);
        EXPECT_EQ(c.read(), before - c.firstStep);
    }
    // The keys of the horizontal ones are the left and right arrows.
    dlg.UpDown4->setFocus();
    const int width = grid->Width();
    QTest::keyClick(dlg.UpDown4, Qt::Key_Right);
    EXPECT_EQ(grid->Width(), width + 1);
    QTest::keyClick(dlg.UpDown4, Qt::Key_Left);
    EXPECT_EQ(grid->Width(), width);
}

// A click on a colour panel opens the colour dialog on the table's colour of that panel; the colour
// accepted there paints the panel and the table, and its colour box selects it.
TEST_F(Detail, AClickOnAColourPanelChoosesTheColourThroughTheColourDialog) {
    ShowAndWait(&dlg);
    QColor offered;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            offered = d->currentColor();
            d->setCurrentColor(QColor(0, 128, 255));
            d->accept();
        }
    });
    const TColor before = grid->StripeColor();
    TPanel* panel = dlg.ColorPanel[2];
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(panel->width() / 2, panel->height() / 2));
    QApplication::processEvents();
    const TColor rgb = ColorToRGB(before);
    EXPECT_EQ(offered, QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
    const TColor chosen = TColor(0xFF8000);  // blue 255, green 128, red 0
    EXPECT_EQ(grid->StripeColor(), chosen);
    EXPECT_EQ(dlg.ColorBox[2]->Selected(), chosen);
}

TEST(DetailCapDlg, WithoutATableHandlersDoNothingAndTheReadOutIsEmpty) {
    TDetailCapDlg dlg;
    ShowAndWait(&dlg);
    EXPECT_TRUE(dlg.Label4->Caption().IsEmpty());
    dlg.ColorBox[0]->SetSelected(clRed);
    dlg.ColorBox1Change(0);
    dlg.FontBox1Change();
    dlg.CapRowCBClick();
    dlg.UpDown1->SetPosition(3);
    dlg.PosiLabelMouseUp();
    dlg.SizeLabelMouseUp();
    dlg.SetModalResult(mrCancel);
    dlg.FormClose();
    EXPECT_TRUE(dlg.Label4->Caption().IsEmpty());
}

TEST_F(Detail, TheReadOutEndsAtItsRightEdgeAndTheHandlesShowTheMoveCursor) {
    ShowAndWait(&dlg);
    for (TLabel* handle : {dlg.PosiLabel, dlg.SizeLabel}) EXPECT_EQ(handle->cursor().shape(), Qt::SizeAllCursor);
    // The read-out's text is drawn against the right edge of its place, short or long.
    const QRect place = dlg.Label4->geometry();
    for (int width : {200, 1234}) {
        grid->SetWidth(width);
        dlg.ShowPosSiz();
        QApplication::processEvents();
        const QImage shot = Picture(&dlg);
        const QRgb ground = shot.pixel(place.left() + 1, place.bottom());
        int right = -1, left = -1;
        for (int x = place.left(); x < std::min(shot.width(), place.left() + 400); ++x)
            for (int y = place.top(); y <= place.bottom(); ++y)
                if (shot.pixel(x, y) != ground) {
                    if (left < 0) left = x;
                    right = x;
                }
        ASSERT_GE(right, 0) << width;
        EXPECT_GE(right, place.right() - 6) << width;
        EXPECT_GT(left, place.left() + 20) << width;
        EXPECT_LE(right, place.right()) << width;
    }
}

TEST_F(Detail, TheColourBoxesShowEveryColourNameWhole) {
    ShowAndWait(&dlg);
    for (TColorBox* box : dlg.ColorBox) {
        // The box's text field holds the longest name beside its swatch.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        int widest = 0;
        QString longest;
        for (int i = 0; i < box->count(); ++i) {
            const int w = box->fontMetrics().horizontalAdvance(box->itemText(i));
            if (w > widest) widest = w, longest = box->itemText(i);
        }
        EXPECT_GE(field.width(), widest + box->iconSize().width() + 4) << longest.toStdString();
        // Dropped down, the list is as wide as its longest line.
        box->showPopup();
        QApplication::processEvents();
        EXPECT_GE(box->view()->width(), box->view()->sizeHintForColumn(0)) << longest.toStdString();
        box->hidePopup();
        EXPECT_LE(box->geometry().right(), dlg.width());
    }
    EXPECT_EQ(dlg.FontBox1->width(), dlg.ColorBox[0]->width());
    // The font box and the buttons move with the boxes and stay inside the dialog.
    EXPECT_LE(dlg.FontBox1->geometry().right(), dlg.width() - 1);
    EXPECT_LE(dlg.CancelBtn->geometry().right(), dlg.width() - 1);
    EXPECT_LT(dlg.OKBtn->geometry().right(), dlg.CancelBtn->geometry().left());
}

TEST_F(Detail, TheColourAndFontDropDownsShowTheirChoiceWhole) {
    // The colours a card's table has by default: the button face, the window, and a colour of its own.
    grid->SetFixedColor(clBtnFace);
    grid->SetColor(clWindow);
    grid->SetStripeColor(TColor(0xFFEBEB));
    dlg.SetQvStrGrid(grid, {[this] { return headingHidden; }, [this](bool hide) { headingHidden = hide; }});
    ShowAndWait(&dlg);
    for (QComboBox* box : std::vector<QComboBox*>{dlg.ColorBox[0], dlg.ColorBox[1], dlg.ColorBox[2], dlg.FontBox1}) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.currentText = box->currentText();
        option.currentIcon = box->itemIcon(box->currentIndex());
        option.iconSize = box->iconSize();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        int needed = box->fontMetrics().horizontalAdvance(box->currentText());
        if (!option.currentIcon.isNull()) needed += box->iconSize().width() + 4;
        EXPECT_FALSE(box->currentText().isEmpty());
        EXPECT_LE(needed, field.width()) << box->currentText().toStdString();
    }
}

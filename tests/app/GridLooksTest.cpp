// The result grid's looks on the bundled sample, read from its pixels: row numbers of two and more digits
// shown whole after 行番号表示 is chosen in the grid's pop-up, and the two data colours of 外見の設定 painted
// on the cells (the first on odd rows, the second on even ones), in the main window.
// (行番号表示 is in the pop-up's 表示 sub-menu.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "MenuSteps.h"
#include "SampleWindowFixture.h"
#include "app/looks/SetLooksDlg.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/PageControl.h"
#include "folders/columns/CapInfo.h"
#include "views/CapInfoAccess.h"

namespace {
struct GridLooks : SampleWindow {
    QRect Area(int c, int r) {
        const TRect rc = Grid()->CellRect(c, r);
        return QRect(rc.Left, rc.Top, rc.Width(), rc.Height());
    }
    QImage Shot() {
        Grid()->Invalidate();
        QApplication::processEvents();
        return Picture(Grid()->viewport());
    }
};
}  // namespace

// Rows 10 and up: each row number is drawn in its own digits (two rows' numbers never show alike, as "#"
// marks would), and the column holds the widest number whole.
TEST_F(GridLooks, RowNumbersOfSeveralDigitsShowWhole) {
    List("売上");
    Activate(w.get());
    ASSERT_TRUE(ChoosePopupPath(Grid()->viewport(), Centre(Column("金額"), 3), {"表示", "行番号表示"}));
    QApplication::processEvents();
    ASSERT_TRUE(w->ShowGridNum);
    ASSERT_GT(Grid()->RowCount(), 20);
    Grid()->SetTopRow(10);
    QApplication::processEvents();
    const QImage img = Shot();
    const int first = Grid()->TopRow();
    for (int r = first; r < first + 3; ++r) {
        const QImage a = img.copy(Area(0, r)), b = img.copy(Area(0, r + 1));
        EXPECT_NE(a, b) << "rows " << r << " and " << r + 1 << " show alike";
    }
    // The text of the last row's number fits its column with the cell's margins.
    const AnsiString widest = IntToStr(Grid()->RowCount() - 1);
    EXPECT_GE(Grid()->ColWidths(0), Grid()->Canvas().TextWidth(widest) + 10);
}

// 外見の設定 → 結果表示: データの色１ paints the odd data rows, データの色２ the even ones, on the cells.
TEST_F(GridLooks, TheTwoDataColoursPaintTheCells) {
    List("売上");
    Activate(w.get());
    ChooseMenu(w->MainMenu2, "ファイル", "外見の設定", [] {
        auto* dlg = WaitForModal<TSetLooksDlg>();
        ASSERT_NE(dlg, nullptr);
        dlg->PageControl1->setCurrentWidget(dlg->TabSheet2);
        QApplication::processEvents();
        for (auto [k, colour] : {std::pair{5, clYellow}, std::pair{6, clAqua}}) {
            TColorBox* box = dlg->ColorBox[k];
            const int index = box->findData(QVariant(static_cast<qlonglong>(colour)));
            ASSERT_GE(index, 0);
            // Chosen with the arrow keys from the colour shown, as a user picks it (the way there never
            // passes the first entry, which opens the colour chooser).
            box->setFocus();
            for (int i = box->currentIndex(); i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
            for (int i = box->currentIndex(); i > index; --i) QTest::keyClick(box, Qt::Key_Up);
            ASSERT_EQ(box->Selected(), colour);
        }
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    const QImage img = Shot();
    // Two rows in view away from the current row, which shows the selection's colours.
    int odd = Grid()->TopRow() + 2;
    if (odd % 2 == 0) ++odd;
    if (odd == Grid()->Row() || odd + 1 == Grid()->Row()) odd += 2;
    const int even = odd + 1;
    // The first data column's cells away from their text: the left margin.
    for (auto [row, colour] : {std::pair{odd, clYellow}, std::pair{even, clAqua}}) {
        const QRect cell = Area(Column("金額"), row);
        EXPECT_EQ(PixelAt(img, cell.left() + 1, cell.center().y()), ColorToRGB(colour)) << "row " << row;
    }
}

// A column's own colours (background and font of the display format) paint its cells in the list.
TEST_F(GridLooks, AColumnsOwnColoursPaintItsCells) {
    List("売上");
    Activate(w.get());
    CRuleFolder* def = NodeRuleFolder(w->ListedTreeNode);
    ASSERT_NE(def, nullptr);
    // The folder's columns and the listed result's columns alike, as the display-format editor leaves them.
    for (CCapInfoList* caps : {def->SearchCapInfoList(), w->ResultCaps}) {
        ASSERT_NE(caps, nullptr);
        const int i = caps->GetByDbName("売上.金額");
        ASSERT_GE(i, 0);
        caps->Get(i)->BgColor = clYellow;
        caps->Get(i)->FontColor = clRed;
    }
    // Shown again: the summary tab and back to the list.
    Tab(1);
    Tab(0);
    const int c = Column("金額");
    ASSERT_GE(c, 0);
    Grid()->SetLeftCol(std::max(Grid()->FixedCols(), c - 1));
    Grid()->SetRow(Grid()->RowCount() - 1);
    Grid()->SetTopRow(Grid()->FixedRows());
    const QImage img = Shot();
    for (int r = Grid()->TopRow() + 1; r < Grid()->TopRow() + 4; ++r) {
        const QRect cell = Area(c, r);
        EXPECT_EQ(PixelAt(img, cell.left() + 2, cell.bottom() - 2), ColorToRGB(clYellow)) << "row " << r;
        EXPECT_GT(CountPixels(img, cell, [](const QColor& p) { return p.red() > 180 && p.green() < 90 && p.blue() < 90; }), 5)
            << "row " << r;
    }
    // A column without colours paints as before.
    const int other = Column("数量");
    if (other >= 0 && other >= Grid()->LeftCol()) {
        const QRect cell = Area(other, Grid()->TopRow() + 1);
        EXPECT_NE(PixelAt(img, cell.left() + 2, cell.bottom() - 2), ColorToRGB(clYellow));
    }
}

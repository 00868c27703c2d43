// The shared grid helpers: one font for the whole grid, and cell texts that make their spanned rows and
// columns grow.
#include <gtest/gtest.h>

#include <memory>

#include "tests/QtTestSupport.h"
#include "vcl/Font.h"
#include "views/GridColumns.h"
#include "views/QvuGrid.h"
#include "views/StringGridEx.h"

namespace {

struct QvuGrid : testing::Test {
    void SetUp() override {
        grid = std::make_unique<TStringGridEx>();
        grid->SetColCount(4);
        grid->SetRowCount(4);
        for (int i = 0; i < 4; ++i) {
            grid->SetColWidths(i, 30);
            grid->SetRowHeights(i, 18);
        }
    }
    int LineHeight() { return grid->Canvas().TextHeight("A"); }
    std::unique_ptr<TStringGridEx> grid;
};

}  // namespace

TEST_F(QvuGrid, FontReachesColumnsCanvasAndRowHeight) {
    TFont font;
    font.SetSize(20);
    QvuSetGridFont(grid.get(), font);
    EXPECT_EQ(grid->Font(), font);
    for (int i = 0; i < grid->ColCount(); ++i) {
        EXPECT_EQ(grid->GridColumns()->Items(i)->Font(), font);
        EXPECT_EQ(grid->GridColumns()->Items(i)->FixCellFont(), font);
    }
    const int h = LineHeight();
    EXPECT_EQ(grid->DefaultRowHeight(), h < 14 ? h + 4 : h + 6);
}

TEST_F(QvuGrid, CellTextGrowsItsRowsAndColumns) {
    QvuSetCellText(grid.get(), 1, 1, "short");
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("short"));
    EXPECT_GT(grid->ColWidths(1), 30);
    EXPECT_EQ(grid->ColWidths(2), 30);
    // Three lines in a cell one row high: the breaks become blanks and the row keeps one line.
    QvuSetCellText(grid.get(), 1, 2, "a\nb\nc");
    EXPECT_EQ(grid->Cells(1, 2), AnsiString("a b c"));
    // Spanning two rows, one line-break character stays: the last one (of a CR LF pair, the LF).
    grid->SetRowSpan(2, 1, 2);
    QvuSetCellText(grid.get(), 2, 1, "x\r\ny\r\nz");
    EXPECT_EQ(grid->Cells(2, 1), AnsiString("x  y \nz"));
    EXPECT_GE(grid->RowHeights(1) + grid->RowHeights(2), 2 * LineHeight());
    // A text that fits changes no size.
    const int width = grid->ColWidths(3), height = grid->RowHeights(3);
    QvuSetCellText(grid.get(), 3, 3, "");
    EXPECT_EQ(grid->ColWidths(3), width);
    EXPECT_EQ(grid->RowHeights(3), height);
}

TEST_F(QvuGrid, CoveredCellIsLeftAlone) {
    grid->SetColSpan(1, 1, 2);
    QvuSetCellText(grid.get(), 2, 1, "hidden");
    EXPECT_EQ(grid->Cells(2, 1), AnsiString());
    EXPECT_EQ(grid->ColWidths(2), 30);
}

// The grid filler: rows written when they come into view, repeated group values blanked (a mark in the
// list, nothing in the summary), the lines' break columns, the top row shown whole, the row-number column,
// an empty result, the row limit and the exchanged fill.
#include <gtest/gtest.h>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/ErrorReport.h"
#include "tests/QtTestSupport.h"
#include "tests/views/GridUtilCaps.h"
#include "views/CapInfoAccess.h"
#include "views/GridUtil.h"
#include "views/StringGridEx.h"

namespace {
std::vector<AnsiString> messages;
int Capture(const AnsiString& text, const AnsiString&, int) {
    messages.push_back(text);
    return 1;
}

// A result of rows over captions "区分" (ditto, mark "〃") and "金額" (no ditto).
struct Fill : ::testing::Test {
    CCapInfoList caps;
    CStringsList rows;
    TStringGridEx grid;
    CGridUtil util;

    void SetUp() override {
        AddShownCap(caps, "区分", true, "〃");
        AddShownCap(caps, "金額", false, "〃");
        util.Grid = &grid;
        grid.resize(300, 120);
        messages.clear();
        SetMessageBoxHook(Capture);
    }
    void TearDown() override { SetMessageBoxHook(nullptr); }
    void AddRows(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (auto& [a, b] : values) {
            auto* row = new TStringList;
            row->Add(a);
            row->Add(b);
            rows.Add(row);
        }
    }
    // Writes every row as drawing would, top to bottom.
    void LoadAll() {
        for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
            util.DrawCell(util.ViewType, grid.FixedCols(), r, grid.CellRect(grid.FixedCols(), r), {}, &caps, &rows);
    }
    std::vector<AnsiString> Column(int c) {
        std::vector<AnsiString> out;
        for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) out.push_back(grid.Cells(c, r));
        return out;
    }
};
}  // namespace

TEST_F(Fill, RowsWaitUntilDrawnAndRepeatsAreMarked) {
    AddRows({{"東", "1"}, {"東", "2"}, {"東", "3"}, {"西", "4"}});
    util.SetListViewData(gcfSearch, &caps, &rows);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.Tag, reinterpret_cast<intptr_t>(&caps));
    EXPECT_EQ(grid.Cells(0, 0), "区分");
    EXPECT_EQ(grid.Objects(1, 0), caps.Get(1));
    for (int r = 1; r < 5; ++r) EXPECT_TRUE(util.IsUnloaded(r));
    EXPECT_EQ(grid.StoredRowCount(), 1);  // unwritten rows hold no storage: only the heading row
    EXPECT_EQ(grid.Cells(0, 2), "");

    LoadAll();
    EXPECT_EQ(Column(0), (std::vector<AnsiString>{"東", "〃", "〃", "西"}));
    EXPECT_EQ(Column(1), (std::vector<AnsiString>{"1", "2", "3", "4"}));
    EXPECT_FALSE(util.IsUnloaded(3));
    EXPECT_EQ(util.DataIndexOf(3), 2);
    // Break columns: rows 2 and 3 repeat, row 4 breaks at the first column (a line under row 3).
    EXPECT_EQ(rows.Get(1)->Tag(0), 32000);
    EXPECT_EQ(rows.Get(2)->Tag(0), 32000);
    EXPECT_EQ(rows.Get(3)->Tag(0), 0);

    // The summary view leaves repeats empty; a full build shows every value.
    util.SetListViewData(gcfSummary, &caps, &rows);
    LoadAll();
    EXPECT_EQ(Column(0), (std::vector<AnsiString>{"東", "", "", "西"}));
    TStringList out;
    int index = -1;
    EXPECT_EQ(util.MakeGridData(gcfSummary, &out, &caps, &rows, 3, index, true), 2);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(out[0], "東");
    EXPECT_EQ(util.MakeGridData(gcfSummary, &out, &caps, &rows, 9, index, false), -1);
}

TEST_F(Fill, TheTopRowShowsAllItsValuesAndBlanksAgainBelowIt) {
    for (int i = 0; i < 40; ++i) AddRows({{"東", "x"}});
    ShowAndWait(&grid);
    util.SetListViewData(gcfSearch, &caps, &rows);
    int top = 0, fixed = 0;
    util.PageVisible(&caps, &rows, top, fixed);
    EXPECT_EQ(grid.Cells(0, 1), "東");
    EXPECT_EQ(grid.Cells(0, 2), "〃");
    grid.SetTopRow(10);
    util.PageVisible(&caps, &rows, top, fixed);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(grid.Cells(0, 10), "東");
    EXPECT_EQ(grid.Cells(0, 11), "〃");
    grid.SetTopRow(9);
    util.PageVisible(&caps, &rows, top, fixed);
    EXPECT_EQ(grid.Cells(0, 9), "東");
    EXPECT_EQ(grid.Cells(0, 10), "〃");
}

TEST_F(Fill, RowNumbersEmptyResultsAndTheRowLimit) {
    AddRows({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    ShowAndWait(&grid);
    util.ShowNumber = true;
    util.MaxRows = 3;
    util.SetListViewData(gcfSearch, &caps, &rows);
    EXPECT_EQ(grid.FixedCols(), 1);
    // The row-number column holds its largest number with the margins a fixed cell's text gets on either side
    // (and room for more digits), so that no number is cut.
    EXPECT_GE(grid.ColWidths(0), grid.Canvas().TextWidth("400") + 2 * 5);
    LoadAll();
    EXPECT_EQ(Column(0), (std::vector<AnsiString>{"1", "2", "3"}));
    EXPECT_EQ(Column(1), (std::vector<AnsiString>{"a", "b", "c"}));
    // The last row the limit allows brings the notice, once per writing and never in command mode.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "表示件数の最大は0万です。");
    AddRows({{"d", "4"}});
    CommandMode = true;
    util.SetListViewData(gcfSearch, &caps, &rows);
    LoadAll();
    CommandMode = false;
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(messages.size(), 1u);

    rows.ClearItems();
    util.SetListViewData(gcfSearch, &caps, &rows);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_LT(grid.RowHeights(1), 0);
    EXPECT_EQ(grid.Cells(1, 1), "");

    CGridUtil::ClearGrid(&grid);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Tag, 0);
}

TEST_F(Fill, ExchangedRowsBecomeColumns) {
    AddRows({{"東", "1"}, {"西", "2"}});
    util.Exchanged = true;
    util.SetListViewData(gcfSearch, &caps, &rows);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.Objects(0, 1), caps.Get(0));
    EXPECT_EQ(grid.Cells(0, 2), "金額");
    int top = 0, fixed = 0;
    ShowAndWait(&grid);
    util.PageVisible(&caps, &rows, top, fixed);
    EXPECT_EQ(grid.Cells(1, 1), "東");
    EXPECT_EQ(grid.Cells(2, 2), "2");
    EXPECT_EQ(grid.Cells(2, 0), "2");
}

// A column narrower than its heading grows to it; a column of width 0 is hidden and stays so.
TEST_F(Fill, AColumnOfWidthZeroStaysHiddenWhileNarrowHeadingsWiden) {
    AddRows({{"東", "1"}, {"西", "2"}});
    CapAccess::SetWidth(caps.Get(0), 0);
    CapAccess::SetWidth(caps.Get(1), 4);
    util.SetListViewData(gcfSearch, &caps, &rows);
    EXPECT_EQ(grid.ColWidths(0), 0);
    EXPECT_GT(grid.ColWidths(1), 4);
}

// A selected cell whose value carries style escapes (a computed column's colours) shows its text alone, drawn
// exactly as the same text without escapes.
TEST_F(Fill, ASelectedCellShowsNoStyleEscapes) {
    const AnsiString red = AnsiString("\x1b!C10000FF!") + "12";
    AddRows({{"東", red.c_str()}, {"西", "12"}});
    grid.SetOptions(grid.Options() - TGridOptions{goRowSelect});
    util.SetGridEvent();
    ShowAndWait(&grid);
    util.SetListViewData(gcfSearch, &caps, &rows);
    LoadAll();
    auto cellPicture = [&](int r) {
        grid.SetSelection(TGridRect{1, r, 1, r});
        QApplication::processEvents();
        const TRect rc = grid.CellRect(1, r);
        return Picture(grid.viewport()).copy(rc.Left + 1, rc.Top + 1, rc.Right - rc.Left - 2, rc.Bottom - rc.Top - 2);
    };
    ASSERT_NE(grid.Cells(1, 1), grid.Cells(1, 2)) << "the first row's cell carries the escape";
    EXPECT_EQ(cellPicture(1), cellPicture(2));
}

TEST(GridRows, ViewRowsCountFromTheFirstRowBelowEveryHeadingRow) {
    // Two heading rows: grid row 2 is the first view row (not row - 1), unless the filler stored another.
    TStringGridEx grid;
    grid.SetColCount(3);
    grid.SetRowCount(7);
    grid.SetFixedCols(1);
    grid.SetFixedRows(2);
    CGridUtil util;
    util.Grid = &grid;
    EXPECT_EQ(util.DataIndexOf(0), -1);
    EXPECT_EQ(util.DataIndexOf(1), -1);
    EXPECT_EQ(util.DataIndexOf(2), 0);
    EXPECT_EQ(util.DataIndexOf(6), 4);
    EXPECT_TRUE(util.IsUnloaded(4));
    grid.SetObjects(1, 4, reinterpret_cast<void*>(LoadedTag(9)));
    EXPECT_EQ(util.DataIndexOf(4), 9);
    EXPECT_FALSE(util.IsUnloaded(4));
}

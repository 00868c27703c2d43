// The summary of the bundled sample's 担当者別 with 金額/合計 and a 担当者 viewpoint added in 集計書式編集,
// then shown with its aggregate columns as rows (集計カラムの列表示), both chosen from the menu bar: every
// value of the grid fits its column in the font the grid draws it with, and the grand total the grid shows
// is the one the sales table sums to.
#include <QFontMetrics>

#include <cstdlib>
#include <string>

#include "SampleWindowFixture.h"
#include "RecordFixture.h"
#include "SumEditorSteps.h"
#include "editors/columns/FormSumCapEdit.h"
#include "summary/SumStyle.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/MainMenu.h"
#include "views/CapInfoAccess.h"
#include "views/GridColumns.h"

namespace {

// A whole number with thousands separators.
std::string Commas(long long v) {
    const std::string digits = std::to_string(v);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The cells of the grid's data rows whose text needs more room than the grid gives its column, in the
// column's font (bold where the cell asks for it) and within the margins the grid draws a cell with.
std::vector<std::string> CutCells(TStringGridEx* g) {
    std::vector<std::string> cut;
    const int margin = 2 * (2 + (g->DefaultRowHeight() >= 18 ? 2 : 1));
    const std::string bold = SumBoldPrefix().str();
    for (int c = g->FixedCols(); c < g->ColCount(); ++c) {
        TGridColumn* column = g->GridColumns()->Items(c);
        for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
            const std::string cell = g->Cells(c, r).str();
            TFont font;
            font.Assign(column->Font());
            if (cell.find(bold) != std::string::npos) font.SetStyle(TFontStyles{fsBold});
            const AnsiString shown = CapAccess::StripES(AnsiString(cell.c_str()));
            const int need = QFontMetrics(font.ToQFont()).horizontalAdvance(ToQString(shown)) + margin;
            if (g->ColWidths(c) < need)
                cut.push_back(CapAccess::StripES(g->Cells(c, 0)).str() + "/" + shown.str() + ": " +
                              std::to_string(g->ColWidths(c)) + " < " + std::to_string(need));
        }
    }
    return cut;
}

}  // namespace

TEST_F(SampleWindow, EveryValueOfTheSummaryWithItsAggregatesAsRowsFitsItsColumn) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("担当者別");
    Tab(1);

    ChooseMenu(w->MainMenu2, "集計", "集計書式編集", [&] {
        auto* editor = WaitForModal<TFormSumCapEdit>();
        ASSERT_NE(editor, nullptr);
        sumedit::AddTotalThenClerkViewpoint(editor);
    });
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(CutCells(Grid()), std::vector<std::string>{});

    ChooseMenu(w->MainMenu2, "集計", "集計カラムの列表示");
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(w->OpeArrangeSumWay->Checked());

    // The sales table's grand total, read afresh, shows whole in some cell of the grid.
    long long total = 0;
    for (const std::string& amount : recordtest::Rows(dir.path().toStdString().c_str(), "売上", "売上.金額", ""))
        total += std::atoll(amount.c_str());
    ASSERT_GT(total, 0);
    bool shown = false;
    for (int c = Grid()->FixedCols(); c < Grid()->ColCount(); ++c)
        for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r)
            shown = shown || CapAccess::StripES(Grid()->Cells(c, r)).str() == Commas(total);
    EXPECT_TRUE(shown) << Commas(total);
    EXPECT_EQ(CutCells(Grid()), std::vector<std::string>{});
}

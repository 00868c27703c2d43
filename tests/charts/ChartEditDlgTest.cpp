// The chart settings window over a real summary: binding, the column boxes, styles given by hosts and
// folders, the style text, the scatter kinds' flags and the chart parts under the mouse.
#include <gtest/gtest.h>

#include <QApplication>

#include "ChartBoxHook.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "rtl/CodePage.h"
#include "tests/QtTestSupport.h"
#include "SalesSummary.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/RadioGroup.h"

#include <QScrollBar>

namespace {

// Runs the event loop at least 3 times and at most 20, going on past the third only while
// IsThRunning holds. It returns after 20 rounds even if the work still runs, so the checks that
// follow are what notice an unfinished chart.
void Settle(TChartEditDlg& dlg) {
    for (int i = 0; i < 20 && (dlg.IsThRunning() || i < 3); ++i) QApplication::processEvents();
}

// Gives the first point with the label, or -1 if there is none. Tests look points up this way so
// that they don't depend on the order of the rows.
int LabelIndex(const TChartSeries& s, const char* label) {
    for (int i = 0; i < s.Count(); ++i)
        if (s.Label(i) == label) return i;
    return -1;
}

// Counts the separators, not the pieces between them: "a|b|" gives 2 and a text without a bar
// gives 0. AnsiString is indexed from 1, hence the loop's bounds.
int Fields(const AnsiString& style) {
    int n = 0;
    for (int i = 1; i <= style.Length(); ++i) n += style[i] == '|';
    return n;
}

}  // namespace

// One binding has to lead to exactly one change notice, however many boxes and titles it fills on
// the way. The results are read only after Settle, because the chart is built while events are
// processed.
TEST(ChartEditDlg, BindingASummaryDrawsItsChartAndFillsTheBoxesAndTitles) {
    SalesSummary s;
    TQvChart chart;
    TChartEditDlg dlg;
    int changed = 0;
    dlg.SetOnChanged([&](TObject*) { ++changed; });
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    Settle(dlg);
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0)->Count(), 3);
    EXPECT_EQ(LabelIndex(*chart.Series(0), "田中") >= 0, true);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(dlg.ViewBox->Text(), "担当者");
    // Two value columns: the second box starts on the other one.
    EXPECT_EQ(dlg.SumBox->ItemIndex(), 0);
    EXPECT_EQ(dlg.Sum2Box->ItemIndex(), 1);
    EXPECT_FALSE(dlg.LeftTitleEdit->Text().IsEmpty());
    EXPECT_EQ(chart.LeftAxis.Title, dlg.LeftTitleEdit->Text());
    // A result view's chart control carries what redrawing needs.
    EXPECT_EQ(chart.SummaryMod, s.sum);
    EXPECT_EQ(chart.SumStrings.size(), 1u);
    // Unbinding clears the charts.
    dlg.SetSummaryMod(nullptr, "");
    // There is no Settle before this check: unbinding has to empty the charts within the call
    // itself.
    EXPECT_EQ(chart.SeriesCount(), 0);
}

// With two value columns, a second box that repeats column 1 can only move to column 0. The first
// box wins and keeps its choice. The boxes are read straight after the call, so they must be
// settled before it returns.
TEST(ChartEditDlg, TheSameValueColumnInBothBoxesMovesTheSecondOn) {
    SalesSummary s;
    TChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    Settle(dlg);
    dlg.SumBox->SetItemIndex(1);
    dlg.Sum2Box->SetItemIndex(1);
    dlg.SetSummaryMod(s.sum, "");  // the boxes are chosen again: the second may not repeat the first
    EXPECT_EQ(dlg.SumBox->ItemIndex(), 1);
    EXPECT_EQ(dlg.Sum2Box->ItemIndex(), 0);
}

// The same style text takes three routes: handed over with the summary, carried by a cloned chart,
// and read into another window. Kind 3, the pie, and the title must survive each of them.
TEST(ChartEditDlg, AStyleGivenByTheHostIsAlwaysApplied) {
    SalesSummary s;
    TChartEditDlg maker;
    maker.KindBox->SetItemIndex(3);
    maker.TitleMemo->SetText("担当者別");
    const AnsiString pie = maker.GetStyleStr();
    // Pins the layout of the style text at 75 separators; adding or dropping a field has to be a
    // deliberate change here too.
    EXPECT_EQ(Fields(pie), 75);

    // A fresh window whose folder path has no chart style of its own still shows the given style.
    TQvChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, pie);
    Settle(dlg);
    EXPECT_EQ(dlg.KindBox->ItemIndex(), 3);
    EXPECT_EQ(chart.Title, "担当者別");
    ASSERT_GE(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0)->Kind(), skPie);

    // A clone (its window never shown) keeps the style instead of writing defaults back.
    chart.StyleStr = pie;
    chart.SummaryMod = s.sum;
    // The clone belongs to the caller, so it is held by a unique_ptr.
    std::unique_ptr<TQvChart> copy(chart.Clone());
    EXPECT_EQ(copy->GraphKind, 3);
    TChartEditDlg reader;
    reader.SetStyleFromStr(copy->StyleStr);
    EXPECT_EQ(reader.KindBox->ItemIndex(), 3);
    EXPECT_EQ(reader.TitleMemo->Text(), "担当者別");
}

// What decides is which folder owns the style, not which folder is bound. The kind runs 2 from the
// common ancestor, 0 by the user, still 0 for the sibling under that ancestor, and 4 once the
// sibling has a style of its own.
TEST(ChartEditDlg, FoldersSharingOneStyleOwnerKeepTheAppearanceTheUserChose) {
    SalesSummary s;
    TChartEditDlg maker;
    maker.KindBox->SetItemIndex(2);
    s.SetChartStyle(s.top, maker.GetStyleStr().c_str());
    CRuleFolder* sibling = s.Sibling();
    TChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.SetSummaryMod(s.sum, "");
    Settle(dlg);
    EXPECT_EQ(dlg.KindBox->ItemIndex(), 2) << "the first folder takes its ancestor's style";
    dlg.KindBox->SetItemIndex(0);
    s.sum->RuleFolder = sibling;
    dlg.SetSummaryMod(s.sum, "");
    Settle(dlg);
    EXPECT_EQ(dlg.KindBox->ItemIndex(), 0) << "the same style owner: the user's kind stays";
    // A folder with a style of its own is another owner: its style is applied.
    maker.KindBox->SetItemIndex(4);
    s.SetChartStyle(sibling, maker.GetStyleStr().c_str());
    // Goes back to the first folder before binding the sibling again, so that the owner really
    // changes between two bindings, from the ancestor to the sibling.
    s.sum->RuleFolder = s.folder;
    dlg.SetSummaryMod(s.sum, "");
    Settle(dlg);
    s.sum->RuleFolder = sibling;
    dlg.SetSummaryMod(s.sum, "");
    Settle(dlg);
    EXPECT_EQ(dlg.KindBox->ItemIndex(), 4);
}

// Each setting is changed in one window, written as text and read into a second one. The title
// holds both a bar, which is also the field separator, and a line break, so it shows that contents
// can't split the fields.
TEST(ChartEditDlg, TheStyleTextCarriesTheSettings) {
    TChartEditDlg a;
    a.CheckBox6->SetChecked(false);
    a.OrthogonalCb->SetChecked(false);
    a.TitleMemo->SetText("売上|比較\r\n二行目");
    a.LeftTitleEdit->SetText("金額");
    a.BarStyleRg->SetItemIndex(6);
    a.GraphRg->SetItemIndex(2);
    a.MultiLineCb->SetChecked(true);
    a.MarkContents[0] = 2;
    a.MarkContents[1] = 3;
    a.ScrollBar2->setValue(77);
    AnsiString style = a.GetStyleStr();
    TChartEditDlg b;
    b.SetStyleFromStr(style);
    EXPECT_FALSE(b.CheckBox6->Checked());
    EXPECT_FALSE(b.OrthogonalCb->Checked());
    EXPECT_EQ(b.TitleMemo->Text(), "売上|比較\r\n二行目");
    EXPECT_EQ(b.LeftTitleEdit->Text(), "金額");
    EXPECT_EQ(b.BarStyleRg->ItemIndex(), 6);
    EXPECT_EQ(b.GraphRg->ItemIndex(), 2);
    EXPECT_TRUE(b.MultiLineCb->Checked());
    EXPECT_EQ(b.MarkContents[0], 2);
    EXPECT_EQ(b.MarkContents[1], 3);
    EXPECT_EQ(b.ScrollBar2->value(), 77);
    // Writing the text again from the second window must give the same text, which also covers the
    // settings not checked one by one above.
    EXPECT_EQ(b.GetStyleStr(), style);
    // Empty fields take the defaults of the style text; an empty text changes nothing.
    TChartEditDlg c;
    c.SetStyleFromStr("||||");
    EXPECT_TRUE(c.CheckBox6->Checked());
    EXPECT_TRUE(c.MarksCb->Checked());
    c.SetStyleFromStr("");
    EXPECT_TRUE(c.CheckBox6->Checked());
}

// Both flags are switched on first, so that turning them off can be seen. They end differently:
// transposing is suspended for the build and then restored, while the plural flag stays off on the
// summary.
TEST(ChartEditDlg, ScatterKindsTurnTransposeAndPluralOffWhileBuilding) {
    SalesSummary s;
    s.sum->SetExchRowCol(true);
    s.sum->SetHukusuu(true);
    TChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.KindBox->SetItemIndex(8);
    dlg.SetSummaryMod(s.sum, "");
    Settle(dlg);
    EXPECT_FALSE(dlg.CheckBox7->isEnabled());
    EXPECT_FALSE(dlg.CheckBox33->isEnabled());
    EXPECT_TRUE(dlg.Sum2Box->isEnabled());
    EXPECT_TRUE(s.sum->GetExchRowCol()) << "the transpose flag comes back";
    EXPECT_FALSE(s.sum->GetHukusuu()) << "the plural flag stays off";
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0)->Kind(), skPoint);
    const int tanaka = LabelIndex(*chart.Series(0), "田中");
    ASSERT_GE(tanaka, 0);
    // The first aggregate goes to Y and the second to X, so 田中 with 60 and 5 lies at (5, 60).
    EXPECT_EQ(chart.Series(0)->XValue(tanaka), 5);  // (second aggregate, first aggregate)
    EXPECT_EQ(chart.Series(0)->YValue(tanaka), 60);
}

// SalesSummary(1) gives a single row, too little for a line. The hook collects the texts, and the
// size is asserted before boxes[0] is read, as an empty vector has no first element.
TEST(ChartEditDlg, AOnePointLineChartIsDrawnAsBarsAfterSayingSo) {
    SalesSummary f(1);
    std::vector<AnsiString> boxes;
    ChartBoxHook hook([&](const AnsiString& text, const AnsiString&, bool) {
        boxes.push_back(text);
        return true;
    });
    TChart chart;
    TChartEditDlg dlg;
    dlg.AddChart(&chart);
    dlg.KindBox->SetItemIndex(2);
    dlg.SetSummaryMod(f.sum, "");
    Settle(dlg);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "データが１つなので、棒グラフで表示します。");
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0)->Kind(), skBar);
}

// The kind box is set back from 7 to 0 while the chart is being built, and that must not start
// another build. With one row the result is a single bar series; with three rows the kind stays 7
// and the chart has two series.
TEST(ChartEditDlg, ARefusedParetoSetsTheKindBackToBarsAndAMadeOneStays) {
    std::vector<AnsiString> boxes;
    ChartBoxHook hook([&](const AnsiString& text, const AnsiString&, bool) {
        boxes.push_back(text);
        return true;
    });
    for (int rows : {1, 3}) {
        SalesSummary f(rows);
        // The hook and its list are shared by both rounds, so the messages of the one-row round
        // are dropped before the next.
        boxes.clear();
        TQvChart chart;
        TChartEditDlg dlg;
        int changed = 0;
        dlg.SetOnChanged([&](TObject*) { ++changed; });
        dlg.AddChart(&chart);
        dlg.KindBox->SetItemIndex(7);
        dlg.SetSummaryMod(f.sum, "");
        Settle(dlg);
        ASSERT_GE(chart.SeriesCount(), 1);
        EXPECT_EQ(changed, 1) << rows;  // no second rebuild
        if (rows == 1) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], "データが１つしかありません。");
            EXPECT_EQ(dlg.KindBox->ItemIndex(), 0);
            EXPECT_EQ(chart.GraphKind, 0);
            EXPECT_EQ(chart.SeriesCount(), 1);
            EXPECT_EQ(chart.Series(0)->Kind(), skBar);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(dlg.KindBox->ItemIndex(), 7);
            EXPECT_EQ(chart.GraphKind, 7);
            EXPECT_EQ(chart.SeriesCount(), 2);
        }
    }
}

// The copy is never registered with AddChart. ShapeChart has to fill it within the call, without
// disturbing the registered chart's points or leaving CurChart on the copy.
TEST(ChartEditDlg, ShapingACopyLeavesTheRegisteredChartsDrawn) {
    SalesSummary s;
    TQvChart shown;
    TChartEditDlg dlg;
    dlg.AddChart(&shown);
    dlg.SetSummaryMod(s.sum, "");
    Settle(dlg);
    ASSERT_EQ(shown.SeriesCount(), 1);
    ASSERT_EQ(shown.Series(0)->Count(), 3);
    TQvChart copy;
    copy.Assign(shown);
    dlg.ShapeChart(&copy);
    ASSERT_EQ(copy.SeriesCount(), 1);
    EXPECT_EQ(copy.Series(0)->Count(), 3);
    ASSERT_EQ(shown.SeriesCount(), 1);
    EXPECT_EQ(shown.Series(0)->Count(), 3);
    EXPECT_GE(LabelIndex(*shown.Series(0), "田中"), 0);
    EXPECT_EQ(dlg.CurChart, &shown);
}

// The limit is static and applies to every window. It is lowered to 2 before binding, against 3
// points, and stays so until Settle has let the build finish.
TEST(ChartEditDlg, OverTheLimitTheChartsStayEmptyAndDelChartMovesTheCurrentChart) {
    SalesSummary s;
    std::vector<AnsiString> boxes;
    ChartBoxHook hook([&](const AnsiString& text, const AnsiString&, bool) {
        boxes.push_back(text);
        return true;
    });
    const int saved = TChartEditDlg::MaxGraphPoint;
    TChartEditDlg::MaxGraphPoint = 2;
    TChart first, second;
    TChartEditDlg dlg;
    dlg.AddChart(&first);
    dlg.AddChart(&second);
    dlg.SetSummaryMod(s.sum, "");
    Settle(dlg);
    // Put back before the first ASSERT, which returns from the test on failure and would otherwise
    // leave the limit at 2 for the tests after it.
    TChartEditDlg::MaxGraphPoint = saved;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "データ数(3)が制限数(2)より大きいので、表示できません。");
    EXPECT_EQ(first.SeriesCount(), 0);
    EXPECT_EQ(dlg.CurChart, &first);
    // Removing the current chart moves CurChart to the one that remains, and removing the last
    // leaves it null, so users of CurChart must allow for null.
    dlg.DelChart(&first);
    EXPECT_EQ(dlg.CurChart, &second);
    dlg.DelChart(&second);
    EXPECT_EQ(dlg.CurChart, nullptr);
}

// The button and the page depend on the state at the time the window is shown. It is therefore
// hidden, given a save handler and an edited control, and shown again before the second round of
// checks.
TEST(ChartEditDlg, AResultViewsWindowShowsNoSaveButtonAndNoFolderPage) {
    TChartEditDlg dlg;
    dlg.show();
    EXPECT_FALSE(dlg.SaveBtn->isVisible());
    EXPECT_FALSE(dlg.FolderSheet->TabVisible());
    dlg.hide();
    dlg.SetOnSaveEvent([](TObject*) {});
    TQvChart control;
    dlg.EditedControl = &control;
    dlg.show();
    EXPECT_TRUE(dlg.SaveBtn->isVisible());
    EXPECT_TRUE(dlg.FolderSheet->TabVisible());
    // The folder path comes in as UTF-16 with a line feed between the names, and the box shows a
    // slash before each name: two names give two slashes and none at the end.
    dlg.SetFolFullNameEdit(Cp932ToUtf16("売上\n東京"));
    EXPECT_EQ(dlg.FolFullNameEdit->Text(), "/売上/東京");
    dlg.hide();
}

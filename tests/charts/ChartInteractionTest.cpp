// The chart settings window working on its chart with the mouse: the range frame's texts, a drag that
// narrows the summary and becomes a folder, the range released, the 7-pixel threshold and the handles,
// point labels with their hint, the chart menu fitted to the part under the mouse, drilling and stepping
// back, and column actions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "FakeChartData.h"
#include "SalesSummary.h"
#include "charts/ChartCalc.h"
#include "charts/ChartColumnOps.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChartPainter.h"
#include "charts/ChtRangeFrame.h"
#include "charts/LabelCed.h"
#include "charts/QvChart.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "tests/QtTestSupport.h"
#include "vcl/Canvas.h"
#include "vcl/Menus.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/QtText.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"

namespace {

// A bar chart of three categories laid out in 400 x 300.
void LaidOut(TChart& chart, int kind = 0) {
    TShapeSettings set;
    set.GraphKind = kind;
    TChartShaper(set, TShapeHooks{}).Shape(chart, FakeChartData::OneSeries({300, 1000, 2500}));
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    ChartPainter::Paint(chart, canvas, TRect{0, 0, 400, 300});
}

double Number(const AnsiString& text) {
    std::string s = text.str();
    s.erase(std::remove(s.begin(), s.end(), ','), s.end());
    return std::stod(s);
}

int Centre(const TChart& chart, int point) {
    const TChartRect& b = chart.PointBoxes[0][point];
    return (b.Left + b.Right) / 2;
}

}  // namespace

TEST(ChartRange, CommaNumStrGroupsTheIntegerDigits) {
    EXPECT_EQ(TChartEditDlg::CommaNumStr(-9876543.25), "-9,876,543.25");
    EXPECT_EQ(TChartEditDlg::CommaNumStr(1234567.5), "1,234,567.5");
    EXPECT_EQ(TChartEditDlg::CommaNumStr(-123), "-123");
    EXPECT_EQ(TChartEditDlg::CommaNumStr(999), "999");
}

TEST(ChartRange, ARectangleGivesTheCategoriesItCrossesAndItsValues) {
    TChart chart;
    LaidOut(chart);
    const TChartRect& plot = chart.ChartRect;
    // From the first bar's middle to the last bar's, over the lower part of the values.
    const ChartRange::TTexts t = ChartRange::Measure(chart, Centre(chart, 0), plot.Bottom - 10, Centre(chart, 2),
                                                     (plot.Top + plot.Bottom) / 2, true, true);
    EXPECT_TRUE(t.XChecked);
    EXPECT_TRUE(t.YChecked);
    EXPECT_EQ(t.XFrom, "c0");
    EXPECT_EQ(t.XTo, "c2");
    EXPECT_LT(Number(t.YFrom), Number(t.YTo));
    EXPECT_NE(t.YTo.Pos(","), 0);  // values of the "#,##0" picture
    // Disabled or untouched directions stay empty.
    const ChartRange::TTexts y = ChartRange::Measure(chart, Centre(chart, 0), plot.Top + 5, Centre(chart, 1),
                                                     plot.Top + 30, false, true);
    EXPECT_FALSE(y.XChecked);
    EXPECT_TRUE(y.XFrom.IsEmpty());
    const ChartRange::TTexts outside = ChartRange::Measure(chart, 0, 0, plot.Left - 2, plot.Top - 2, true, true);
    EXPECT_FALSE(outside.XChecked);
    EXPECT_FALSE(outside.YChecked);
    TChart pie;
    LaidOut(pie, 3);
    EXPECT_FALSE(ChartRange::CanRange(pie));
}


namespace {

void ChartInteractionSettle(TChartEditDlg& dlg) {
    for (int i = 0; i < 20 && (dlg.IsThRunning() || i < 3); ++i) QApplication::processEvents();
}

// A main chart's window over a summary, laid out at 400 x 300, whose first sort key is the viewpoint.
struct Bound {
    TQvChart chart;
    TChartEditDlg dlg;
    int dataChanged = 0, capsChanged = 0;
    explicit Bound(CSummaryMod* sum) {
        chart.resize(400, 300);
        dlg.SetMainChart(true);
        dlg.AddChart(&chart);
        dlg.FirstSortKey = [sum] {
            CCapInfo* caps[3];
            sum->GetGraphCaps(caps);
            return caps[0];
        };
        dlg.SetOnDataChanged([this](TObject*) { ++dataChanged; });
        dlg.SetOnCapsChanged([this](TObject*) { ++capsChanged; });
        dlg.SetSummaryMod(sum, "");
        ChartInteractionSettle(dlg);
        chart.grab();  // lays the chart out
    }
    // The foot of the first bar drawn at a category.
    TPoint Bar(int point) const {
        for (const auto& boxes : chart.PointBoxes) {
            if (point >= int(boxes.size())) continue;
            const TChartRect& b = boxes[point];
            if (b.Right > b.Left && b.Bottom > b.Top + 4) return TPoint{(b.Left + b.Right) / 2, b.Bottom - 3};
        }
        return TPoint{};
    }
    void Drag(TPoint from, TPoint to) {
        dlg.ChartMouseDown(&chart, mbLeft, TShiftState{ssLeft}, from.X, from.Y);
        dlg.ChartMouseMove(&chart, TShiftState{ssLeft}, (from.X + to.X) / 2, (from.Y + to.Y) / 2);
        dlg.ChartMouseMove(&chart, TShiftState{ssLeft}, to.X, to.Y);
        dlg.ChartMouseUp(&chart, mbLeft, TShiftState{}, to.X, to.Y);
    }
    // A point of the chart whose part is part.
    bool PartPoint(int part, TPoint& p) const {
        for (int y = 0; y < 300; y += 2)
            for (int x = 0; x < 400; x += 2) {
                TChartRect r;
                if (ChartCalc::CalcPart(chart, x, y, r) == part) {
                    p = TPoint{x, y};
                    return true;
                }
            }
        return false;
    }
};

}  // namespace

TEST(ChartInteraction, ADragOverCategoriesNarrowsTheSummaryAndBecomesAFolder) {
    SalesSummary s;
    Bound b(s.sum);
    const TChartSeries& series = *b.chart.Series(0);
    ASSERT_EQ(series.Count(), 3);
    const TChartRect& plot = b.chart.ChartRect;
    b.Drag(b.Bar(0), TPoint{b.Bar(1).X, plot.Top + 2});
    ASSERT_FALSE(b.dlg.ChtRangeFrame->isHidden());
    EXPECT_GT(b.dlg.RangeRect.Right - b.dlg.RangeRect.Left, 0);
    EXPECT_EQ(b.dlg.ChtRangeFrame->FromXEdit->Text(), series.Label(0));
    EXPECT_EQ(b.dlg.ChtRangeFrame->ToXEdit->Text(), series.Label(1));
    EXPECT_TRUE(b.dlg.ChtRangeFrame->XCheckBox->Checked());
    b.dlg.ChtRangeFrame->YCheckBox->SetChecked(false);
    QTest::mouseClick(b.dlg.ChtRangeFrame->OkBtn, Qt::LeftButton);
    EXPECT_TRUE(s.sum->IsFiltered());
    EXPECT_EQ(s.sum->GetVisibleData()->Count(), 2);
    EXPECT_EQ(b.dataChanged, 1);
    const AnsiString cond = b.dlg.GetRangeCond();
    EXPECT_EQ(cond, "T.担当者 >= '" + series.Label(0) + "' AND T.担当者 <= '" + series.Label(1) + "'");
    // The folder, reported once with the box ticked.
    int reports = 0;
    TChartEditDlg::MessageBox3 = [&](const AnsiString& text, const AnsiString& caption, int, bool& checked) {
        ++reports;
        EXPECT_EQ(caption, "フォルダを作成");
        EXPECT_EQ(text.Pos("現在のフォルダの下に「"), 1);
        checked = true;
        return IDOK;
    };
    CRuleFolder* changed = nullptr;
    b.dlg.SetOnRuleFolderChanged([&](CRuleFolder* f) { changed = f; });
    CRuleFolder* made = b.dlg.MakeFolActExecute();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Parent, s.folder);
    EXPECT_EQ(made->Cond, cond);
    EXPECT_EQ(made->Name.Pos("を担当者で検索"), made->Name.Length() - int(strlen("を担当者で検索")) + 1);
    EXPECT_EQ(made->ChartStyle, b.dlg.GetStyleStr());
    EXPECT_EQ(changed, s.folder);
    b.dlg.MakeFolActExecute();
    EXPECT_EQ(reports, 1);
    TChartEditDlg::MessageBox3 = nullptr;
    TChartEditDlg::ReportNewFolder = true;
    // Released: the whole summary, the rectangle back at the next rebuild.
    const TChartRect saved = b.dlg.SavedRangeRect;
    b.dlg.FilterClearActExecute();
    EXPECT_FALSE(s.sum->IsFiltered());
    EXPECT_EQ(b.dlg.PendingRangeRect.Left, saved.Left);
    EXPECT_EQ(b.dlg.PendingRangeRect.Right, saved.Right);
    EXPECT_TRUE(b.dlg.GetRangeCond().IsEmpty());
    b.dlg.GraphDataChanged();
    ChartInteractionSettle(b.dlg);
    EXPECT_EQ(b.dlg.RangeRect.Right, saved.Right);
}

TEST(ChartInteraction, SixPixelsMakeNoRangeAndTheHandlesMoveTheirEdge) {
    SalesSummary s;
    Bound b(s.sum);
    const TPoint p = b.Bar(0);
    b.Drag(p, TPoint{p.X + 3, p.Y - 3});
    EXPECT_EQ(b.dlg.RangeRect.Right - b.dlg.RangeRect.Left, 0);
    EXPECT_TRUE(b.dlg.ChtRangeFrame->isHidden());
    // Bottom right to top left gives the range of the opposite drag.
    const TPoint q = b.Bar(2);
    b.Drag(q, TPoint{p.X, p.Y - 60});
    const TChartRect r = b.dlg.RangeRect;
    EXPECT_EQ(r.Left, p.X);
    EXPECT_EQ(r.Right, q.X + 1);
    EXPECT_EQ(r.Top, p.Y - 60);
    // A press and release inside without moving keeps it.
    const int midY = (r.Top + r.Bottom) / 2;
    b.dlg.ChartMouseDown(&b.chart, mbLeft, TShiftState{ssLeft}, (r.Left + r.Right) / 2, midY);
    b.dlg.ChartMouseUp(&b.chart, mbLeft, TShiftState{}, (r.Left + r.Right) / 2, midY);
    EXPECT_EQ(b.dlg.RangeRect.Right, r.Right);
    // The right-middle handle shows the west-east cursor and moves only the right edge.
    b.dlg.ChartMouseMove(&b.chart, TShiftState{}, r.Right - 2, midY);
    EXPECT_EQ(b.chart.cursor().shape(), Qt::SizeHorCursor);
    b.Drag(TPoint{r.Right - 2, midY}, TPoint{r.Right + 18, midY + 9});
    EXPECT_EQ(b.dlg.RangeRect.Left, r.Left);
    EXPECT_EQ(b.dlg.RangeRect.Top, r.Top);
    EXPECT_EQ(b.dlg.RangeRect.Bottom, r.Bottom);
    EXPECT_EQ(b.dlg.RangeRect.Right, r.Right + 20);
    // A press outside the range empties it.
    b.dlg.ChartMouseDown(&b.chart, mbLeft, TShiftState{ssLeft}, 2, 2);
    b.dlg.ChartMouseUp(&b.chart, mbLeft, TShiftState{}, 2, 2);
    EXPECT_EQ(b.dlg.RangeRect.Right - b.dlg.RangeRect.Left, 0);
}

TEST(ChartInteraction, AClickedPointShowsOneLabelWithItsHintAndAClickOnTheLabelClosesIt) {
    SalesSummary s;
    Bound b(s.sum);
    const TPoint p = b.Bar(2);
    b.dlg.ChartMouseDown(&b.chart, mbLeft, TShiftState{ssLeft}, p.X, p.Y);
    b.dlg.ChartMouseUp(&b.chart, mbLeft, TShiftState{}, p.X, p.Y);
    ASSERT_EQ(b.dlg.SeriesLabels.size(), 1u);
    EXPECT_EQ(b.dlg.ClickedIndex, 2);
    TLabelCed* label = b.dlg.SeriesLabels[0];
    const TChartSeries& series = *b.chart.Series(0);
    EXPECT_EQ(label->Caption(), series.Label(2) + "\n" + b.chart.LeftAxis.Title + ":" +
                                    TChartEditDlg::CommaNumStr(series.YValue(2)));
    b.dlg.ChartMouseDown(&b.chart, mbLeft, TShiftState{ssLeft}, p.X, p.Y);
    b.dlg.ChartMouseUp(&b.chart, mbLeft, TShiftState{}, p.X, p.Y);
    EXPECT_EQ(b.dlg.SeriesLabels.size(), 1u);
    label->show();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(b.dlg.SeriesLabels.empty());
    // A press off the series deletes the labels.
    b.dlg.ChartMouseDown(&b.chart, mbLeft, TShiftState{ssLeft}, p.X, p.Y);
    b.dlg.ChartMouseUp(&b.chart, mbLeft, TShiftState{}, p.X, p.Y);
    b.dlg.ChartMouseDown(&b.chart, mbLeft, TShiftState{ssLeft}, 1, 1);
    EXPECT_TRUE(b.dlg.SeriesLabels.empty());
}

TEST(ChartInteraction, TheMenuFollowsThePartUnderTheMouseAndTheMethodChanges) {
    SalesSummary s;
    Bound b(s.sum);
    TPoint axis, title;
    ASSERT_TRUE(b.PartPoint(1, axis));
    bool handled = true;
    b.dlg.ChartContextPopup(&b.chart, axis, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(b.chart.PopupMenu, b.dlg.SeriPopupMenu);
    EXPECT_EQ(b.dlg.PopupPart, 1);
    EXPECT_EQ(b.dlg.SetupAct->Caption(), "軸の設定");
    EXPECT_TRUE(b.dlg.SumTypeMenu->Enabled());
    EXPECT_TRUE(b.dlg.SortAct->Enabled());
    EXPECT_FALSE(b.dlg.DateMenu->Enabled());
    EXPECT_FALSE(b.dlg.BackAct->Enabled());
    EXPECT_FALSE(b.dlg.DetailAct->Enabled());
    EXPECT_TRUE(b.dlg.FilterCondAct->Visible());
    EXPECT_FALSE(b.dlg.FilterCondAct->Enabled()) << "the summary is not narrowed";
    // 最大 on the first aggregate: its method and default heading; the box keeps its place.
    CCapInfo* caps[3];
    s.sum->GetGraphCaps(caps);
    CCapInfo* entry = s.sum->GetOrgCap(caps[1]);
    ASSERT_TRUE(entry);
    const int sumItem = b.dlg.SumBox->ItemIndex();
    b.dlg.SeriPopupMenu->Items()->Items(7)->Items(2)->Click();
    EXPECT_EQ(b.capsChanged, 1);
    EXPECT_EQ(b.dlg.PopupPart, -1);
    const AnsiString heading = ChartColumnOps::NameOf(entry);
    EXPECT_EQ(heading.Pos("の最大"), heading.Length() - 5);
    EXPECT_EQ(b.dlg.SumBox->ItemIndex(), sumItem);
    // The title: its own caption; the settings entry opens the 見出 page.
    ASSERT_TRUE(b.PartPoint(5, title));
    b.dlg.ChartContextPopup(&b.chart, title, handled);
    EXPECT_EQ(b.dlg.SetupAct->Caption(), "見出の設定");
    b.dlg.SetupActExecute();
    EXPECT_EQ(b.dlg.PageControl1->ActivePage(), b.dlg.TitleSheet);
    // An action without a target column does nothing.
    b.dlg.PopupPart = 7;
    b.dlg.SumCapDeleteExecute();
    b.dlg.SumType0ActExecute(4);
    EXPECT_EQ(b.capsChanged, 1);
    // While a drag runs the menu is suppressed.
    b.dlg.MouseBusy = 1;
    b.dlg.ChartContextPopup(&b.chart, axis, handled);
    EXPECT_TRUE(handled);
    b.dlg.MouseBusy = 0;
}

TEST(ChartInteraction, DrillingIntoABarAndBackGivesTheBoxSelectionsBack) {
    SalesSummary s{SalesSummary::Regions{}};
    Bound b(s.sum);
    ASSERT_EQ(b.dlg.ViewBox->ItemCount(), 2);
    const int view = b.dlg.ViewBox->ItemIndex(), sum = b.dlg.SumBox->ItemIndex(), sum2 = b.dlg.Sum2Box->ItemIndex();
    ASSERT_EQ(b.chart.Series(0)->Count(), 2);  // the regions
    const TPoint p = b.Bar(0);
    b.dlg.ChartMouseDown(&b.chart, mbRight, TShiftState{ssRight}, p.X, p.Y);
    b.dlg.ChartMouseUp(&b.chart, mbRight, TShiftState{}, p.X, p.Y);
    bool handled = true;
    b.dlg.ChartContextPopup(&b.chart, p, handled);
    ASSERT_TRUE(b.dlg.DetailAct->Enabled());
    b.dlg.DetailAct->Click();
    ChartInteractionSettle(b.dlg);
    EXPECT_TRUE(s.sum->IsFiltered());
    EXPECT_EQ(s.sum->GetFilterList()->Count(), 1);
    EXPECT_EQ(b.dlg.ViewBox->ItemIndex(), 1);
    EXPECT_EQ(b.dataChanged, 1);
    EXPECT_EQ(b.chart.Series(0)->Count(), 2);  // the shops of one region
    b.dlg.ChartContextPopup(&b.chart, p, handled);
    EXPECT_TRUE(b.dlg.BackAct->Enabled());
    b.dlg.BackAct->Click();
    ChartInteractionSettle(b.dlg);
    EXPECT_EQ(s.sum->GetFilterList()->Count(), 0);
    EXPECT_EQ(b.dlg.ViewBox->ItemIndex(), view);
    EXPECT_EQ(b.dlg.SumBox->ItemIndex(), sum);
    EXPECT_EQ(b.dlg.Sum2Box->ItemIndex(), sum2);
    EXPECT_EQ(b.dataChanged, 2);
}

namespace {

// A right click at p on the shown chart; while its menu is open, pick runs on it (then the menu closes).
// True when the menu opened.
bool RightClick(QWidget* chart, QPoint p, const std::function<void(QMenu*)>& pick = nullptr) {
    bool opened = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        opened = true;
        // The menu holds the mouse: the button comes up over it, as on the screen.
        QTest::mouseRelease(menu, Qt::RightButton, Qt::NoModifier, QPoint(-4, -4));
        if (pick) pick(menu);
        if (menu->isVisible()) menu->close();
    });
    // As the window system does it: the press, then the menu request, then the release.
    QTest::mousePress(chart, Qt::RightButton, Qt::NoModifier, p);
    QContextMenuEvent request(QContextMenuEvent::Mouse, p, chart->mapToGlobal(p));
    QApplication::sendEvent(chart, &request);
    if (!opened) QTest::mouseRelease(chart, Qt::RightButton, Qt::NoModifier, p);
    QApplication::processEvents();
    return opened;
}

QAction* ActionOf(QMenu* menu, const char* caption) {
    for (QAction* a : menu->actions())
        if (a->text() == ToQString(AnsiString(caption))) return a;
    return nullptr;
}

}  // namespace

// After 詳細 and after 戻る, chosen from the menu, the very next right click opens the menu again.
TEST(ChartInteraction, TheMenuOpensOnTheFirstRightClickAfterADrillAndBack) {
    SalesSummary s{SalesSummary::Regions{}};
    Bound b(s.sum);
    ShowAndWait(&b.chart);
    const TPoint bar = b.Bar(0);
    const QPoint p(bar.X, bar.Y);
    QTest::mouseClick(&b.chart, Qt::LeftButton, Qt::NoModifier, p);  // the point the menu acts on
    ASSERT_TRUE(RightClick(&b.chart, p, [](QMenu* m) {
        QAction* detail = ActionOf(m, "詳細(&E)");
        ASSERT_TRUE(detail && detail->isEnabled());
        detail->trigger();
    }));
    ChartInteractionSettle(b.dlg);
    ASSERT_TRUE(s.sum->IsFiltered());
    QTest::mouseMove(&b.chart, p + QPoint(5, -5));
    QTest::mouseMove(&b.chart, p);
    ASSERT_TRUE(RightClick(&b.chart, p, [](QMenu* m) {
        QAction* back = ActionOf(m, "戻る(&B)");
        ASSERT_TRUE(back && back->isEnabled());
        back->trigger();
    })) << "the first right click after 詳細";
    ChartInteractionSettle(b.dlg);
    EXPECT_FALSE(s.sum->IsFiltered());
    QTest::mouseMove(&b.chart, p + QPoint(5, -5));
    EXPECT_TRUE(RightClick(&b.chart, p)) << "the first right click after 戻る";
}

// 範囲の検索条件変換 stands between 設定を新規フォルダに保存 and 範囲選択の解除, offered while the summary is
// narrowed; with the question answered Yes the host takes the range's condition.
TEST(ChartInteraction, TheRangeBecomesAConditionOfTheHostsFolderWhileNarrowed) {
    SalesSummary s;
    Bound b(s.sum);
    AnsiString taken;
    b.dlg.SetOnAddFol([&](TObject* sender) { taken = static_cast<TChartEditDlg*>(sender)->GetRangeCond(); });
    ShowAndWait(&b.chart);
    const TPoint bar = b.Bar(0);
    const QPoint p(bar.X, bar.Y);
    QStringList captions;
    bool enabled = true;
    ASSERT_TRUE(RightClick(&b.chart, p, [&](QMenu* m) {
        for (QAction* a : m->actions())
            if (a->isVisible() && !a->isSeparator()) captions << a->text();
        if (QAction* a = ActionOf(m, "範囲の検索条件変換(&C)")) enabled = a->isEnabled();
    }));
    const int at = captions.indexOf(ToQString(AnsiString("範囲の検索条件変換(&C)")));
    ASSERT_GE(at, 1);
    EXPECT_EQ(captions[at - 1], ToQString(AnsiString("設定を新規フォルダに保存(&F)")));
    EXPECT_EQ(captions[at + 1], ToQString(AnsiString("範囲選択の解除(&R)")));
    EXPECT_FALSE(enabled) << "not narrowed yet";

    const TChartRect& plot = b.chart.ChartRect;
    QTest::mousePress(&b.chart, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseMove(&b.chart, QPoint((bar.X + b.Bar(1).X) / 2, (bar.Y + plot.Top) / 2));
    QTest::mouseMove(&b.chart, QPoint(b.Bar(1).X, plot.Top + 2));
    QTest::mouseRelease(&b.chart, Qt::LeftButton, Qt::NoModifier, QPoint(b.Bar(1).X, plot.Top + 2));
    b.dlg.ChtRangeFrame->YCheckBox->SetChecked(false);
    QTest::mouseClick(b.dlg.ChtRangeFrame->OkBtn, Qt::LeftButton);
    ASSERT_TRUE(s.sum->IsFiltered());
    ChartInteractionSettle(b.dlg);
    bool asked = false;
    TChartEditDlg::MessageBox3 = [&](const AnsiString& text, const AnsiString& caption, int, bool&) {
        asked = text == "現在の範囲をフォルダの検索条件にします。よろしいですか？" && caption == "確認";
        return IDYES;
    };
    ASSERT_TRUE(RightClick(&b.chart, QPoint(b.Bar(0).X, b.Bar(0).Y), [&](QMenu* m) {
        QAction* a = ActionOf(m, "範囲の検索条件変換(&C)");
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
    }));
    TChartEditDlg::MessageBox3 = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_EQ(taken, b.dlg.GetRangeCond());
    EXPECT_FALSE(taken.IsEmpty());
}

TEST(ChartInteraction, ALabelDraggedByTheMouseMovesAndStaysWithoutMakingARange) {
    SalesSummary s;
    Bound b(s.sum);
    ShowAndWait(&b.chart);
    const TPoint p = b.Bar(2);
    QTest::mouseClick(&b.chart, Qt::LeftButton, {}, QPoint(p.X, p.Y));
    QApplication::processEvents();
    ASSERT_EQ(b.dlg.SeriesLabels.size(), 1u);
    TLabelCed* label = b.dlg.SeriesLabels[0];
    ASSERT_TRUE(label->isVisible());
    const QPoint before = label->pos();
    // Pressed on the label, moved 40 to the right and 20 down over four moves, released.
    const QPoint grip = before + QPoint(3, 3);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(3, 3));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(label, label->mapFrom(&b.chart, grip + QPoint(10 * step, 5 * step)));
    QTest::mouseRelease(label, Qt::LeftButton, {}, label->mapFrom(&b.chart, grip + QPoint(40, 20)));
    QApplication::processEvents();
    ASSERT_EQ(b.dlg.SeriesLabels.size(), 1u) << "a dragged label stays";
    EXPECT_EQ(b.dlg.SeriesLabels[0], label);
    EXPECT_EQ(label->pos(), before + QPoint(40, 20));
    EXPECT_EQ(b.dlg.RangeRect.Right - b.dlg.RangeRect.Left, 0) << "the drag made no range on the chart";
    // A click on it without moving still closes it.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_TRUE(b.dlg.SeriesLabels.empty());
}

TEST(ChartInteraction, TheRangeFrameNamesTheCategoriesByATitleOfSeveralLinesOnOneLine) {
    SalesSummary s;
    Bound b(s.sum);
    b.chart.Title = "売上\r\n担当者別";
    const TChartRect& plot = b.chart.ChartRect;
    b.Drag(b.Bar(0), TPoint{b.Bar(1).X, plot.Top + 2});
    ASSERT_FALSE(b.dlg.ChtRangeFrame->isHidden());
    EXPECT_EQ(ToAnsi(b.dlg.ChtRangeFrame->XGroupBox->title()), "売上 担当者別の範囲");
}

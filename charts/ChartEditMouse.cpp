// TChartEditDlg's handling of its charts' mouse: point labels with the hint text, the drag rectangle that
// becomes the selected range, its handles with their cursors, and the chart menu fitted to the part under
// the mouse.
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "charts/ChartCalc.h"
#include "charts/ChartDragRect.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChtRangeFrame.h"
#include "charts/LabelCed.h"
#include "charts/QvChart.h"
#include "charts/ChartColumnOps.h"
#include "query/util/QvuText.h"
#include "summary/SummaryMod.h"
#include "vcl/Frame.h"
#include "vcl/Menus.h"
#include "vcl/controls/ComboBox.h"

// Storage for the static member, shared by the whole program. It is empty until a callable is
// assigned, and calling an empty std::function throws, so test it first.
std::function<int(const AnsiString&, const AnsiString&, int, bool&)> TChartEditDlg::MessageBox3;

namespace {

// Cross-casts from the chart interface to its widget side. The result is null for a null chart or
// one that is not a widget, so callers test it.
QWidget* WidgetOf(TChart* chart) { return dynamic_cast<QWidget*>(chart); }

// Without run the item gets no OnClick, which is how the parents of the submenus are made. The new
// item is handed to parent through Add.
TMenuItem* Item(TMenuItem* parent, const AnsiString& caption, std::function<void()> run = nullptr, intptr_t tag = 0) {
    auto* item = new TMenuItem;
    item->SetCaption(caption);
    item->Tag = tag;
    if (run) item->OnClick = [run](TObject*) { run(); };
    parent->Add(item);
    return item;
}

}  // namespace

AnsiString TChartEditDlg::CommaNumStr(double value) { return QvuCommaDoubleStr(value); }

void TChartEditDlg::BuildPopupMenu() {
    SeriPopupMenu = new TPopupMenu;
    TMenuItem* m = SeriPopupMenu->Items();
    DetailAct = Item(m, "詳細(&E)", [this] { DetailActExecute(); });
    BackAct = Item(m, "戻る(&B)", [this] { BackActExecute(); });
    MakeFolAct = Item(m, "設定を新規フォルダに保存(&F)", [this] { MakeFolActExecute(); });
    FilterCondAct = Item(m, "範囲の検索条件変換(&C)", [this] { FilterCondActExecute(); });
    FilterClearAct = Item(m, "範囲選択の解除(&R)", [this] { FilterClearActExecute(); });
    ExchangeAct = Item(m, "下軸と凡例の交換(&T)", [this] { ExchangeActExecute(); });
    SortAct = Item(m, "ソート(&O)", [this] { SortActExecute(); });
    SumTypeMenu = Item(m, "集計方法(&H)");
    const std::pair<const char*, int> methods[] = {{"件数", 0}, {"最小", 1}, {"最大", 2}, {"合計", 4},
                                                   {"平均", 5}, {"分散", 8}, {"標準偏差", 9}};
    // The code goes both into the handler and into Tag. It is copied as c because a structured
    // binding cannot be captured directly before C++20.
    for (const auto& [caption, code] : methods) Item(SumTypeMenu, caption, [this, c = code] { SumType0ActExecute(c); }, code);
    SumAddMenu = Item(m, "集計追加(&A)");
    const char* added[] = {"順位", "累計", "構成比", "累計比", "増減比率", "増減回数"};
    // Codes run from 8 to 13. 8 and 9 also occur among the methods above, but these items call
    // SumCol8AddExecute, so the two sets do not mix.
    for (int k = 0; k < 6; ++k) Item(SumAddMenu, added[k], [this, k] { SumCol8AddExecute(8 + k); }, 8 + k);
    DateMenu = Item(m, "日付変換(&X)");
    const char* units[] = {"なし", "「年」に変換", "「月」に変換", "「日」に変換", "「曜日」に変換", "「年月」に変換",
                           "「年度」に変換", "「半期」に変換", "「四半期」に変換", "「年度半期」に変換",
                           "「年度四半期」に変換", "「年度月」に変換", "「年度週」に変換"};
    for (int k = 0; k < 13; ++k) {
        // The first entry keeps code 0 and the others run from 101 to 112, so k = 5 gives 105.
        // They share SumType0ActExecute with the methods above, whose codes stay below 100.
        const int code = k == 0 ? 0 : 100 + k;
        Item(DateMenu, units[k], [this, code] { SumType0ActExecute(code); }, code);
    }
    SetupAct = Item(m, "グラフの設定(&S)", [this] { SetupActExecute(); });
    DeleteAct = Item(m, "削除(&D)", [this] { SumCapDeleteExecute(); });
    // Must come after the items are created, since SetMainChart calls through their pointers.
    SetMainChart(false);
}

// Changes visibility only. Whether a visible item can be used is decided by ChartContextPopup each
// time the menu opens.
void TChartEditDlg::SetMainChart(bool main) {
    mainChart_ = main;
    for (TMenuItem* item : {MakeFolAct, ExchangeAct, SortAct, SumTypeMenu, SumAddMenu, DateMenu, DeleteAct})
        item->SetVisible(main);
}

// The handlers a chart had before HookChart, kept so that they can be chained to while hooked and
// put back afterwards.
struct TChartEditDlg::TSavedHandlers {
    TMouseEvent down, up;
    TMouseMoveEvent move;
    TNotifyEvent resize, click;
    TContextPopupEvent popup;
};

// Call it once per chart until UnhookChart. A second call would save this dialog's own lambdas as
// the host's, and a press would then run ChartMouseDown twice.
void TChartEditDlg::HookChart(TChart* chart) {
    auto* qv = dynamic_cast<TQvChart*>(chart);
    if (!qv) return;
    // Shared between savedHandlers_ and the lambdas below, so a lambda can still reach the host's
    // handler whatever happens to the list entry.
    auto saved = std::make_shared<TSavedHandlers>(
        TSavedHandlers{qv->OnMouseDown, qv->OnMouseUp, qv->OnMouseMove, qv->OnResize, qv->OnClick, qv->OnContextPopup});
    savedHandlers_.emplace_back(chart, saved);
    // Without tracking Qt reports moves only while a button is down. The handle cursors and the
    // clean-up of a lost release in ChartMouseMove both need the moves without one.
    qv->setMouseTracking(true);
    // The host's own handlers (a result frame's focus, layout and bottom panel) run first.
    qv->OnMouseDown = [this, chart, saved](TObject* o, TMouseButton b, TShiftState s, int x, int y) {
        if (saved->down) saved->down(o, b, s, x, y);
        ChartMouseDown(chart, b, s, x, y);
    };
    qv->OnMouseMove = [this, chart, saved](TObject* o, TShiftState s, int x, int y) {
        if (saved->move) saved->move(o, s, x, y);
        ChartMouseMove(chart, s, x, y);
    };
    qv->OnMouseUp = [this, chart, saved](TObject* o, TMouseButton b, TShiftState s, int x, int y) {
        if (saved->up) saved->up(o, b, s, x, y);
        ChartMouseUp(chart, b, s, x, y);
    };
    qv->OnResize = [this, chart, saved](TObject* o) {
        if (saved->resize) saved->resize(o);
        ChartResize(chart);
    };
    qv->OnClick = [this, chart, saved](TObject* o) {
        if (saved->click) saved->click(o);
        ChartClick(chart);
    };
    // The host's pop-up handler is replaced here, not chained, because ChartContextPopup picks the
    // menu itself. The saved one is only put back by UnhookChart.
    qv->OnContextPopup = [this, chart](TObject*, const TPoint& p, bool& handled) { ChartContextPopup(chart, p, handled); };
    qv->OnPaintOver = [this, chart](QPainter& painter) { DrawOver(chart, painter); };
}

void TChartEditDlg::UnhookChart(TChart* chart) {
    auto* qv = dynamic_cast<TQvChart*>(chart);
    auto it = std::find_if(savedHandlers_.begin(), savedHandlers_.end(), [chart](const auto& e) { return e.first == chart; });
    if (!qv || it == savedHandlers_.end()) return;
    const TSavedHandlers& saved = *it->second;
    qv->OnMouseDown = saved.down;
    qv->OnMouseMove = saved.move;
    qv->OnMouseUp = saved.up;
    qv->OnResize = saved.resize;
    qv->OnClick = saved.click;
    qv->OnContextPopup = saved.popup;
    qv->OnPaintOver = nullptr;
    // Clears the menu only if it is still this dialog's, so one set by the host stays.
    if (qv->PopupMenu == SeriPopupMenu) qv->PopupMenu = nullptr;
    // Has to be last: saved refers into this entry, and the assignments above have already
    // destroyed the lambdas that shared it.
    savedHandlers_.erase(it);
}

// Compares addresses only and does not dereference series, so a caller can use a null result to
// reject a pointer that belongs to no current chart.
TChart* TChartEditDlg::ChartOf(const TChartSeries* series) const {
    for (TChart* chart : Charts)
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (chart->Series(i) == series) return chart;
    return nullptr;
}

void TChartEditDlg::ClearSeriesLabels() {
    for (TLabelCed* label : SeriesLabels) {
        if (!label) continue;  // gone with its chart
        label->hide();
        label->deleteLater();
    }
    SeriesLabels.clear();
}

// Starts a press: decides between a new rectangle and changing the present range, then looks for a
// point under the mouse. ClickedIndex is reset even when the press is ignored.
void TChartEditDlg::ChartMouseDown(TChart* chart, TMouseButton button, TShiftState, int x, int y) {
    ClickedIndex = -1;
    // MouseBusy counts moves since the press, so a second button pressed in mid-drag does not
    // restart the drag.
    if (MouseBusy > 0) return;
    ChtRangeFrame->hide();
    MouseBusy = DragMoves = 0;
    PressPoint = LastPoint = TPoint{x, y};
    pressed_ = true;
    if (button == mbLeft) {
        // A negative result means the press missed the range: the old range is dropped at once and
        // a new rectangle starts as a single point. Handle 8 selects mode 2, the others mode 3.
        DragHandle = ChartDragRect::CheckResizePos(RangeRect, RangeRect, x, y);
        if (DragHandle < 0) {
            DragMode = 0;
            RangeRect = TChartRect{};
            DragRect = TChartRect{x, y, x, y};
        } else {
            DragMode = DragHandle == 8 ? 2 : 3;
            // RangeRect has exclusive right and bottom edges, DragRect inclusive ones. A range
            // from 10 to 51 is therefore dragged as 10 to 50, and ChartMouseUp adds the 1 back.
            DragRect = RangeRect;
            --DragRect.Right;
            --DragRect.Bottom;
        }
        // Categories can be picked as a range only where they run in ascending order of the viewpoint.
        bool xOn = ChartRange::IsScatter(*chart);
        if (!xOn && SummaryMod) {
            CCapInfo* caps[3];
            SummaryMod->GetGraphCaps(caps);
            // Without a SummaryMod the order of the categories is unknown, so xOn stays false for
            // charts that are not scatter charts.
            xOn = ChartColumnOps::SortedAscendingBy(caps[0], FirstSortKey ? FirstSortKey() : nullptr);
        }
        ChtRangeFrame->EnableX(xOn);
        ChtRangeFrame->SetVisible(chart, DragMode != 0);
        if (QWidget* w = WidgetOf(chart)) w->update();
    }
    int series = -1, point = -1;
    // Runs for any button, so a right press also sets ClickedIndex, which the menu needs for its
    // detail and colour entries. Only a left press on an empty place closes the labels.
    if (chart->Clicked(x, y, series, point)) SeriesClick(chart->Series(series), point, button, x, y);
    else if (button == mbLeft) ClearSeriesLabels();
}

// Serves three cases in turn: ending a press whose release was lost, advancing a drag, and showing
// the handle cursor when no button is held.
void TChartEditDlg::ChartMouseMove(TChart* chart, TShiftState shift, int x, int y) {
    QWidget* w = WidgetOf(chart);
    if (w)
        if (auto* frame = dynamic_cast<TFrame*>(w->parentWidget()); frame && frame->OnMouseMove)
            frame->OnMouseMove(frame, shift, x, y);
    // A press whose release went elsewhere (the chart menu it opened, a window that took the mouse) ends
    // with the first move that holds no button.
    if (pressed_ && !shift.Contains(ssLeft) && !shift.Contains(ssRight) && !shift.Contains(ssMiddle)) {
        pressed_ = false;
        MouseBusy = DragMoves = DragMode = 0;
    }
    if (pressed_) {
        // Also counts moves too small to start a drag. While it is above 0, ChartMouseDown ignores
        // further presses and ChartContextPopup suppresses the menu.
        ++MouseBusy;
        if (DragMoves == 0 && !(shift.Contains(ssLeft) && ChartDragRect::DragStarts(PressPoint.X, PressPoint.Y, x, y)))
            return;
        // Once this is above 0 the start test is skipped, so moving back close to the press point
        // does not stop the drag.
        ++DragMoves;
        // LastPoint still equals PressPoint on the first step, so the distance spent reaching the
        // threshold is not lost: a press at 100 and a start at 105 pass 100 to 105. It must be
        // updated only after this call.
        ChartDragRect::AdjustRect(DragRect, DragMode, DragHandle, LastPoint.X, LastPoint.Y, x, y);
        LastPoint = TPoint{x, y};
        if (w) w->update();
        ChtRangeFrame->DrawChtRange(chart, TPoint{DragRect.Left, DragRect.Top}, TPoint{DragRect.Right, DragRect.Bottom});
        return;
    }
    if (!w) return;
    int shape = 0;
    if (RangeRect.Right - RangeRect.Left > 0)
        shape = ChartDragRect::HandleCursor(ChartDragRect::CheckResizePos(RangeRect, RangeRect, x, y));
    // Indexed by the result of HandleCursor, so the order must match its numbering. Entry 0 is not
    // set as a cursor; unsetCursor is used instead.
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor, Qt::SizeVerCursor, Qt::SizeAllCursor};
    if (shape == 0) w->unsetCursor();
    else w->setCursor(shapes[shape]);
}

// Only a real drag changes RangeRect. A plain click on a handle therefore keeps the range, while a
// click beside it has already cleared it in ChartMouseDown.
void TChartEditDlg::ChartMouseUp(TChart* chart, TMouseButton, TShiftState, int, int) {
    if (DragMoves > 0) {
        ChartDragRect::Normalize(DragRect);
        // Back to exclusive edges: a DragRect from 20 to 50 becomes 20 to 51. Even a drag without
        // width is 1 wide here and passes the tests for an existing range.
        RangeRect = TChartRect{DragRect.Left, DragRect.Top, DragRect.Right + 1, DragRect.Bottom + 1};
        ClearSeriesLabels();
    }
    if (QWidget* w = WidgetOf(chart)) w->update();
    MouseBusy = DragMoves = DragMode = 0;
    pressed_ = false;
}

// The range and the label positions are in pixels of the old layout, so they are dropped. Unlike
// the press and move handlers, this one also works without a ChtRangeFrame.
void TChartEditDlg::ChartResize(TChart*) {
    if (ChtRangeFrame) ChtRangeFrame->hide();
    MouseBusy = DragMoves = 0;
    RangeRect = TChartRect{};
    ClearSeriesLabels();
}

// A click leaves no point chosen. The next press on a point or on its label sets ClickedIndex
// again.
void TChartEditDlg::ChartClick(TChart*) { ClickedIndex = -1; }

void TChartEditDlg::DrawOver(TChart* chart, QPainter& painter) {
    const bool dragging = pressed_ && DragMoves > 0;
    // Works on a copy, since Normalize may swap edges. DragRect itself must keep its dragged
    // corners until the release, because later moves continue from them.
    TChartRect r = dragging ? DragRect : RangeRect;
    if (!dragging) {
        if (r.Right - r.Left <= 0) return;
        --r.Right;
        --r.Bottom;
    }
    ChartDragRect::Normalize(r);
    painter.save();
    painter.setPen(QPen(Qt::black, 1, dragging ? Qt::DotLine : Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
    painter.restore();
    (void)chart;
}

// Builds the caption of the series, the label of the point and its value with the axis title, on
// separate lines. On failure it returns false and leaves text empty.
bool TChartEditDlg::GetHintStr(TChartSeries* series, int index, AnsiString& text) {
    text = AnsiString();
    // Checked before series is dereferenced, which keeps a pointer found in no chart from being
    // used.
    TChart* chart = ChartOf(series);
    if (!chart || index < 0 || index >= series->Count()) return false;
    int position = 0;
    while (position < chart->SeriesCount() && chart->Series(position) != series) ++position;
    const int captions = static_cast<int>(SumStrings.size());
    if (captions >= 2) {
        // Kind 9 repeats the captions over its series: with 2 captions, series 3 takes caption 1.
        // In other kinds a series beyond the captions gets no caption line.
        const int p = GraphKind == 9 ? position % captions : position;
        if (p < captions) text += SumStrings[p] + "\n";
    }
    text += series->Label(index) + "\n";
    if (GraphKind == 1 || GraphKind == 6)
        text += chart->BottomAxis.Title + ":" + CommaNumStr(series->XValue(index));
    else if (series->UseRightAxis)
        text += chart->RightAxis.Title + ":" + CommaNumStr(series->YValue(index));
    else
        text += chart->LeftAxis.Title + ":" + CommaNumStr(series->YValue(index));
    if (GraphKind == 8) text += "\n" + chart->BottomAxis.Title + ":" + CommaNumStr(series->XValue(index));
    return true;
}

// Chooses the point for the menu and, on a left press, puts a label there. ClickedSeries is not
// reset along with ClickedIndex, so read it only while ClickedIndex is 0 or more.
void TChartEditDlg::SeriesClick(TChartSeries* series, int index, TMouseButton button, int x, int y) {
    ClickedIndex = -1;
    AnsiString hint;
    if (!GetHintStr(series, index, hint)) return;
    ClickedIndex = index;
    ClickedSeries = series;
    if (button != mbLeft) return;
    // One label per point: pressing a point that already has one adds no second.
    for (TLabelCed* l : SeriesLabels)
        if (l && l->Series == series && l->ValueIndex == index) return;
    TChart* chart = ChartOf(series);
    QWidget* w = WidgetOf(chart);
    if (!w) return;
    // As a child of the chart's widget the label uses the same coordinates as x and y, and Qt
    // deletes it with the chart.
    auto* label = new TLabelCed(w);
    label->Series = series;
    label->ValueIndex = index;
    label->SetAlignment(taCenter);
    label->SetAutoSize(true);
    const TFontTextValues& f = series->MarksFont;
    // An empty name or a size of 0 leaves the label's default font setting in place.
    if (!f.Name.IsEmpty()) label->Font().SetName(f.Name);
    if (f.Size > 0) label->Font().SetSize(f.Size);
    label->Font().SetColor(f.Color);
    label->SetColor(series->MarksBackColor);
    label->setAutoFillBackground(true);
    label->SetCaption(hint);
    label->Tag = 0;
    label->move(x, y);
    // The pointer's screen place is taken from the event (the label moves under it, so its own
    // coordinates alone would not tell how far it went).
    label->OnMouseDown = [this, label](TObject*, TMouseButton b, TShiftState, int x, int y) {
        ClickedIndex = label->ValueIndex;
        ClickedSeries = label->Series;
        if (b == mbRight) return;
        // Tag counts the moves since the press. The release handler closes the label only if it is
        // still 0, so a dragged label stays open.
        label->Tag = 0;
        const QPoint p = label->mapToGlobal(QPoint(x, y));
        LabelDragPoint = TPoint{p.x(), p.y()};
        // Installed only between press and release, so merely passing over the label does not move
        // it.
        label->OnMouseMove = [this, label](TObject*, TShiftState, int mx, int my) {
            ++label->Tag;
            const QPoint q = label->mapToGlobal(QPoint(mx, my));
            // Shifts by the step since the last move: from 500,300 to 507,298 on screen the label
            // goes 7 right and 2 up.
            label->move(label->x() + q.x() - LabelDragPoint.X, label->y() + q.y() - LabelDragPoint.Y);
            LabelDragPoint = TPoint{q.x(), q.y()};
        };
    };
    label->OnMouseUp = [this, label](TObject*, TMouseButton b, TShiftState, int, int) {
        label->OnMouseMove = nullptr;
        // A right release must leave the label open, since its context menu works on that label's
        // point.
        if (b == mbRight || label->Tag != 0) return;
        // A click closes the label.
        SeriesLabels.erase(std::remove(SeriesLabels.begin(), SeriesLabels.end(), label), SeriesLabels.end());
        label->hide();
        // Deletion is deferred because this code still runs inside the label's own handler.
        label->deleteLater();
    };
    // A right click on the label opens the chart's own pop-up as at that point of the chart: this window's
    // menu, or the one the chart's host gave it in place of that (a result frame's).
    label->OnContextPopup = [chart, label](TObject*, const TPoint& p, bool& handled) {
        auto* control = dynamic_cast<TControl*>(chart);
        // The chart's handler must run before PopupMenu is read below, as ChartContextPopup
        // assigns it. A label at 40,30 pressed at 5,6 asks for the menu at 45,36.
        if (control && control->OnContextPopup)
            control->OnContextPopup(control, TPoint{label->x() + p.X, label->y() + p.Y}, handled);
        label->PopupMenu = handled || !control ? nullptr : control->PopupMenu;
    };
    label->show();
    label->raise();
    SeriesLabels.push_back(label);
}

// Prepares the shared menu for the place under the mouse. Setting handled to true suppresses it;
// false lets the control open the menu assigned at the end.
void TChartEditDlg::ChartContextPopup(TChart* chart, const TPoint& point, bool& handled) {
    auto* control = dynamic_cast<TControl*>(chart);
    if (MouseBusy > 0 || !chart) {
        handled = true;
        return;
    }
    // The menu takes the mouse: the press that opened it gets its release there, not on the chart.
    pressed_ = false;
    DragMoves = DragMode = 0;
    CSummaryMod* s = SummaryMod;
    BackAct->SetEnabled(s && s->CanBackFilter());
    DetailAct->SetEnabled(ClickedIndex >= 0 && s && s->CanFilter());
    FilterClearAct->SetEnabled(s && s->IsFiltered());
    FilterCondAct->SetEnabled(s && s->IsFiltered() && OnAddFol);
    TChartRect r;
    // Kept in a member so that the part is still known when a menu entry runs later.
    PopupPart = ChartCalc::CalcPart(*chart, point.X, point.Y, r);
    const int part = PopupPart;
    // The part number chooses the caption: 1 to 4 are axes, 5 the heading, 6 the legend. Part 0
    // offers colours only when a point was pressed, otherwise the general chart setup.
    AnsiString caption = "グラフの設定";
    if (part >= 1 && part <= 4) caption = "軸の設定";
    else if (part == 5) caption = "見出の設定";
    else if (part == 6) caption = "凡例の設定";
    else if (part == 0 && ClickedIndex >= 0) caption = "色の設定";
    SetupAct->SetCaption(caption);
    SumTypeMenu->SetEnabled(part == 1 || part == 3);
    SumAddMenu->SetEnabled(part == 1 || part == 3);
    DeleteAct->SetEnabled(part == 1 || part == 2 || part == 3 || part == 5 || part == 6);
    // Used twice: first as the plain test of the part, which the exchange entry needs, then
    // narrowed to date columns. The exchange entry must be set before the narrowing.
    bool date = part == 2 || part == 5 || part == 6;
    ExchangeAct->SetEnabled(date && chart->Legend.Visible);
    SortAct->SetEnabled(part == 1 || part == 2 || part == 3);
    if (date && s) {
        CCapInfo* caps[3];
        s->GetGraphCaps(caps);
        // The legend stands for the view column after the first, the other parts for the first
        // itself. If there is no such column, the date conversion is disabled.
        CCapInfo* column = part == 6 ? NextViewCap(caps[0]) : caps[0];
        date = column && s->IsDate(column);
    }
    DateMenu->SetEnabled(date);
    if (control) control->PopupMenu = SeriPopupMenu;
    handled = false;
}

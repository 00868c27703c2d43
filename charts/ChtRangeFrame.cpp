// TChtRangeFrame: the controls, placing the frame over the chart and the title drag.
#include "charts/ChtRangeFrame.h"

#include <QCursor>
#include <QGroupBox>

#include <algorithm>
#include <string>

#include "charts/PlaceControl.h"
#include "charts/QvChart.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

using chartform::AddLabel;
using chartform::Place;

// Shows a dragged chart range as editable texts in a small frame floating over the chart.
// DrawChtRange places and titles the frame when it is hidden, then refills the boxes and edits
// from the two corners on every call. Texts reads them back, edits by the user included, for
// whoever handles OnExecute. The title's mouse handlers move the frame, and ClampToParent brings
// it back within reach after a drag or a placement.
TChtRangeFrame::TChtRangeFrame(QWidget* parent) : TFrame(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    resize(250, 170);
    TitleLabel = Place<TLabel>(this, 0, 0, 250, 18);
    TitleLabel->SetAutoSize(false);
    TitleLabel->setGeometry(0, 0, 250, 18);
    TitleLabel->SetCaption("範囲の指定");
    TitleLabel->setStyleSheet("background: lime;");
    // Builds one direction's group and hands its controls back through the reference parameters,
    // so both directions share one layout. The positions inside are relative to the group, not to
    // the frame.
    auto group = [this](const char* caption, int y, TCheckBox*& box, TEdit*& from, TEdit*& to) {
        auto* g = Place<QGroupBox>(this, 4, y, 242, 52);
        g->setTitle(ToQString(AnsiString(caption)));
        box = Place<TCheckBox>(g, 6, 22, 50, 20);
        box->SetCaption("有効");
        from = Place<TEdit>(g, 58, 20, 80, 24);
        auto* tilde = new TLabel(g);
        tilde->SetCaption("~");
        tilde->move(142, 24);
        to = Place<TEdit>(g, 154, 20, 80, 24);
        return g;
    };
    XGroupBox = group("横の範囲", 22, XCheckBox, FromXEdit, ToXEdit);
    YGroupBox = group("縦の範囲", 78, YCheckBox, FromYEdit, ToYEdit);
    OkBtn = Place<TButton>(this, 86, 136, 76, 26);
    OkBtn->SetCaption("OK");
    CancelBtn = Place<TButton>(this, 168, 136, 76, 26);
    CancelBtn->SetCaption("キャンセル");
    // The frame stays visible here; hiding it after OK is left to the handler.
    OkBtn->OnClick = [this](TObject*) {
        if (OnExecute) OnExecute(this);
    };
    CancelBtn->OnClick = [this](TObject*) {
        hide();
        if (parentWidget()) parentWidget()->update();
    };
    TitleLabel->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        // Screen coordinates are used because the label moves along with the frame: positions
        // relative to it would shift with every move.
        const QPoint p = QCursor::pos();
        TitlePressPoint = TitleLastPoint = TPoint{p.x(), p.y()};
        titleDragging_ = true;
    };
    TitleLabel->OnMouseMove = [this](TObject*, TShiftState, int, int) {
        if (!titleDragging_) return;
        const QPoint p = QCursor::pos();
        move(x() + p.x() - TitleLastPoint.X, y() + p.y() - TitleLastPoint.Y);
        // Each move adds only the distance since the last event, so the last point must be updated
        // every time or the frame would run ahead of the mouse.
        TitleLastPoint = TPoint{p.x(), p.y()};
    };
    TitleLabel->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        titleDragging_ = false;
        ClampToParent();
    };
    hide();
}

// Limits the position so that part of the title can still be grabbed. With a strip of 18, a width
// of 250 and a parent 400 wide, left stays between -232 and 382. The test for top below 0 comes
// last, so in a parent lower than the strip the title still starts at the upper edge.
void TChtRangeFrame::ClampToParent() {
    QWidget* p = parentWidget();
    if (!p) return;
    const int strip = TitleLabel->height();
    int left = x(), top = y();
    if (left + width() < strip) left = strip - width();
    if (left > p->width() - strip) left = p->width() - strip;
    if (top > p->height() - strip) top = p->height() - strip;
    if (top < 0) top = 0;
    move(left, top);
}

void TChtRangeFrame::EnableX(bool on) {
    XCheckBox->setEnabled(on);
    XGroupBox->setEnabled(on);
    FromXEdit->setEnabled(on);
    ToXEdit->setEnabled(on);
}

void TChtRangeFrame::SetVisible(TChart* chart, bool visible) {
    hide();
    if (visible && chart && ChartRange::CanRange(*chart)) {
        raise();
        show();
    }
}

// A direction counts only when its box is both enabled and checked; otherwise its two texts stay
// empty, whatever the edits show.
ChartRange::TTexts TChtRangeFrame::Texts() const {
    ChartRange::TTexts t;
    t.XChecked = XCheckBox->isEnabled() && XCheckBox->Checked();
    t.YChecked = YCheckBox->isEnabled() && YCheckBox->Checked();
    if (t.XChecked) t.XFrom = FromXEdit->Text().Trim(), t.XTo = ToXEdit->Text().Trim();
    if (t.YChecked) t.YFrom = FromYEdit->Text().Trim(), t.YTo = ToYEdit->Text().Trim();
    return t;
}

void TChtRangeFrame::DrawChtRange(TChart* chart, const TPoint& p1, const TPoint& p2) {
    if (!chart || !ChartRange::CanRange(*chart)) return;
    auto* widget = dynamic_cast<QWidget*>(chart);
    // Placing and titling happen only for a hidden frame, so a frame the user has moved keeps its
    // place while the drag goes on.
    if (isHidden() && widget) {
        QWidget* host = widget->parentWidget() ? widget->parentWidget() : widget;
        // Qt hides a widget when its parent changes, so the show() further down is needed in this
        // case too.
        if (parentWidget() != host) setParent(host);
        const TChartRect& plot = chart->ChartRect;
        // The plot rectangle is in the chart widget's coordinates, while move() expects the
        // host's, hence the mapping.
        const QPoint centre = widget->mapTo(host, QPoint((plot.Left + plot.Right) / 2, (plot.Top + plot.Bottom) / 2));
        if (host == widget) move((plot.Left + plot.Right - width()) / 2, (plot.Top + plot.Bottom - height()) / 2);
        else move(centre.x() - width() / 2, centre.y() - height() / 2);
        ClampToParent();
        const bool scatter = ChartRange::IsScatter(*chart), horizontal = ChartRange::IsHorizontal(*chart);
        AnsiString x = scatter ? chart->BottomAxis.Title : chart->Title;
        // A horizontal chart has its values along the bottom axis, so the value range takes its
        // name from there.
        AnsiString y = horizontal ? chart->BottomAxis.Title : chart->LeftAxis.Title;
        // A title of several lines names the range on one: its lines joined by a blank.
        auto caption = [](const AnsiString& title, const char* fallback) {
            std::string oneLine;
            for (char ch : title.str()) {
                // Dropping the carriage return lets a CR LF pair give one blank, not two: "A", CR,
                // LF, "B" becomes "A B", shown as "A Bの範囲".
                if (ch == '\r') continue;
                oneLine += ch == '\n' ? ' ' : ch;
            }
            const AnsiString text = AnsiString(oneLine.c_str()).Trim();
            return text.IsEmpty() ? AnsiString(fallback) : text + "の範囲";
        };
        XGroupBox->setTitle(ToQString(caption(x, "横の範囲")));
        YGroupBox->setTitle(ToQString(caption(y, "縦の範囲")));
        raise();
        show();
    }
    const ChartRange::TTexts t =
        ChartRange::Measure(*chart, p1.X, p1.Y, p2.X, p2.Y, XCheckBox->isEnabled(), YCheckBox->isEnabled());
    XCheckBox->SetChecked(t.XChecked);
    YCheckBox->SetChecked(t.YChecked);
    FromXEdit->SetText(t.XFrom);
    ToXEdit->SetText(t.XTo);
    FromYEdit->SetText(t.YFrom);
    ToYEdit->SetText(t.YTo);
}

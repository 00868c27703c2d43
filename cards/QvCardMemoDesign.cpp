// The card text frame while a layout is designed: entering and leaving design mode, restacking, drawing
// onto any canvas, hit tests, handles, the balloon pointer's drag, and the settings dialog.
#include <QImage>
#include <QPainter>

#include "cards/CardResultFrame.h"
#include "cards/QvBcLabel.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvDesignBox.h"
#include "cards/QvStrGridCm.h"
#include "cards/QvcmEditDlg.h"
#include "vcl/controls/Button.h"
#include "charts/QvChart.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/controls/QvCheckBox.h"

// The design flag is set before the focus is moved, so whatever the loss of focus sets off already
// finds the frame in design mode, where a change of show mode is refused. A frame not meant to be
// seen gets the flag too, but nothing of it is shown or hidden.
void TQvCardMemo::BeginDesign() {
    ModeFlags |= ModeDesigning;
    if (hasFocus() && parentWidget()) parentWidget()->setFocus();
    if (!WantVisible) return;
    QWidget* result = ResultFrame ? ResultFrame->Widget() : nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{PaintBox, BcLabel, Image, Button, QvShape, CheckBox, DropListBox,
                                                       ListBox, Grid, result})
        if (w) w->hide();
    // A chart is designed as itself: it stays on screen in place of the raw text.
    if (ShowMode == cmChart && Chart) {
        Chart->Show();
        ShowEdit(false);
        return;
    }
    if (Chart) Chart->Hide();
    ShowEdit(true);
}

// The flag has to be cleared before SetShowMode, which refuses while designing. Passing the
// current mode also gets past a fixed mode, since that refuses other modes only.
void TQvCardMemo::EndDesign() {
    ShowEdit(false);
    ModeFlags &= ~ModeDesigning;
    if (!WantVisible) return;
    // A chart moved or sized in the designer gives the frame its new bounds.
    if (ShowMode == cmChart && Chart) SetBounds(Chart->Left(), Chart->Top(), Chart->Width(), Chart->Height());
    else if (ShowMode != cmBarcode) SetBounds(Left(), Top(), Width(), Height());
    // The companion is placed, filled from the (possibly edited) text and shown again.
    SetShowMode(ShowMode);
    // A bar code frame skips SetBounds above; here its edit takes the label's position, while its
    // size stays as it is.
    if (ShowMode == cmBarcode && BcLabel) move(BcLabel->x(), BcLabel->y());
}

// For children A and B the stack ends, from the bottom, as A, A's companions, B, B's companions,
// so a later frame covers an earlier one completely.
void TQvCardMemo::AdjustZOrder() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // The frames are collected first because Qt's raise() reorders the parent's child list, which
    // must not change while it is being walked.
    std::vector<TQvCardMemo*> frames;
    for (QObject* child : parent->children())
        if (auto* m = dynamic_cast<TQvCardMemo*>(child)) frames.push_back(m);
    for (TQvCardMemo* m : frames) {
        m->raise();
        QWidget* result = m->ResultFrame ? m->ResultFrame->Widget() : nullptr;
        for (QWidget* w : std::initializer_list<QWidget*>{m->BcLabel, m->Image, m->Button, m->CheckBox, m->DropListBox,
                                                           m->ListBox, result, m->Grid, m->Chart, m->PaintBox,
                                                           m->QvShape})
            if (w && w->parentWidget() == parent) w->raise();
    }
}

// Modes with their own picture return from their case. When the companion or picture they need is
// absent they break out and are drawn as framed text, as are the modes without a case, such as
// button or check box.
void TQvCardMemo::Draw(TCanvas& canvas, const TRect& rect) {
    TBrush brush;
    brush.Color = Color();
    switch (ShowMode) {
        case cmBarcode:
            if (BcLabel) {
                BcLabel->Draw(canvas, rect);
                return;
            }
            break;
        case cmImage:
            if (picture_ && canvas.Painter()) {
                // The picture is stretched to fill rect; its proportions are not kept.
                canvas.Painter()->drawImage(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), *picture_);
                return;
            }
            break;
        case cmGrid:
            if (Grid) {
                TQvDesignBox::PaintQvStrGrid(canvas, rect, Grid);
                return;
            }
            break;
        case cmTransparent:
            TQvDesignBox::TextFrameRect_a(canvas, rect, Text(), Font(), brush, GetAlignment(), WordWrap, false, false, true);
            return;
        case cmBalloon:
            if (QvShape) {
                QvShape->Draw(canvas, rect);
                return;
            }
            break;
        case cmChart:
            if (Chart) {
                Chart->Draw(canvas, rect);
                return;
            }
            break;
        default: break;
    }
    TQvDesignBox::TextFrameRect_a(canvas, rect, Text(), Font(), brush, GetAlignment(), WordWrap, false,
                                  BorderStyle == bsSingle, false);
}

// The balloon tip is kept in the parent's coordinates, so the frame's corner is subtracted and
// rect's added. With Left() 100, a tip at X 130 and rect.Left 0, x is 30, and size 6 gives a mark
// from 27 to 34.
TRect TQvCardMemo::GetCtrlRect(const TRect& rect, int index, int size) {
    if (index == 8 && ShowMode == cmBalloon) {
        const TPoint tip = GetBalloonPt();
        const int x = tip.X + rect.Left - Left(), y = tip.Y + rect.Top - Top();
        return TRect{x - size / 2, y - size / 2, x + size / 2 + 1, y + size / 2 + 1};
    }
    return GetSizingRect(rect, index, size);
}

// Handles are tried in index order, so where two overlap on a small frame the lower index wins,
// and any of them wins over the balloon tip.
int TQvCardMemo::GetControlPos(int x, int y) {
    const TRect r{Left(), Top(), Left() + Width(), Top() + Height()};
    for (int i = 0; i < 8; ++i)
        if (RectHolds(GetCtrlRect(r, i), x, y)) return i;
    if (ShowMode == cmBalloon) {
        const TPoint tip = GetBalloonPt();
        if (RectHolds(TRect{tip.X - 2, tip.Y - 2, tip.X + 3, tip.Y + 3}, x, y)) return 8;
    }
    return -1;
}

bool TQvCardMemo::CheckIn(int x, int y, bool withHandles) {
    if (RectHolds(TRect{Left(), Top(), Left() + Width(), Top() + Height()}, x, y)) return true;
    if (withHandles && GetControlPos(x, y) >= 0) return true;
    // The region is tested even without handles, so a balloon can also be hit where its shape
    // reaches outside the frame's rectangle.
    return ShowMode == cmBalloon && QvShape && QvShape->PtInRegion(x, y);
}

void TQvCardMemo::DrawSelectedRect(TCanvas& canvas, const TRect& rect) {
    // Only rect's corner is used; the size comes from the frame. GetCtrlRect relies on that same
    // corner to shift the balloon tip.
    const TRect r{rect.Left, rect.Top, rect.Left + Width(), rect.Top + Height()};
    PaintRect(canvas, r, true);
    if (ShowMode == cmBalloon) canvas.Ellipse(GetCtrlRect(r, 8));
}

// The tip itself is not changed here, so dx and dy count from where the drag began. To erase a
// line, the call must be repeated with the same rect, dx and dy before the next one is drawn.
void TQvCardMemo::DrawDragModify(TCanvas& canvas, const TRect& rect, int dx, int dy, int) {
    if (ShowMode != cmBalloon) return;
    const TPoint tip = GetBalloonPt();
    // Offset from the parent's coordinates to rect's: with Left() 100, Width() 80 and rect.Left
    // 10, ox is -90 and the line starts at x 50.
    const int ox = rect.Left - Left(), oy = rect.Top - Top();
    canvas.Pen().Color = clWindowFrame;
    canvas.Pen().Style = psSolid;
    canvas.Pen().Mode = pmNotXor;
    canvas.Brush().Style = bsClear;
    canvas.MoveTo(Left() + Width() / 2 + ox, Top() + Height() / 2 + oy);
    canvas.LineTo(tip.X + dx + ox, tip.Y + dy + oy);
    canvas.Pen().Mode = pmCopy;
    canvas.Brush().Style = bsSolid;
}

// The offset is added to the current tip, so a drag should be applied once with its total
// distance; passing running totals repeatedly would add them up.
void TQvCardMemo::Modify(int dx, int dy, int) {
    TPoint tip = QvShape ? QvShape->GetAPoint() : BalloonPt;
    tip.X += dx;
    tip.Y += dy;
    SetBalloonPt(tip);
}

int TQvCardMemo::EditLooksCom(int) {
    // Read before anything is shown, because ShowEdit(true) below would change the answer and
    // OnEditing and OnEdited must run as a pair.
    const bool editShown = !isHidden();
    // The remembered colours are put back first, so the dialog starts from them and not from
    // colours the frame is showing for the moment.
    SetColor(BaseColor);
    Font().SetColor(BaseFontColor);
    SetLabelColor(BaseLabelColor);
    CRuleFolder* folder = nullptr;
    if (auto* box = dynamic_cast<TQvCardBox*>(TScrollBox::Holding(parentWidget()))) folder = box->RuleFolder;
    TQvcmEditDlg dialog(window());
    if (!editShown && OnEditing) OnEditing(this);
    dialog.SetRuleFolder(folder);
    dialog.SetItem(this);
    // A result view gives way to the text it is made from while the dialog is open.
    QWidget* view = ResultFrame ? ResultFrame->Widget() : nullptr;
    if (view) {
        view->hide();
        ShowEdit(true);
    }
    const int result = dialog.ShowModal();
    // The result view may have been replaced or removed while the dialog was open. The old pointer
    // is only compared, and used again only if it is still the current view.
    if (view && ResultFrame && view == ResultFrame->Widget()) {
        view->show();
        ShowEdit(false);
    }
    if (!editShown && OnEdited) OnEdited(this);
    // Any result but cancel makes the frame's present colours the remembered ones.
    if (result != mrCancel) {
        BaseColor = Color();
        BaseFontColor = Font().Color();
        if (Button) Button->Font().Assign(Font());
        // Without a label GetLabelColor returns the frame's font colour, which must not be
        // remembered as the label's.
        if (dynamic_cast<TLabel*>(CaptionLabel)) BaseLabelColor = GetLabelColor();
    }
    return result;
}

// The earlier layout designer: items, the mouse machine, painting with the three-dimensional frame and the
// registration; see DesignBox.h.
#include "cards/FrameText.h"
#include "cards/older/DesignBox.h"

#include <QPainter>
#include <algorithm>

#include "cards/QvCardMemo.h"
#include "vcl/Application.h"
#include "vcl/ComponentPalette.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"

namespace {

// These are the kinds PaintControl can draw. A kind added here without a branch there would become
// an item that takes clicks but shows no look. The TCustomMemo test also admits the card memos
// derived from it.
bool Designable(TControl* c) {
    return dynamic_cast<TLabel*>(c) || dynamic_cast<TEdit*>(c) || dynamic_cast<TCustomMemo*>(c);
}

// Labels take no part in the tab order.
bool OlderWindowed(TControl* c) { return !dynamic_cast<TLabel*>(c); }

// Handles 4 and 6 sit on the sides and change only the width, 5 and 7 only the height; 0 to 3
// share the all-way cursor.
TCursor ResizeCursor(int handle) {
    return handle == 4 || handle == 6 ? crSizeWE : handle == 5 || handle == 7 ? crSizeNS : crSizeAll;
}

}  // namespace

// Takes ownership of the raw pointer. The returned pointer is good until Clear, so nothing may
// keep it across a Start or Stop.
TDesignItem* TDesignItems::Add(TDesignItem* item) {
    items_.emplace_back(item);
    return item;
}

// Hides through QWidget directly, because the class's own SetVisible returns at once while there
// is no container. The lambda calls the virtual Paint, so an override in a descendant is what gets
// drawn.
TDesignBox::TDesignBox(QWidget* owner) : TPaintBox(owner) {
    QWidget::setVisible(false);
    OnPaint = [this](TObject*) { Paint(); };
}

TDesignBox::~TDesignBox() = default;

void TDesignBox::Register() { RegisterComponents("Yovk", {"TDesignBox"}); }

// ParentControl has to be stored first, since Surface works it out from that field. Alignment is
// switched off because CheckSize alone decides how large the box is.
void TDesignBox::SetParent(QWidget* container) {
    ParentControl = container;
    setParent(Surface());
    SetAlign(alNone);
}

QWidget* TDesignBox::Surface() const {
    return DesignSurface(ParentControl);
}

// Started remembers the last state, so showing a running designer again neither rebuilds the items
// nor loses the selection. Started changes only after Start or Stop has run.
void TDesignBox::SetVisible(bool value) {
    if (!ParentControl) return;
    TControl::SetVisible(value);
    if (Started && !value) Stop();
    if (!Started && value) {
        raise();
        Start();
    }
    Started = value;
}

void TDesignBox::SetGrid(bool on) {
    GridOn = on;
    update();
}

// Builds the item list from scratch with the container scrolled to its origin, then puts the
// scroll positions back. Clearing first keeps a second call from listing a control twice.
void TDesignBox::Start() {
    if (!ParentControl) return;
    auto* scroll = dynamic_cast<TScrollBox*>(ParentControl);
    // Remembered so the user's view returns after the design has been set up; both are 0 when the
    // container does not scroll.
    const int sx = scroll ? scroll->HorzPosition() : 0, sy = scroll ? scroll->VertPosition() : 0;
    if (scroll) {
        scroll->SetHorzPosition(0);
        scroll->SetVertPosition(0);
    }
    move(0, 0);
    Items.Clear();
    // Qt keeps children in stacking order, bottom first. The items inherit that order, which is
    // why painting runs forwards and hit tests run backwards.
    for (QObject* child : Surface()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // The designer is itself a child of this surface and must not become its own item;
        // children that are not widgets are passed over too.
        if (!w || w == this) continue;
        TControl* c = dynamic_cast<TControl*>(w);
        if (c && c->Widget() == w && Designable(c)) Items.Add(new TDesignItem(c));
    }
    // Has to follow the loop, because the size depends on the items' extent, and runs before the
    // scroll positions are restored.
    CheckSize();
    if (scroll) {
        scroll->SetHorzPosition(sx);
        scroll->SetVertPosition(sy);
    }
}

void TDesignBox::Stop() {
    // Must come before Items.Clear, as the order is worked out from the items' rectangles.
    ResetTabOrder();
    for (int i = Items.Count() - 1; i >= 0; --i) {
        TDesignItem* item = Items.Items(i);
        item->Control->TControl::SetVisible(item->Visible);
    }
    Items.Clear();
}

// Chains the windowed controls pair by pair in reading order. With fewer than two of them no pair
// exists and the tab order stays as it is.
void TDesignBox::ResetTabOrder() {
    std::vector<TDesignItem*> order;
    for (int i = 0; i < Items.Count(); ++i)
        if (OlderWindowed(Items.Items(i)->Control)) order.push_back(Items.Items(i));
    // Tops are compared to the pixel: a control at top 10, left 300 comes before one at top 11,
    // left 0. Left decides only between equal tops.
    std::sort(order.begin(), order.end(), [](const TDesignItem* a, const TDesignItem* b) {
        return a->Rect.Top != b->Rect.Top ? a->Rect.Top < b->Rect.Top : a->Rect.Left < b->Rect.Left;
    });
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->Control->Widget(), order[i]->Control->Widget());
}

// Null for a control that is not designed, which IsSelected then reports as not selected.
TDesignItem* TDesignBox::GetItem(TControl* control) const {
    for (int i = Items.Count() - 1; i >= 0; --i)
        if (Items.Items(i)->Control == control) return Items.Items(i);
    return nullptr;
}

bool TDesignBox::IsSelected(TControl* control) const {
    TDesignItem* item = GetItem(control);
    return item && item->Selected;
}

int TDesignBox::SelectedCount() const {
    int n = 0;
    for (int i = 0; i < Items.Count(); ++i) n += Items.Items(i)->Selected ? 1 : 0;
    return n;
}

// Item rectangles live in the designer's coordinates, control bounds in the surface's. Every
// rectangle handed to MoveControl or ResizeControl passes through here, and SetBRect comes back
// through FromContainer.
TRect TDesignBox::ToContainer(const TRect& r) const {
    return TQvDesignBox::TransRect(Surface(), const_cast<TDesignBox*>(this), r);
}

TRect TDesignBox::FromContainer(const TRect& r) const {
    return TQvDesignBox::TransRect(const_cast<TDesignBox*>(this), Surface(), r);
}

// Reads the control's real bounds rather than trusting the requested ones, so an override of
// MoveControl or ResizeControl that places it differently still leaves the item right.
void TDesignBox::SetBRect(TDesignItem* item) { item->Rect = FromContainer(TQvDesignBox::BoundsOf(item->Control)); }

// With a client area of 400 by 300 and an item ending at 450, 120 the box becomes 450 by 300. It
// shrinks again once that item moves back, as the start value is always the client size.
void TDesignBox::CheckSize() {
    if (!ParentControl) return;
    auto* container = dynamic_cast<TControl*>(ParentControl);
    int w = container ? container->ClientWidth() : ParentControl->width();
    int h = container ? container->ClientHeight() : ParentControl->height();
    for (int i = 0; i < Items.Count(); ++i) {
        w = std::max(w, Items.Items(i)->Rect.Right);
        h = std::max(h, Items.Items(i)->Rect.Bottom);
    }
    if (width() != w || height() != h) resize(w, h);
}

// One pixel more on each side: an item from 10,10 to 90,30 repaints 82 by 22 pixels from 9,9.
void TDesignBox::RepaintItem(TDesignItem* item) {
    const TRect r = item->Rect;
    update(r.Left - 1, r.Top - 1, r.Width() + 2, r.Height() + 2);
}

// Accepts null and skips an unchanged state, so callers can pass a hit test's result or loop over
// all items without needless repaints.
void TDesignBox::SetSelect(TDesignItem* item, bool on) {
    if (!item || item->Selected == on) return;
    item->Selected = on;
    RepaintItem(item);
}

// ---- Hit tests.

int TDesignBox::CheckResizePos(TDesignItem* item, int x, int y) const {
    for (int i = 0; i < 8; ++i)
        if (RectHolds(GetSizingRect(item->Rect, i), x, y)) return i;
    return -1;
}

TDesignItem* TDesignBox::ItemAt(int x, int y) const {
    // Areas are tried for all items before any handle, so a handle reaching over a neighbour does
    // not steal that neighbour's clicks.
    for (int i = Items.Count() - 1; i >= 0; --i)
        if (RectHolds(Items.Items(i)->Rect, x, y)) return Items.Items(i);
    for (int i = Items.Count() - 1; i >= 0; --i)
        if (CheckResizePos(Items.Items(i), x, y) >= 0) return Items.Items(i);
    return nullptr;
}

// ---- The mouse.

void TDesignBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TControl::MouseDown(Button, Shift, X, Y);
    if (MouseMode != mmIdle) {  // a second press during a drag cancels it
        Dragging = false;
        MouseMode = mmIdle;
        update();
        return;
    }
    Dragging = false;
    TDesignItem* hit = ItemAt(X, Y);
    // Ctrl on an item only toggles it and leaves the mode idle, so no drag follows. Ctrl on empty
    // ground starts a band and keeps the present selection.
    if (Shift.Contains(ssCtrl)) {
        if (hit) SetSelect(hit, !hit->Selected);
        else MouseMode = mmArea;
    } else if (hit && hit->Selected) {
        // The selection is left alone here, so pressing one of several selected items drags them
        // all.
        const int handle = CheckResizePos(hit, X, Y);
        if (handle < 0) {
            MouseMode = mmMove;
        } else {
            MouseMode = mmResize;
            SizingHandle = handle;
        }
    } else {
        // On empty ground hit is null, so this clears the whole selection before the band starts.
        for (int i = 0; i < Items.Count(); ++i)
            if (Items.Items(i) != hit) SetSelect(Items.Items(i), false);
        if (hit) SetSelect(hit, true);
        MouseMode = hit ? mmMove : mmArea;
    }
    if (MouseMode == mmIdle) return;
    StartPoint = CurPoint = TPoint{X, Y};
    if (MouseMode == mmResize) Screen->SetCursor(ResizeCursor(SizingHandle));
    else if (MouseMode == mmMove) Screen->SetCursor(crHandPoint);
}

void TDesignBox::MouseMove(TShiftState Shift, int X, int Y) {
    TControl::MouseMove(Shift, X, Y);
    if (MouseMode == mmIdle) return;
    // The threshold counts only until the drag has begun; afterwards the outline follows even back
    // to the starting point.
    if (!Dragging && !DragStarted(X - StartPoint.X, Y - StartPoint.Y)) return;
    CurPoint = TPoint{X, Y};
    Dragging = true;
    update();
}

void TDesignBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Without a drag the press has already done its work on the selection, and no control is
    // touched.
    if (Dragging) {
        CurPoint = TPoint{X, Y};
        const int dx = CurPoint.X - StartPoint.X, dy = CurPoint.Y - StartPoint.Y;
        if (MouseMode == mmArea) {
            // A band may be pulled in any direction: from 100,80 to 20,10 it becomes 20,10 to
            // 100,80.
            const TRect band = RectNormalize(TRect{StartPoint.X, StartPoint.Y, CurPoint.X, CurPoint.Y});
            for (int i = Items.Count() - 1; i >= 0; --i) {
                TDesignItem* item = Items.Items(i);
                // Toggles rather than selects, so a Ctrl band also drops items that were selected.
                // Without Ctrl the press had cleared the selection, and the band simply picks.
                if (RectOverlap(item->Rect, band)) item->Selected = !item->Selected;
            }
        } else {
            for (int i = 0; i < Items.Count(); ++i) {
                TDesignItem* item = Items.Items(i);
                if (!item->Selected) continue;
                // Starts from the item's old rectangle with the same snapping as Paint, so the
                // control lands where the outline was shown.
                if (MouseMode == mmMove)
                    MoveControl(item->Control, ToContainer(SnapMoveRect(item->Rect, dx, dy, GridOn ? GridSize : 0)));
                else
                    ResizeControl(item->Control, ToContainer(GetResizeRect(item, dx, dy, SizingHandle)));
                SetBRect(item);
            }
            CheckSize();
        }
        update();
    }
    Dragging = false;
    MouseMode = mmIdle;
    Screen->SetCursor(crDefault);
    TPaintBox::MouseUp(Button, Shift, X, Y);  // the click and the release events, as usual
}

void TDesignBox::MoveControl(TControl* control, const TRect& r) {
    // Only the position of r is used; the size stays the control's own.
    control->SetBounds(r.Left, r.Top, control->Width(), control->Height());
}

void TDesignBox::ResizeControl(TControl* control, const TRect& r) {
    control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// ---- Painting.

void TDesignBox::TextFrameRect(TCanvas& canvas, TRect r, const AnsiString& text, const TFont& font, TColor colour,
                               TAlignment alignment, bool wordBreak, bool singleLineBottom, bool frame) {
    canvas.Brush().Style = bsSolid;
    if (frame) {
        // The sunken edge: light outside, shadow and face, then the dark frame line inside.
        const TColor colours[4] = {clBtnHighlight, clBtnShadow, clBtnFace, clWindowFrame};
        // The rectangle shrinks by one pixel at alternate corners: 0,0 to 100,20 ends as 2,2 to
        // 98,18. The fill then covers that, and the text gets one pixel less on each side.
        for (int i = 0; i < 4; ++i) {
            canvas.Brush().Color = colours[i];
            canvas.FrameRect(r);
            if (i % 2 == 0) {
                --r.Right;
                --r.Bottom;
            } else {
                ++r.Left;
                ++r.Top;
            }
        }
    }
    canvas.Font().Assign(font);
    canvas.Brush().Color = colour;
    canvas.FillRect(r);
    if (frame) InflateRect(r, -1, -1);
    DrawFrameText(canvas, text, r, alignment, wordBreak, singleLineBottom);
    canvas.Brush().Style = bsSolid;
}

void TDesignBox::PaintControl(TCanvas& canvas, TDesignItem* item) {
    TControl* c = item->Control;
    const TRect& r = item->Rect;
    if (auto* label = dynamic_cast<TLabel*>(c)) {
        TextFrameRect(canvas, r, label->Caption(), label->Font(), c->Color(), label->Alignment(), false, true, false);
    } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
        TextFrameRect(canvas, r, edit->Text(), edit->Font(), c->Color(), taLeftJustify, false, false, true);
    } else if (auto* memo = dynamic_cast<TCustomMemo*>(c)) {
        // Only a TQvCardMemo is asked for its alignment; any other memo is drawn left-aligned.
        auto* frame = dynamic_cast<TQvCardMemo*>(c);
        TextFrameRect(canvas, r, memo->Text(), memo->Font(), c->Color(), frame ? frame->GetAlignment() : taLeftJustify,
                      memo->lineWrapMode() != QPlainTextEdit::NoWrap, false, true);
    }
    if (item->Selected) PaintRect(canvas, r, true);
}

void TDesignBox::Paint() {
    TCanvas& canvas = Canvas();
    PaintDesignBackground(canvas, ParentControl, width(), height(), GridOn ? GridSize : 0);
    for (int i = 0; i < Items.Count(); ++i) PaintControl(canvas, Items.Items(i));
    if (!Dragging) return;
    // The outline of the drag, drawn over the picture.
    const int dx = CurPoint.X - StartPoint.X, dy = CurPoint.Y - StartPoint.Y;
    if (MouseMode == mmArea) {
        DrawDragOutline(canvas, StartPoint.X, StartPoint.Y, CurPoint.X, CurPoint.Y);
        return;
    }
    for (int i = 0; i < Items.Count(); ++i) {
        TDesignItem* item = Items.Items(i);
        if (!item->Selected) continue;
        // Only the outline moves during a drag; items and controls keep their places until
        // MouseUp.
        const TRect r = MouseMode == mmMove ? SnapMoveRect(item->Rect, dx, dy, GridOn ? GridSize : 0)
                                            : GetResizeRect(item, dx, dy, SizingHandle);
        DrawDragOutline(canvas, r.Left, r.Top, r.Right, r.Bottom);
    }
}

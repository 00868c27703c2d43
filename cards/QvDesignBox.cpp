// The layout designer: items, the mouse machine, selection, in-place editing and sizes (painting and the
// picture copy are in QvDesignBoxPaint.cpp); see QvDesignBox.h.
#include "cards/QvDesignBox.h"

#include <algorithm>

#include "cards/QvCardMemo.h"
#include "charts/QvChart.h"
#include "vcl/Application.h"
#include "vcl/ScrollBox.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"

namespace {

// Windowed controls take part in the tab order; labels and pictures do not.
bool Windowed(TControl* c) { return !dynamic_cast<TLabel*>(c) && !dynamic_cast<TImage*>(c); }

// Fills with whatever brush the canvas holds, so the caller sets the colour first.
void FillHandles(TCanvas& canvas, const TRect& r) {
    for (int i = 0; i < 8; ++i) canvas.FillRect(GetSizingRect(r, i, TQvDesignBox::HandleSize));
}

}  // namespace

// A thick rectangle gets a second frame one pixel further in and the eight sizing handles, all
// with the same black brush.
void PaintRect(TCanvas& canvas, const TRect& r, bool thick) {
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clBlack;
    canvas.FrameRect(r);
    if (!thick) return;
    canvas.FrameRect(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    FillHandles(canvas, r);
}

// The rectangle starts at 0, 0, so the canvas must be the control's own, not that of its
// container.
void DrawSelectRect(TCanvas& canvas, TControl* control) {
    PaintRect(canvas, TRect{0, 0, control->ClientWidth(), control->ClientHeight()}, true);
}

// ---- Items.

TQvDesignItem::TQvDesignItem(TControl* control) : Control(control), Rect(TQvDesignBox::BoundsOf(control)) {
    // The state has to be read before the next line hides the control. From here on a visible
    // control means one being edited in place, while the item's Visible flag tells whether the box
    // stands in for it.
    Visible = control->Visible();
    control->TControl::SetVisible(false);
}

// Takes ownership of the item; the returned pointer stays valid until the item is deleted or the
// list is cleared, also when items are moved.
TQvDesignItem* TQvDesignItems::Add(TQvDesignItem* item) {
    items_.emplace_back(item);
    return item;
}

// Later items move down by one, so a loop that deletes has to run from the end. The index must be
// valid.
void TQvDesignItems::Delete(int i) { items_.erase(items_.begin() + i); }

int TQvDesignItems::IndexOf(const TQvDesignItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

// The target index counts after the removal, so the item ends up exactly at it: Move(0, 2) turns
// A, B, C, D into B, C, A, D.
void TQvDesignItems::Move(int from, int to) {
    std::unique_ptr<TQvDesignItem> item = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

// The controls of a scroll box are children of its content widget, so that widget is the one to
// search and to cover.
QWidget* DesignSurface(QWidget* container) {
    if (auto* box = dynamic_cast<TScrollBox*>(container)) return box->Content();
    return container;
}

// ---- The box.

TQvDesignBox::TQvDesignBox(QWidget* owner) : TPaintBox(owner) {
    QWidget::setVisible(false);
    // Without tracking Qt reports moves only while a button is down, and the cursor could not
    // change over handles.
    setMouseTracking(true);
    OnPaint = [this](TObject*) { Paint(); };
}

TQvDesignBox::~TQvDesignBox() = default;

void TQvDesignBox::SetParent(QWidget* container) {
    // Surface() is derived from ParentControl, so this must be set before the reparenting.
    ParentControl = container;
    setParent(Surface());
    SetAlign(alNone);
}

QWidget* TQvDesignBox::Surface() const {
    return DesignSurface(ParentControl);
}

// Turns designing on and off. Started makes repeated calls harmless: a second Start would find the
// controls already hidden by their items and lose them from the list.
void TQvDesignBox::SetVisible(bool value) {
    if (!ParentControl) return;
    TControl::SetVisible(value);
    if (Started && !value) Stop();
    if (!Started && value) {
        // The box must lie above the other controls on the surface to receive their mouse events.
        raise();
        Start();
    }
    Started = value;
}

void TQvDesignBox::SetGrid(bool on) {
    GridOn = on;
    update();
}

// Start and AddControl both filter by this list; a child of another kind gets no item and is
// neither hidden nor disabled here.
bool TQvDesignBox::Designable(TControl* c) {
    return dynamic_cast<TCustomMemo*>(c) || dynamic_cast<TEdit*>(c) || dynamic_cast<TStringGrid*>(c) ||
           dynamic_cast<TImage*>(c) || dynamic_cast<TQvChart*>(c) || dynamic_cast<TLabel*>(c);
}

// Builds the item list from the surface's children. The view is scrolled to the origin while
// positions are read and the box is placed, so that box and container coordinates agree; the old
// scroll position is put back at the end.
void TQvDesignBox::Start() {
    if (!ParentControl) return;
    auto* scroll = dynamic_cast<TScrollBox*>(ParentControl);
    const int sx = scroll ? scroll->HorzPosition() : 0, sy = scroll ? scroll->VertPosition() : 0;
    if (scroll) {
        scroll->SetHorzPosition(0);
        scroll->SetVertPosition(0);
    }
    move(0, 0);
    Items.Clear();
    for (QObject* child : Surface()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // The box is itself a child of the surface and must not become an item of its own.
        if (!w || w == this) continue;
        TControl* c = dynamic_cast<TControl*>(w);
        if (!c || c->Widget() != w || !Designable(c)) continue;
        // Hidden controls are left out, except labels: a hidden label gets an item whose Visible
        // is false, and ItemAt passes over it.
        if (!c->Visible() && !dynamic_cast<TLabel*>(c)) continue;
        Items.Add(new TQvDesignItem(c));
        c->SetEnabled(false);
    }
    CheckSize();
    if (scroll) {
        scroll->SetHorzPosition(sx);
        scroll->SetVertPosition(sy);
    }
}

void TQvDesignBox::Stop() {
    // The tab order is worked out from the items' rectangles, so it must be set before the list is
    // cleared.
    ResetTabOrder();
    for (int i = Items.Count() - 1; i >= 0; --i) {
        TQvDesignItem* item = Items.Items(i);
        item->Control->TControl::SetVisible(item->Visible);
        item->Control->SetEnabled(true);
    }
    Items.Clear();
}

// Orders by top edge, then left edge, and links each control to the next. Controls at (left 200,
// top 10), (50, 10) and (0, 40) are visited as 50, 200, 0. Tops are compared exactly, so one pixel
// of difference outweighs any left position; equal positions keep the order of the items.
void TQvDesignBox::ResetTabOrder() {
    std::vector<TQvDesignItem*> order;
    for (int i = 0; i < Items.Count(); ++i)
        if (Windowed(Items.Items(i)->Control)) order.push_back(Items.Items(i));
    std::stable_sort(order.begin(), order.end(), [](const TQvDesignItem* a, const TQvDesignItem* b) {
        return a->Rect.Top != b->Rect.Top ? a->Rect.Top < b->Rect.Top : a->Rect.Left < b->Rect.Left;
    });
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->Control->Widget(), order[i]->Control->Widget());
}

// Has effect only while designing. A control that already has an item is refused, since a second
// item would record it as hidden.
void TQvDesignBox::AddControl(TControl* control) {
    if (!Started || !control || GetItem(control) || !Designable(control)) return;
    TQvDesignItem* item = new TQvDesignItem(control);
    control->SetEnabled(false);
    Items.Add(item);
    CheckSize();
    update();
}

// Deletes the selected controls themselves, not just their items, and returns how many. The loop
// runs backwards so that a deletion does not shift items still to be visited.
int TQvDesignBox::DelControl() {
    int n = 0;
    for (int i = Items.Count() - 1; i >= 0; --i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected) continue;
        // The widget is reached through the item, so it has to go first.
        delete item->Control->Widget();
        Items.Delete(i);
        ++n;
        CheckSize();
        update();
    }
    return n;
}

TQvDesignItem* TQvDesignBox::GetItem(TControl* control) const {
    for (int i = Items.Count() - 1; i >= 0; --i)
        if (Items.Items(i)->Control == control) return Items.Items(i);
    return nullptr;
}

TQvDesignItem* TQvDesignBox::ItemOf(TControl* control) const {
    for (int i = 0; i < Items.Count(); ++i)
        if (Items.Items(i)->Control == control) return Items.Items(i);
    return nullptr;
}

bool TQvDesignBox::IsSelected(TControl* control) const {
    TQvDesignItem* item = GetItem(control);
    return item && item->Selected;
}

// With several selected the last in the list is returned, the one ItemAt also treats as uppermost.
TControl* TQvDesignBox::GetSelected() const {
    for (int i = Items.Count() - 1; i >= 0; --i)
        if (Items.Items(i)->Selected) return Items.Items(i)->Control;
    return nullptr;
}

int TQvDesignBox::SelectedCount() const {
    int n = 0;
    for (int i = 0; i < Items.Count(); ++i) n += Items.Items(i)->Selected ? 1 : 0;
    return n;
}

// Switches an item between its two states: either the live control is shown and takes input, or
// the box stands in for it. The two visibility flags are set opposite to each other, and ItemAt
// relies on that to ignore a control being edited.
void TQvDesignBox::ShowForEdit(TQvDesignItem* item, bool on) {
    TControl* c = item->Control;
    if (on) {
        c->TControl::SetVisible(true);
        c->SetEnabled(true);
        // The box was raised over the controls, so the control has to come above it to get the
        // mouse.
        c->Widget()->raise();
        item->Visible = false;
    } else {
        c->TControl::SetVisible(false);
        c->SetEnabled(false);
        item->Visible = true;
    }
}

void TQvDesignBox::RepaintItem(TQvDesignItem* item) {
    const TRect r = item->Rect;
    // One extra pixel on each side is repainted: a rectangle 10, 10, 50, 30 updates 42 x 22 pixels
    // from 9, 9.
    update(r.Left - 1, r.Top - 1, r.Width() + 2, r.Height() + 2);
}

void TQvDesignBox::SetSelect(TQvDesignItem* item, bool on) {
    if (!item || item->Selected == on) return;
    item->Selected = on;
    // Deselecting also ends in-place editing of that control.
    if (!on && item->Control->Visible()) ShowForEdit(item, false);
    update();
}

// Returns the number of items whose state changed, not the number selected.
int TQvDesignBox::SetSelectAll(bool on) {
    int n = 0;
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (item->Selected == on) continue;
        SetSelect(item, on);
        ++n;
    }
    return n;
}

// Brings the live control up so that a caller can change it; EndUpdate is its counterpart. An item
// already being edited is left alone.
void TQvDesignBox::BeginUpdate(TControl* control) {
    TQvDesignItem* item = GetItem(control);
    if (item && item->Visible) ShowForEdit(item, true);
}

void TQvDesignBox::EndUpdate(TControl* control) {
    if (!control || !control->Visible()) return;
    TQvDesignItem* item = GetItem(control);
    if (!item) return;
    // The control may have been moved or resized while it was live, so its rectangle is read again
    // before the box's size is checked.
    SetBRect(item);
    ShowForEdit(item, false);
    CheckSize();
    update();
}

// A click on the box ends all in-place editing. MouseUp calls this after its own work is done.
void TQvDesignBox::Click() {
    TPaintBox::Click();
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (item->Control->Visible()) ShowForEdit(item, false);
    }
    update();
}

// ---- Coordinates and sizes.

TRect TQvDesignBox::TransRect(QWidget* to, QWidget* from, const TRect& r) {
    // Only the corner is mapped, through screen coordinates; width and height are carried over
    // unchanged.
    const QPoint tl = to->mapFromGlobal(from->mapToGlobal(QPoint(r.Left, r.Top)));
    return TRect{tl.x(), tl.y(), tl.x() + r.Width(), tl.y() + r.Height()};
}

TRect TQvDesignBox::ToContainer(const TRect& r) const { return TransRect(Surface(), const_cast<TQvDesignBox*>(this), r); }

TRect TQvDesignBox::FromContainer(const TRect& r) const { return TransRect(const_cast<TQvDesignBox*>(this), Surface(), r); }

TRect TQvDesignBox::BoundsOf(TControl* c) {
    return TRect{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
}

// Item rectangles are in box coordinates and control bounds in container coordinates, so this must
// follow each change of a control's bounds.
void TQvDesignBox::SetBRect(TQvDesignItem* item) { item->Rect = FromContainer(BoundsOf(item->Control)); }

// A grid step of 0 stands for moving without snapping.
TRect TQvDesignBox::AdjustMoveRect(const TRect& r) const { return SnapMoveRect(r, 0, 0, GridOn ? GridSize : 0); }

TRect TQvDesignBox::GetResizeRect(TQvDesignItem* item, int dx, int dy, int handle) const {
    return ResizeRect(item->Rect, dx, dy, handle, GridSize);
}

TRect TQvDesignBox::AdjustRectSize(const TRect& r) const { return ::AdjustRectSize(r, GridSize); }

// Fits the box to the larger of the container's client area and the furthest item edges. A client
// area of 300 x 200 with an item reaching to 340, 150 gives a box of 340 x 200. It shrinks again
// when items move back.
void TQvDesignBox::CheckSize() {
    if (!ParentControl) return;
    auto* container = dynamic_cast<TControl*>(ParentControl);
    int w = container ? container->ClientWidth() : ParentControl->width();
    int h = container ? container->ClientHeight() : ParentControl->height();
    for (int i = 0; i < Items.Count(); ++i) {
        w = std::max(w, Items.Items(i)->Rect.Right);
        h = std::max(h, Items.Items(i)->Rect.Bottom);
    }
    if (width() != w || height() != h) resize(w, h);
    // A scroll box can scroll to the larger surface; any other container is enlarged instead, and
    // is not shrunk here.
    if (!dynamic_cast<TScrollBox*>(ParentControl))
        ParentControl->resize(std::max(ParentControl->width(), w), std::max(ParentControl->height(), h));
}

// ---- Hit tests.

int TQvDesignBox::CheckResizePos(TQvDesignItem* item, int x, int y) const {
    // A text frame tests its own handles, in container coordinates, and may answer 8 or more for a
    // point that MouseDown treats as mmModify. For other controls the answer is 0 to 7, or -1 off
    // the handles.
    if (auto* frame = dynamic_cast<TQvCardMemo*>(item->Control)) {
        const TRect p = ToContainer(TRect{x, y, x, y});
        return frame->GetControlPos(p.Left, p.Top);
    }
    for (int i = 0; i < 8; ++i)
        if (RectHolds(GetSizingRect(item->Rect, i), x, y)) return i;
    return -1;
}

TQvDesignItem* TQvDesignBox::ItemAt(int x, int y) const {
    const TRect p = ToContainer(TRect{x, y, x, y});
    TQvDesignItem* candidate = nullptr;
    for (int i = Items.Count() - 1; i >= 0; --i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Visible) continue;
        auto* frame = dynamic_cast<TQvCardMemo*>(item->Control);
        // A selected item hit here wins at once, even with another item above it, so its handles
        // stay within reach. Otherwise the uppermost item under the point is kept as the candidate
        // while the search goes on.
        if (item->Selected && (frame ? frame->CheckIn(p.Left, p.Top, true) : CheckResizePos(item, x, y) >= 0))
            return item;
        if (!candidate && (frame ? frame->CheckIn(p.Left, p.Top, false) : RectHolds(item->Rect, x, y)))
            candidate = item;
    }
    return candidate;
}

// ---- The mouse.

void TQvDesignBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TControl::MouseDown(Button, Shift, X, Y);
    // A double click must not count as a click: Click on its release would close the editing that
    // the double click has just opened.
    clicked_ = Button == mbLeft && !Shift.Contains(ssDouble);
    // A press while a drag is running cancels it. Dragging is cleared, so the later release
    // changes no bounds.
    if (MouseMode != mmIdle) {
        Dragging = false;
        MouseMode = mmIdle;
        clicked_ = false;
        update();
        return;
    }
    Dragging = false;
    MouseMode = mmIdle;
    TQvDesignItem* hit = ItemAt(X, Y);
    if (Shift.Contains(ssDouble)) {
        if (!DblClickEdit || !hit) return;
        // One control is edited at a time: the one hit goes live and any other still live goes
        // back under the box.
        for (int i = Items.Count() - 1; i >= 0; --i) {
            TQvDesignItem* item = Items.Items(i);
            if (item == hit) {
                ShowForEdit(item, true);
                if (Windowed(item->Control)) item->Control->SetFocus();
            } else if (item->Control->Visible()) {
                ShowForEdit(item, false);
            }
        }
        update();
        return;
    }
    bool changed = false;
    // Ctrl toggles the item hit and starts no drag; on empty ground it starts a band and keeps the
    // present selection.
    if (Shift.Contains(ssCtrl)) {
        if (hit) {
            hit->Selected = !hit->Selected;
            if (!hit->Selected && hit->Control->Visible()) ShowForEdit(hit, false);
            changed = true;
        } else {
            MouseMode = mmArea;
        }
    } else if (hit && hit->Selected) {
        // Pressing an item that is already selected leaves the others selected, so a following
        // drag moves or resizes the whole group.
        const int handle = CheckResizePos(hit, X, Y);
        if (handle < 0) {
            MouseMode = mmMove;
        } else if (handle < 8) {
            MouseMode = mmResize;
            SizingHandle = handle;
        } else {
            MouseMode = mmModify;
            SizingHandle = handle;
        }
    } else {
        for (int i = 0; i < Items.Count(); ++i) {
            TQvDesignItem* item = Items.Items(i);
            if (item->Selected && item != hit) {
                SetSelect(item, false);
                changed = true;
            }
        }
        if (hit) {
            // The item is selected and put in move mode by the same press, so it can be dragged at
            // once; resizing needs an item that was selected before.
            hit->Selected = true;
            RepaintItem(hit);
            MouseMode = mmMove;
        } else {
            MouseMode = mmArea;
        }
    }
    // Another button selects as the left one does but starts no drag: its release goes to the context menu
    // it opens, and a drag left running would follow the pointer after the menu closed and eat the next
    // click.
    if (Button != mbLeft) MouseMode = mmIdle;
    if (MouseMode != mmIdle) {
        StartPoint = CurPoint = TPoint{X, Y};
        if (MouseMode == mmResize)
            Screen->SetCursor(SizingHandle == 4 || SizingHandle == 6   ? crSizeWE
                              : SizingHandle == 5 || SizingHandle == 7 ? crSizeNS
                                                                       : crSizeAll);
        else if (MouseMode == mmMove)
            Screen->SetCursor(crHandPoint);
    }
    if (changed) update();
    else if (hit) RepaintItem(hit);
}

void TQvDesignBox::MouseMove(TShiftState Shift, int X, int Y) {
    TControl::MouseMove(Shift, X, Y);
    if (MouseMode == mmIdle) {
        TCursor cursor = crDefault;
        if (TQvDesignItem* item = ItemAt(X, Y); item && item->Selected) {
            const int handle = CheckResizePos(item, X, Y);
            // A corner or a balloon's pointer tip shows the four-way cursor: one diagonal would point
            // the wrong way on two of the four corners.
            cursor = handle == 4 || handle == 6 ? crSizeWE
                     : handle == 5 || handle == 7 ? crSizeNS
                     : handle >= 0               ? crSizeAll
                                                 : crHandPoint;
        }
        // The cursor is set only on a change, as this runs on every move of the mouse.
        if (Screen->Cursor() != cursor) Screen->SetCursor(cursor);
        return;
    }
    // Small movements do not start a drag, so a slightly shaky click leaves the controls in place.
    // Once started, the drag goes on even if the pointer returns to its start. The controls
    // themselves change in MouseUp; until then only the box is repainted.
    if (!Dragging && !DragStarted(X - StartPoint.X, Y - StartPoint.Y)) return;
    CurPoint = TPoint{X, Y};
    Dragging = true;
    update();
}

void TQvDesignBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Dragging) {
        CurPoint = TPoint{X, Y};
        const int dx = CurPoint.X - StartPoint.X, dy = CurPoint.Y - StartPoint.Y;
        if (MouseMode == mmArea) {
            // A band may be drawn in any direction: from 80, 60 to 20, 10 it becomes 20, 10, 80,
            // 60.
            const TRect band = RectNormalize(TRect{StartPoint.X, StartPoint.Y, CurPoint.X, CurPoint.Y});
            for (int i = Items.Count() - 1; i >= 0; --i) {
                TQvDesignItem* item = Items.Items(i);
                // Toggling serves both cases: a plain press has already cleared the selection, so
                // touched items become selected, while with Ctrl those selected before are
                // dropped.
                if (RectOverlap(item->Rect, band)) SetSelect(item, !item->Selected);
            }
        } else {
            for (int i = 0; i < Items.Count(); ++i) {
                TQvDesignItem* item = Items.Items(i);
                if (!item->Selected) continue;
                if (MouseMode == mmMove) {
                    MoveControl(item->Control, ToContainer(SnapMoveRect(item->Rect, dx, dy, GridOn ? GridSize : 0)));
                } else if (MouseMode == mmResize) {
                    ResizeControl(item->Control, ToContainer(GetResizeRect(item, dx, dy, SizingHandle)));
                } else if (MouseMode == mmModify) {
                    auto* frame = dynamic_cast<TQvCardMemo*>(item->Control);
                    // Only text frames can be modified; other controls in the selection are passed
                    // over.
                    if (!frame) continue;
                    frame->Modify(dx, dy, SizingHandle);
                }
                // The bounds are read back from the control, as it may settle on others than those
                // asked for.
                SetBRect(item);
            }
            CheckSize();
        }
        update();
    }
    // The drag state is cleared before the handlers below run, so they find the box idle.
    Dragging = false;
    MouseMode = mmIdle;
    Screen->SetCursor(crDefault);
    TControl::MouseUp(Button, Shift, X, Y);
    // A press released outside the box is no click.
    if (clicked_ && Button == mbLeft && rect().contains(X, Y)) Click();
    clicked_ = false;
}

// Uses only the corner of r and keeps the control's present size.
void TQvDesignBox::MoveControl(TControl* control, const TRect& r) {
    if (auto* frame = dynamic_cast<TQvCardMemo*>(control))
        frame->SetBounds(r.Left, r.Top, frame->Width(), frame->Height());
    else
        control->SetBounds(r.Left, r.Top, control->Width(), control->Height());
}

void TQvDesignBox::ResizeControl(TControl* control, const TRect& r) {
    if (auto* frame = dynamic_cast<TQvCardMemo*>(control))
        frame->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    else
        control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

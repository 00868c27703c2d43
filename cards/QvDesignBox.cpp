// The layout designer: items, the mouse machine, painting, in-place editing, sizes and the picture copy;
// see QvDesignBox.h.
#include "cards/QvDesignBox.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <algorithm>

#include "cards/QvBcLabel.h"
#include "cards/QvCardMemo.h"
#include "cards/QvStrGrid.h"
#include "charts/QvChart.h"
#include "vcl/Application.h"
#include "vcl/ScrollBox.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"

namespace {

TRect ControlRect(TControl* c) { return TRect{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()}; }

// Windowed controls take part in the tab order; labels and pictures do not.
bool Windowed(TControl* c) { return !dynamic_cast<TLabel*>(c) && !dynamic_cast<TImage*>(c); }

void FillHandles(TCanvas& canvas, const TRect& r) {
    for (int i = 0; i < 8; ++i) canvas.FillRect(GetSizingRect(r, i, TQvDesignBox::HandleSize));
}

}  // namespace

void PaintRect(TCanvas& canvas, const TRect& r, bool thick) {
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clBlack;
    canvas.FrameRect(r);
    if (!thick) return;
    canvas.FrameRect(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    FillHandles(canvas, r);
}

void DrawSelectRect(TCanvas& canvas, TControl* control) {
    PaintRect(canvas, TRect{0, 0, control->ClientWidth(), control->ClientHeight()}, true);
}

// ---- Items.

TQvDesignItem::TQvDesignItem(TControl* control) : Control(control), Rect(ControlRect(control)) {
    Visible = control->Visible();
    control->TControl::SetVisible(false);
}

TQvDesignItem* TQvDesignItems::Add(TQvDesignItem* item) {
    items_.emplace_back(item);
    return item;
}

void TQvDesignItems::Delete(int i) { items_.erase(items_.begin() + i); }

int TQvDesignItems::IndexOf(const TQvDesignItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

void TQvDesignItems::Move(int from, int to) {
    std::unique_ptr<TQvDesignItem> item = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(item));
}

// ---- The box.

TQvDesignBox::TQvDesignBox(QWidget* owner) : TPaintBox(owner) {
    QWidget::setVisible(false);
    setMouseTracking(true);
    OnPaint = [this](TObject*) { Paint(); };
}

TQvDesignBox::~TQvDesignBox() = default;

void TQvDesignBox::SetParent(QWidget* container) {
    ParentControl = container;
    setParent(Surface());
    SetAlign(alNone);
}

QWidget* TQvDesignBox::Surface() const {
    if (auto* box = dynamic_cast<TScrollBox*>(ParentControl)) return box->Content();
    return ParentControl;
}

void TQvDesignBox::SetVisible(bool value) {
    if (!ParentControl) return;
    TControl::SetVisible(value);
    if (Started && !value) Stop();
    if (!Started && value) {
        raise();
        Start();
    }
    Started = value;
}

void TQvDesignBox::SetGrid(bool on) {
    GridOn = on;
    update();
}

bool TQvDesignBox::Designable(TControl* c) {
    return dynamic_cast<TCustomMemo*>(c) || dynamic_cast<TEdit*>(c) || dynamic_cast<TStringGrid*>(c) ||
           dynamic_cast<TImage*>(c) || dynamic_cast<TQvChart*>(c) || dynamic_cast<TLabel*>(c);
}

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
        if (!w || w == this) continue;
        TControl* c = dynamic_cast<TControl*>(w);
        if (!c || c->Widget() != w || !Designable(c)) continue;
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
    ResetTabOrder();
    for (int i = Items.Count() - 1; i >= 0; --i) {
        TQvDesignItem* item = Items.Items(i);
        item->Control->TControl::SetVisible(item->Visible);
        item->Control->SetEnabled(true);
    }
    Items.Clear();
}

void TQvDesignBox::ResetTabOrder() {
    std::vector<TQvDesignItem*> order;
    for (int i = 0; i < Items.Count(); ++i)
        if (Windowed(Items.Items(i)->Control)) order.push_back(Items.Items(i));
    std::stable_sort(order.begin(), order.end(), [](const TQvDesignItem* a, const TQvDesignItem* b) {
        return a->Rect.Top != b->Rect.Top ? a->Rect.Top < b->Rect.Top : a->Rect.Left < b->Rect.Left;
    });
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->Control->Widget(), order[i]->Control->Widget());
}

void TQvDesignBox::AddControl(TControl* control) {
    if (!Started || !control || GetItem(control) || !Designable(control)) return;
    TQvDesignItem* item = new TQvDesignItem(control);
    control->SetEnabled(false);
    Items.Add(item);
    CheckSize();
    update();
}

int TQvDesignBox::DelControl() {
    int n = 0;
    for (int i = Items.Count() - 1; i >= 0; --i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected) continue;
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

void TQvDesignBox::ShowForEdit(TQvDesignItem* item, bool on) {
    TControl* c = item->Control;
    if (on) {
        c->TControl::SetVisible(true);
        c->SetEnabled(true);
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
    update(r.Left - 1, r.Top - 1, r.Width() + 2, r.Height() + 2);
}

void TQvDesignBox::SetSelect(TQvDesignItem* item, bool on) {
    if (!item || item->Selected == on) return;
    item->Selected = on;
    if (!on && item->Control->Visible()) ShowForEdit(item, false);
    update();
}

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

void TQvDesignBox::BeginUpdate(TControl* control) {
    TQvDesignItem* item = GetItem(control);
    if (item && item->Visible) ShowForEdit(item, true);
}

void TQvDesignBox::EndUpdate(TControl* control) {
    if (!control || !control->Visible()) return;
    TQvDesignItem* item = GetItem(control);
    if (!item) return;
    SetBRect(item);
    ShowForEdit(item, false);
    CheckSize();
    update();
}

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
    const QPoint tl = to->mapFromGlobal(from->mapToGlobal(QPoint(r.Left, r.Top)));
    return TRect{tl.x(), tl.y(), tl.x() + r.Width(), tl.y() + r.Height()};
}

TRect TQvDesignBox::ToContainer(const TRect& r) const { return TransRect(Surface(), const_cast<TQvDesignBox*>(this), r); }

TRect TQvDesignBox::FromContainer(const TRect& r) const { return TransRect(const_cast<TQvDesignBox*>(this), Surface(), r); }

void TQvDesignBox::SetBRect(TQvDesignItem* item) { item->Rect = FromContainer(ControlRect(item->Control)); }

TRect TQvDesignBox::AdjustMoveRect(const TRect& r) const { return SnapMoveRect(r, 0, 0, GridOn ? GridSize : 0); }

TRect TQvDesignBox::GetResizeRect(TQvDesignItem* item, int dx, int dy, int handle) const {
    return ResizeRect(item->Rect, dx, dy, handle, GridSize);
}

TRect TQvDesignBox::AdjustRectSize(const TRect& r) const { return ::AdjustRectSize(r, GridSize); }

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
    if (!dynamic_cast<TScrollBox*>(ParentControl))
        ParentControl->resize(std::max(ParentControl->width(), w), std::max(ParentControl->height(), h));
}

// ---- Hit tests.

int TQvDesignBox::CheckResizePos(TQvDesignItem* item, int x, int y) const {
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
    clicked_ = Button == mbLeft && !Shift.Contains(ssDouble);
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
    if (Shift.Contains(ssCtrl)) {
        if (hit) {
            hit->Selected = !hit->Selected;
            if (!hit->Selected && hit->Control->Visible()) ShowForEdit(hit, false);
            changed = true;
        } else {
            MouseMode = mmArea;
        }
    } else if (hit && hit->Selected) {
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
            hit->Selected = true;
            RepaintItem(hit);
            MouseMode = mmMove;
        } else {
            MouseMode = mmArea;
        }
    }
    if (MouseMode != mmIdle) {
        StartPoint = CurPoint = TPoint{X, Y};
        if (MouseMode == mmResize)
            Screen->SetCursor(SizingHandle == 4 || SizingHandle == 6   ? crSizeWE
                              : SizingHandle == 5 || SizingHandle == 7 ? crSizeNS
                                                                       : crSizeNWSE);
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
            cursor = handle == 4 || handle == 6 ? crSizeWE
                     : handle == 5 || handle == 7 ? crSizeNS
                     : handle >= 0               ? crSizeNWSE
                                                 : crHandPoint;
        }
        if (Screen->Cursor() != cursor) Screen->SetCursor(cursor);
        return;
    }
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
            const TRect band = RectNormalize(TRect{StartPoint.X, StartPoint.Y, CurPoint.X, CurPoint.Y});
            for (int i = Items.Count() - 1; i >= 0; --i) {
                TQvDesignItem* item = Items.Items(i);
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
                    if (!frame) continue;
                    frame->Modify(dx, dy, SizingHandle);
                }
                SetBRect(item);
            }
            CheckSize();
        }
        update();
    }
    Dragging = false;
    MouseMode = mmIdle;
    Screen->SetCursor(crDefault);
    TControl::MouseUp(Button, Shift, X, Y);
    if (clicked_ && Button == mbLeft && rect().contains(X, Y)) Click();
    clicked_ = false;
}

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

// ---- Painting.

void TQvDesignBox::TextFrameRect_a(TCanvas& canvas, TRect r, const AnsiString& text, const TFont& font,
                                   const TBrush& brush, TAlignment alignment, bool wordBreak, bool singleLineBottom,
                                   bool frame, bool transparent) {
    if (frame) {
        canvas.Brush().Style = bsSolid;
        canvas.Brush().Color = clBtnShadow;
        canvas.FrameRect(r);
        InflateRect(r, -1, -1);
    }
    canvas.Font().Assign(font);
    canvas.Brush().Assign(brush);
    if (!transparent) canvas.FillRect(r);
    if (frame) InflateRect(r, -1, -1);
    unsigned flags = DT_EDITCONTROL | DT_NOPREFIX;
    flags |= alignment == taCenter ? DT_CENTER : alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    if (wordBreak) flags |= DT_WORDBREAK;
    if (singleLineBottom) flags |= DT_SINGLELINE | DT_BOTTOM;
    canvas.Brush().Style = bsClear;
    DrawText(canvas, text, r, flags);
    canvas.Brush().Assign(brush);
}

void TQvDesignBox::TextFrameRect(const TRect& r, const AnsiString& text, const TFont& font, const TBrush& brush,
                                 TAlignment alignment, bool wordBreak, bool singleLineBottom, bool frame) {
    TextFrameRect_a(Canvas(), r, text, font, brush, alignment, wordBreak, singleLineBottom, frame, false);
}

void TQvDesignBox::PaintGrid(TCanvas& canvas, const TRect& r, TStringGrid* grid) {
    TBrush brush;
    brush.Color = grid->Color();
    canvas.Brush().Assign(brush);
    canvas.Font().Assign(grid->Font());
    canvas.FillRect(r);
    if (grid->RowCount() <= 0) return;
    int x = r.Left;
    const int lw = grid->GridLineWidth();
    for (int c = 0; c < grid->ColCount(); ++c) {
        const TRect cell{x, r.Top, x + grid->ColWidths(c) + lw, r.Top + grid->DefaultRowHeight() + 2 * lw};
        TextFrameRect_a(canvas, cell, grid->Cells(c, 0), grid->Font(), brush, taCenter, false, false, true, false);
        x = cell.Right;
        if (x >= r.Right) break;
    }
}

void TQvDesignBox::PaintQvStrGrid(TCanvas& canvas, const TRect& r, TQvStrGrid* grid) {
    if (!grid || grid->RowCount() <= 0) return;
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = grid->Color();
    canvas.FillRect(r);
    grid->Print(canvas, r, 1.0, 1.0, 0, grid->RowCount());
}

void TQvDesignBox::DrawDragRect(TCanvas& canvas, int x1, int y1, int x2, int y2) {
    DrawDragOutline(canvas, x1, y1, x2, y2);
}

void TQvDesignBox::DrawDragRect(int x1, int y1, int x2, int y2) { DrawDragRect(Canvas(), x1, y1, x2, y2); }

void TQvDesignBox::PaintControl(TCanvas& canvas, TQvDesignItem* item) {
    if (!item->Visible) return;
    QPainter* painter = canvas.Painter();
    if (painter) {
        painter->save();
        painter->setClipRect(QRect(0, 0, item->Rect.Right, item->Rect.Bottom), Qt::IntersectClip);
    }
    TControl* c = item->Control;
    const TRect& r = item->Rect;
    TBrush brush;
    brush.Color = c->Color();
    if (auto* frame = dynamic_cast<TQvCardMemo*>(c)) {
        frame->Draw(canvas, r);
    } else if (auto* memo = dynamic_cast<TCustomMemo*>(c)) {
        TextFrameRect_a(canvas, r, memo->Text(), memo->Font(), brush, taLeftJustify,
                        memo->lineWrapMode() != QPlainTextEdit::NoWrap, false, true, false);
    } else if (auto* bc = dynamic_cast<TQvBcLabel*>(c)) {
        bc->Draw(canvas, r);
    } else if (auto* label = dynamic_cast<TLabel*>(c)) {
        TextFrameRect_a(canvas, r, label->Caption(), label->Font(), brush, label->Alignment(), label->wordWrap(), true,
                        false, false);
    } else if (auto* qgrid = dynamic_cast<TQvStrGrid*>(c)) {
        PaintQvStrGrid(canvas, r, qgrid);
    } else if (auto* grid = dynamic_cast<TStringGrid*>(c)) {
        PaintGrid(canvas, r, grid);
    } else if (auto* image = dynamic_cast<TImage*>(c)) {
        const QPixmap pixmap = image->pixmap();
        if (painter && !pixmap.isNull()) painter->drawPixmap(QRect(r.Left, r.Top, r.Width(), r.Height()), pixmap);
    } else if (auto* chart = dynamic_cast<TQvChart*>(c)) {
        chart->Draw(canvas, r);
    } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
        TextFrameRect_a(canvas, r, edit->Text(), edit->Font(), brush, taLeftJustify, false, false, true, false);
    }
    if (painter) painter->restore();
}

void TQvDesignBox::PaintDragFeedback(TCanvas& canvas) {
    const int dx = CurPoint.X - StartPoint.X, dy = CurPoint.Y - StartPoint.Y;
    if (MouseMode == mmArea) {
        DrawDragRect(canvas, StartPoint.X, StartPoint.Y, CurPoint.X, CurPoint.Y);
        return;
    }
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Selected) continue;
        if (MouseMode == mmModify) {
            if (auto* frame = dynamic_cast<TQvCardMemo*>(item->Control)) frame->DrawDragModify(canvas, item->Rect, dx, dy, SizingHandle);
            continue;
        }
        const TRect r = MouseMode == mmMove ? SnapMoveRect(item->Rect, dx, dy, GridOn ? GridSize : 0)
                                            : GetResizeRect(item, dx, dy, SizingHandle);
        DrawDragRect(canvas, r.Left, r.Top, r.Right, r.Bottom);
    }
}

void TQvDesignBox::Paint() {
    TCanvas& canvas = Canvas();
    canvas.Brush().Style = bsSolid;
    auto* container = dynamic_cast<TControl*>(ParentControl);
    canvas.Brush().Color = container ? container->Color() : clBtnFace;
    canvas.FillRect(TRect{0, 0, width(), height()});
    if (GridOn && GridSize > 0 && canvas.Painter()) {
        canvas.Painter()->setPen(QColor(Qt::black));
        for (int x = GridSize; x < width(); x += GridSize)
            for (int y = GridSize; y < height(); y += GridSize) canvas.Painter()->drawPoint(x, y);
    }
    for (int i = 0; i < Items.Count(); ++i) PaintControl(canvas, Items.Items(i));
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (!item->Visible || !item->Selected) continue;
        if (auto* frame = dynamic_cast<TQvCardMemo*>(item->Control)) frame->DrawSelectedRect(canvas, item->Rect);
        else PaintRect(canvas, item->Rect, true);
    }
    if (Dragging) PaintDragFeedback(canvas);
}

// ---- The picture copy.

bool TQvDesignBox::MakePicture(bool selectedOnly, QByteArray& svg, QImage& png) {
    std::vector<TQvDesignItem*> taken;
    std::vector<TRect> rects;
    for (int i = 0; i < Items.Count(); ++i) {
        TQvDesignItem* item = Items.Items(i);
        if (selectedOnly && !item->Selected) continue;
        taken.push_back(item);
        rects.push_back(item->Rect);
    }
    TRect box;
    if (!BoundingRect(rects, box) || box.Width() <= 0 || box.Height() <= 0) return false;
    auto draw = [&](QPainter& painter) {
        TCanvas canvas;
        canvas.SetPainter(&painter);
        for (TQvDesignItem* item : taken) {
            const TRect r = RectAddOffset(item->Rect, -box.Left, -box.Top);
            TControl* c = item->Control;
            if (auto* frame = dynamic_cast<TQvCardMemo*>(c)) {
                frame->Draw(canvas, r);
            } else if (auto* grid = dynamic_cast<TQvStrGrid*>(c)) {
                PaintQvStrGrid(canvas, r, grid);
            } else if (auto* image = dynamic_cast<TImage*>(c)) {
                const QPixmap pixmap = image->pixmap();
                if (!pixmap.isNull()) painter.drawPixmap(QRect(r.Left, r.Top, r.Width(), r.Height()), pixmap);
            } else if (auto* chart = dynamic_cast<TQvChart*>(c)) {
                chart->Draw(canvas, r);
            }
        }
        canvas.SetPainter(nullptr);
    };
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(box.Width(), box.Height()));
    generator.setViewBox(QRect(0, 0, box.Width(), box.Height()));
    {
        QPainter painter(&generator);
        draw(painter);
    }
    buffer.close();
    // The generator gives the size in millimetres, which readers turn back into pixels with rounding losses:
    // the picture states its size in pixels instead.
    static const QRegularExpression size(R"(<svg width="[^"]*" height="[^"]*")");
    const QString head = QString::fromUtf8(svg.left(200));
    const QRegularExpressionMatch m = size.match(head);
    if (m.hasMatch())
        svg.replace(m.capturedStart(), m.capturedLength(),
                    QString("<svg width=\"%1\" height=\"%2\"").arg(box.Width()).arg(box.Height()).toUtf8());
    png = QImage(box.Width(), box.Height(), QImage::Format_RGB32);
    png.fill(Qt::white);
    {
        QPainter painter(&png);
        draw(painter);
    }
    return true;
}

void TQvDesignBox::CopyToClipboard(bool selectedOnly) {
    QByteArray svg;
    QImage png;
    if (!MakePicture(selectedOnly, svg, png)) return;
    auto* data = new QMimeData;
    data->setData("image/svg+xml", svg);
    data->setImageData(png);
    QGuiApplication::clipboard()->setMimeData(data);
}

// The card box and its columns: placing, arranging, snapping, sizing, design mode, the wheel and clearing;
// see QvCardBox.h.
#include "cards/QvCardBox.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "cards/CardBoxShared.h"
#include "cards/QvCardDesignBox.h"
#include "cards/QvStrGridCm.h"
#include "cards/WinCanvas.h"
#include "charts/QvChart.h"
#include "vcl/Application.h"
#include "vcl/Canvas.h"

// ---- Columns.

TQvCardColumn::TQvCardColumn(TQvCardColumns* columns) : columns_(columns) {
    // Memo and label become children of the content surface, where Frames() and ContentBottom()
    // look for them; the column still deletes both itself.
    QWidget* surface = columns->Owner()->Content();
    memo_ = new TQvCardMemo;
    memo_->SetParent(surface);
    label_ = new TQvCardLabel(surface);
    label_->Memo = memo_;
    label_->Column = this;
    label_->SetAutoSize(true);
    label_->SetAlignment(taRightJustify);
    label_->show();
    memo_->CaptionLabel = label_;
    memo_->Column = this;
    AdjustPos();
}

TQvCardColumn::~TQvCardColumn() {
    delete memo_;
    delete label_;
}

TQvCardBox* TQvCardColumn::GetCardBox() const { return columns_->Owner(); }

int TQvCardColumn::Index() const { return columns_->IndexOf(this); }

// With fromHere the layout starts at this column; otherwise the null column makes DoArrangeItem
// lay out the box from column 0.
void TQvCardColumn::ArrangeIfAuto(bool fromHere) {
    if (GetCardBox()->AutoArrange) GetCardBox()->DoArrangeItem(fromHere ? this : nullptr);
}

void TQvCardColumn::SetNewLine(bool v) {
    NewLine = v;
    ArrangeIfAuto();
}

void TQvCardColumn::SetGap(int v) {
    Gap = v;
    AdjustPos();
    ArrangeIfAuto();
}

// The value lasts only while AutoArrange is off: with it on, the layout that follows computes Left
// and Top of each column anew.
void TQvCardColumn::SetLeft(int v) {
    Left = v;
    AdjustPos();
    ArrangeIfAuto();
}

void TQvCardColumn::SetTop(int v) {
    Top = v;
    AdjustPos();
    ArrangeIfAuto();
}

// Unlike SetLeft and SetTop this never starts a layout, so both coordinates change in one step and
// the other columns stay put.
void TQvCardColumn::SetPos(int left, int top) {
    Left = left;
    Top = top;
    AdjustPos();
}

int TQvCardColumn::Width() const { return label_ ? label_->Width() + Gap + memo_->Width() : memo_->Width(); }

int TQvCardColumn::Height() const { return label_ ? std::max(label_->Height(), memo_->Height()) : memo_->Height(); }

AnsiString TQvCardColumn::GetCaption() const { return label_ ? label_->Caption() : AnsiString(); }

// A new caption can change the label's width, so AdjustPos must move the memo along before the
// columns after it are placed.
void TQvCardColumn::SetCaption(const AnsiString& v) {
    if (!label_ || label_->Caption() == v) return;
    label_->SetCaption(v);
    AdjustPos();
    ArrangeIfAuto();
}

void TQvCardColumn::SetText(const AnsiString& v) {
    if (memo_->GetText() == v) return;
    memo_->SetText(v);
    if (AutoSize) FitHeight();
    ArrangeIfAuto();
}

void TQvCardColumn::SetAutoSize(bool v) {
    AutoSize = v;
    if (!v) return;
    FitHeight();
    ArrangeIfAuto();
}

void TQvCardColumn::SetCanEdit(bool v) {
    memo_->SetReadOnly(!v);
    // A read-only memo leaves the Tab order but can still be focused by a click.
    memo_->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

void TQvCardColumn::SetWordWrap(bool v) {
    memo_->WordWrap = v;
    memo_->SetWordWrap(v);
}

void TQvCardColumn::SetEnabled(bool v) {
    Enabled = v;
    memo_->SetEnabled(v);
    if (label_) label_->SetEnabled(v);
}

// The memo's pointer to the label is cleared too, so that it does not dangle. The memo itself
// stays put until the next AdjustPos, which then places it at Left, where the label began.
void TQvCardColumn::DeleteLabel() {
    delete label_;
    label_ = nullptr;
    memo_->CaptionLabel = nullptr;
}

void TQvCardColumn::FitHeight() {
    TWinCanvas canvas(memo_);
    memo_->SetBounds(memo_->Left(), memo_->Top(), memo_->Width(), canvas.CalcMemoHeight(*memo_));
}

// Left and Top are content coordinates, while the controls sit at those values less the scroll
// position. The label goes at Left and the memo follows after the label's width and Gap. The memo,
// not the label, is what snaps, and the label shifts by the same amount.
void TQvCardColumn::AdjustPos() {
    TQvCardBox* box = GetCardBox();
    const int sx = box->HorzPosition(), sy = box->VertPosition();
    int x = Left - sx;
    const int y = Top - sy;
    if (label_) {
        if (label_->Left() != x) label_->SetLeft(x);
        x += label_->Width() + Gap;
    }
    if (memo_->Left() != x) memo_->SetLeft(x);
    const int labelTop = memo_->GetBorderStyle() == bsSingle ? y + LabelOffset : y;
    if (label_ && label_->Top() != labelTop) label_->SetTop(labelTop);
    if (memo_->Top() != y) memo_->SetTop(y);
    if (box->SnapToGrid && box->GridSize > 0) {
        // Content coordinates snap, so that scrolling does not change where a column lands.
        int r = (memo_->Left() + sx) % box->GridSize;
        // Snapping only moves right or down: with GridSize 8, a memo at content x 53 leaves 5 and
        // moves 3 to 56. Once on the grid the remainder is 0, so calling again moves nothing.
        if (r != 0) {
            const int dx = box->GridSize - r;
            memo_->SetLeft(memo_->Left() + dx);
            if (label_) label_->SetLeft(label_->Left() + dx);
        }
        r = (memo_->Top() + sy) % box->GridSize;
        if (r != 0) {
            const int dy = box->GridSize - r;
            memo_->SetTop(memo_->Top() + dy);
            if (label_) label_->SetTop(label_->Top() + dy);
        }
    }
    // The snapped place is stored back. Top comes from the memo because the label may sit
    // LabelOffset lower.
    Left = (label_ ? label_->Left() : memo_->Left()) + sx;
    Top = memo_->Top() + sy;
}

// Works the opposite way from AdjustPos: the memo's place is taken as given, and Left, Top and the
// label follow from it. SetEditting calls it when design mode ends.
void TQvCardColumn::ResetPosition() {
    if (label_) {
        Left = memo_->Left() - Gap - label_->Width();
        Top = memo_->Top();
        label_->SetLeft(Left);
        label_->SetTop(memo_->GetBorderStyle() == bsSingle ? Top + LabelOffset : Top);
    } else {
        Left = memo_->Left();
        Top = memo_->Top();
    }
}

TQvCardColumn* TQvCardColumns::Add() {
    items_.push_back(std::make_unique<TQvCardColumn>(this));
    TQvCardColumn* column = items_.back().get();
    TQvCardMemo* memo = column->Memo();
    TQvCardBox* box = box_;
    // The handlers look up the box's event when they fire, so one assigned to the box after Add
    // still works. The sender passed on is the memo, not the box.
    memo->OnChange = [box, memo](TObject*) {
        if (box->OnChange) box->OnChange(memo);
    };
    memo->OnEnter = [box, memo](TObject*) {
        if (box->OnEnter) box->OnEnter(memo);
    };
    memo->OnExit = [box, memo](TObject*) {
        if (box->OnExit) box->OnExit(memo);
    };
    memo->OnKeyDown = [box, memo](TObject*, Word& key, TShiftState shift) {
        if (box->OnKeyDown) box->OnKeyDown(memo, key, shift);
    };
    memo->OnMouseDown = [box, memo](TObject*, TMouseButton b, TShiftState shift, int x, int y) {
        if (box->OnMouseDown) box->OnMouseDown(memo, b, shift, x, y);
    };
    // This must come after push_back: DoArrangeItem finds the column by its index, and with -1 its
    // loop would not run.
    if (box_->AutoArrange) box_->DoArrangeItem(column);
    return column;
}

int TQvCardColumns::IndexOf(const TQvCardColumn* c) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == c) return static_cast<int>(i);
    return -1;
}

void TQvCardColumns::Clear() {
    while (!items_.empty()) items_.pop_back();
}

// ---- The box.

TStringGridEx* TQvCardBox::ReferenceGrid = nullptr;

TQvCardBox::TQvCardBox(QWidget* parent) : TScrollBox(parent) { SetTracking(true); }

TQvCardBox::~TQvCardBox() {
    delete DesignBox;
    DesignBox = nullptr;
    Columns.Clear();
}

// Returns a separate list, so callers may delete memos while holding it. It includes memos on the
// surface that belong to no column.
std::vector<TQvCardMemo*> TQvCardBox::Frames() const {
    std::vector<TQvCardMemo*> frames;
    for (QObject* child : Content()->children())
        if (auto* m = dynamic_cast<TQvCardMemo*>(child)) frames.push_back(m);
    return frames;
}

// Gives the lowest edge in content coordinates, or 0 on an empty surface. The column in skip is
// left out with its grid and chart, since otherwise its own old place would push it further down.
int TQvCardBox::ContentBottom(const TQvCardColumn* skip) const {
    int bottom = 0;
    for (QObject* child : Content()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        if (skip && (w == skip->Memo() || w == skip->Label() ||
                     (skip->GetGrid() && w == static_cast<QWidget*>(skip->GetGrid())) ||
                     (skip->GetChart() && w == static_cast<QWidget*>(skip->GetChart()))))
            continue;
        bottom = std::max(bottom, w->y() + w->height() + VertPosition());
    }
    return bottom;
}

void TQvCardBox::ArrangeItem(TQvCardColumn* column) {
    if (AutoArrange) DoArrangeItem(column);
}

void TQvCardBox::DoArrangeItem(TQvCardColumn* column) {
    const int bottom = ContentBottom(column);
    for (int i = column ? column->Index() : 0; i >= 0 && i < Columns.Count(); ++i) {
        TQvCardColumn* c = Columns.GetItem(i);
        if (i == 0) {
            c->Left = LeftMargin;
            c->Top = TopMargin;
        } else if (c->NewLine) {
            c->Left = LeftMargin;
            c->Top = bottom + VertGap;
        } else {
            TQvCardColumn* p = Columns.GetItem(i - 1);
            // The previous column's Left is read after its AdjustPos, so snapping is included.
            // With Left 10, label 60, Gap 4, memo 100 and HorzGap 8, the next column starts at
            // 182.
            c->Left = p->Left + (p->Label() ? p->Gap + p->Label()->Width() + p->Memo()->Width() : p->Memo()->Width()) +
                      HorzGap;
            c->Top = p->Top;
        }
        c->AdjustPos();
    }
}

// A negative Top marks a column as not yet placed; the others are left alone. Each such column
// gets its own row, and bottom moves on so they do not overlap: from bottom 100 with VertGap 6 and
// height 20, the tops are 106 and 132 without snapping.
void TQvCardBox::CheckItemPos() {
    int bottom = ContentBottom(nullptr);
    for (int i = 0; i < Columns.Count(); ++i) {
        TQvCardColumn* c = Columns.GetItem(i);
        if (c->Top >= 0) continue;
        c->Left = LeftMargin;
        c->Top = bottom + VertGap;
        c->AdjustPos();
        bottom = c->Top + c->Height();
    }
}

TQvCardColumn* TQvCardBox::AddItem(const AnsiString& caption, const TStringList& lines, bool newLine) {
    return AddCardItem(*this, caption, lines, newLine);
}

void TQvCardBox::Set(TScrollBox* source) {
    if (!source) return;
    CopyScrollBoxLook(*this, *source);
}

void TQvCardBox::SetEditting(bool value) {
    // Without this check a second switch-on would replace DesignBox and lose the pointer to the
    // first one.
    if (value == Editting) return;
    Editting = value;
    if (value) {
        for (TQvCardMemo* m : Frames()) m->BeginDesign();
        DesignBox = new TQvCardDesignBox(this);
        DesignBox->SetParent(this);
        DesignBox->SetVisible(true);
        return;
    }
    Screen->SetCursor(crDefault);
    if (DesignBox) {
        DesignBox->SetVisible(false);
        delete DesignBox;
        DesignBox = nullptr;
    }
    std::vector<TQvCardMemo*> frames = Frames();
    for (TQvCardMemo* m : frames) m->EndDesign();
    if (!frames.empty()) frames.front()->AdjustZOrder();
    // Design mode may have moved the memos, so each column takes its stored position from its memo
    // again; otherwise the next AdjustPos would bring back the old place.
    for (int i = Columns.Count() - 1; i >= 0; --i) Columns.GetItem(i)->ResetPosition();
}

void TQvCardBox::AdjustZOrder() {
    std::vector<TQvCardMemo*> frames = Frames();
    if (!frames.empty()) frames.front()->AdjustZOrder();
}

void TQvCardBox::Resize() {
    if (DesignBox) DesignBox->DoResize();
}

void TQvCardBox::ResetTabOrder() { ResetCardTabOrder(Columns); }

void TQvCardBox::Clear() {
    delete DesignBox;  // first: its items point to the controls going now
    DesignBox = nullptr;
    Columns.Clear();
    // Removes memos that no column owned. The list is read afresh after each delete, so no pointer
    // from an earlier pass is used.
    for (;;) {
        std::vector<TQvCardMemo*> frames = Frames();
        if (frames.empty()) break;
        delete frames.back();
    }
    // This is a copy of the child list, because each delete takes the widget out of the real one
    // during the loop.
    const QObjectList children = Content()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* w = qobject_cast<QWidget*>(*it)) delete w;
}

// A focused memo gets the wheel first: its caret goes to the start of the next paragraph for
// negative d, or of the previous one otherwise. With no paragraph that way, it goes to the start
// of its own.
void TQvCardBox::Wheel(int d) {
    std::vector<TQvCardMemo*> frames = Frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        TQvCardMemo* m = *it;
        if (!m->hasFocus()) continue;
        QTextCursor cursor = m->textCursor();
        const QTextBlock block = cursor.block();
        int target = block.position();
        if (d < 0 && block.next().isValid()) target = block.next().position();
        if (d >= 0 && block.previous().isValid()) target = block.previous().position();
        if (target != cursor.position()) {
            cursor.setPosition(target);
            m->setTextCursor(cursor);
            m->ensureCursorVisible();
            return;
        }
        // The caret had nowhere to go, so the box scrolls instead.
        break;
    }
    const int before = VertPosition();
    SetVertPosition(before - d);
    // When the vertical position cannot change, at an end or with nothing to scroll, the same step
    // goes sideways. A d of -120 asks for 120 further down, or else 120 further right.
    if (VertPosition() == before) SetHorzPosition(HorzPosition() - d);
}

bool TQvCardBox::DoMouseWheelDown(TShiftState, const TPoint&) {
    Wheel(-120);
    // The wheel counts as handled even when nothing moved.
    return true;
}

bool TQvCardBox::DoMouseWheelUp(TShiftState, const TPoint&) {
    Wheel(120);
    return true;
}

void TQvCardBox::MouseUp(TMouseButton, TShiftState, int, int) { setFocus(); }

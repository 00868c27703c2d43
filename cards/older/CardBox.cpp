// The earlier card box, its columns and its designer's pairing rule; see CardBox.h.
#include "cards/older/CardBox.h"

#include <QTextDocument>
#include <QTextOption>
#include <algorithm>

#include "cards/CardBoxShared.h"
#include "vcl/Application.h"
#include "vcl/ComponentPalette.h"

void TCardMemo::SetAlignment(TAlignment a) {
    alignment_ = a;
    // The default option belongs to the document, so the alignment holds for the whole text, not
    // just for the paragraph at the cursor. The option is read first to keep its other settings.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
}

// ---- Columns.

TCardColumn::TCardColumn(TCardColumns* columns) : columns_(columns) {
    // Both controls are children of the scroll box's content, so they scroll with it.
    QWidget* surface = columns->Owner()->Content();
    memo_ = new TCardMemo(surface);
    memo_->show();
    label_ = new TCardLabel(surface);
    label_->SetAutoSize(false);
    label_->SetAlignment(taRightJustify);
    label_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // The links in both directions let the designer find the label of a memo and the memo of a
    // label when one of them is moved.
    label_->Memo = memo_;
    memo_->Label = label_;
    TWinCanvas canvas(label_);
    canvas.Canvas().Font().Assign(label_->Font());
    label_->SetHeight(canvas.Canvas().TextHeight("A") + 3);
    label_->show();
    AdjustPos();
}

TCardColumn::~TCardColumn() {
    // The controls also have the content widget as parent. Deleting a Qt child takes it off its
    // parent's list, so it is not deleted a second time there.
    delete memo_;
    delete label_;
}

TCardBox* TCardColumn::GetCardBox() const { return columns_->Owner(); }

int TCardColumn::Index() const { return columns_->IndexOf(this); }

void TCardColumn::ArrangeIfAuto() {
    if (GetCardBox()->AutoArrange) GetCardBox()->DoArrangeItem(this);
}

void TCardColumn::SetNewLine(bool v) {
    NewLine = v;
    ArrangeIfAuto();
}

void TCardColumn::SetGap(int v) {
    Gap = v;
    AdjustPos();
    ArrangeIfAuto();
}

// With AutoArrange on the value does not last: DoArrangeItem works out the position again from the
// margins or the column before. The same goes for SetTop.
void TCardColumn::SetLeft(int v) {
    Left = v;
    AdjustPos();
    ArrangeIfAuto();
}

void TCardColumn::SetTop(int v) {
    Top = v;
    AdjustPos();
    ArrangeIfAuto();
}

// Both coordinates are set before the one AdjustPos, and the other columns are not rearranged.
void TCardColumn::SetPos(int left, int top) {
    Left = left;
    Top = top;
    AdjustPos();
}

int TCardColumn::Height() const { return std::max(label_->Height(), memo_->Height()); }

void TCardColumn::SetCaption(const AnsiString& v) {
    if (label_->Caption() == v) return;
    label_->SetCaption(v);
    TWinCanvas canvas(label_);
    canvas.Canvas().Font().Assign(label_->Font());
    // Label width plus Gap is rounded up to a multiple of 8, so that memos line up under captions
    // of similar length. A text 50 wide with a Gap of 4 gives 61 / 8 * 8 - 4 = 52, and 52 + 4 =
    // 56.
    label_->SetWidth((canvas.Canvas().TextWidth(v) + Gap + 7) / 8 * 8 - Gap);
    AdjustPos();
    ArrangeIfAuto();
}

void TCardColumn::SetText(const AnsiString& v) {
    if (memo_->Text() == v) return;
    memo_->SetText(v);
    // The height must be settled before the arranging, which places the next line of columns below
    // it.
    if (AutoSize) FitHeight();
    ArrangeIfAuto();
}

void TCardColumn::SetAutoSize(bool v) {
    AutoSize = v;
    if (!v) return;
    FitHeight();
    ArrangeIfAuto();
}

void TCardColumn::SetCanEdit(bool v) {
    memo_->SetReadOnly(!v);
    // A memo that cannot be edited still takes the focus by a click, for selecting and copying,
    // but is skipped by the Tab key.
    memo_->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCardColumn::SetEnabled(bool v) {
    Enabled = v;
    memo_->SetEnabled(v);
    label_->SetEnabled(v);
}

void TCardColumn::FitHeight() {
    TWinCanvas canvas(memo_);
    memo_->SetBounds(memo_->Left(), memo_->Top(), memo_->Width(), canvas.CalcMemoHeight(*memo_));
}

void TCardColumn::AdjustPos() {
    TCardBox* box = GetCardBox();
    if (label_->Left() != Left) label_->SetLeft(Left);
    const int x = Left + label_->Width() + Gap;
    if (memo_->Left() != x) memo_->SetLeft(x);
    if (label_->Top() != Top) {
        label_->SetTop(Top);
        memo_->SetTop(Top);
    }
    if (box->SnapToGrid && box->GridSize > 0) {
        // The memo is what sits on the grid; the label moves by the same amount, so the gap is
        // kept. Snapping goes forward: with a GridSize of 8 a memo at 61 has r = 5 and moves by 3
        // to 64.
        int r = memo_->Left() % box->GridSize;
        if (r != 0) {
            const int dx = box->GridSize - r;
            memo_->SetLeft(memo_->Left() + dx);
            label_->SetLeft(label_->Left() + dx);
        }
        r = memo_->Top() % box->GridSize;
        if (r != 0) {
            const int dy = box->GridSize - r;
            memo_->SetTop(memo_->Top() + dy);
            label_->SetTop(label_->Top() + dy);
        }
    }
    // The snapped position is written back, because the arranging computes the next column from
    // these fields.
    Left = label_->Left();
    Top = memo_->Top();
}

// The reverse of AdjustPos: the memo's place is taken as given, and the fields and the label
// follow from it. SetEditting calls it after the designer has moved the controls.
void TCardColumn::ResetPosition() {
    Left = memo_->Left() - Gap - label_->Width();
    Top = memo_->Top();
    label_->SetLeft(Left);
    label_->SetTop(Top);
}

TCardColumn* TCardColumns::Add() {
    items_.push_back(std::make_unique<TCardColumn>(this));
    TCardColumn* column = items_.back().get();
    TCardMemo* memo = column->Memo();
    TCardBox* box = box_;
    // The box's handler is looked up at the time of the change, so one installed or replaced after
    // the column was added is used as well.
    memo->OnChange = [box, memo](TObject*) {
        if (box->OnChange) box->OnChange(memo);
    };
    if (box_->AutoArrange) box_->DoArrangeItem(column);
    return column;
}

int TCardColumns::IndexOf(const TCardColumn* c) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == c) return static_cast<int>(i);
    return -1;
}

void TCardColumns::Clear() {
    while (!items_.empty()) items_.pop_back();
}

// ---- The box.

TCardBox::TCardBox(QWidget* parent) : TScrollBox(parent) { SetTracking(true); }

TCardBox::~TCardBox() {
    // The designer goes before the columns, whose controls it handles as items.
    delete DesignBox;
    DesignBox = nullptr;
    Columns.Clear();
}

void TCardBox::Register() { RegisterComponents("Yovk", {"TCardBox"}); }

void TCardBox::ArrangeItem(TCardColumn* column) {
    if (AutoArrange) DoArrangeItem(column);
}

void TCardBox::DoArrangeItem(TCardColumn* column) {
    // Starts at the given column, or at the first for null, and goes on to the end, since each
    // place depends on the one before. A column not in the list has index -1 and nothing is
    // arranged.
    for (int i = column ? column->Index() : 0; i >= 0 && i < Columns.Count(); ++i) {
        TCardColumn* c = Columns.GetItem(i);
        if (i == 0) {
            c->Left = LeftMargin;
            c->Top = TopMargin;
        } else {
            TCardColumn* p = Columns.GetItem(i - 1);
            if (c->NewLine) {
                c->Left = LeftMargin;
                c->Top = p->Top + std::max(p->Memo()->Height(), p->Label()->Height()) + VertGap;
            } else {
                // Left 10, label 60, Gap 4, memo 100 and HorzGap 8 put the next column at 182,
                // before any snapping.
                c->Left = p->Left + p->Label()->Width() + p->Gap + p->Memo()->Width() + HorzGap;
                c->Top = p->Top;
            }
        }
        // Has to run inside the loop: the next round reads this column's Left and Top after the
        // snapping.
        c->AdjustPos();
    }
}

TCardColumn* TCardBox::AddItem(const AnsiString& caption, const TStringList& lines, bool newLine) {
    return AddCardItem(*this, caption, lines, newLine);
}

void TCardBox::Set(TScrollBox* source) {
    if (!source) return;
    CopyScrollBoxLook(*this, *source);
    Name = source->Name + "CB";
}

void TCardBox::SetEditting(bool value) {
    // Setting the same value again does nothing, so a second designer is never made over the
    // first.
    if (value == Editting) return;
    Editting = value;
    if (value) {
        DesignBox = new TCardDesignBox(this);
        DesignBox->SetParent(this);
        DesignBox->SetVisible(true);
        return;
    }
    if (DesignBox) {
        DesignBox->SetVisible(false);
        delete DesignBox;
        DesignBox = nullptr;
    }
    // While designing, the controls are moved directly and the columns' fields fall behind; they
    // are now read back from the memos.
    for (int i = 0; i < Columns.Count(); ++i) Columns.GetItem(i)->ResetPosition();
}

void TCardBox::Resize() {
    if (DesignBox) DesignBox->DoResize();
}

void TCardBox::ResetTabOrder() { ResetCardTabOrder(Columns); }

// ---- The designer's pairing.

void TCardDesignBox::MovePartner(TControl* partner, int dx, int dy) {
    if (!partner || (dx == 0 && dy == 0)) return;
    TDesignItem* item = GetItem(partner);
    // Moving it here too would shift it twice.
    if (item && item->Selected) return;  // it moves as an item of its own
    partner->SetBounds(partner->Left() + dx, partner->Top() + dy, partner->Width(), partner->Height());
    if (item) SetBRect(item);
}

void TCardDesignBox::MoveControl(TControl* control, const TRect& r) {
    // The distance is taken before the base class moves the control; afterwards it would be 0 and
    // the partner would stay behind.
    const int dx = r.Left - control->Left(), dy = r.Top - control->Top();
    if (auto* memo = dynamic_cast<TCardMemo*>(control)) MovePartner(memo->Label, dx, dy);
    else if (auto* label = dynamic_cast<TCardLabel*>(control)) MovePartner(label->Memo, dx, dy);
    TDesignBox::MoveControl(control, r);
}

void TCardDesignBox::ResizeControl(TControl* control, const TRect& r) {
    if (dynamic_cast<TCardLabel*>(control)) {
        MoveControl(control, r);  // a caption keeps its size
        return;
    }
    // Only a resize that shifts the left or top edge takes the label along. Dragging the right or
    // bottom edge gives distances of 0, and MovePartner returns at once.
    if (auto* memo = dynamic_cast<TCardMemo*>(control))
        MovePartner(memo->Label, r.Left - control->Left(), r.Top - control->Top());
    TDesignBox::ResizeControl(control, r);
}

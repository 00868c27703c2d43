// Column settings and their collection.
#include "views/GridColumns.h"

#include "views/StringGridEx.h"

// Colour and fonts are copied from the grid before the OnChange handlers are attached, so setting
// up a column does not repaint the grid through them.
TGridColumn::TGridColumn(TGridColumns* owner) : owner_(owner), color_(clWindow) {
    TStringGridEx* grid = owner ? owner->GetOwner() : nullptr;
    if (grid) {
        color_ = grid->Color();
        font_.Assign(grid->Font());
    }
    fixCellFont_.Assign(font_);
    font_.OnChange = [this](TObject*) { Changed(); };
    fixCellFont_.OnChange = [this](TObject*) { Changed(); };
}

void TGridColumn::Changed() {
    if (owner_ && owner_->GetOwner()) owner_->GetOwner()->Invalidate();
}

void TGridColumn::SetAlignment(TAlignment v) {
    alignment_ = v;
    Changed();
}

// color_ counts when the column has a colour of its own or no grid; otherwise the copy taken by
// the constructor is passed over for the grid's present colour.
TColor TGridColumn::Color() const {
    const TStringGridEx* grid = owner_ ? owner_->GetOwner() : nullptr;
    return ownColor_ || !grid ? color_ : grid->Color();
}

void TGridColumn::SetColor(TColor v) {
    color_ = v;
    ownColor_ = true;
    Changed();
}

void TGridColumn::SetCaption(const AnsiString& v) {
    columnName_ = v.IsEmpty() ? AnsiString(" ") : v;
    Changed();
}

void TGridColumn::SetDisplayMask(const AnsiString& v) {
    displayMask_ = v;
    Changed();
}

void TGridColumn::SetWordwrap(bool v) {
    wordwrap_ = v;
    Changed();
}

void TGridColumn::SetTateWrite(bool v) {
    tateWrite_ = v;
    Changed();
}

// ownColor_ travels with color_, so a column that follows its grid goes on following after the
// copy, now the grid of the receiving collection. The owner stays as it was.
void TGridColumn::Assign(const TGridColumn& o) {
    alignment_ = o.alignment_;
    CanEdit = o.CanEdit;
    columnName_ = o.columnName_;
    color_ = o.color_;
    ownColor_ = o.ownColor_;
    DataType = o.DataType;
    displayMask_ = o.displayMask_;
    font_.Assign(o.font_);
    fixCellFont_.Assign(o.fixCellFont_);
    ImeMode = o.ImeMode;
    wordwrap_ = o.wordwrap_;
    MultiLine = o.MultiLine;
    TextOnly = o.TextOnly;
    tateWrite_ = o.tateWrite_;
    Changed();
}

TGridColumn* TGridColumns::Add() {
    items_.push_back(std::make_unique<TGridColumn>(this));
    Update();
    return items_.back().get();
}

// An index outside the collection is ignored. The item is destroyed here, so pointers obtained
// earlier from Add or Items for it become invalid.
void TGridColumns::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    items_.erase(items_.begin() + index);
    Update();
}

void TGridColumns::Resize(int count) {
    while (Count() < count) items_.push_back(std::make_unique<TGridColumn>(this));
    while (Count() > count) items_.pop_back();
}

void TGridColumns::Update() {
    if (!FStringGridEx) return;
    // Nothing is resized when the counts already agree, and an emptied collection leaves the
    // grid's columns alone instead of asking for a grid of zero columns.
    if (FCanSizing && FStringGridEx->ColCount() != Count() && Count() > 0) FStringGridEx->SetColCount(Count());
    FStringGridEx->Invalidate();
}

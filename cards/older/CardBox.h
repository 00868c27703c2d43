// TCardBox: the earlier card box, kept beside TQvCardBox with the same margins, gaps, grid and column
// properties. Its columns (TCardColumn) always have a caption whose width ends, with the gap, on a multiple
// of 8 pixels and that sits level with its value box (a plain TCardMemo without show modes); a new row
// opens below the previous column; only the value boxes' changes reach the box; design mode lays the
// earlier designer (TCardDesignBox over TDesignBox) over the box, keeping caption and value box together.
// Measuring uses the same TWinCanvas as TQvCardBox.
#pragma once
#include <memory>
#include <vector>

#include "cards/WinCanvas.h"
#include "cards/older/DesignBox.h"
#include "rtl/StringList.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"

class TCardBox;
class TCardColumn;
class TCardColumns;
class TCardDesignBox;
class TCardLabel;

// The value box of a column: a plain memo that knows its caption.
class TCardMemo : public TMemo {
public:
    explicit TCardMemo(QWidget* parent = nullptr) : TMemo(parent) {}
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TCardLabel* Label = nullptr;

private:
    TAlignment alignment_ = taLeftJustify;
};

// The caption of a column; it knows its value box.
class TCardLabel : public TLabel {
public:
    explicit TCardLabel(QWidget* parent = nullptr) : TLabel(parent) {}
    TCardMemo* Memo = nullptr;
};

class TCardColumn {
public:
    // Makes value box and caption on the box (the caption as high as its font's text + 3) and places them.
    explicit TCardColumn(TCardColumns* columns);
    ~TCardColumn();

    TCardMemo* Memo() const { return memo_; }
    TCardLabel* Label() const { return label_; }
    void SetNewLine(bool v);
    void SetGap(int v);
    void SetLeft(int v);
    void SetTop(int v);
    // Caption + Gap + value box; the larger of caption and value box.
    int Width() const { return label_->Width() + Gap + memo_->Width(); }
    int Height() const;
    AnsiString GetCaption() const { return label_->Caption(); }
    // A new caption takes the width that ends caption and gap on a multiple of 8; then place and arrange.
    void SetCaption(const AnsiString& v);
    AnsiString GetText() const { return memo_->Text(); }
    void SetText(const AnsiString& v);
    void SetAutoSize(bool v);
    int GetTextWidth() const { return memo_->Width(); }
    void SetTextWidth(int v) { memo_->SetWidth(v); }
    bool GetCanEdit() const { return !memo_->isReadOnly(); }
    void SetCanEdit(bool v);
    bool GetWordWrap() const { return memo_->lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool v) { memo_->SetWordWrap(v); }
    TAlignment GetAlignment() const { return memo_->GetAlignment(); }
    void SetAlignment(TAlignment a) { memo_->SetAlignment(a); }
    void SetEnabled(bool v);
    // Stores the position and places the column without arranging.
    void SetPos(int left, int top);
    // After design mode: the position from the value box, the caption moved there.
    void ResetPosition();
    // Caption at Left, value box after it and the gap, both at Top when the caption is elsewhere, snapped
    // to the box's grid; Left and Top read back (scroll positions play no part).
    void AdjustPos();
    void FitHeight();
    TCardBox* GetCardBox() const;
    int Index() const;

    bool NewLine = true;
    bool AutoSize = true;
    int Left = 0;
    int Top = 0;
    int Gap = 4;
    bool Enabled = true;

private:
    void ArrangeIfAuto();

    TCardColumns* columns_;
    TCardMemo* memo_;
    TCardLabel* label_;
};

class TCardColumns {
public:
    explicit TCardColumns(TCardBox* box) : box_(box) {}
    ~TCardColumns() { Clear(); }
    // A new column whose value box reports its changes to the box's OnChange; arranged when the box
    // arranges automatically.
    TCardColumn* Add();
    int Count() const { return static_cast<int>(items_.size()); }
    TCardColumn* GetItem(int i) const { return items_[static_cast<size_t>(i)].get(); }
    int IndexOf(const TCardColumn* c) const;
    // Destroys the columns from the last to the first.
    void Clear();
    TCardBox* Owner() const { return box_; }

private:
    TCardBox* box_;
    std::vector<std::unique_ptr<TCardColumn>> items_;
};

class TCardBox : public TScrollBox {
public:
    explicit TCardBox(QWidget* parent = nullptr);
    // Destroys the designer and the columns.
    ~TCardBox() override;

    void ArrangeItem(TCardColumn* column);
    // From the column (the first for null): the first at the margins, a new row below the previous column,
    // others after the previous one on its row.
    void DoArrangeItem(TCardColumn* column);
    TCardColumn* AddItem(const AnsiString& caption, const TStringList& lines, bool newLine);
    // Takes over place, looks, scrolling and handlers of a designed scroll box and its name + "CB".
    void Set(TScrollBox* source);
    bool GetEditting() const { return Editting; }
    void SetEditting(bool value);
    TCardDesignBox* GetDesignBox() const { return DesignBox; }
    void Resize() override;
    // Tab order of the value boxes by top, then left.
    void ResetTabOrder();

    // Puts TCardBox on the palette page "Yovk" of a form designer; the program never calls it.
    static void Register();

    TCardDesignBox* DesignBox = nullptr;
    int LeftMargin = 10;
    int TopMargin = 10;
    int HorzGap = 6;
    int VertGap = 2;
    int ItemGap = 2;
    TCardColumns Columns{this};
    bool AutoArrange = false;
    bool SnapToGrid = true;
    int GridSize = 8;
    TNotifyEvent OnChange;
    bool Editting = false;
};

// The designer of the earlier card box: caption and value box of a column travel together, a caption is
// never resized (resizing moves it).
class TCardDesignBox : public TDesignBox {
public:
    using TDesignBox::TDesignBox;
    void MoveControl(TControl* control, const TRect& rect) override;
    void ResizeControl(TControl* control, const TRect& rect) override;

private:
    // Moves a column member's partner by (dx, dy) unless it is selected, and reloads its item.
    void MovePartner(TControl* partner, int dx, int dy);
};

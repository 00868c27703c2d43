// TQvCardBox: the scrolling surface of a card. It owns the card columns (TQvCardColumns of TQvCardColumn),
// each a caption label and a value box (a card text frame), places them by margins and gaps or where the
// column descriptors say, keeps caption and value box together, snaps them to a grid, forwards the value
// boxes' events to its own handlers, switches its frames into and out of design mode (the overlay is the
// card designer), and turns wheel turns over a focused frame into caret moves, else into scrolling.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "cards/QvCardMemo.h"
#include "rtl/StringList.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Label.h"

class TQvCardBox;
class TQvCardColumn;
class TQvCardColumns;
class TQvCardDesignBox;
class TStringGridEx;
class CRuleFolder;

// The caption of a card column; it knows its value box and its column. A left click on it is its click
// (a document column's caption opens the documents).
class TQvCardLabel : public TLabel {
public:
    explicit TQvCardLabel(QWidget* parent) : TLabel(parent) {}
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        if (Button == mbLeft && rect().contains(X, Y)) Click();
        TLabel::MouseUp(Button, Shift, X, Y);
    }
    TQvCardMemo* Memo = nullptr;
    TQvCardColumn* Column = nullptr;
};

class TQvCardColumn {
public:
    // Makes the value box and the caption in the box's surface and places the column once.
    explicit TQvCardColumn(TQvCardColumns* columns);
    ~TQvCardColumn();

    TQvCardMemo* Memo() const { return memo_; }
    TQvCardLabel* Label() const { return label_; }
    bool GetNewLine() const { return NewLine; }
    void SetNewLine(bool v);
    int GetGap() const { return Gap; }
    void SetGap(int v);
    int GetLeft() const { return Left; }
    void SetLeft(int v);
    int GetTop() const { return Top; }
    void SetTop(int v);
    // Caption + Gap + value box, or the value box alone without a caption.
    int Width() const;
    int Height() const;
    AnsiString GetCaption() const;
    void SetCaption(const AnsiString& v);
    AnsiString GetText() const { return memo_->GetText(); }
    void SetText(const AnsiString& v);
    bool GetAutoSize() const { return AutoSize; }
    void SetAutoSize(bool v);
    int GetTextWidth() const { return memo_->Width(); }
    void SetTextWidth(int v) { memo_->SetWidth(v); }
    bool GetCanEdit() const { return !memo_->isReadOnly(); }
    void SetCanEdit(bool v);
    bool GetWordWrap() const { return memo_->WordWrap; }
    void SetWordWrap(bool v);
    TAlignment GetAlignment() const { return memo_->GetAlignment(); }
    void SetAlignment(TAlignment a) { memo_->SetAlignment(a); }
    bool GetEnabled() const { return Enabled; }
    void SetEnabled(bool v);
    // Stores the position and places the column without arranging.
    void SetPos(int left, int top);
    // After design mode: the position read back from the value box.
    void ResetPosition();
    void DeleteLabel();
    TQvStrGridCm* GetGrid() const { return memo_->GetShowMode() == cmGrid ? memo_->GetGrid() : nullptr; }
    TQvChart* GetChart() const { return memo_->GetShowMode() == cmChart ? memo_->GetChart() : nullptr; }
    TQvCardBox* GetCardBox() const;
    TQvCardColumns* GetColumns() const { return columns_; }
    int Index() const;
    // Places caption and value box at Left and Top (content coordinates), snapped to the box's grid, and
    // reads the position back.
    void AdjustPos();
    // The value box's height for AutoSize: its lines of the height of "A", plus half a line.
    void FitHeight();

    bool NewLine = true;
    bool AutoSize = true;
    int Left = 0;
    int Top = 0;
    int Gap = 4;
    int LabelOffset = 3;
    bool Enabled = true;

private:
    void ArrangeIfAuto(bool fromHere = true);

    TQvCardColumns* columns_;
    TQvCardMemo* memo_;
    TQvCardLabel* label_;
};

class TQvCardColumns {
public:
    explicit TQvCardColumns(TQvCardBox* box) : box_(box) {}
    // Destroys the columns from the last to the first.
    ~TQvCardColumns() { Clear(); }
    // A new column whose value box reports change, enter, exit, key-down and mouse-down to the box's
    // handlers; arranged when the box arranges automatically.
    TQvCardColumn* Add();
    int Count() const { return static_cast<int>(items_.size()); }
    TQvCardColumn* GetItem(int i) const { return items_[static_cast<size_t>(i)].get(); }
    int IndexOf(const TQvCardColumn* c) const;
    void Clear();
    TQvCardBox* Owner() const { return box_; }

private:
    TQvCardBox* box_;
    std::vector<std::unique_ptr<TQvCardColumn>> items_;
};

class TQvCardBox : public TScrollBox {
public:
    explicit TQvCardBox(QWidget* parent = nullptr);
    ~TQvCardBox() override;

    // Removes every column, frame and other child.
    void Clear();
    // Arranges from column (from the first for null) when AutoArrange; DoArrangeItem always.
    void ArrangeItem(TQvCardColumn* column);
    void DoArrangeItem(TQvCardColumn* column);
    // Places the columns without a position below everything on the card.
    void CheckItemPos();
    TQvCardColumn* AddItem(const AnsiString& caption, const TStringList& lines, bool newLine);
    // Takes over place, size, looks, scrolling and handlers of a designed scroll box.
    void Set(TScrollBox* source);
    bool GetEditting() const { return Editting; }
    // Design mode: the frames enter it and the card designer is laid over the box; on leaving, the designer
    // goes, the frames leave design mode and are restacked, and the columns take their places from their
    // value boxes.
    void SetEditting(bool value);
    TQvCardDesignBox* GetDesignBox() const { return DesignBox; }
    // Restacks the text frames through the first of them.
    void AdjustZOrder();
    // A resize only re-fits the designer.
    void Resize() override;
    // Tab order of the value boxes by top, then left.
    void ResetTabOrder();
    TNotifyEvent GetOnChange() const { return OnChange; }
    void SetOnChange(TNotifyEvent handler) { OnChange = std::move(handler); }
    // The text frames on the box's surface, in child order.
    std::vector<TQvCardMemo*> Frames() const;
    // The bottom of the lowest child on the surface, in content coordinates, skipping column's controls.
    int ContentBottom(const TQvCardColumn* skip) const;

    bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Turns a wheel step of delta d (positive away from the user) into a caret move or scrolling.
    void Wheel(int d);

    // A grid of the main window whose colours new card grids copy; null until set at start-up.
    static TStringGridEx* ReferenceGrid;
    static void SetReferenceGrid(TStringGridEx* grid) { ReferenceGrid = grid; }

    TQvCardDesignBox* DesignBox = nullptr;
    // The folder of the card window holding the box (set by that window; not owned), which gives the text
    // frames' settings dialog its formula menu.
    CRuleFolder* RuleFolder = nullptr;
    // Told of each text frame the card designer adds or pastes (set by the card window, which gives the
    // frame its event handlers as it does to the frames it makes itself).
    std::function<void(TQvCardMemo* frame)> OnNewFrame;
    int LeftMargin = 10;
    int TopMargin = 10;
    int HorzGap = 6;
    int VertGap = 2;
    int ItemGap = 2;
    TQvCardColumns Columns{this};
    bool AutoArrange = false;
    bool SnapToGrid = true;
    int GridSize = 8;
    TNotifyEvent OnChange;
    bool Editting = false;
    // The box takes its parent's colour (the card window's) instead of a colour of its own.
    bool ParentColor = false;
};

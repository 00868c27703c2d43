// The per-column settings of the extended grid (TGridColumn) and their collection (TGridColumns), kept
// equal in number to the grid's columns: resizing the grid adds or frees items, adding or deleting items
// resizes the grid.
#pragma once
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "vcl/Classes.h"
#include "vcl/Font.h"
#include "vcl/InplaceEdit.h"

class TStringGridEx;
class TGridColumns;

enum TInputDataType { dtString, dtInteger };

class TGridColumn : public TObject {
public:
    // A column with the grid's colour and font (a null grid: window colour and the default font).
    explicit TGridColumn(TGridColumns* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    bool CanEdit = true;
    // The grid's colour, also after the grid's colour changed, until a colour of the column's own is set.
    TColor Color() const;
    void SetColor(TColor v);
    // Heading text shown in row 0 when that cell is empty; an empty caption is stored as one blank.
    AnsiString Caption() const { return columnName_; }
    void SetCaption(const AnsiString& v);
    TInputDataType DataType = dtString;
    // Format applied when a data cell is drawn: a number format for numbers, else an edit mask.
    AnsiString DisplayMask() const { return displayMask_; }
    void SetDisplayMask(const AnsiString& v);
    // Font of the data cells and the editor; font of the fixed cells. Changing either repaints the grid.
    TFont& Font() { return font_; }
    TFont& FixCellFont() { return fixCellFont_; }
    TImeMode ImeMode = imDontCare;
    bool Wordwrap() const { return wordwrap_; }
    void SetWordwrap(bool v);
    bool MultiLine = true;
    // The column holds text, even when a value reads as a number: a value too wide for the cell is cut,
    // never shown as "#" marks as a figure is.
    bool TextOnly = false;
    // Vertical writing of the column's fixed cells.
    bool TateWrite() const { return tateWrite_; }
    void SetTateWrite(bool v);

    // Copies all twelve settings (fonts by value).
    void Assign(const TGridColumn& other);
    TGridColumns* Collection() const { return owner_; }

private:
    void Changed();

    TGridColumns* owner_;
    TAlignment alignment_ = taLeftJustify;
    TColor color_;
    bool ownColor_ = false;
    AnsiString columnName_;
    AnsiString displayMask_;
    TFont fixCellFont_;
    TFont font_;
    bool wordwrap_ = false;
    bool tateWrite_ = false;
};

class TGridColumns : public TObject {
public:
    explicit TGridColumns(TStringGridEx* grid) : FStringGridEx(grid) {}

    int Count() const { return static_cast<int>(items_.size()); }
    TGridColumn* Items(int index) const { return items_[static_cast<size_t>(index)].get(); }
    // Adds a column at the end (the grid grows by one column).
    TGridColumn* Add();
    // Frees item index (the grid shrinks by one column).
    void Delete(int index);
    TStringGridEx* GetOwner() const { return FStringGridEx; }

    // While false, changes of the item count do not resize the grid (the grid is resizing the collection).
    bool FCanSizing = true;
    TStringGridEx* const FStringGridEx;

    // Brings the grid's column count to the item count (when FCanSizing) and repaints the grid.
    void Update();
    // Adds or frees items at the end without touching the grid.
    void Resize(int count);

private:
    std::vector<std::unique_ptr<TGridColumn>> items_;
};

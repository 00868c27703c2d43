// TMavoGrid: the sheet-like editing grid. Over the extended grid it keeps its own selection (rectangular
// ranges; whole rows from the row-number column, whole columns from the heading row, Ctrl adds a range,
// Shift extends), an explicit editing mode with a text editor or a drop-down list of allowed values per
// column, grouped undo and redo of cell changes, row numbers, growth at the last row or column, and the
// clear, cut, copy, paste and date commands on its ranges with their popup menu.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "views/MavoCmd.h"
#include "views/SelRangeList.h"
#include "views/StringGridEx.h"

class TComboBox;
class TPopupMenu;
class TCanvas;

using TSizeChangedEvent = std::function<void(TObject* Sender, int OldColCount, int OldRowCount)>;
using TCanEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanEdit)>;
using TGetCopyTextEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Text)>;
using TSetPasteTextEvent = std::function<void(TObject* Sender, int ACol, int ARow, const AnsiString& Text)>;

class TMavoGrid : public TStringGridEx {
public:
    explicit TMavoGrid(QWidget* parent = nullptr);
    ~TMavoGrid() override;

    // Writes a cell only when its text differs; records nothing.
    void SetCells(int ACol, int ARow, const AnsiString& Text);
    const AnsiString& GetCells(int ACol, int ARow) const { return Cells(ACol, ARow); }
    // A checked write for paste and the candidate window, recorded in the open group.
    void SubstCell(int ACol, int ARow, const AnsiString& Text);
    void BeginSubst();
    void EndSubst();

    void UndoAdd(std::unique_ptr<TMavoCmdGroup> Group);
    void UndoAdd(TMavoCmdType Type, int ACol, int ARow, const AnsiString& OldText, const AnsiString& NewText);
    // Records an edit; further edits of the same cell join its step.
    void UndoAddEditText(int ACol, int ARow, const AnsiString& OldText, const AnsiString& NewText);
    void Undo();
    void Redo();
    void ClearUndo();
    int UndoPos() const { return FUndoPos; }
    int UndoCount() const { return static_cast<int>(FUndoList.size()); }

    void SetCellEdit(bool v);
    bool GetCellEdit() const { return FCellEdit; }
    void UpdateEditor() { ShowEditor(); }
    void ShowEditor();
    void HideEditor();

    void SetSelection(const TGridRect& r) override;
    void ClearSelRange();
    void ResetSelRange(TShiftState Shift);
    const TSelRangeList& SelRanges() const { return FSelRanges; }
    TGridCoord CurCell() const { return FCurCell; }
    // Whether a data cell lies in any range.
    bool InSelection(int ACol, int ARow) const;

    void SetChooseList(int ACol, const AnsiString& Text);
    bool CheckChooseList(int ACol, const AnsiString& Text) const;
    void MoveComboBox(int ACol, int ARow);
    TComboBox* ComboBox() const { return FComboBox; }

    // Takes the place of a string grid laid out on a form; the caller frees that grid afterwards.
    void SetParms(TStringGrid* Grid);
    TGridState GetGridState(int X, int Y) const;
    static bool IsSelCtrlKey(Word Key, TShiftState Shift);
    // Column letters of a 1-based number: A .. Z, AA, AB, ...
    static AnsiString ColNumber(int N);

    void SetCsvSeparator(char Separator) { FCsvSeparator = Separator; }
    char CsvSeparator() const { return FCsvSeparator; }
    void SetFlagIncCol(bool v) { FFlagIncCol = v; }
    void SetFlagIncRow(bool v) { FFlagIncRow = v; }
    void SetMaxColCount(int v) { FMaxColCount = v; }
    void SetMaxRowCount(int v) { FMaxRowCount = v; }
    bool PasteRepeat = true;
    // Whether a block pasted from one cell may add the rows it needs; without, a block that runs past the
    // last row is refused with a box and nothing is pasted.
    bool PasteAddsRows = true;
    bool CopyWithCaption = false;

    // The clipboard, clear and date commands on the selection.
    void SelClear();
    void SelCopy(bool Cut);
    void SelPaste();
    // The date picker on the current cell: opens on the cell's text and writes the picked date back as a
    // checked, undoable write; a text that names no real date is reported and left as it is.
    void Calendar();
    // The date picker the windows above install (opens on text over the grid; true with the picked date
    // in text); without one the command is off.
    static std::function<bool(TMavoGrid* Grid, AnsiString& Text)> CalendarProc;
    TPopupMenu* GridPopup() const { return FGridPopup.get(); }
    void GridPopupClick(TObject* Sender);
    // Enables the popup's items for the present state; DoGridPopup also shows it at a client point.
    void UpdateGridPopup();
    void DoGridPopup(int X, int Y);
    // The delimited text of cells: fields quoted when they hold a blank, comma, double quote, line feed,
    // carriage return or tab.
    static AnsiString EscapeText(const AnsiString& Text);
    static AnsiString XsvText(const std::vector<AnsiString>& List, char Separator);
    // Reads one field from Text at Pos (0-based) into Value; returns the number of bytes used, up to and
    // not including the separator or line break that ends it.
    static int GetCsvColumn(const AnsiString& Text, int Pos, AnsiString& Value, char Separator);

    void Print(TCanvas& Canvas, const TRect& Rect, double ScaleX, double ScaleY, int FromRow, int RowCount);

    TSizeChangedEvent OnSizeChanged;
    TCanEditEvent OnCanEdit;
    TGetCopyTextEvent OnGetCopyText;
    TSetPasteTextEvent OnSetPasteText;

    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;
    void TopLeftChanged() override;
    bool CanEditModify() override;
    void SetEditText(int ACol, int ARow, const AnsiString& Value) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;

private:
    TGridColumn* ColItem(int ACol) const;
    bool ColCanEdit(int ACol) const;
    void AppendGroup(std::unique_ptr<TMavoCmdGroup> Group);
    void SetOnlyRange(TGridCoord cell);
    void ComboBoxChange();
    void ComboBoxKeyDown(Word& Key, TShiftState Shift);
    void DrawCellA(TCanvas& canv, int ACol, int ARow, const TRect& ARect);
    void PrintCell(TCanvas& canv, int ACol, int ARow, const TRect& ARect);
    void BuildPopup();
    // Lays a pasted field into a cell: through OnSetPasteText or a checked write.
    void PasteField(int ACol, int ARow, const AnsiString& Text);

    bool FMouseSelecting = false;
    bool FCellEdit = false;
    TSelRangeList FSelRanges;
    TGridCoord FCurCell{-1, -1};
    TGridCoord FAnchorCell{-1, -1};
    std::unique_ptr<TPopupMenu> FGridPopup;
    char FCsvSeparator = ',';
    std::vector<std::unique_ptr<TMavoCmdGroup>> FUndoList;
    int FUndoPos = -1;
    TPoint FDownPoint{-99999, -99999};
    TPoint FLastMovePoint{-99999, -99999};
    std::unique_ptr<TMavoCmdGroup> FSubstGroup;
    std::vector<AnsiString> FChooseLists;
    bool FFlagIncCol = false, FFlagIncRow = false;
    int FMaxColCount = 0, FMaxRowCount = 0;
    double FPrintScaleX = 1, FPrintScaleY = 1;
    TComboBox* FComboBox = nullptr;
    bool FPrinting = false;
    // The key that opened the editor is still to be typed into it.
    bool FTypeIntoEditor = false;
    // A double click opened the editor; the press reported after it must not close it.
    bool FDblClickEdit = false;
};

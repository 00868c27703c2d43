// TMavoGridFrame: the work grid, a free sheet of 1000 x 1000 cells that the user types into, pastes into
// and fills from a CSV file. Its editable grid numbers its columns and rows, copies and pastes
// tab-separated text, and its pop-up menu begins with "CSV読み込み". Enter ends the typing in a cell and
// moves on, except in a column holding a value of several lines, where it breaks the line. The main window shows one in place of
// its result grid when the settings ask for it and gives it the result grid's looks (SetGridProp).
#pragma once
#include <memory>

#include "rtl/AnsiString.h"
#include "vcl/Frame.h"

class TMavoGrid;
class TMenuItem;
class TOpenDialog;
class TPopupMenu;
class TStringGridEx;

class TMavoGridFrame : public TFrame {
public:
    static constexpr int kCells = 1000;  // data columns and data rows

    explicit TMavoGridFrame(QWidget* owner = nullptr);
    ~TMavoGridFrame() override;
    TMavoGridFrame(const TMavoGridFrame&) = delete;
    TMavoGridFrame& operator=(const TMavoGridFrame&) = delete;

    // The frame's own items ("CSV読み込み" and a separator); copies of them lead the grid's pop-up menu.
    std::unique_ptr<TPopupMenu> PopupMenu1;
    TMenuItem* ReadMI;
    TMenuItem* N1;
    std::unique_ptr<TOpenDialog> OpenDialog1;
    TMavoGrid* Grid;  // owned by the frame

    // Takes the row height, line width, colour, fixed colour and stripe colour of grid.
    void SetGridProp(TStringGridEx* grid);
    // Asks for a CSV file and reads it into the grid (ReadCsv); a cancelled choice changes nothing.
    void ReadMIClick(TObject* Sender);
    // Reads a delimited-text file (the separator judged by the reader) into the grid from the top-left
    // cell of its selection: line n to row start + n, field i to column start + i; lines and fields beyond
    // the grid are dropped. No undo step. False, with the error reported, when the file cannot be opened.
    bool ReadCsv(const AnsiString& path);
    // Whether a cell of the column holds a line break: only then does Enter break the line there.
    bool HoldsLines(int ACol) const;
};

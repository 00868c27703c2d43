// The work grid frame: the sheet, its pop-up and the CSV reading.
#include "app/workgrid/MavoGridFrame.h"

#include <exception>

#include "io/CsvFile.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "vcl/Menus.h"
#include "vcl/OpenDialog.h"
#include "views/GridColumns.h"
#include "views/MavoGrid.h"

TMavoGridFrame::TMavoGridFrame(QWidget* owner) : TFrame(owner) {
    resize(320, 240);
    PopupMenu1 = std::make_unique<TPopupMenu>();
    ReadMI = new TMenuItem;
    ReadMI->Name = "ReadMI";
    ReadMI->SetCaption("CSV読み込み");
    ReadMI->OnClick = [this](TObject* s) { ReadMIClick(s); };
    PopupMenu1->Items()->Add(ReadMI);
    N1 = new TMenuItem;
    N1->Name = "N1";
    N1->SetCaption("-");
    PopupMenu1->Items()->Add(N1);
    OpenDialog1 = std::make_unique<TOpenDialog>(this);
    OpenDialog1->Filter = "CSV|*.csv|すべて|*.*";

    Grid = new TMavoGrid(this);
    Grid->Hide();
    Grid->SetAlign(alClient);
    Grid->SetDrawHorzLine(false);
    Grid->SetOptions(Grid->Options() + TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                                    goThumbTracking, goColSizing, goRowSizing});
    Grid->SetCsvSeparator('\t');
    Grid->SetColCount(kCells + 1);
    Grid->SetRowCount(kCells + 1);  // the grid numbers the rows as they come
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    Grid->SetCells(0, 0, AnsiString());
    for (int c = 1; c <= kCells; ++c) Grid->SetCells(c, 0, IntToStr(c));
    // The frame's items lead the grid's own, each a copy with the same caption and handler.
    TMenuItem* items = Grid->GridPopup()->Items();
    for (int i = 0; i < PopupMenu1->Items()->Count(); ++i) {
        const TMenuItem* own = PopupMenu1->Items()->Items(i);
        auto* copy = new TMenuItem;
        copy->Name = own->Name;
        copy->SetCaption(own->Caption());
        copy->OnClick = own->OnClick;
        items->Insert(i, copy);
    }
    // Enter ends the typing in a cell and moves on, as in any sheet; only a column that already holds a
    // value of several lines takes a line break from it (Ctrl+Enter ends the typing there).
    for (int c = 0; c < Grid->GridColumns()->Count(); ++c) Grid->GridColumns()->Items(c)->MultiLine = false;
    Grid->OnCanEdit = [this](TObject*, int ACol, int, bool&) {
        if (TGridColumn* col = ACol < Grid->GridColumns()->Count() ? Grid->GridColumns()->Items(ACol) : nullptr)
            col->MultiLine = HoldsLines(ACol);
    };
    Grid->Show();
    Grid->SetSelection(TGridRect{1, 1, 1, 1});
}

bool TMavoGridFrame::HoldsLines(int ACol) const {
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
        if (Grid->Cells(ACol, r).Pos("\n") > 0) return true;
    return false;
}

TMavoGridFrame::~TMavoGridFrame() = default;

void TMavoGridFrame::SetGridProp(TStringGridEx* grid) {
    Grid->SetDefaultRowHeight(grid->DefaultRowHeight());
    Grid->SetGridLineWidth(grid->GridLineWidth());
    Grid->SetColor(grid->Color());
    Grid->SetFixedColor(grid->FixedColor());
    Grid->SetStripeColor(grid->StripeColor());
}

void TMavoGridFrame::ReadMIClick(TObject*) {
    if (!OpenDialog1->Execute()) return;
    ReadCsv(OpenDialog1->FileName);
}

bool TMavoGridFrame::ReadCsv(const AnsiString& path) {
    CCsvFile reader;
    if (!reader.Open(path, "rb")) {
        const AnsiString why = reader.GetOpenErrorText();
        PrintErr("ファイル %s を開けません。%s", path.c_str(), why.c_str());
        return false;
    }
    reader.SetSepChar('\0');
    const TGridRect start = Grid->Selection();
    TStringList fields;
    try {
        for (int row = start.Top; row < Grid->RowCount() && reader.ReadLine(fields); ++row) {
            for (int i = 0; i < fields.Count() && start.Left + i < Grid->ColCount(); ++i)
                Grid->SetCells(start.Left + i, row, fields[i]);
            fields.Clear();
        }
    } catch (const std::exception& e) {
        // What was read stays; the rest of the file is left.
        PrintErr("ファイル %s の読み込みを中断しました。%s", path.c_str(), e.what());
    }
    if (reader.IsReadError()) PrintErr("ファイル %s を最後まで読めませんでした。", path.c_str());
    Grid->Invalidate();
    return true;
}

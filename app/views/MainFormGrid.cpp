// The main result grid's mouse: a press arms a drag of the selected rows or of a column heading, a move of
// 8 pixels starts it, a release keeps sized column widths in their descriptors, sorts by a heading click
// (Ctrl adds a key) or opens a cell's document on a double click; and the grid's pop-up menus, chosen by
// view and area and enabled by the state under the pointer.

#include "app/main/MainForm.h"
#include "app/search/ResultSort.h"
#include "app/tree/TreeDropMark.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "app/views/KeptSelection.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"
#include "summary/SummaryMod.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TreeView.h"
#include "views/CapInfoAccess.h"
#include "views/GridUtil.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

namespace {
CCapInfo* HeadingCap(TStringGridEx* g, int col) {
    return col >= 0 && col < g->ColCount() ? static_cast<CCapInfo*>(g->Objects(col, 0)) : nullptr;
}
}  // namespace

void TFormMain::BindMainGrid() {
    DragObject = std::make_unique<TQvDragObject>();
    RegisterDragPlusCursor();
    TStringGridEx* g = StringGridEx1;
    // Whole rows are selected and marked (the marked rows are what Ctrl+C and row drags take); columns are
    // sized by their headings' edges.
    g->SetOptions(g->Options() + TGridOptions{goRowSelect, goRangeSelect, goColSizing});
    g->OnDrawCell = [this](TObject*, int c, int r, const TRect& rect, TGridDrawState st) {
        StringGridEx1DrawCell(c, r, rect, st);
    };
    g->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { StringGridEx1MouseDown(b, s, x, y); };
    g->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { StringGridEx1MouseMove(s, x, y); };
    g->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { StringGridEx1MouseUp(b, s, x, y); };
    g->OnStartDrag = [this](TObject*, TDragObject*& object) { StringGridEx1StartDrag(object); };
    g->OnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
        StringGridEx1DragOver(source, x, y, state, accept);
    };
    g->OnDragDrop = [this](TObject*, TObject* source, int x, int y) { StringGridEx1DragDrop(source, x, y); };
    // However a drag of rows ends, the folder it was last over is no longer marked.
    g->OnEndDrag = [this](TObject*, TObject*, int, int) {
        for (TTreeDropMark* mark : TreeDropMarks)
            if (mark) mark->Clear();
    };
    g->OnColumnMoved = [this](TObject*, int from, int to) { StringGridEx1ColumnMoved(from, to); };
    g->OnContextPopup = [this](TObject*, const TPoint& pos, bool& handled) { StringGridEx1ContextPopup(pos, handled); };
    SCapExpand->OnExecute = [this](TObject*) { SCapExpandExecute(); };
    SCapShut->OnExecute = [this](TObject*) { SCapShutExecute(); };
}

void TFormMain::StringGridEx1DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    // The tree is being rebuilt: the folders behind the rows may be gone.
    if (TreeBusy) return;
    TStringGridEx* g = StringGridEx1;
    // A sort key's heading carries its direction after its name, as the status bar tells it: the cell is
    // drawn again with the mark as part of its text, so that the two never overlap.
    if (CurTab == 0 && !GridExchanged && ARow == 0 && ACol >= g->FixedCols() - g->FixedDatCols() && ACol < g->ColCount()) {
        const AnsiString mark = SortMark(SortCaps.get(), HeadingCap(g, ACol));
        if (!mark.IsEmpty()) g->DrawCellStr(g->Cells(ACol, ARow) + mark, ACol, ARow, Rect, State);
    }
    if (ACol < g->FixedCols() - g->FixedDatCols() || ARow < g->FixedRows() - g->FixedDatRows() || ACol >= g->ColCount())
        return;
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(caps, rows)) return;
    GridUtil->Summary = CurTab == 0 ? nullptr : SumMod.get();
    GridUtil->Exchanged = GridExchanged;
    GridUtil->ShowNumber = ShowGridNum;
    GridUtil->DrawCell(static_cast<TGcfType>(GridViewType), ACol, ARow, Rect, State, caps, rows);
    if (ACol == FindCol && ARow == FindRow) {
        // The cell find in results marked, inverted.
        g->Canvas().Brush().Color = clWindowText;
        g->Canvas().Font().SetColor(clWindow);
        g->Canvas().FillRect(Rect);
        CGridUtil::DrawCellText(g, ACol, ARow, Rect, State);
    }
}

void TFormMain::StringGridEx1MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    PrintLog("StringGridEx1MouseDown:");
    TStringGridEx* g = StringGridEx1;
    MouseDownSel.Left = -1;
    MouseX = X;
    MouseY = Y;
    DragStartX = DragStartY = -9999;
    if (Button != mbLeft || !ListedFolder()) return;
    int col = -1, row = -1;
    g->MouseToCell(X, Y, col, row);
    DragStartX = X;
    DragStartY = Y;
    DragPending = CurTab == 0 && row >= 0 && g->RowSelects(row);
    if (DragPending) {
        DragObject->MouseDown(nullptr, Button, X, Y);
        return;
    }
    if (row >= 0 && row < g->FixedRows()) {
        g->SetOptions(g->Options() - TGridOptions{goColMoving});
        DragObject->MouseDown(g, Button, X, Y);
    } else {
        DragObject->MouseDown(nullptr, Button, X, Y);
    }
}

void TFormMain::StringGridEx1MouseMove(TShiftState Shift, int X, int Y) {
    if (!Shift.Contains(ssLeft) || DragStartX == -9999) return;
    if (std::abs(DragStartX - X) + std::abs(DragStartY - Y) < 8) return;
    TStringGridEx* g = StringGridEx1;
    // A press on a column's or row's border sizes it: no drag starts from it.
    if (g->GridState() == gsColSizing || g->GridState() == gsRowSizing) return;
    const bool rows = DragPending;
    const bool column = DragObject->SourceControl == g;
    if (!rows && !column) return;
    PrintLog("StringGridEx1MouseMove:");
    DragPending = false;
    DragStartX = DragStartY = -9999;
    g->BeginDrag(true);
}

void TFormMain::StringGridEx1MouseUp(TMouseButton, TShiftState Shift, int X, int Y) {
    PrintLog("StringGridEx1MouseUp:");
    TStringGridEx* g = StringGridEx1;
    if (MouseDownSel.Left >= 0) {
        g->SetSelection(MouseDownSel);
        MouseDownSel.Left = -1;
    }
    const bool pending = DragStartX != -9999;
    DragStartX = DragStartY = -9999;
    const int d = std::abs(ClickState.X - X) + std::abs(ClickState.Y - Y);
    const uint32_t now = TickCount32();
    const uint32_t t = now - ClickState.Tick;
    ClickState.X = X;
    ClickState.Y = Y;
    ClickState.Tick = now;
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(caps, rows)) return;
    if (g->ReleasedState() == gsColSizing) {
        if (!GridExchanged) KeepColumnWidths();
        return;
    }
    int col = -1, row = -1;
    g->MouseToCell(X, Y, col, row);
    if (!pending || col < 0 || row < 0) return;
    if (CurTab == 2 || CurTab < 0) {
        // A release on a row label opens or closes the row's group.
        GridUtil->Summary = SumMod.get();
        GridUtil->ToggleTotalRow(col, row);
        return;
    }
    const int first = GridExchanged ? g->FixedCols() - g->FixedDatCols() : g->FixedRows() - g->FixedDatRows();
    CCapInfo* cap = GridExchanged ? static_cast<CCapInfo*>(g->Objects(0, row)) : HeadingCap(g, col);
    const int index = GridExchanged ? col - first : row - first;
    if (index >= 0) {
        if (t < static_cast<uint32_t>(ClickState.Interval) && d <= 3) {
            ClickState.Tick = 0;
            const int dataIndex = GridExchanged ? GridUtil->DataIndexOf(col) : GridUtil->DataIndexOf(row);
            if (cap && dataIndex >= 0 && dataIndex < rows->Count() && ShellOpen) ShellOpen(cap, rows->Get(dataIndex));
        }
    } else if (cap) {
        SortGridData(g, CurTab, cap, Shift.Contains(ssCtrl));
    }
}

void TFormMain::ExpandTotalColumn(bool expand) {
    if (!SumMod->GetFlagTotal() || !SumCapList) return;
    // The column under the pointer, counted from the first data column: the k-th viewpoint opens or
    // closes every group of that viewpoint.
    TStringGridEx* g = StringGridEx1;
    int col = -1, row = -1;
    g->MouseToCell(MouseX, MouseY, col, row);
    const int level = col - (g->FixedCols() - g->FixedDatCols());
    if (level >= 0 && SumMod->SetExpandedCols(level, expand)) SetListViewData();
}

void TFormMain::SCapExpandExecute() { ExpandTotalColumn(true); }

void TFormMain::SCapShutExecute() { ExpandTotalColumn(false); }

void TFormMain::KeepColumnWidths() {
    TStringGridEx* g = StringGridEx1;
    const int first = g->FixedCols() - g->FixedDatCols();
    std::vector<CCapInfo*> caps;
    std::vector<int> widths;
    for (int c = first; c < g->ColCount(); ++c) {
        caps.push_back(HeadingCap(g, c));
        widths.push_back(g->ColWidths(c));
    }
    const int changes = GridCaps::KeepWidths(caps, widths);
    for (size_t i = 0; i < widths.size(); ++i)
        if (g->ColWidths(first + static_cast<int>(i)) != widths[i]) g->SetColWidths(first + static_cast<int>(i), widths[i]);
    CDbFolder* folder = ListedFolder();
    if (changes > 0 && folder && folder->RuleFolder) {
        folder->RuleFolder->ModCountPlus(changes);
        UpdateFileSaveFol();
    }
}

void TFormMain::SortGridData(TObject*, int Tab, CCapInfo* Cap, bool Add) {
    CHourGlass hourglass;
    // The records selected in the list stay selected in their new places, and no other row joins them: a
    // delete or copy after the sort takes only what the user chose.
    CKeptSelection selected(*this);
    SumMod->ClearSubTotRows();
    CCapInfoList* keys = Tab == 0 ? SortCaps.get() : SumSortCaps.get();
    GridCaps::AddSortKey(keys, Cap, Add);
    if (Tab == 0) {
        SortResultRows(ResultList.get(), SortCaps.get(), ResultCaps);
        if (FilteredListCollected) SortResultRows(FilteredList.get(), SortCaps.get(), ResultCaps);
    }
    RemakeListView();
    selected.Restore();
}

void TFormMain::StringGridEx1ContextPopup(const TPoint& MousePos, bool&) {
    PrintLog("StringGridEx1ContextPopup:");
    TStringGridEx* g = StringGridEx1;
    MouseX = MousePos.X;
    MouseY = MousePos.Y;
    int col = -1, row = -1;
    g->MouseToCell(MousePos.X, MousePos.Y, col, row);
    const bool heading = row >= 0 && row < g->FixedRows();
    if (CurTab == 0) g->PopupMenu = heading ? PopupMenuFix1.get() : PopupMenu1.get();
    else if (CurTab == 1) g->PopupMenu = heading ? PopupMenuFixSum.get() : PopupMenuSum.get();
    else g->PopupMenu = PopupMenuTotal.get();
}

void TFormMain::PopupCell(TObject* Sender, int& col, int& row, bool summary) {
    TStringGridEx* g = StringGridEx1;
    col = -1;
    row = -1;
    PopupSumCap = nullptr;
    if (Sender) {
        g->MouseToCell(MouseX, MouseY, col, row);
        if (summary) PopupSumCap = GridExchanged ? (row >= 0 ? static_cast<CCapInfo*>(g->Objects(0, row)) : nullptr)
                                                 : (col >= g->FixedCols() ? HeadingCap(g, col) : nullptr);
    } else if (summary) {
        row = g->Selection().Top;
    }
    PopupFolder = ListedFolder();
    // Fixing columns and rows: checked while the grid has frozen ones, else offered on a cell.
    auto fixing = [](TAction* action, bool frozen, bool onCell) {
        action->SetChecked(frozen);
        EnableCommand(action, frozen || onCell);
    };
    fixing(OpeFixCol, g->FixedDatCols() > 0, col >= 0 && col < g->ColCount());
    fixing(OpeFixRow, g->FixedDatRows() > 0, row >= 1 && row < g->RowCount());
}

void TFormMain::PopupViewItems() {
    OpeCmpSum->SetChecked(CmpSumMode);
    EnableCommand(OpeCmpSum, SumRowList->Count() > 0);
    OpeGridNum->SetChecked(ShowGridNum);
    EnableCommand(OpeGridNum, !(CurTab == 2 || CurTab < 0) && !GridExchanged);
    OpeExchColRow->SetChecked(GridExchanged);
    EnableCommand(OpeExchColRow, !(CurTab == 2 || CurTab < 0));
}

void TFormMain::PopupMenu1Popup(TObject* Sender) {
    TStringGridEx* g = StringGridEx1;
    int col, row;
    PopupCell(Sender, col, row, false);
    CDbFolder* folder = ListedFolder();
    EnableCommand(FolEditCapInfo, folder && folder->GetCapInfoList());
    EnableCommand(FileTblUpdate, OpeAdd->Enabled() && MayRebuildListed());
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    const bool info = GetGridInfo(caps, rows);
    const bool onColumn = GridExchanged ? row >= g->FixedRows() : col >= g->FixedCols();
    CCapInfo* cap = nullptr;
    if (info && onColumn) cap = GridExchanged ? static_cast<CCapInfo*>(g->Objects(0, row)) : HeadingCap(g, col);
    if (cap) {
        OpeColMI->SetCaption("カラム「" + GridCaps::DisplayName(cap) + "」の操作");
        OpeColMI->SetEnabled(true);
        PopupCapInfo = cap;
    } else {
        OpeColMI->SetCaption("カラム操作");
        OpeColMI->SetEnabled(false);
        PopupCapInfo = nullptr;
    }
    // The column's own commands follow the column under the mouse.
    for (TAction* a : {OpeColToFol, OpeColToSiten, OpeColToEnumFol, OpeColHide}) EnableCommand(a, cap && folder);
    const bool dates = cap && !GridExchanged && GridCaps::DateCommandsApply(cap, CapAccess::StripES(g->Cells(col, g->TopRow())));
    for (TAction* a : {OpeColToYear, OpeColToMonth, OpeColToDay, OpeColToWeekDay, OpeColToYearMonth, OpeColToBusiYear,
                       OpeColToQuarter})
        EnableCommand(a, dates);
    PopupViewItems();
    EnableCommand(OpeOpenDoc, info && GridCaps::HasShownDocumentColumn(caps));
    MouseDownSel.Left = -1;
}

void TFormMain::PopupMenuSumPopup(TObject* Sender) {
    TStringGridEx* g = StringGridEx1;
    MouseDownSel.Left = -1;
    SCapOpeMI->SetCaption("カラムの操作");
    if (CurTab != 1 && CurTab != -1) return;
    int col, row;
    PopupCell(Sender, col, row, true);
    SCapAddSubRows->SetChecked(false);
    SCapOpeMI->SetEnabled(false);
    CCapInfoList* disp = SumMod->GetDispCaps();
    if (disp && PopupSumCap) {
        CCapInfo* linked = GridCaps::LinkedOrSelf(PopupSumCap);
        SCapOpeMI->SetCaption("カラム「" + GridCaps::DisplayName(linked) + "」の操作");
        SCapOpeMI->SetEnabled(true);
        SCapAddSubRows->SetChecked(GridCaps::HasSubtotalRows(linked));
    }
    // Turning values into folders belongs to the column-to-folder commands.
    if (Sender) {
        EnableCommand(SCapAddFol, SCapAddFolCheck(SCapAddFol));
        EnableCommand(SCapAddEnumFol, SCapAddFolCheck(SCapAddEnumFol));
    }
    for (TAction* a : {SCapFilter, SCapFilterClear, SCapFilterBack}) {
        a->SetVisible(!GridExchanged);
        EnableCommand(a, !GridExchanged);
    }
    if (!SumMod->PreDstVis) SCapFilterBack->SetEnabled(false);
    PopupViewItems();
    const bool onData = PopupSumCap != nullptr;
    if (!SumCapList) {
        for (TAction* a : {SCapCancelPlural, SCapView, SCapDelete, SCapEdit, SCapIns, SCapSaveSum, SCapHide, SCapSelect,
                           SCapCopy, SCapPaste})
            a->SetEnabled(false);
        EnableAddSum(false);
    } else if (SumMod->IsPlural() || SumMod->GetFlagCross() != 0) {
        EnableCommand(SCapCancelPlural, SumMod->IsPlural() && !CmpSumMode);
        EnableCommand(SCapView, true);
        EnableAddSum(false);
        for (TAction* a : {SCapDelete, SCapIns, SCapSaveSum, SCapHide, SCapSelect, SCapCopy, SCapPaste})
            a->SetEnabled(false);
        EnableCommand(SCapEdit, onData);
    } else {
        SCapCancelPlural->SetEnabled(false);
        EnableCommand(SCapView, true);
        EnableCommand(SCapIns, true);
        EnableCommand(SCapSaveSum, !GridExchanged);
        const int shown = disp ? disp->Count() : 0;
        EnableCommand(SCapHide, shown > 1);
        EnableCommand(SCapSelect, shown > 0);
        if (!onData) {
            EnableAddSum(false);
            SCapDelete->SetEnabled(false);
            EnableCommand(SCapEdit, !GridExchanged);
            SCapCopy->SetEnabled(false);
            EnableCommand(SCapPaste, CopyCapInfo != nullptr);
        } else {
            EnableAddSum(true);
            EnableCommand(SCapDelete, true);
            EnableCommand(SCapEdit, true);
            EnableCommand(SCapCopy, true);
            EnableCommand(SCapPaste, CopyCapInfo != nullptr);
            if (Sender) {
                // The column in question stands out while the menu is open; the next release restores.
                MouseDownSel = g->Selection();
                if (GridExchanged) g->SetSelection(TGridRect{g->FixedCols(), row, g->FixedCols(), row});
                else g->SetSelection(TGridRect{col, 0, col, 0});
            }
        }
    }
}

void TFormMain::EnableAddSum(bool On) {
    // Both pop-ups' sub-menus and the aggregates they offer: a column of a simple summary under the pointer.
    MiAddSCap->SetEnabled(On);
    SCapAdd->SetEnabled(On);
    for (TAction* a : {SCapAddNum, SCapAddMin, SCapAddMax, SCapAddRange, SCapAddSum, SCapAddAve, SCapAddVariance,
                       SCapAddStdDevi, SCapAddRank, SCapAddAccumulated, SCapAddAccRate, SCapAddRate, SCapAddZougenH,
                       SCapAddZougenK})
        EnableCommand(a, On);
}

void TFormMain::PopupMenuTotalPopup(TObject* Sender) {
    int col, row;
    PopupCell(Sender, col, row, true);
    EnableCommand(SCapExpand, col != 0);
    EnableCommand(SCapShut, col != 0);
    for (TAction* a : {SCapFilter, SCapFilterClear, SCapFilterBack}) {
        a->SetVisible(!GridExchanged);
        EnableCommand(a, !GridExchanged);
    }
    if (!SumMod->PreDstVis) SCapFilterBack->SetEnabled(false);
}

// The main window's result views: the list of records on tab 0, the summary on tab 1, the expandable
// summary on tab 2 and the chart on tab 3. Switching tabs keeps each tab's selection and top row; the grid
// StringGridEx1 is refilled for the current view by the grid filler, with the summary's flags following
// the view actions and the paging step after a scroll. The summary comparison is switched here.
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "charts/QvChart.h"
#include "app/search/ResultSort.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/TreeNodeData.h"
#include "app/tree/Tv1NodeList.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "summary/SummaryMod.h"
#include "vcl/Application.h"
#include "vcl/Canvas.h"
#include "vcl/Form.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/GridColumns.h"
#include "views/GridUtil.h"
#include "views/ListViewRecids.h"
#include "views/StringGridEx.h"

namespace {
TGcfType ViewTypeOfTab(int tab) {
    switch (tab) {
    case 1: return gcfSummary;
    case 2: return gcfTotal;
    case 3: return gcfChart;
    default: return gcfSearch;
    }
}

// Each tab's selection and top row, for the whole run.
TTabGridMemory TabGridMemory[4];
}  // namespace

void TFormMain::BuildSearchRoad() {
    ListRecids = std::make_unique<CListViewRecids>();
    SumMod = std::make_unique<CSummaryMod>();
    SortCaps = std::make_unique<CCapInfoList>(false);
    SumSortCaps = std::make_unique<CCapInfoList>(false);
    FilteredList = std::make_unique<CStringsList>();
    TabCaptions = std::make_unique<TStringList>();
    for (int i = 0; i < TabControl1->TabCount(); ++i) TabCaptions->Add(TabControl1->TabCaption(i));
    GridUtil = std::make_unique<CGridUtil>();
    GridUtil->Grid = StringGridEx1;
    GridUtil->SetGridEvent();
    StringGridEx1->OnTopLeftChanged = [this](TObject*) { StringGridEx1TopLeftChanged(); };
    StringGridEx1->OnColWidthsChanged = [this](TObject*) {
        if (!GridExchanged) KeepColumnWidths();
    };
    TabControl1->OnChange = [this](TObject*) {
        if (!TabChanging) TabControl1Change();
    };
    OpeCmpSum->OnExecute = [this](TObject*) { OpeCmpSumExecute(); };
    // The summary measures the headings of its derived columns in the grid's heading font, or, for a
    // summary shown in no grid, in the main window's font.
    SumMod->SetStringGridEx(StringGridEx1);
    SumMod->MeasureText = [this](const AnsiString& text) {
        TCanvas canvas;
        TGridColumns* columns = StringGridEx1->GridColumns();
        canvas.Font().Assign(columns && columns->Count() > 0 ? columns->Items(0)->FixCellFont()
                                                             : StringGridEx1->Font());
        return canvas.TextWidth(text);
    };
    CSummaryMod::DefaultMeasureText = [](const AnsiString& text) {
        TCanvas canvas;
        if (Application->MainForm) canvas.Font().Assign(Application->MainForm->Font());
        return canvas.TextWidth(text);
    };
    BindFolderSelection();
    BindResultViews();
    BindChart();
    BindSummaryColumnCommands();
    BindColumnFolderCommands();
}

void TFormMain::OpeCmpSumExecute() {
    CTreeHandlerPark parked(TreeView1, TreeView2, TreeBusy);
    CmpSumMode = SumRowList->Count() > 0 && !CmpSumMode;
    OpeCmpSum->SetChecked(CmpSumMode);
    const int shown = TabControl1->TabIndex();
    const int target = CmpSumMode && shown == 0 ? 1 : shown;
    if (target != shown) {
        TabControl1->SetTabIndex(target);
        TabControl1Change();
    } else if (!CmpSumMode) {
        // The first listed folder is searched again alone: the appended blocks and the rows kept for
        // narrowing go with the old result.
        TTreeNode* first = Tv1NodeList->Count() > 0 ? Tv1NodeList->Get(0) : nullptr;
        Tv1NodeList->reset();
        TreeView1->SetSelected(first);
        ForgetListing();
        if (TTreeNode* node = TreeView1->Selected()) TreeView1Change_a(TreeView1, node, nullptr, false, false);
    }
}

void TFormMain::TabControl1Change() {
    int tab = TabControl1->TabIndex();
    // 1. The tab left keeps its selection and top row.
    if (CurTab >= 0 && CurTab < 4) {
        const int fixed = StringGridEx1->FixedRows();
        TGridRect sel = StringGridEx1->Selection();
        sel.Top -= fixed;
        sel.Bottom -= fixed;
        TabGridMemory[CurTab] = TTabGridMemory{sel, StringGridEx1->TopRow() - fixed};
    }
    // 3. Leaving the summary comparison for the list needs the user's yes.
    if (CmpSumMode && tab == 0) {
        if (CommandMode || QvMessageBox("集計表比較を解除します。よろしいですか？", "解除の確認", 4, this) != 6) {
            TabChanging = true;
            TabControl1->SetTabIndex(CurTab);
            TabChanging = false;
            return;
        }
        if (OpeCmpSum->OnExecute) OpeCmpSum->Execute();
        else CmpSumMode = false;
    }
    // 4. Rows past the row limit are told once.
    if (SearchTabPending && tab == 0 && HitCount > ResultList->Count()) {
        if (!CommandMode)
            QvMessageBox(CFormat("検索データが最大検索数 %d を越えました。\r\n検索結果は越えた分で上書きされています。",
                                 SearchMaxCount),
                         "注意", 0, this);
        SearchTabPending = false;
    }
    // 5. The list of a filtered summary shows the records of its rows, when every record is at hand.
    if (SumMod->IsFiltered() && SumMod->GetDst() && tab == 0 && ResultList->Count() == HitCount) {
        FilteredList->Clear();
        FilteredListCollected = true;
        CStringsList* dst = SumMod->GetDst();
        for (int i = 0; i < dst->Count(); ++i)
            if (TList* sources = SumMod->GetSrcList(dst->Get(i)))
                for (int k = 0; k < sources->Count(); ++k) FilteredList->Add(static_cast<TStringList*>(sources->Items(k)));
    } else if (!SumMod->IsFiltered()) {
        FilteredList->Clear();
        FilteredListCollected = false;
    }
    // 7.
    CurTab = tab;
    GridViewType = ViewTypeOfTab(tab);
    if (tab >= 0 && tab < 4) ShowTabItems[tab]->SetChecked(true);
    for (int i = 0; i < 4; ++i)
        if (i != tab) ShowTabItems[i]->SetChecked(false);
    EnableCommand(OpeWriteHtml, tab == 2 || tab == 3 || tab < 0);
    if (tab == 3 || tab < 0) {
        // 8. The chart: its area stands where the grid was.
        // The captions keep their access letters: the menu is reached by key on every tab.
        FilePrint->SetCaption("グラフの印刷(&P)");
        FilePreview->SetCaption("グラフの印刷プレビュー(&V)");
        EnableCommand(FilePrint, tab == 3);
        EnableCommand(FilePreview, tab == 3);
        EnableCommand(FileSaveChart, true);
        StringGridEx1->Hide();
        SetOpeEnabled();
    } else {
        // 9. The grid, with the pop-up menu of its view.
        FilePrint->SetCaption("リストの印刷(&P)");
        FilePreview->SetCaption("リストの印刷プレビュー(&V)");
        EnableCommand(FilePrint, true);
        EnableCommand(FilePreview, true);
        StringGridEx1->Show();
        FileSaveChart->SetEnabled(false);
        StringGridEx1->raise();
        if (tab == 0) {
            StringGridEx1->PopupMenu = PopupMenu1.get();
        } else if (tab == 1) {
            StringGridEx1->PopupMenu = PopupMenuSum.get();
            EnableCommand(OpeCard, ResultList->Count() == HitCount);
        } else {
            StringGridEx1->PopupMenu = PopupMenuTotal.get();
        }
    }
    // 10.
    EnableCommand(SetChartAttr, FileSaveChart->Enabled());
    EnableCommand(SaveChartInfo, FileSaveChart->Enabled());
    // 11. The view, then the tab's selection and top row as they were.
    CHourGlass hourglass;
    RemakeListView();
    if (tab < 0 || tab > 3) return;
    TStringGridEx* g = StringGridEx1;
    const int fixed = g->FixedRows();
    const TTabGridMemory& kept = TabGridMemory[tab];
    TabGridState = kept.Selection;
    TabGridState.Top += fixed;
    TabGridState.Bottom += fixed;
    const int top = kept.TopRow + fixed;
    if (top >= fixed && top + g->VisibleRowCount() <= g->RowCount()) g->SetTopRow(top);
    for (int r = g->RowCount() - 1; r >= 1; --r) g->SetRowSelects(r, r >= TabGridState.Top && r <= TabGridState.Bottom);
    TGridRect sel = TabGridState;
    sel.Bottom = std::min(std::max(sel.Bottom, fixed), g->RowCount() - 1);
    sel.Top = std::min(std::max(sel.Top, fixed), g->RowCount() - 1);
    sel.Right = std::min(sel.Right, g->ColCount() - 1);
    if (sel.Left > g->ColCount() - 1) sel.Left = 0;
    g->SetSelection(sel);
}

void TFormMain::RemakeListView() {
    // 1. The summary's flags follow the view actions.
    const bool ratio = OpeRatio->Checked() || CurTab < 0;
    if (SumMod->FlagRatio != ratio) {
        // The rows' texts are made again under the new rule; a summary not bound to a folder yet only
        // takes the flag.
        SumMod->SetFlagRatio(ratio);
        SumMod->FlagRatio = ratio;
    }
    SumMod->FlagTotal = CurTab == 2 || CurTab < 0;
    SumMod->FlagMix = OpeArrangeSumWay->Checked() || OpeArrangeSumCol->Checked();
    const int cross = OpeCrossRev->Checked() ? 2 : OpeCross->Checked() ? 1 : 0;
    if (cross != SumMod->GetFlagCross()) {
        SumMod->SetFlagCross(cross);
        RemakeSumSortCaps();
    }
    // The chart tab shows the chart in place of the grid.
    const bool chart = CurTab == 3;
    NotBuiltLabel->setVisible(false);
    StringGridEx1->setVisible(!chart);
    if (chart) ChartPanel();
    Chart2->SetVisible(chart);
    if (chart) Chart2->raise();
    if (CurTab != 0) {
        // 2. The summary's grid data; the chart tab draws no grid.
        RemakeSumData(StringGridEx1);
        if (CurTab == 2) KeepTotalMarkers();
        if (CurTab >= 1 && CurTab <= 2) SetListViewData();
        else if (chart) SetGraphData();
        else SetOpeEnabled();
    } else {
        // 3. The list: the records of a filtered summary, or the result.
        StringGridEx1->Tag = reinterpret_cast<intptr_t>(ResultCaps);
        SetListViewData();
        // A sort key's heading shows its direction mark after its name: its column makes room for both.
        TStringGridEx* g = StringGridEx1;
        if (!GridExchanged)
            for (int c = g->FixedCols(); c < g->ColCount(); ++c) {
                const AnsiString mark = SortMark(SortCaps.get(), static_cast<CCapInfo*>(g->Objects(c, 0)));
                if (mark.IsEmpty()) continue;
                const int need = GridUtil->HeadingWidth(c, g->Cells(c, 0) + mark);
                if (g->ColWidths(c) < need) g->SetColWidths(c, need);
            }
        StatusBar1->SetPanelText(2, SortKeyText(SortCaps.get()));
    }
    SyncGridChartFrame();
}

CStringsList* TFormMain::ListRows() const { return FilteredListCollected ? FilteredList.get() : ResultList.get(); }

void TFormMain::RemakeSumData(TStringGridEx* grid) {
    if (!SumMod->GetCaps()) return;
    if (grid) SumMod->SetStringGridEx(grid);
    SumMod->Sort();
    SumMod->SetSrcListValid(ResultList->Count() == HitCount);
    // The rows follow the keys of the heading clicks (or the definition's keys), before the groups' heads
    // are put back on each group's first row.
    SumMod->SortByViewKeys(SumSortCaps.get());
    StatusBar1->SetPanelText(2, SortKeyText(SumSortCaps.get()));
    SumMod->PostSort();
    if (CurTab == 2) SumMod->ResetTotal();
}

void TFormMain::KeepTotalMarkers() {
    TStringGridEx* g = StringGridEx1;
    if (!SumMod->GetFlagTotal() || g->FixedCols() < 1) return;
    const int first = g->FixedRows() - g->FixedDatRows();
    CStringsList* rows = SumMod->GetVisibleData();
    for (int i = 0; rows && i < rows->Count() && first + i < g->RowCount(); ++i) {
        const AnsiString mark = g->Cells(0, first + i);
        const bool children = SumMod->HasChildren(i);
        if (mark != "－" && mark != "＋") {
            if (children) break;
            continue;
        }
        if (children && SumMod->Expanded(i) != (mark == "－")) {
            SumMod->SetExpanded(i, mark == "－");
            rows = SumMod->GetVisibleData();
        }
    }
}

void TFormMain::RemakeSumSortCaps() { FillSumSortCaps(SumSortCaps.get(), SumMod->GetDispCaps(), SortCaps.get()); }

void TFormMain::SetListViewData() {
    // 1.
    TabControl1->Invalidate();
    StringGridEx1->ClearSpan();
    GridExchanged = CurTab != 2 && CurTab != -1 ? ExchColRow : false;
    StringGridEx1->SetOptions(StringGridEx1->Options() - TGridOptions{goColMoving});
    SetOpeEnabled();
    // 2. The captions and rows of the view.
    GridViewType = ViewTypeOfTab(CurTab);
    const TGcfType view = static_cast<TGcfType>(GridViewType);
    CCapInfoList* caps = ResultCaps;
    CStringsList* rows = ListRows();
    if (CurTab != 0) {
        // 3. The listed folder's summary columns are bound to it again.
        if (!GridExchanged && (CurTab == 1 || SumMod->FlagTotal) && SumMod->GetFlagCross() == 0)
            if (CDbFolder* folder = ListedFolder()) folder->GetSumCapInfoList();
        caps = SumMod->GetGridCaps();
        // 4. The summary view shows its subtotal rows.
        if (view == gcfSummary && caps) SumMod->InsertSubTotRows();
        rows = caps ? SumMod->GetGridData() : nullptr;
    }
    if (!caps || !rows || caps->Count() == 0) {
        ClearGrid();
        return;
    }
    caps->ListKind = CurTab == 0 ? CCapInfoList::KindDisplay : CCapInfoList::KindSummary;
    GridUtil->Summary = CurTab == 0 ? nullptr : SumMod.get();
    GridUtil->Exchanged = GridExchanged;
    GridUtil->ShowNumber = ShowGridNum;
    GridUtil->MaxRows = GridRowLimit;
    GridUtil->MaxCols = GridColLimit;
    GridUtil->SetListViewData(view, caps, rows);
    RefreshRefGrid();
    // 5.
    GridTopRow = 0;
    GridFixedRow = 0;
    StringGridEx1TopLeftChanged();
}

void TFormMain::ClearGrid() {
    CGridUtil::ClearGrid(StringGridEx1);
    StringGridEx1->SetRowSelects(0, false);
    StringGridEx1->SetRowSelects(1, false);
    GridTopRow = StringGridEx1->TopRow();
    GridFixedRow = StringGridEx1->FixedTopRow();
    // The top folder shows no rows: the work grid, when there is one, takes the view.
    if (WorkGridFrame && TreeView1->Selected() && TreeView1->Selected() == TreeView1->Items()->GetFirstNode())
        BringWorkGridToFront();
}

void TFormMain::StringGridEx1TopLeftChanged() {
    auto* caps = reinterpret_cast<CCapInfoList*>(StringGridEx1->Tag);
    GridUtil->PageVisible(caps, GridUtil->FilledRows(), GridTopRow, GridFixedRow);
}


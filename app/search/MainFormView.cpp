// The main window's result views as the search road shows them: the list of records on tab 0 and the
// summary on tabs 1 and 2, laid into StringGridEx1 by the grid filler, with the summary's sort keys and
// the paging step after a scroll.
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/search/ResultSort.h"
#include "app/tree/TreeNodeData.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/TabControl.h"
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

}  // namespace

void TFormMain::BuildSearchRoad() {
    ListRecids = std::make_unique<CListViewRecids>();
    SumMod = std::make_unique<CSummaryMod>();
    SortCaps = std::make_unique<CCapInfoList>(false);
    SumSortCaps = std::make_unique<CCapInfoList>(false);
    TabCaptions = std::make_unique<TStringList>();
    for (int i = 0; i < TabControl1->TabCount(); ++i) TabCaptions->Add(TabControl1->TabCaption(i));
    OpeContinue = ActionList1->Add("OpeContinue", "続き", "検索の続き");
    OpeContinue->SetEnabled(false);
    GridUtil = std::make_unique<CGridUtil>();
    GridUtil->Grid = StringGridEx1;
    GridUtil->SetGridEvent();
    StringGridEx1->OnTopLeftChanged = [this](TObject*) { StringGridEx1TopLeftChanged(); };
    StringGridEx1->OnColWidthsChanged = [this](TObject*) { KeepColumnWidths(); };
    TabControl1->OnChange = [this](TObject*) { TabControl1Change(); };
    BindFolderSelection();
}

void TFormMain::TabControl1Change() {
    const int tab = TabControl1->TabIndex();
    if (SearchTabPending && tab == 0 && HitCount > ResultList->Count()) {
        if (!CommandMode)
            QvMessageBox(CFormat("検索データが最大検索数 %d を越えました。\r\n検索結果は越えた分で上書きされています。",
                                 SearchMaxCount),
                         "注意", 0, this);
        SearchTabPending = false;
    }
    CurTab = tab;
    GridViewType = ViewTypeOfTab(tab);
    RemakeListView();
}

void TFormMain::RemakeListView() {
    SumMod->FlagTotal = CurTab == 2 || CurTab < 0;
    // The expandable summary and the chart are not built yet: their tabs say so in one line in place of
    // the grid.
    const bool notBuilt = CurTab == 2 || CurTab == 3;
    NotBuiltLabel->SetCaption(notBuilt ? "「" + TabControl1->TabCaption(CurTab) + "」の表示はまだ作られていません。"
                                       : AnsiString());
    NotBuiltLabel->setVisible(notBuilt);
    StringGridEx1->setVisible(!notBuilt);
    if (notBuilt) return;
    if (CurTab != 0) RemakeSumData();
    if (CurTab >= 0 && CurTab <= 2) SetListViewData();
}

void TFormMain::RemakeSumData() {
    if (!SumMod->GetCaps()) return;
    SumMod->Sort();
    SumMod->SetSrcListValid(ResultList->Count() == HitCount);
    SumMod->AdjustSortKey_a(SumSortCaps.get());
    SumMod->PostSort();
    if (CurTab == 2) SumMod->ResetTotal();
}

void TFormMain::RemakeSumSortCaps() { FillSumSortCaps(SumSortCaps.get(), SumMod->GetDispCaps(), SortCaps.get()); }

void TFormMain::SetListViewData() {
    GridViewType = ViewTypeOfTab(CurTab);
    const TGcfType view = static_cast<TGcfType>(GridViewType);
    CCapInfoList* caps = ResultCaps;
    CStringsList* rows = ResultList.get();
    if (CurTab != 0) {
        caps = SumMod->GetGridCaps();
        if (view == gcfSummary && caps) SumMod->InsertSubTotRows();
        rows = caps ? SumMod->GetGridData() : nullptr;
    }
    if (!caps || !rows || caps->Count() == 0) {
        ClearGrid();
        return;
    }
    caps->ListKind = CurTab == 0 ? CCapInfoList::KindDisplay : CCapInfoList::KindSummary;
    GridUtil->Summary = CurTab == 0 ? nullptr : SumMod.get();
    GridUtil->Exchanged = ExchColRow && CurTab != 2 && CurTab != -1;
    GridUtil->ShowNumber = ShowGridNum;
    GridUtil->MaxRows = GridRowLimit;
    GridUtil->MaxCols = GridColLimit;
    GridUtil->SetListViewData(view, caps, rows);
    GridTopRow = 0;
    GridFixedRow = 0;
    StringGridEx1TopLeftChanged();
}

void TFormMain::ClearGrid() {
    CGridUtil::ClearGrid(StringGridEx1);
    GridTopRow = StringGridEx1->TopRow();
    GridFixedRow = StringGridEx1->FixedTopRow();
}

void TFormMain::StringGridEx1TopLeftChanged() {
    auto* caps = reinterpret_cast<CCapInfoList*>(StringGridEx1->Tag);
    GridUtil->PageVisible(caps, GridUtil->FilledRows(), GridTopRow, GridFixedRow);
}

void TFormMain::KeepColumnWidths() {
    const int changes = GridUtil->KeepColumnWidths();
    CDbFolder* node = NodeFolder(ListedTreeNode);
    CDbFolder* listed = node ? node->GetDbFolder() : nullptr;
    if (changes == 0 || !listed || !listed->RuleFolder) return;
    listed->RuleFolder->ModCountPlus(changes);
    UpdateFileSaveFol();
}

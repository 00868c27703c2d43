// TChartEditDlg's column actions of the chart menu: drilling into a category and stepping back with the
// box selections kept per level, the settings page of the clicked part, the method or date unit of the
// column under the mouse, derived columns, exchanging the category axis with the legend, deleting,
// sorting, and a column dropped on the chart.
#include <cstdio>

#include "charts/ChartEditDlg.h"
#include "charts/ChartColumnOps.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"
#include "vcl/Menus.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/PageControl.h"

namespace {
// Runs the chart menu's column actions on SummaryMod and brings the dialog's boxes back in line.
// PopupPart tells which part of the chart the menu was opened on, and TargetCap turns it into a
// caption and its box. Column changes go through ChartColumnOps, then OnCapsChanged lets the host
// renew the captions, and only then is a box selection set. Drilling and stepping back change the
// filter list, whose count is the level under which the selections are kept.
int IndexOfText(const TComboBox* box, const AnsiString& text) {
    for (int i = 0; i < box->ItemCount(); ++i)
        if (box->Items(i) == text) return i;
    return -1;
}
}  // namespace

// Keeps the three selections as text under level n, for example "2:0:1:", filling skipped levels
// with empty entries.
void TChartEditDlg::SaveBoxIndices(int n) {
    if (n < 0) return;
    AnsiString text;
    text.sprintf("%d:%d:%d:", ViewBox->ItemIndex(), SumBox->ItemIndex(), Sum2Box->ItemIndex());
    while (BoxHistory.Count() <= n) BoxHistory.Add(AnsiString());
    BoxHistory.Put(n, text);
}

void TChartEditDlg::RestoreBoxIndices(int n) {
    if (n < 0 || n >= BoxHistory.Count()) return;
    int v[3];
    // An empty entry makes sscanf return a negative number, so the loop below does not run and the
    // boxes stay as they are.
    const int read = std::sscanf(BoxHistory[n].c_str(), "%d:%d:%d", &v[0], &v[1], &v[2]);
    TComboBox* boxes[3] = {ViewBox, SumBox, Sum2Box};
    const bool busy = Busy;
    Busy = true;
    // A saved -1, meaning no selection, is valid; an index past the end of a box that has become
    // shorter is skipped.
    for (int k = 0; k < read && k < 3; ++k)
        if (v[k] >= -1 && v[k] < boxes[k]->ItemCount()) boxes[k]->SetItemIndex(v[k]);
    Busy = busy;
}

void TChartEditDlg::DetailActExecute() {
    if (ClickedIndex < 0 || !ClickedSeries || !SummaryMod || !ChartOf(ClickedSeries)) return;
    if (ClickedIndex >= ClickedSeries->Count()) return;
    // Saved before SetFilter adds a level: the first drill saves under 0, and BackActExecute finds
    // it there when the count is 0 again.
    SaveBoxIndices(SummaryMod->GetFilterList()->Count());
    const AnsiString label = ClickedSeries->Label(ClickedIndex);
    SummaryMod->SetFilter(ViewBox->ItemIndex(), Cp932ToUtf16(label));
    if (BoundSummary && SummaryMod != BoundSummary) BoundSummary->SyncVisList(SummaryMod);
    // Busy covers the refilling of the boxes, so that the change is handled once, by the
    // ViewBoxChange call below.
    Busy = true;
    if (OnDataChanged) OnDataChanged(this);
    ViewBox->SetItemIndex(SummaryMod->GetNextViewIndex(ViewBox->ItemIndex()));
    Busy = false;
    ViewBoxChange(ViewBox);
}

void TChartEditDlg::BackActExecute() {
    if (!SummaryMod) return;
    // A negative answer means there was no step to go back.
    if (SummaryMod->BackFilter() < 0) return;
    const int n = SummaryMod->GetFilterList()->Count();
    // Set before OnDataChanged so that the data is already renewed with this level's selections.
    RestoreBoxIndices(n);
    if (BoundSummary && SummaryMod != BoundSummary) BoundSummary->SyncVisList(SummaryMod);
    Busy = true;
    if (OnDataChanged) OnDataChanged(this);
    Busy = false;
    ViewBoxChange(ViewBox);
    // Refilling the value boxes may have moved them.
    RestoreBoxIndices(n);
}

void TChartEditDlg::SetupActExecute() {
    // The page of the part the menu was opened on, once the window shows.
    const auto choosePage = [this, caption = SetupAct->Caption()] {
        if (caption == "凡例の設定") PageControl1->SetActivePage(LegendSheet);
        else if (caption == "軸の設定") PageControl1->SetActivePage(AxisSheet);
        else if (caption == "見出の設定") PageControl1->SetActivePage(TitleSheet);
        else if (caption == "色の設定") PageControl1->SetActivePage(ColorSheet);
    };
    // ShowModal returns only after the window has closed, so the page is chosen from OnShow. The
    // former handler still runs first and is put back afterwards.
    if (OnModalSetup && !isVisible()) {
        const TNotifyEvent shown = OnShow;
        OnShow = [shown, choosePage](TObject* sender) {
            if (shown) shown(sender);
            choosePage();
        };
        ShowModal();
        OnShow = shown;
        OnModalSetup(this);
        return;
    }
    Show();
    choosePage();
    raise();
    activateWindow();
}

CCapInfo* TChartEditDlg::NextViewCap(CCapInfo* view) { return ChartColumnOps::NextViewCap(SummaryMod, view); }

// Gives the caption behind PopupPart and the box that shows it. Part 6, the legend, is the next
// viewpoint but shares ViewBox. A caption is returned only with box set, which the callers rely
// on.
CCapInfo* TChartEditDlg::TargetCap(TComboBox** box) {
    *box = nullptr;
    if (!SummaryMod) return nullptr;
    CCapInfo* caps[3];
    SummaryMod->GetGraphCaps(caps);
    switch (PopupPart) {
    case 1: *box = SumBox; return caps[1];
    case 2: case 5: *box = ViewBox; return caps[0];
    case 3: *box = Sum2Box; return caps[2];
    case 6: *box = ViewBox; return NextViewCap(caps[0]);
    default: return nullptr;
    }
}

void TChartEditDlg::SumType0ActExecute(int code) {
    TComboBox* box = nullptr;
    CCapInfo* target = TargetCap(&box);
    // Cleared only after TargetCap has read it, so one menu opening serves one action.
    PopupPart = -1;
    // Noted before OnCapsChanged, which may refill the box and lose the selection.
    const int selected = box ? box->ItemIndex() : -1;
    if (!ChartColumnOps::SetMethod(SummaryMod, target, code)) return;
    ClearTitle();
    if (OnCapsChanged) OnCapsChanged(this);
    if (selected < box->ItemCount()) box->SetItemIndex(selected);
}

void TChartEditDlg::SumCol8AddExecute(int kind) {
    // Derived columns are made from the two value columns only, not from a viewpoint.
    if (PopupPart != 1 && PopupPart != 3) return;
    TComboBox* box = nullptr;
    CCapInfo* target = TargetCap(&box);
    PopupPart = -1;
    AnsiString added;
    if (!ChartColumnOps::AddDerived(SummaryMod, target, kind, added)) return;
    ClearTitle();
    if (OnCapsChanged) OnCapsChanged(this);
    // The box shows the new column.
    const int item = IndexOfText(box, added);
    if (item >= 0) box->SetItemIndex(item);
}

void TChartEditDlg::ExchangeActExecute() {
    PopupPart = -1;
    AnsiString legend;
    if (!ChartColumnOps::ExchangeLegend(SummaryMod, legend)) return;
    ClearTitle();
    if (OnCapsChanged) OnCapsChanged(this);
    // The former legend column is now the category, so ViewBox is moved to it and the charts
    // follow through ViewBoxChange.
    const int item = IndexOfText(ViewBox, legend);
    if (item >= 0) {
        ViewBox->SetItemIndex(item);
        ViewBoxChange(ViewBox);
    }
}

void TChartEditDlg::SumCapDeleteExecute() {
    TComboBox* box = nullptr;
    CCapInfo* target = TargetCap(&box);
    PopupPart = -1;
    const int selected = box ? box->ItemIndex() : -1;
    if (!ChartColumnOps::DeleteColumn(SummaryMod, target)) return;
    ClearTitle();
    if (OnCapsChanged) OnCapsChanged(this);
    // The same position now shows the column that moved up. If the last one was deleted, the
    // position no longer exists and the box is left alone.
    if (selected >= 0 && selected < box->ItemCount()) box->SetItemIndex(selected);
}

void TChartEditDlg::SortActExecute() {
    const int part = PopupPart;
    if (part != 1 && part != 2 && part != 3 && part != 6) return;
    TComboBox* box = nullptr;
    CCapInfo* target = TargetCap(&box);
    // The definition is not changed here; the host gets the column and does the sorting.
    if (target && OnSortColumn) OnSortColumn(target);
}

// Shows newCap in place of oldCap: a viewpoint changes ViewBox, a value column the box that shows
// it, with SumBox as the fallback. A new column missing from that box changes nothing.
void TChartEditDlg::SwitchCol(CCapInfo* oldCap, CCapInfo* newCap) {
    if (!oldCap || !newCap) return;
    const AnsiString oldName = ChartColumnOps::NameOf(oldCap);
    TComboBox* box = SumBox;
    if (ChartColumnOps::IsViewpoint(oldCap)) box = ViewBox;
    else if (Sum2Box->Text() == oldName) box = Sum2Box;
    const int item = IndexOfText(box, ChartColumnOps::NameOf(newCap));
    if (item < 0) return;
    const bool busy = Busy;
    Busy = true;
    box->SetItemIndex(item);
    Busy = busy;
    ViewBoxChange(ViewBox);
}

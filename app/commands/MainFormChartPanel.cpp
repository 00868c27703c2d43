// TFormMain's chart panel Panel3: made on the chart when the chart first shows, it mirrors the chart settings
// window; the chart kind menu and the change view's aggregate box follow it, and the window's reports are
// copied back to it.
#include "app/commands/ChartPanel.h"
#include "app/main/MainForm.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "views/StringGridEx.h"

void TFormMain::BindChartPanel() {
    for (int i = 0; i < 10; ++i) ChartKindItems[i]->OnClick = [this, i](TObject*) { ChartKindActClick(i + 1); };
    BindChartDrops();
    // A press gives the chart the keyboard, whose keys are the main grid's.
    Chart2->OnKeyDown = StringGridEx1->OnKeyDown;
    Chart2->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { Chart2->SetFocus(); };
}

TChartPanel* TFormMain::ChartPanel() {
    if (Panel3) return Panel3;
    Panel3 = new TChartPanel(Chart2);
    Panel3->SetAlign(alRight);
    Panel3->Dialog = [this] { return ChartEditDlg; };
    Panel3->KindChosen = [this](int index) {
        if (index >= 0 && index < 10) ChartKindItems[index]->SetChecked(true);
    };
    Panel3->SumChosen = [this](const AnsiString& text) {
        if (SumAnalysis.ChangeViewSelect) SumAnalysis.ChangeViewSelect(text);
    };
    Panel3->Button1->OnClick = [this](TObject*) { SetChartAttr->Execute(); };
    BindChartPanelDrops();
    // A chart already shown has its panel shown at once; the panel starts from the settings window's state.
    Panel3->show();
    if (ChartEditDlg) Panel3->CopyFrom(ChartEditDlg);
    return Panel3;
}

void TFormMain::ChartKindActClick(int Tag) {
    SetGraphData();
    TChartPanel* panel = ChartPanel();
    panel->KindBox->SetItemIndex(Tag - 1);
    panel->ViewBoxChange(panel->KindBox);
}

void TFormMain::SumViewDlgSumChanged(const AnsiString& Text) {
    if (CurTab != -1 && CurTab != 3) return;
    TChartPanel* panel = ChartPanel();
    panel->SelectText(panel->SumBox, Text);
}

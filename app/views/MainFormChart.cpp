// TFormMain's chart tab: the chart Chart2 in place of the grid, drawn by the chart settings window made on
// the first use of the tab; the chart commands of the menus and saving the chart style into the folder.
#include "app/commands/ChartPanel.h"
#include "app/main/MainForm.h"
#include "app/tree/NoSearchRefresh.h"
#include "app/tree/QvSelFolDlg.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TabControl.h"

void TFormMain::BindChart() {
    // The settings window's folder page chooses over this window's folder tree.
    TChartEditDlg::SelectFolder = [this](QWidget* owner, UnicodeString& path) {
        TQvSelFolDlg dlg(owner);
        dlg.SetTreeView(TreeView1);
        dlg.SetFolderName(Utf16ToCp932(path));
        if (dlg.ShowModal() != mrOk) return false;
        path = Cp932ToUtf16(dlg.GetFolderName());
        return true;
    };
    SetChartAttr->OnExecute = [this](TObject*) {
        SetGraphData();
        ChartEditDlg->Show();
        ChartEditDlg->raise();
    };
    SaveChartInfo->OnExecute = [this](TObject*) { SaveChartStyle(this); };
    // The kind items choose through the chart panel (app/commands/MainFormChartPanel.cpp).
    for (int i = 0; i < 10; ++i) ChartKindItems[i]->SetEnabled(true);
    BindChartPanel();
}

void TFormMain::SetGraphData() {
    TabControl1->update();
    if (!ChartEditDlg) {
        ChartEditDlg = new TChartEditDlg(this);
        ChartEditDlg->SetMainChart(true);
        ChartEditDlg->AddChart(Chart2);
        ChartEditDlg->SetOnSaveEvent([this](TObject* s) { SaveChartStyle(s); });
        ChartEditDlg->SetOnChanged([this](TObject* s) { GraphChanged(s); });
        ChartEditDlg->SetOnDataChanged([this](TObject* s) {
            if (s == ChartEditDlg) RemakeListView();
        });
        ChartEditDlg->SetOnCapsChanged([this](TObject* s) { SumCapsChanged(s); });
        ChartEditDlg->SetOnRuleFolderChanged([this](CRuleFolder* folder) { RuleFolderChange_ns(this, folder); });
    }
    ChartEditDlg->SetSummaryMod(SumMod.get(), AnsiString());
    SetOpeEnabled();
}

void TFormMain::GraphChanged(TObject* Sender) {
    if (Sender != ChartEditDlg) return;
    if (Panel3) Panel3->CopyFrom(ChartEditDlg);
    const int kind = ChartEditDlg->KindBox->ItemIndex();
    if (kind >= 0 && kind < 10) ChartKindItems[kind]->SetChecked(true);
}

void TFormMain::SaveChartStyle(TObject*) {
    CRuleFolder* def = SumMod->RuleFolder;
    if (!def || !ChartEditDlg) return;
    const AnsiString style = ChartEditDlg->GetStyleStr();
    if (style == def->ChartStyle) return;
    def->ChartStyle = style;
    def->ModCountPlus(1);
    UpdateFileSaveFol();
    if (FileSaveFol->Enabled()) TopFolder->WriteCurrent();
}

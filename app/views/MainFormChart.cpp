// TFormMain's chart tab: the chart Chart2 in place of the grid, drawn by the chart settings window made on
// the first use of the tab; the chart commands of the menus, saving the chart style into the folder, the
// chart window's mouse hooks and the chart output window (in batch, the picture to the file of -o).
#include "app/boxes/QvMessageBox.h"
#include "app/commands/ChartPanel.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/FormDisable.h"
#include "app/tree/NoSearchRefresh.h"
#include "app/tree/QvSelFolDlg.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "charts/SaveChartDlg.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/TabControl.h"

namespace {

// The chart window's hooks into this window: folders made from a range, the sort key a range needs, the
// sorting of the chart menu and the box with its check box.
void BindChartMouse(TFormMain* form) {
    TChartEditDlg* dlg = form->ChartEditDlg;
    dlg->SetOnRuleFolderChanged([form](CRuleFolder* parent) { form->RuleFolderChange(parent); });
    // Categories can be picked as a range while the summary is sorted by the chart's viewpoint. The user's
    // keys are put in the order the summary's rows follow (the viewpoints level by level) to find the first.
    dlg->FirstSortKey = [form]() -> CCapInfo* {
        if (!form->SumSortCaps || !form->SumMod) return nullptr;
        CCapInfoList order(false);
        for (int i = 0; i < form->SumSortCaps->Count(); ++i) order.Add(form->SumSortCaps->Get(i));
        form->SumMod->AdjustSortKey_a(&order);
        return order.Count() > 0 ? order.Get(0) : nullptr;
    };
    dlg->OnSortColumn = [form](CCapInfo* cap) { form->SortGridData(form->ChartEditDlg, 1, cap, false); };
    TChartEditDlg::MessageBox3 = [form](const AnsiString& text, const AnsiString& caption, int buttons, bool& checked) {
        return QvMessageBox3(Cp932ToUtf16(text), Cp932ToUtf16(caption), buttons,
                             Cp932ToUtf16("次からはこのメッセージを表示しない"), checked, form);
    };
}

// The chart output window over the chart tab's chart with the clipboard chosen (Ctrl+C); true when written.
bool CopyChart(TFormMain* form) {
    CRuleFolder* def = form->SumMod ? form->SumMod->RuleFolder : nullptr;
    if (!def || !form->Chart2) return false;
    TSaveChartDlg dlg(form);
    if (!def->ChartOutParam.IsEmpty()) dlg.SetStrParam(def->ChartOutParam);
    dlg.OutputRg->SetItemIndex(1);
    dlg.SetRuleFolder(def);
    dlg.SetChart(form->Chart2);
    if (dlg.ShowModal() != mrOk) return false;
    const bool done = dlg.DoSave();
    // "設定を保存" counted a change of the folder: the tree is offered for saving.
    form->UpdateFileSaveFol();
    return done;
}

}  // namespace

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
    FileSaveChart->OnExecute = [this](TObject*) { FileSaveChartExecute(); };
    SaveChartFile = [this](CRuleFolder*) { return CopyChart(this); };
    // The kind items choose through the chart panel (app/commands/MainFormChartPanel.cpp).
    for (int i = 0; i < 10; ++i) ChartKindItems[i]->SetEnabled(true);
    BindChartPanel();
}

bool TFormMain::FileSaveChartExecute() {
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def || !Chart2) return false;
    if (!QvUserCheckAccess(def, AccPrintOutput)) {
        if (CommandMode) CommandFailure("外部出力のアクセス権がありません。");
        else QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
        return false;
    }
    TSaveChartDlg dlg(this);
    if (!def->ChartOutParam.IsEmpty()) dlg.SetStrParam(def->ChartOutParam);
    dlg.SetRuleFolder(def);
    dlg.SetChart(Chart2);
    if (CommandMode) {
        // Batch: the picture goes to the file of -o without the window; without -o nothing is written.
        const AnsiString file = CommandLine::FileOf(Command.CmdOutput, Command.StartDir);
        if (file.IsEmpty()) return false;
        QuietErrorsScope quiet;
        // The chart is drawn from the listed summary now, not when the chart tab would next be painted.
        SetGraphData();
        ChartEditDlg->GraphDataChanged();
        dlg.Quiet = true;
        dlg.OutputRg->SetItemIndex(0);
        dlg.FileNameEdit->SetText(file);
        // A chart that was never laid out on the screen is written at the size its parameters give.
        if (Chart2->width() < 2 || Chart2->height() < 2) dlg.SizeRg->SetItemIndex(1);
        // What fails is told in the operation log.
        return dlg.DoSave();
    }
    if (dlg.ShowModal() != mrOk) return false;
    const bool done = dlg.DoSave();
    // "設定を保存" counted a change of the folder: the tree is offered for saving.
    UpdateFileSaveFol();
    return done;
}

void TFormMain::SetGraphData() {
    TabControl1->update();
    if (!ChartEditDlg) {
        ChartEditDlg = new TChartEditDlg(this);
        ChartEditDlg->SetMainChart(true);
        ChartEditDlg->AddChart(Chart2);
        ChartEditDlg->SetOnSaveEvent([this](TObject* s) { SaveChartStyle(s); });
        ChartEditDlg->SetOnChanged([this](TObject* s) { GraphChanged(s); });
        ChartEditDlg->SetOnDataChanged([this](TObject* s) { GraphDataChanged(s); });
        ChartEditDlg->SetOnCapsChanged([this](TObject* s) { SumCapsChanged(s); });
        ChartEditDlg->SetOnRuleFolderChanged([this](CRuleFolder* folder) { RuleFolderChange_ns(this, folder); });
        ChartEditDlg->SetOnAddFol([this](TObject* s) { SCapAddFolExecute(s); });
        BindChartMouse(this);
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

void TFormMain::GraphDataChanged(TObject* Sender) {
    if (Sender != ChartEditDlg) return;
    // The chart's rows changed (a drill, a step back, a range): the change view and the grid follow.
    CFormDisable disable(this);
    if (SumAnalysis.ChangeViewRefresh) SumAnalysis.ChangeViewRefresh();
    RemakeListView();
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


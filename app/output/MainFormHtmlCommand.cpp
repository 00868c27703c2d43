// The main window's "HTML出力(&H)": the listed folder's page designer (THtmlOutDlg) over the window's
// summary, its chart and chart settings window, the file name from -o and the title from -h; the designer
// checks the output right when it writes. The layout lines it changed are added to the folder's
// modification count, so that the folder tree is offered for saving. Batch HTML出力 writes the page
// without a window (HtmlOutputRun).
#include "app/main/MainForm.h"
#include "app/tree/QvSelFolDlg.h"
#include "cards/htmldlg/HtmlGridDlg.h"
#include "cards/htmldlg/HtmlOutDlg.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "summary/search/FolderSummary.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Edit.h"

void TFormMain::BindHtmlOut() {
    THtmlOutDlg::TopFolderHook = [this] { return GetTopFolder(nullptr); };
    THtmlOutDlg::MakeSummaryHook = [](CDbFolder* node) { return MakeSummaryMod(node); };
    THtmlGridDlg::SelectFolderHook = [this](AnsiString& path) {
        TQvSelFolDlg dlg(this);
        dlg.SetTreeView(TreeView1);
        dlg.SetFolderName(path);
        if (dlg.ShowModal() != mrOk) return false;
        std::string chosen = dlg.GetFolderName().str();
        std::string lf;
        for (char c : chosen)
            if (c != '\r') lf += c;
        while (!lf.empty() && lf.back() == '\n') lf.pop_back();
        path = AnsiString(lf);
        return true;
    };
}

bool TFormMain::OpeWriteHtmlExecute() {
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def) return false;
    BindHtmlOut();
    CSummaryMod* sum = SumMod.get();
    const bool hasSummary = sum && sum->GetCaps();
    if (hasSummary) RemakeSumData(nullptr);
    if (ChartEditDlg && ChartEditDlg->isVisible()) ChartEditDlg->hide();
    THtmlOutDlg dlg(this);
    dlg.SetOrgChart(hasSummary ? Chart2 : nullptr, hasSummary ? ChartEditDlg : nullptr);
    dlg.SetItems(folder, StringGridEx1, hasSummary ? sum->GetDispCaps() : nullptr, hasSummary ? sum->GetDst() : nullptr);
    dlg.SetFolderNode(folder);
    dlg.SetSummaryMod(hasSummary ? sum : nullptr);
    dlg.MainExchanged = GridExchanged;
    dlg.MainShowNumber = OpeGridNum->Checked();
    dlg.Edit1->SetText(Command.CmdOutput);
    dlg.Edit2->SetText(Command.CmdHtml);
    dlg.ShowModal();
    if (dlg.ChangeCount > 0) {
        def->ModCountPlus(dlg.ChangeCount);
        UpdateFileSaveFol();
    }
    return dlg.PagesWritten > 0;
}

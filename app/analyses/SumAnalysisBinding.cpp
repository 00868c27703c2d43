// The main window's summary commands bound to the analysis windows.
#include "app/analyses/SumAnalysisBinding.h"

#include "app/analyses/AnalysisWindows.h"
#include "app/analyses/SumViewDlg.h"
#include "app/analyses/YosokuDlg.h"
#include "app/tree/NoSearchRefresh.h"
#include "app/main/MainForm.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "views/StringGridEx.h"

namespace {

// The change view of the main window, when one was made and is on screen.
TSumViewDlg* VisibleChangeView(TFormMain* form) {
    TSumViewDlg* dialog = SumViewDlgOf(form);
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

}  // namespace

TSumAnalysisHooks SumAnalysisWindows(TFormMain* form) {
    TSumAnalysisHooks hooks;
    hooks.Mark = [form] {
        CCapInfoList* caps = nullptr;
        CStringsList* rows = nullptr;
        if (!form->GetGridInfo(caps, rows)) return;
        OpenSumMarkDlg(form, form->SumMod.get(), form->StringGridEx1, caps,
                       [form](TObject*) { form->RefreshSumRows(); });
    };
    hooks.ChangeView = [form] {
        return ShowSumViewDlg(
            form, form->SumMod.get(), form->StringGridEx1, [form](TObject* s) { form->SumViewDlgChanged(s); },
            [form](TObject* s) {
                if (auto* dialog = dynamic_cast<TSumViewDlg*>(s)) form->SumViewDlgSumChanged(dialog->ComboBox1->Text());
            },
            [form](CRuleFolder* folder) { RuleFolderChange_ns(form, folder); });
    };
    hooks.Basket = [form] {
        CCapInfoList* caps = nullptr;
        CStringsList* rows = nullptr;
        CDbFolder* folder = form->ListedFolder();
        if (!folder || !form->GetGridInfo(caps, rows)) return;
        OpenBasketDlg(form, folder->RuleFolder, caps, rows, form->StringGridEx1->StripeColor());
    };
    // The what-if window works on the summary the main window lists. It is shown modally: the summary it
    // reads (and, with 採用, recalculates) stays the listed one until the window is closed, which saves its
    // pages. A summary it refuses (the first column no viewpoint) was told about, and nothing is shown.
    hooks.Simulation = [form] {
        if (!form->SumMod) return;
        TYosokuDlg* dialog = YosokuDlgOf(form);
        dialog->SetOnChanged([form](TObject*) { form->RefreshSumRows(); });
        dialog->SetSummaryMod(form->SumMod.get());
        if (!dialog->CreateBtn->Enabled()) {
            dialog->SetSummaryMod(nullptr);
            dialog->SetOnChanged(nullptr);
            return;
        }
        dialog->ShowModal();
    };
    hooks.ChangeViewRefresh = [form] {
        if (TSumViewDlg* dialog = VisibleChangeView(form)) dialog->SetSummaryMod(form->SumMod.get());
    };
    hooks.ChangeViewSelect = [form](const AnsiString& text) {
        TSumViewDlg* dialog = VisibleChangeView(form);
        if (!dialog) return;
        for (int i = 0; i < dialog->ComboBox1->ItemCount(); ++i)
            if (dialog->ComboBox1->Items(i) == text) {
                dialog->ComboBox1->SetItemIndex(i);
                dialog->SetGridCells();
                return;
            }
    };
    return hooks;
}

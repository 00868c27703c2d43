// The entry points of the summary analyses.
#include "app/analyses/AnalysisWindows.h"

#include "app/analyses/BasketDlg.h"
#include "app/analyses/SumMarkDlg.h"
#include "app/analyses/SumViewDlg.h"
#include "app/analyses/YosokuDlg.h"

namespace {

// The window of type T made earlier as a direct child of owner. The windows carry no meta-object of their
// own, so Qt's findChild would match any form: the type is told by dynamic_cast.
template <class T>
T* ChildWindow(QWidget* owner) {
    if (!owner) return nullptr;
    for (QObject* child : owner->children())
        if (T* window = dynamic_cast<T*>(child)) return window;
    return nullptr;
}

}  // namespace

void OpenSumMarkDlg(QWidget* owner, CSummaryMod* sum, TStringGridEx* grid, CCapInfoList* caps,
                    const TNotifyEvent& onChanged) {
    TSumMarkDlg dialog(owner);
    dialog.SetOnChanged(onChanged);
    dialog.SetSummaryMod(sum);
    dialog.SetStringGrid(grid, caps);
    dialog.ShowModal();
}

bool ShowSumViewDlg(QWidget* owner, CSummaryMod* sum, TStringGridEx* grid, const TNotifyEvent& onChanged,
                    const TNotifyEvent& onSumChanged, const std::function<void(CRuleFolder*)>& onFolder) {
    TSumViewDlg* dialog = SumViewDlgOf(owner);
    if (!dialog) {
        dialog = new TSumViewDlg(owner);
        if (!owner) dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!dialog->SetSummaryMod(sum)) {
        if (!owner) delete dialog;
        return false;
    }
    dialog->SetGridProp(grid);
    dialog->SetOnChanged(onChanged);
    dialog->SetOnSumChanged(onSumChanged);
    dialog->SetOnRuleFolderChanged(onFolder);
    dialog->Show();
    return true;
}

void OpenBasketDlg(QWidget* owner, CRuleFolder* folder, CCapInfoList* caps, CStringsList* rows, TColor stripe) {
    TBasketDlg dialog(owner);
    dialog.SetStripeColor(stripe);
    dialog.SetRuleFolder(folder);
    dialog.SetData(caps, rows);
    dialog.ShowModal();
}

TYosokuDlg* YosokuDlgOf(QWidget* owner) {
    TYosokuDlg* dialog = ChildWindow<TYosokuDlg>(owner);
    return dialog ? dialog : new TYosokuDlg(owner);
}

TSumViewDlg* SumViewDlgOf(QWidget* owner) { return ChildWindow<TSumViewDlg>(owner); }

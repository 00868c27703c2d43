// The summary column list editor installed into the folders' column editor seam, and the summary
// column dialog and that editor into the summary's column seams.
#include "editors/columns/SumCapEditHooks.h"

#include <QApplication>

#include "editors/columns/FormSumCapEdit.h"
#include "editors/columns/SumColDlg.h"
#include "editors/columns/SumColEditFrame.h"
#include "editors/columns/SumColRules.h"
#include "folders/defs/ColumnEditorHooks.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SumColumnHooks.h"
#include "summary/SummaryMod.h"

void InstallSumCapEditHook(bool on) {
    TColumnEditorHooks& hooks = ColumnEditorHooks();
    TSumColumnHooks& sumHooks = SumColumnHooks();
    if (!on) {
        hooks.EditSumCapInfo = nullptr;
        sumHooks.NewColumn = nullptr;
        sumHooks.EditSumCapInfo = nullptr;
        return;
    }
    // A summary's new column from the column dialog, bound to the summary's folder.
    sumHooks.NewColumn = [](CSummaryMod* sum) -> CCapInfo* {
        TSumColDlg dialog(QApplication::activeWindow());
        dialog.SetRuleFolder(sum ? sum->RuleFolder : nullptr);
        dialog.SumColFrm->EditMode = false;
        dialog.SetItem(nullptr);
        if (dialog.ShowModal() != mrOk) return nullptr;
        CCapInfo* cap = SumColRules::NewCap();
        dialog.GetItem(cap);
        return cap;
    };
    sumHooks.EditSumCapInfo = [](CRuleFolder* folder, CCapInfo* cap) {
        return folder ? folder->EditSumCapInfo(cap) : 0;
    };
    hooks.EditSumCapInfo = [](CRuleFolder* folder, CCapInfoList* list, CCapInfo* current,
                              const AnsiString& caption) {
        TFormSumCapEdit editor(QApplication::activeWindow());
        editor.SetCaption(caption);
        editor.SetRuleFolder(folder);
        editor.ApplyCount = 0;
        editor.SetCapInfoList(list);
        editor.SetCurCap(current);
        editor.ShowModal();
        return editor.ApplyCount;
    };
}

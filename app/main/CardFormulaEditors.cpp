// The card text frame settings dialog's formula menu, over the definition editors; see CardFormulaEditors.h.
#include "app/main/CardFormulaEditors.h"

#include "cards/QvcmEditDlg.h"
#include "editors/formula/EditCondDlg.h"
#include "editors/formula/EditFormulaDlg.h"
#include "editors/formula/EditFuncDlg.h"
#include "vcl/controls/Memo.h"

// Fills a static table of TQvcmEditDlg with three lambdas of one pattern: create the editor, give
// it the rule folder and the memo, run it modally, then dispose of it. Folder and memo must be set
// before ShowModal, as the user works on them while it runs.
void InstallCardFormulaEditors(bool on) {
    TQvcmEditDlg::TFormulaEditors& editors = TQvcmEditDlg::FormulaEditors;
    if (!on) {
        editors = TQvcmEditDlg::TFormulaEditors{};
        return;
    }
    editors.Func = [](QWidget* owner, CRuleFolder* folder, TMemo* memo) {
        // This picker and the formula editor come from a New_ function and go back through the
        // matching Delete_ function; the condition editor lives on the stack.
        TEditFuncDlg* picker = New_TEditFuncDlg(owner);
        picker->SetRuleFolder(folder);
        picker->SetEditMemo(memo);
        picker->ShowModal();
        Delete_TEditFuncDlg(picker);
    };
    editors.Formula = [](QWidget* owner, CRuleFolder* folder, TMemo* memo) {
        TEditFormulaDlg* editor = New_TEditFormulaDlg(owner);
        editor->SetRuleFolder(folder);
        editor->SetEditMemo(memo);
        editor->ShowModal();
        Delete_TEditFormulaDlg(editor);
    };
    editors.Cond = [](QWidget* owner, CRuleFolder* folder, TMemo* memo) {
        TEditCondDlg cond(owner);
        cond.SetRuleFolder(folder);
        cond.SetEditMemo(memo);
        cond.ShowModal();
    };
}

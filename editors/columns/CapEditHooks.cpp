// The display-format editor installed into the folders' column editor seam.
#include "editors/columns/CapEditHooks.h"

#include <QApplication>

#include "editors/columns/FormCapEdit.h"
#include "folders/defs/ColumnEditorHooks.h"

// Puts a callback into the shared column editor hooks, or clears it when on is false. Each call
// builds a fresh editor, hands it the folder, list and current column, runs it modally and returns
// its ApplyCount.
void InstallCapEditHook(bool on) {
    TColumnEditorHooks& hooks = ColumnEditorHooks();
    if (!on) {
        hooks.EditCapInfo = nullptr;
        return;
    }
    hooks.EditCapInfo = [](CRuleFolder* folder, CCapInfoList* list, CCapInfo* current, const AnsiString& caption) {
        TFormCapEdit editor(QApplication::activeWindow());
        editor.SetCaption(caption);
        editor.RuleFolder = folder;
        editor.ApplyCount = 0;
        editor.SetCapInfoList(list);
        editor.SetCurCap(current);
        editor.ShowModal();
        return editor.ApplyCount;
    };
}

// The summary column list editor installed into the folders' column editor seam.
#include "editors/columns/SumCapEditHooks.h"

#include <QApplication>

#include "editors/columns/FormSumCapEdit.h"
#include "folders/defs/ColumnEditorHooks.h"

void InstallSumCapEditHook(bool on) {
    TColumnEditorHooks& hooks = ColumnEditorHooks();
    if (!on) {
        hooks.EditSumCapInfo = nullptr;
        return;
    }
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

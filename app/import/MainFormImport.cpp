// The main window's CSV import command (CSV取込): the import dialog for the listed folder.
#include "app/boxes/QvMessageBox.h"
#include "app/import/ReadCsvRun.h"
#include "app/main/MainForm.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CodePage.h"
#include "vcl/controls/ActionList.h"

void TFormMain::BindImportCommands() {
    OpeCsvGet->OnExecute = [this](TObject*) { OpeCsvGetExecute(); };
}

void TFormMain::OpeCsvGetExecute() {
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def) {
        QvMessageBox("取込先のフォルダが選択されていません。", "エラー", 0, this);
        return;
    }
    OpenCsvImport(def, this, Cp932ToUtf16(folder->Cond));
}

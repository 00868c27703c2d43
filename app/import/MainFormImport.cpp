// The main window's CSV import command (CSV取込), and the binding of 集計結果の保存: the import of the selected folder through its import
// dialog; an import that only reads (集計) is kept and listed by that folder.
#include "app/main/MainForm.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "vcl/controls/ActionList.h"

void TFormMain::BindImportCommands() {
    OpeCsvGet->OnExecute = [this](TObject*) { OpeCsvGetExecute(); };
    SCapSaveSum->OnExecute = [this](TObject*) { SCapSaveSumExecute(); };
}

void TFormMain::OpeCsvGetExecute() { ReadCsvExecute(AnsiString()); }

void TFormMain::ReadCsvExecute(const AnsiString& FileName) {
    TTreeNode* node = TreeView1->Selected();
    CDbFolder* nodeFolder = NodeFolder(node);
    CDbFolder* folder = nodeFolder ? nodeFolder->GetDbFolder() : nullptr;
    if (!folder) return;
    if (ReadingTh) {
        if (TopFolder) TopFolder->ClearCsvDbAll();
        ReadingTh.reset();
        ReadingNode = nullptr;
    }
    const int changes = TopFolder ? TopFolder->GetModCount() : 0;
    int count = 0;
    std::unique_ptr<CCsvListSource> reader;
    if (!folder->ReadCsv(count, FileName, &reader)) {
        PrintErr("選択中のフォルダには取りこめません。");
        return;
    }
    if (count > 0 || (TopFolder && TopFolder->GetModCount() > changes)) RefreshTreeView(nullptr);
    if (reader && folder->RuleFolder) {
        // The definition outlives the tree's nodes: bound there, its folder lists the file's rows.
        ReadingTh = std::move(reader);
        folder->RuleFolder->SetCsvDb(ReadingTh.get());
        ReadingNode = TreeView1->Selected();
        ListedTreeNodeReset();
        RefreshListView(ReadingNode, false);
    }
}

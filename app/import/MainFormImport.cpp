// The main window's CSV import command (CSV取込), batch mode's CSV入力, and the binding of 集計結果の保存: the
// import of the selected folder through its import dialog or, in batch, with its stored settings; an import
// that only reads (集計) is kept and listed by that folder.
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

void TFormMain::DropCsvReader() {
    if (!ReadingTh) return;
    if (TopFolder) TopFolder->ClearCsvDbAll();
    ReadingTh.reset();
    ReadingNode = nullptr;
}

void TFormMain::KeepCsvReader(CDbFolder* folder, std::unique_ptr<CCsvListSource> reader) {
    if (!reader || !folder->RuleFolder) return;
    // The definition outlives the tree's nodes: bound there, its folder lists the file's rows.
    ReadingTh = std::move(reader);
    folder->RuleFolder->SetCsvDb(ReadingTh.get());
    // The folder's node: the selected one, or, for a batch import (which selects nothing), its definition's.
    ReadingNode = TreeView1->Selected();
    CDbFolder* shown = NodeFolder(ReadingNode);
    if (!shown || shown->GetDbFolder() != folder)
        ReadingNode = FindRuleNode(folder->RuleFolder, TreeView1->Items()->GetFirstNode());
    ListedTreeNodeReset();
    RefreshListView(ReadingNode, false);
}

void TFormMain::OpeCsvGetExecute() { ReadCsvExecute(AnsiString()); }

void TFormMain::ReadCsvExecute(const AnsiString& FileName) {
    TTreeNode* node = TreeView1->Selected();
    CDbFolder* nodeFolder = NodeFolder(node);
    CDbFolder* folder = nodeFolder ? nodeFolder->GetDbFolder() : nullptr;
    if (!folder) return;
    DropCsvReader();
    const int changes = TopFolder ? TopFolder->GetModCount() : 0;
    int count = 0;
    std::unique_ptr<CCsvListSource> reader;
    if (!folder->ReadCsv(count, FileName, &reader)) {
        PrintErr("選択中のフォルダには取りこめません。");
        return;
    }
    if (count > 0 || (TopFolder && TopFolder->GetModCount() > changes)) RefreshTreeView(nullptr);
    KeepCsvReader(folder, std::move(reader));
}

bool TFormMain::BatchCsvImport(CDbFolder* Folder, const AnsiString& File) {
    DropCsvReader();
    int count = 0;
    int errors = 0;
    std::unique_ptr<CCsvListSource> reader;
    AnsiString failure;
    if (!Folder->ReadCsv_a(count, File, &reader, &errors, &failure)) {
        // A file that did not open (a damaged workbook among them) fails the set with its reason.
        CommandFailure(failure.IsEmpty() ? AnsiString("CSV入力: フォルダ ") + Folder->Name + " には取りこめません。"
                                         : AnsiString("CSV入力: ") + failure);
        return false;
    }
    // An import that stores rows outdates whatever list is shown; it is listed afresh by the set that
    // needs it, after the import. One that only reads (集計) lists the file's rows itself.
    if (reader) KeepCsvReader(Folder, std::move(reader));
    else DropListForNextSet();
    if (errors > 0) {
        // A cron run must learn that rows were refused, and why: the import's own report names the row,
        // the column, the value and the reason (the text the window's import shows).
        CommandFailure(AnsiString("CSV入力: ") +
                       (failure.IsEmpty() ? File + " の " + IntToStr(errors) + " 行を取りこめませんでした。" : failure));
        return false;
    }
    return true;
}

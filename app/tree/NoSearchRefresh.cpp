// Definition changes without a new search (see NoSearchRefresh.h).
#include "app/tree/NoSearchRefresh.h"

#include "app/main/MainForm.h"
#include "editors/folders/FolCreateDlg.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/TreeView.h"

void RuleFolderChange_ns(TFormMain* form, CRuleFolder* folder) {
    // Both values are saved, not just cleared afterwards, because either flag may already have
    // been on when the call came.
    const bool noSearch = NoSearchEdit, refreshOff = form->TreeRefreshOff;
    NoSearchEdit = true;
    form->TreeRefreshOff = true;
    form->RuleFolderChange(folder);
    // The node is looked up only after the change, since the rebuild may delete or replace nodes;
    // it is null when the folder has no node.
    TTreeNode* node = form->FindRuleNode(folder, form->TreeView1->Items()->GetFirstNode());
    if (node && !node->Expanded()) node->Expand(false);
    NoSearchEdit = noSearch;
    form->TreeRefreshOff = refreshOff;
}

void ResummariseRows(TFormMain* form, CDbFolder* folder) {
    form->SumCapList = folder ? folder->GetSumCapInfoList() : nullptr;
    // Reset runs twice: first without columns, before the old rows are emptied, then with the
    // folder's columns and the result's captions. The sources are added only after the second
    // call.
    form->SumMod->Reset(form->SumRowList.get(), nullptr);
    form->SumRowList->ClearItems();
    if (folder && folder->RuleFolder)
        form->SumMod->SetRuleFolder(folder->RuleFolder, Cp932ToUtf16(folder->RuleFolder->SearchNendoMD()));
    form->SumMod->Reset(form->SumRowList.get(), form->SumCapList, form->ResultCaps);
    for (int i = 0; i < form->ResultList->Count(); ++i) form->SumMod->AddSource(form->ResultList->Get(i));
    form->RemakeSumSortCaps();
    form->RemakeListView();
}

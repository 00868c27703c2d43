// The summary save hooks over the windows and the import worker.
#include "app/analyses/SumSaveWindows.h"

#include "app/analyses/SaveSumDlg.h"
#include "app/import/SelectFolderDlg.h"
#include "folders/workers/WorkerFlags.h"
#include "folders/defs/TopRuleFolder.h"
#include "io/ReadingDlg.h"
#include "io/ReadingTh.h"
#include "rtl/CFormat.h"

void InstallSumSaveWindows(bool on, QWidget* owner, TImageList* images) {
    TSumSaveHooks& hooks = SumSaveHooks();
    if (!on) {
        hooks = TSumSaveHooks{};
        return;
    }
    hooks.SelectTable = [owner, images](CTopRuleFolder* top, const std::function<CRuleFolder*(TObject*)>& mkTable) {
        TSelectFolderDlg dialog(owner);
        dialog.SetImages(images);
        dialog.SetRuleFolder(top);
        // A table made here is listed at once and chosen, so that OK saves into it rather than into the
        // first table of the list.
        dialog.SetOnMkTable([&dialog, top, mkTable](TObject* sender) {
            if (CRuleFolder* made = mkTable(sender)) {
                dialog.SetRuleFolder(top);
                dialog.SelectRuleFolder(made);
            }
        });
        if (dialog.ShowModal() != mrOk) return static_cast<CRuleFolder*>(nullptr);
        return dialog.GetRuleFolder();
    };
    hooks.MapColumns = [owner](CTopRuleFolder* top, CRuleFolder* table, CCapInfoList* caps,
                               CStringsList* rows) -> std::unique_ptr<CSumSaveDialog> {
        auto dialog = std::make_unique<TSaveSumDlg>(owner);
        dialog->SetTopRule(top);
        dialog->SetItems(table);
        dialog->SetCaps(caps);
        dialog->SetData(rows);
        if (dialog->ShowModal() != mrOk) return nullptr;
        return dialog;
    };
    hooks.SaveRows = [](const TSumSaveMapping& mapping, const AnsiString& table, CRecFileList* files,
                        CStringsList* rows, int& saved, int& failed, AnsiString& stopNote) {
        TReadingDlg progress;
        TReadingTh* worker = progress.Worker();
        worker->Mode = TReadingTh::ModeSaveSum;
        worker->SumMapping = mapping;
        worker->TableName = table;
        worker->SumRecFileList = files;
        worker->SumRows = rows;
        progress.SetCaption("保存中・・・");
        if (CommandMode)
            progress.RunWithoutShowing();
        else
            progress.ShowModal();
        saved = progress.SuccessCount;
        failed = progress.ErrorCount;
        // A stop by the user fails no row: the note says what it left of the save.
        if (progress.UserStopped) {
            if (worker->TakenBack)
                stopNote = CFormat("保存を中止し、保存した分を取り消しました（追加した %d 件を削除しました）。"
                                   "表は保存前のままです。",
                                   worker->TakenBackAdded);
            else if (!worker->TakeBackError.IsEmpty())
                stopNote = "保存を中止しましたが、保存した分を取り消せませんでした。" + worker->TakeBackError;
            else
                stopNote = CFormat("保存を中止しました。中止までに保存した %d 件は表に残っています。", saved);
        }
    };
}

// The table copy of a restructuring on the import worker.
#include "io/TableCopyRun.h"

#include "folders/workers/TableCopy.h"
#include "io/ReadingDlg.h"

void InstallTableCopyRun() {
    SetTableCopyRun([](const CTableCopyJob& job, CTableCopyResult& result) {
        TReadingDlg dialog;
        TReadingTh* worker = dialog.Worker();
        worker->Mode = TReadingTh::ModeUpdTbl;
        worker->UpdSrcNode = job.Source;
        worker->UpdDstFolder = job.Target;
        worker->UpdWholePath = job.MatchingOnly;
        if (job.OldNames) worker->UpdOldNames = *job.OldNames;
        if (job.NewNames) worker->UpdNewNames = *job.NewNames;
        dialog.SetCaption("保存中・・・");
        dialog.ShowModal();
        result.Saved = dialog.SuccessCount;
        // A copy the user stopped was taken back: it failed, though no row did.
        result.Errors = dialog.ErrorCount > 0 || !dialog.UserStopped ? dialog.ErrorCount : 1;
        const auto timing = [&](size_t i) { return i < dialog.Timings.size() ? dialog.Timings[i] : 0; };
        result.TotalMs = timing(0);
        result.ReadMs = timing(1);
        result.SaveMs = timing(2);
    });
}

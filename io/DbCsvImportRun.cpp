// The handles' CSV bulk load through the import worker.
#include "io/DbCsvImportRun.h"

#include "folders/workers/WorkerFlags.h"
#include "io/DbCsvReader.h"
#include "io/ReadingDlg.h"
#include "query/handle/DbCsvImport.h"

// Fills the handles' import hook with a function that prepares the worker owned by a local dialog
// and runs the dialog only if that preparation succeeds. After a run both counts come from the
// dialog; after a failed preparation ok stays 0 and errors comes from the worker.
void InstallDbCsvImport() {
    InstallDbCsvReader();
    SetDbCsvImport([](CRecFileList* files, CCsvFile* reader, int a, int b, const AnsiString& text, TStringList* list,
                      int& ok, int& errors) {
        ok = errors = 0;
        TReadingDlg dialog;
        TReadingTh* worker = dialog.Worker();
        worker->ExtReader = reader;
        worker->Param->Operation = CReadCsvParam::OpAdd;
        // With a = -3 and b = 0, StartRow becomes 0 and ReadCount -1.
        worker->Param->StartRow = a > 0 ? a : 0;
        worker->Param->ReadCount = b > 0 ? b : -1;
        if (!worker->ExeCsvInitFiles(files, text, list)) {
            errors = worker->ErrorCount;
            return;
        }
        if (CommandMode)
            dialog.RunWithoutShowing();
        else
            dialog.ShowModal();
        ok = dialog.SuccessCount;
        errors = dialog.ErrorCount;
    });
}

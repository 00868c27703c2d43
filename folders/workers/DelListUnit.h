// TDelListDlg ("削除中・・・"): the dialog behind which the record listing worker, in its delete mode,
// deletes result rows by record id in batches and runs the folder's delete-stage script for every row it
// deleted. It exists for one deletion; it is shown in batch runs too.
#pragma once
#include "folders/workers/GetListUnit.h"

class CRecIdQueue;

class TDelListDlg : public TGetListDlg {
public:
    TDelListDlg() : TGetListDlg(TProgressKind::DelList) {}

    // Deletes the records of rows at the positions indexes (ints, in order; positions out of range and
    // ids listed before are skipped) from folder's table, through caps' record-id column, behind a
    // deletion dialog until done or stopped. True unless a batch failed or an error was thrown (stopping
    // is no failure); deleted (when given) receives the number of records deleted, which is the whole
    // count only when the run was not stopped.
    static bool DeleteRec(CRuleFolder* folder, CCapInfoList* caps, TList* indexes, CStringsList* rows,
                          int* deleted = nullptr);
    // The same for the records of ids (each listed once), without rows: no delete-stage script runs.
    static bool DeleteIds(CRuleFolder* folder, const CRecIdQueue* ids, int* deleted = nullptr);

    // The caption and label of the deletion, then the list dialog's show, which starts the worker.
    void FormShow() override;

private:
    // Runs worker (the dialog takes it) in delete mode on folder behind a new deletion dialog.
    static bool Run(CRuleFolder* folder, TGetListTh* worker, int* deleted);
};

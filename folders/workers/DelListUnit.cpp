// The delete mode of the record listing worker and its dialog TDelListDlg.
#include "folders/workers/DelListUnit.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/RecIdQueue.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "rtl/List.h"

void TGetListTh::ShowCount() {
    if (Dialog) Dialog->SetText(TProgressItem::Count, TGetListDlg::CommaNumStr(Count));
}

void TGetListTh::ShowError() {
    const AnsiString text = PrintErrStr();
    if (text.IsEmpty()) return;
    MsgText = Cp932ToUtf16(text);
    MsgCaption = Cp932ToUtf16("エラー");
    MsgFlags = 0;
    Synchronize([this] { DoMsgBox(); });
}

void TGetListTh::DoMsgBox() {
    MsgResult = QvMessageBox(Utf16ToCp932(MsgText), Utf16ToCp932(MsgCaption), MsgFlags);
}

void TGetListTh::DeleteRun() {
    Success = false;
    CDbHandle* handle = DelFolder ? DelFolder->GetDbHandle() : nullptr;
    const AnsiString table = DelFolder ? DelFolder->GetTableName(0) : AnsiString();
    const bool byIds = DelIds != nullptr;
    const int idCap = DelCaps && !table.IsEmpty() ? DelCaps->GetByDbName(table + "." + oxr::kRecIdColumn) : -1;
    if (!handle || table.IsEmpty() || (!byIds && (idCap < 0 || !DelIndexes || !DelRows))) return;
    Displayed();

    std::set<std::string> queued;  // every id of a row queued in this run
    TStringList batch;             // the ids of the batch being gathered
    std::vector<int> batchRows;    // and their rows
    std::unique_ptr<COxRecord> opened;  // one table object for the whole run
    const int batchMax = byIds ? GlthDelIdCountMax : GlthDelCountMax;
    int gone = 0;  // records of the batches that another copy had deleted already
    // Whether every id of the batch is gone from the table now (those not deleted here went elsewhere).
    auto allGone = [&](const TStringList& ids) {
        TStringList row;
        for (int i = 0; i < ids.Count(); ++i)
            if (handle->GetRecById(ids[i], table, table + "." + oxr::kRecIdColumn, &row)) return false;
        return true;
    };
    try {
        const int positions = byIds ? DelIds->Count() : DelIndexes->Count();
        for (int p = 0; p < positions; ++p) {
            // Stopped: what was queued and not sent stays; what was sent stays deleted.
            if (Terminated()) break;
            if (byIds) {
                batch.Add(DelIds->Text(p));
            } else {
                const int index = static_cast<int>(reinterpret_cast<intptr_t>(DelIndexes->Items(p)));
                const TStringList* row = index >= 0 && index < DelRows->Count() ? DelRows->Get(index) : nullptr;
                if (row) {
                    const AnsiString id = idCap < row->Count() ? row->Strings(idCap) : AnsiString();
                    if (queued.insert(id.str()).second) {
                        batch.Add(id);
                        batchRows.push_back(index);
                    }
                }
            }
            if (batch.Count() < batchMax && !(p == positions - 1 && batch.Count() > 0)) continue;

            COxRecord* slot = opened.release();
            int deleted = 0;
            const bool all = handle->DeleteRecByIds_b(&slot, table, &batch, &deleted);
            opened.reset(slot);
            Count += deleted;  // what is gone, also of a batch that failed
            if (!all && allGone(batch)) {
                // The records not deleted here were deleted elsewhere: what the user asked for holds.
                gone += batch.Count() - deleted;
            } else if (!all) {
                ShowError();
                return;
            }
            // The delete-stage script for every row of the batch, in order; none when every record of the
            // batch had gone elsewhere (the copy that deleted them ran theirs).
            if (deleted > 0)
                for (int index : batchRows) DelFolder->DoCommand_a(RfCmdDelete, DelCaps, DelRows, index, true);
            batch.Clear();
            batchRows.clear();
            if (DisplayDue()) {
                Synchronize([this] { ShowCount(); });
                Displayed();
            }
        }
    } catch (const Exception& e) {
        CatchError(e.Message);
        return;
    } catch (...) {
        CatchError("エラー");
        return;
    }
    if (gone > 0) {
        // Said once, as a notice: nothing failed.
        MsgText = Cp932ToUtf16(CFormat("選んだレコードのうち %d 件は、ほかで削除されていました。", gone));
        MsgCaption = Cp932ToUtf16("削除");
        MsgFlags = 0;
        Synchronize([this] { DoMsgBox(); });
    }
    Success = true;
}

// ---- TDelListDlg

bool TDelListDlg::DeleteRec(CRuleFolder* folder, CCapInfoList* caps, TList* indexes, CStringsList* rows,
                            int* deleted) {
    auto* worker = new TGetListTh;
    worker->DelCaps = caps;
    worker->DelIndexes = indexes;
    worker->DelRows = rows;
    return Run(folder, worker, deleted);
}

bool TDelListDlg::DeleteIds(CRuleFolder* folder, const CRecIdQueue* ids, int* deleted) {
    auto* worker = new TGetListTh;
    worker->DelIds = ids;
    return Run(folder, worker, deleted);
}

bool TDelListDlg::Run(CRuleFolder* folder, TGetListTh* worker, int* deleted) {
    TDelListDlg dialog;
    worker->Mode = TGetListTh::ModeDelete;
    worker->DelFolder = folder;
    worker->MaxCount = -1;
    dialog.SetThread(worker);
    dialog.ShowModal();
    if (deleted) *deleted = dialog.FinalCount < 0 ? 0 : dialog.FinalCount;
    return dialog.Success;
}

void TDelListDlg::FormShow() {
    SetText(TProgressItem::Caption, Cp932ToUtf16("削除中・・・"));
    SetText(TProgressItem::Label, Cp932ToUtf16("削除した件数は"));
    TGetListDlg::FormShow();
}

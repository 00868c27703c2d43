// The fetch of a folder's rows into the main window's result: narrowed rows, the GUI thread's first
// phase and the listing worker's rounds.
#include "app/search/ListFetch.h"

#include <memory>

#include "folders/base/StringsList.h"
#include "folders/workers/GetListUnit.h"
#include "folders/workers/ListPorts.h"
#include "folders/workers/ResultRing.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"
#include "summary/SummaryMod.h"
#include "views/ListViewRecids.h"

// Carries a listing from its source into the main window's rows, and into the summary when there
// is one. FetchFirst takes rows on the calling thread until the source ends, the time is up or the
// row limit is near; FetchRest then runs worker rounds behind the modal dialog until one reports
// that the fetch is over. HitCount counts the rows taken across both phases, while Rows holds at
// most the ring's worth, so a difference between the two means that rows were overwritten.
TGetListDlg* GetListDlg = nullptr;

namespace {
constexpr int kButtonsOk = 0;
constexpr int kButtonsYesNo = 4;
}  // namespace

int CListFetch::RingLimit() const {
    // A batch command acts on the whole result: no row is overwritten there.
    return CommandMode ? 0 : RowLimit;
}

void CListFetch::Keep(TStringList* row) {
    // HitCount still stands at the number of rows before this one when the ring gets it, so it
    // must grow only afterwards.
    RingKeepRow(Rows, HitCount, RingLimit(), row, Summary);
    ++HitCount;
}

void CListFetch::TakeRows(CStringsList* out, int recordLimit) {
    for (int i = 0; i < out->Count(); ++i) {
        TStringList* row = out->Get(i);
        if (!row) continue;
        // The limit is tested before AddRec, so a row refused for the limit does not enter its id
        // in Recids. A negative recordLimit means no limit.
        if ((recordLimit >= 0 && Rows->Count() >= recordLimit) || (Recids && Recids->AddRec(row) < 0)) {
            delete row;
            continue;
        }
        Keep(row);
    }
    // By now every row of out has been deleted or handed to Keep.
    out->Clear();
    if (!CommandMode && Rows->Count() != HitCount) TellDroppedNow();
}

int CListFetch::Ask(const char* text, const char* caption, int buttons) {
    told_ = true;
    const uint32_t start = TickCount32();
    const int answer = QvMessageBox(text, caption, buttons);
    // Time spent waiting for the user is summed apart; the unsigned difference stays right when
    // the tick counter wraps.
    WaitMs += TickCount32() - start;
    return answer;
}

void CListFetch::TellDroppedNow() {
    droppedTold_ = true;
    Ask(CFormat("検索データが %d を超えました。\r\n集計後、超過したデータは破棄されました。", Rows->Count()).c_str(),
        "注意", kButtonsOk);
}

void CListFetch::TellDropped(int hitBefore) {
    // Speaks up only when this fetch added rows, some were overwritten and no box has been shown
    // yet. With 500 hits before, 1200 now and 1000 rows held, the user is told.
    if (CommandMode || !ListTab || told_ || HitCount <= hitBefore || Rows->Count() >= HitCount) return;
    TellDroppedNow();
}

int CListFetch::SumListedRow(CListSource* source) {
    TStringList* fetched = nullptr;
    const int got = source->ListNextPackedNB(fetched);
    if (got != 1) return got < 0 ? -1 : 0;
    // The row lives only until the end of this call, which is why FetchFirst marks the summary's
    // source rows invalid before it comes this way.
    const std::unique_ptr<TStringList> row(fetched);
    if (Recids && Recids->AddRec(row.get()) < 0) return 0;
    Summary->AddSource(row.get());
    return 1;
}

bool CListFetch::FetchFirst(CListSource* source, uint32_t startTick) {
    int taken = 0;
    bool pageShown = CommandMode || !ShowRows || FirstPageRows <= 0;
    const bool summedOnly = CommandMode && !KeepRows && Summary;
    if (summedOnly) Summary->SetSrcListValid(false);
    for (;;) {
        const int got =
            summedOnly ? SumListedRow(source) : TakeListedRow(source, Recids, Rows, HitCount, RingLimit(), Summary);
        // A negative code ends the fetch here; the false returns below leave the remaining rows to
        // FetchRest.
        if (got < 0) return true;
        if (got == 1) {
            ++HitCount;
            ++taken;
        }
        // A batch command has neither time nor row limit in this phase and runs on until the
        // source ends.
        if (CommandMode) continue;
        // With a limit of 1000 this phase stops at 998 rows taken.
        if (taken + 2 >= RowLimit) return false;
        const uint32_t spent = TickCount32() - startTick;
        if (spent >= GuiPhaseMs) return false;
        // The first page appears once, when enough rows are there and the minimum wait has passed.
        if (!pageShown && taken >= FirstPageRows && spent >= FirstPageWaitMs) {
            ShowRows(HitCount);
            pageShown = true;
        }
    }
}

void CListFetch::FetchRest(CListSource* source, const std::function<void()>& listEnd) {
    const bool live = ShowRows && !CommandMode;
    if (live) ShowRows(HitCount);
    while (!FetchRound(source, listEnd)) {
    }
}

bool CListFetch::FetchRound(CListSource* source, const std::function<void()>& listEnd) {
    auto* worker = new TGetListTh;
    worker->Count = HitCount;
    // The worker stops at the next multiple of the row limit, unless the ring is full already, another
    // tab than the list shows, or command lines run.
    worker->MaxCount = -1;
    // With 998 hits and a limit of 1000, MaxCount becomes 998 + 1000 - 998 = 1000. From 1000 hits
    // on it stays -1.
    if (RowLimit > 0 && HitCount < RowLimit && ListTab && !CommandMode)
        worker->MaxCount = HitCount + RowLimit - HitCount % RowLimit;
    worker->Folder = source;
    worker->Rows = Rows;
    worker->Recids = Recids;
    worker->Summary = Summary;
    worker->RowLimit = RowLimit;
    // Set to -1 so that a round which reports no count leaves HitCount alone.
    Dialog->FinalCount = -1;
    Dialog->SetThread(worker);
    if (ShowRows && !CommandMode) Dialog->OnShowCount = ShowRows;
    Dialog->ShowModal();
    Dialog->OnShowCount = nullptr;
    if (Dialog->FinalCount >= 0) HitCount = Dialog->FinalCount;
    Stopped = Dialog->Aborted;
    if (Dialog->ErrorCount > 0) {
        // A failure empties the result. The summary keeps its groups but gives no source rows out any
        // more: the rows it pointed to are freed here.
        if (listEnd) listEnd();
        if (!Dialog->ErrorText.IsEmpty()) PrintErr("%s", Dialog->ErrorText.c_str());
        if (Recids) Recids->Clear();
        // The summary must stop giving out source rows before ClearItems frees them.
        if (Summary) Summary->SetSrcListValid(false);
        Rows->ClearItems();
        return true;
    }
    if (Dialog->LastCode < 0) {
        if (listEnd) listEnd();
        return true;
    }
    if (ShowRows && !CommandMode) ShowRows(HitCount);
    // Equal counts mean the ring has lost nothing yet, so this is the last moment to ask. At 1000
    // of 1000, Yes starts another round, now without a stopping count, and the rows that follow
    // overwrite the oldest results.
    if (!CommandMode && Rows->Count() == HitCount && !Dialog->Aborted) {
        const int answer = Ask(
            CFormat("検索データが %d を越えました。\r\n検索を続ける場合は今までの検索結果は上書きされます。\r\n続けますか？",
                    Rows->Count()).c_str(),
            "継続の確認", kButtonsYesNo);
        if (answer == IDYES) return false;
        // listEnd is not called here, since the listing stopped short of its end and is marked as
        // one that can be continued.
        ContinueEnabled = true;
        Stopped = true;
        return true;
    }
    if (Dialog->Aborted) {
        ContinueEnabled = true;
        Stopped = true;
        return true;
    }
    Dialog->KeepPlace = true;
    return false;
}

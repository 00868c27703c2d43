// Workers behind progress dialogs: the generic work dialog, the search dialog, the folder expansion and
// the record listing worker, with a recording window standing in for the GUI's.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/workers/DoingUnit.h"
#include "folders/workers/FolExpandUnit.h"
#include "folders/workers/GetListUnit.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "rtl/Tick.h"
#include "WorkersTestUtil.h"

using namespace workertest;

namespace {
// Work that runs until the dialog is aborted (at most two seconds).
void UntilAborted(TDoingDlg* sender) {
    for (int i = 0; i < 2000 && sender->AbortCount == 0; ++i) SleepMs(1);
    sender->Interrupted = sender->AbortCount > 0;
}
}  // namespace

TEST(Workers, CommaNumStr) {
    const std::pair<int, const char*> cases[] = {{0, "0"},         {999, "999"},         {1000, "1,000"},
                                                 {100000, "100,000"}, {1234567, "1,234,567"}, {-123, "-123"},
                                                 {-1234, "-1,234"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(Utf16ToCp932(TGetListDlg::CommaNumStr(n)), text) << n;
}

TEST(Workers, ShortWorkEndsWithoutShowingTheDialog) {
    Windows windows;
    TDoingDlg dialog;
    bool ran = false;
    dialog.StartTh([&](TDoingDlg*) { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialog.Done);
    EXPECT_EQ(windows.View(dialog)->shown, 0);
    EXPECT_EQ(dialog.Thread(), nullptr);
    // A second run on the same dialog frees the first worker.
    dialog.StartTh([&](TDoingDlg*) { ran = false; });
    EXPECT_FALSE(ran);
}

TEST(Workers, BatchModeRunsSynchronouslyWithoutWindowServingMessageBoxes) {
    Windows windows;
    CommandMode = true;
    SetMessageBoxHook([](const AnsiString&, const AnsiString&, int) { return IsMainThread() ? IDYES : IDNO; });
    TDoingDlg dialog;
    int answer = 0;
    bool workerThread = false;
    dialog.StartTh([&](TDoingDlg* sender) {
        SleepMs(450);  // longer than the quiet passes
        workerThread = !IsMainThread();
        answer = sender->MsgBox("続けますか？", "確認", MB_YESNO);
    });
    CommandMode = false;
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(dialog.View(), nullptr);  // no window in batch mode
    EXPECT_TRUE(dialog.Done);
    EXPECT_EQ(dialog.Thread(), nullptr);
    EXPECT_TRUE(workerThread);
    EXPECT_EQ(answer, IDYES);  // the box ran on the main thread
}

TEST(Workers, AbortStopsLongWorkAndTheDialogClosesAtItsEnd) {
    Windows windows(5, 2);  // two presses once the dialog shows
    TDoingDlg dialog;
    int calls = 0;
    dialog.OnDone = [&](TDoingDlg* sender) { calls += sender == &dialog; };
    dialog.StartTh(UntilAborted);
    RecordingView* view = windows.View(dialog);
    EXPECT_EQ(view->shown, 1);
    EXPECT_FALSE(view->visible);
    EXPECT_EQ(dialog.AbortCount, 2);
    EXPECT_TRUE(dialog.Interrupted);
    EXPECT_EQ(view->Last(TProgressItem::Label), "中止中・・・");
    EXPECT_EQ(calls, 1);
    // The dialog was placed under the cursor and its place is remembered at the close.
    EXPECT_EQ(LastDoingLeft, 99);
    EXPECT_EQ(LastDoingTop, 99);
}

TEST(Workers, WithoutDialogTheCallerWaitsThroughOnDoneOrStopsTheWorker) {
    Windows windows;
    TDoingDlg dialog;
    dialog.ShowDialog = false;
    bool done = false;
    dialog.OnDone = [&](TDoingDlg*) { done = true; };
    dialog.StartTh(UntilAborted);
    EXPECT_NE(dialog.Thread(), nullptr);
    dialog.AbortBtnClick();
    dialog.WaitFor();
    EXPECT_TRUE(done);
    EXPECT_TRUE(dialog.Interrupted);
    EXPECT_EQ(dialog.Thread(), nullptr);
    // A dialog released while its worker runs stops it and waits.
    auto* running = new TDoingDlg;
    running->ShowDialog = false;
    running->StartTh([](TDoingDlg* sender) {
        while (!sender->Thread()->Terminated()) SleepMs(1);
    });
    delete running;
}

TEST(Workers, FollowCursorOffUsesTheLastPlaceOrCentres) {
    Windows windows;
    LastDoingTop = NoDoingPlace;
    TDoingDlg first;
    first.SetFollowCursor(false);
    EXPECT_TRUE(windows.View(first)->centred);
    LastDoingLeft = 10;
    LastDoingTop = 20;
    TDoingDlg second;
    second.SetFollowCursor(false);
    EXPECT_EQ(windows.View(second)->left, 10);
    EXPECT_EQ(windows.View(second)->top, 20);
}

TEST(Workers, SearchingDialogThrottlesCountsAndRestoresQuietErrors) {
    Windows windows;
    SilentPrintErr = false;
    int displays = 0;
    {
        TSearchingDlg dialog;
        EXPECT_TRUE(SilentPrintErr);
        dialog.ShowDialog = false;
        dialog.StartTh([](TDoingDlg* sender) {
            auto* search = static_cast<TSearchingDlg*>(sender);
            const uint32_t start = TickCount32();
            for (int n = 1; TickCount32() - start < 1200; ++n) {
                search->ShowCount(n);
                SleepMs(1);
            }
            sender->ErrorState = 1;
        });
        dialog.WaitFor();
        displays = windows.View(dialog)->Times(TProgressItem::Count);
        EXPECT_EQ(dialog.ErrorState, 1);
        // Without a worker every count shows.
        dialog.ShowCount(1234);
        EXPECT_EQ(windows.View(dialog)->Last(TProgressItem::Count), "1,234");
        dialog.ShowLabel("件数を数えています");
        EXPECT_EQ(windows.View(dialog)->Last(TProgressItem::Caption), "件数を数えています");
    }
    EXPECT_GE(displays, 1);
    EXPECT_LE(displays, 3);
    EXPECT_FALSE(SilentPrintErr);
}

// Two search dialogs alive at once, the first closed first (the views of a board): errors stay quiet
// while one lives and are given back when the last one goes.
TEST(Workers, SearchingDialogsThatDoNotNestGiveTheQuietSwitchBackOnce) {
    Windows windows;
    SilentPrintErr = false;
    auto first = std::make_unique<TSearchingDlg>();
    auto second = std::make_unique<TSearchingDlg>();
    first.reset();
    EXPECT_TRUE(SilentPrintErr);
    second.reset();
    EXPECT_FALSE(SilentPrintErr);
}

TEST(Workers, FolderExpansionAbortsThroughTheSharedFlag) {
    Windows windows(3);
    SilentPrintErr = false;
    ExpandNotice = "前回の通知";
    bool sawAbort = false;
    TFolExpandDlg::Expand(
        [&](CDbFolder*) {
            for (int i = 0; i < 2000 && !AbortExpand; ++i) SleepMs(1);
            sawAbort = AbortExpand != 0;
        },
        nullptr);
    EXPECT_TRUE(sawAbort);
    EXPECT_EQ(AbortExpand, 0);
    EXPECT_EQ(ExpandNotice.load(), nullptr);
    EXPECT_FALSE(SilentPrintErr);
    // A quick expansion never shows the dialog and still restores the quiet switch.
    TFolExpandDlg::Expand([](CDbFolder*) { ExpandNotice = "フォルダの列挙を１万で中止しました。"; }, nullptr);
    EXPECT_STREQ(ExpandNotice.load(), "フォルダの列挙を１万で中止しました。");
    EXPECT_FALSE(SilentPrintErr);
}

namespace {
// A search of ids 0 .. n-1 that answers "no row yet" before every third row; id dup repeats id 0 once.
struct FakeSearch : CListSource {
    int n;
    std::atomic<int> next{0};  // read by the test's window while the worker fetches
    int polls = 0;
    bool terminated = false;
    int failAt = -1;
    explicit FakeSearch(int rows) : n(rows) {}
    int ListNextNB(TStringList* row) override {
        if (next >= n) return -1;
        if (++polls % 3 == 0) return 0;
        if (next == failAt) throw Exception("読めません");
        row->Clear();
        row->Add(AnsiString(std::to_string(next++)));
        return 1;
    }
    void ListTerminate() override { terminated = true; }
};

struct IdSet : CRecidRegistry {
    std::set<std::string> ids;
    int AddRec(TStringList* row) override { return row && ids.insert(row->Strings(0).str()).second ? 0 : -1; }
};

struct Sink : CListRowSink {
    std::vector<std::string> added;
    CStringsList kept;
    void AddSource(TStringList* row) override { added.push_back(row->Strings(0).str()); }
    void KeepSource(TStringList* row) override { kept.Add(row); }
};

struct Listing {
    FakeSearch search;
    IdSet ids;
    Sink sink;
    CStringsList rows;
    TGetListDlg dialog;
    explicit Listing(int n) : search(n) {}
    // Hands the rest of the search to a worker behind the dialog, as the main window does.
    void Run(int maxCount, int rowLimit = 500000) {
        auto* worker = new TGetListTh;
        worker->Count = rows.Count();
        worker->Folder = &search;
        worker->Rows = &rows;
        worker->Recids = &ids;
        worker->Summary = &sink;
        worker->RowLimit = rowLimit;
        worker->MaxCount = maxCount;
        dialog.SetThread(worker);
        dialog.ShowModal();
    }
};
}  // namespace

TEST(Workers, ListingStopsAtTheMaximumAndContinues) {
    Listing l(20000);
    l.Run(10000);
    EXPECT_EQ(l.dialog.FinalCount, 10000);
    EXPECT_EQ(l.dialog.LastCode, 1);
    EXPECT_TRUE(l.search.terminated);  // paused for the continuation
    EXPECT_EQ(l.rows.Count(), 10000);
    l.dialog.KeepPlace = true;
    l.Run(-1);
    EXPECT_EQ(l.dialog.FinalCount, 20000);
    EXPECT_LT(l.dialog.LastCode, 0);
    EXPECT_EQ(l.sink.added.size(), 20000u);
    EXPECT_EQ(l.rows.Get(19999)->Strings(0), "19999");
    EXPECT_EQ(l.dialog.ErrorCount, 0);
}

TEST(Workers, ListingRingOverwritesTheOldestSlotAndTheSummaryKeepsTheOldRows) {
    Listing l(17);
    l.Run(5);  // five rows in slots 0..4
    l.Run(-1, 5);
    EXPECT_EQ(l.dialog.FinalCount, 17);
    ASSERT_EQ(l.rows.Count(), 5);
    // Rows 5..16 landed in slots 0,1,2,3,4,0,1,... : slot s holds the last id with id % 5 == s.
    std::vector<std::string> slots;
    for (int s = 0; s < 5; ++s) slots.push_back(l.rows.Get(s)->Strings(0).str());
    EXPECT_EQ(slots, (std::vector<std::string>{"15", "16", "12", "13", "14"}));
    EXPECT_EQ(l.sink.added.size(), 17u);  // the summary receives every row
    EXPECT_EQ(l.sink.kept.Count(), 12);   // and keeps the rows the ring dropped
}

TEST(Workers, ListingDropsRowsListedBeforeAndCountsErrors) {
    Listing l(10);
    l.ids.ids = {"3", "7"};  // shown by an earlier listing
    l.search.failAt = 9;
    l.Run(-1);
    EXPECT_EQ(l.dialog.FinalCount, 7);
    EXPECT_EQ(l.sink.added, (std::vector<std::string>{"0", "1", "2", "4", "5", "6", "8"}));
    EXPECT_EQ(l.dialog.ErrorCount, 1);
    EXPECT_EQ(l.dialog.ErrorText, "読めません");
    EXPECT_TRUE(l.search.terminated);
}

TEST(Workers, ListingAbortedMidwayEndsCleanly) {
    FakeSearch endless(1 << 30);
    // The button is pressed once the worker has taken rows (however slowly the machine runs it).
    Windows windows(2, 1, [&endless] { return endless.next.load() > 100; });
    IdSet ids;
    CStringsList rows;
    TGetListDlg dialog;
    auto* worker = new TGetListTh;
    worker->Folder = &endless;
    worker->Rows = &rows;
    worker->Recids = &ids;
    worker->MaxCount = -1;
    worker->RowLimit = 1000;
    dialog.SetThread(worker);
    dialog.ShowModal();
    EXPECT_TRUE(dialog.Aborted);
    EXPECT_EQ(dialog.Thread(), nullptr);
    EXPECT_GT(dialog.FinalCount, 100);
    EXPECT_GE(dialog.LastCode, 0);  // not ended: the last poll found a row or none ready yet
    EXPECT_LE(rows.Count(), 1000);
    EXPECT_TRUE(endless.terminated);
    RecordingView* view = windows.View(dialog);
    EXPECT_EQ(view->Last(TProgressItem::Button), "閉じる");
}

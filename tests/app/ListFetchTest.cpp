// The fetch of a folder's rows into the main window's result: the GUI thread's phase, the worker's rounds
// with the question at the row limit, the summary and the other tabs, duplicates, failures and narrowed
// rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/search/ListFetch.h"
#include "app/search/LiveRows.h"
#include "folders/workers/GetListUnit.h"
#include "rtl/Exceptions.h"
#include "rtl/Tick.h"
#include "tests/summary/SummaryTestUtil.h"
#include "views/ListViewRecids.h"

using namespace sumtest;

namespace {
// Records 0 .. n-1 (id, id % 3), every third poll without a row ready; ids listed in dups come twice; the
// record failAt throws.
struct Listing : CListSource {
    int n, next = 0, polls = 0, failAt = -1;
    std::set<int> dups;
    bool again = false;
    explicit Listing(int rows) : n(rows) {}
    int ListNextNB(TStringList* row) override {
        if (next >= n) return -1;
        if (++polls % 3 == 0) return 0;
        if (next == failAt) throw Exception("読み取りエラー");
        row->Clear();
        row->Add(AnsiString(std::to_string(next)));
        row->Add(AnsiString(std::to_string(next % 3)));
        if (dups.count(next) && !again)
            again = true;
        else
            again = false, ++next;
        return 1;
    }
    void ListTerminate() override {}
};

// A summary counting the records by id % 3, a record-id list on the id column, and the fetch over them.
struct Result : Fixture {
    CStringsList rows;
    CListViewRecids ids;
    TGetListDlg dialog;
    CListFetch fetch;
    int ended = 0;
    int answer = IDYES;
    std::vector<std::string> errors;

    Result() {
        Source("__REC__ID__");
        Source("g");
        View("g");
        Agg("__REC__ID__", kCount, "件数");
        Reset();
        ids.SetCaps(&src);
        fetch.Rows = &rows;
        fetch.Recids = &ids;
        fetch.Summary = &sum;
        fetch.Dialog = &dialog;
        fetch.GuiPhaseMs = 0;
        Boxes().clear();
        static Result* self;
        self = this;
        SetMessageBoxHook([](const AnsiString& text, const AnsiString& caption, int) {
            Boxes().push_back(caption.str() + "|" + text.str());
            return self->answer;
        });
        SetPrintErrBoxHook([](const AnsiString& text) { self->errors.push_back(text.str()); });
    }
    ~Result() {
        SetMessageBoxHook(nullptr);
        SetPrintErrBoxHook(nullptr);
    }
    void Run(CListSource& source) {
        if (!fetch.FetchFirst(&source, TickCount32())) fetch.FetchRest(&source, [this] { ++ended; });
        else ++ended;
    }
    int Counted() {
        int total = 0;
        for (int r = 0; r < sum.Dst->Count(); ++r) total += sum.RowValues(sum.Dst->Get(r))->Get(1)->Count;
        return total;
    }
    std::string Ids() {
        std::string out;
        for (int r = 0; r < rows.Count(); ++r) out += rows.Get(r, 0).str() + " ";
        return out;
    }
};
}  // namespace

TEST(ListFetch, StopsAtTheRowLimitAndAsksWhetherToGoOn) {
    for (int answer : {IDYES, 7}) {
        Result f;
        f.answer = answer;
        f.fetch.RowLimit = 10;
        Listing listing(25);
        f.Run(listing);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "継続の確認|検索データが 10 を越えました。\r\n検索を続ける場合は今までの検索結果は上書きされます。\r\n続けますか？");
        if (answer == IDYES) {
            // The ring holds the last ten rows, the summary all 25.
            EXPECT_EQ(f.fetch.HitCount, 25);
            EXPECT_EQ(f.Ids(), "20 21 22 23 24 15 16 17 18 19 ");
            EXPECT_EQ(f.Counted(), 25);
            EXPECT_FALSE(f.fetch.Stopped);
            EXPECT_FALSE(f.fetch.ContinueEnabled);
            EXPECT_EQ(f.ended, 1);
        } else {
            EXPECT_EQ(f.fetch.HitCount, 10);
            EXPECT_EQ(f.rows.Count(), 10);
            EXPECT_TRUE(f.fetch.Stopped);
            EXPECT_TRUE(f.fetch.ContinueEnabled);
            EXPECT_EQ(f.ended, 0);  // the listing stays open for "続き"
            // Continuing takes the rest into the ring.
            f.fetch.ContinueEnabled = f.fetch.Stopped = false;
            f.fetch.FetchRest(&listing, [&] { ++f.ended; });
            EXPECT_EQ(f.fetch.HitCount, 25);
            EXPECT_EQ(f.Counted(), 25);
            EXPECT_EQ(f.ended, 1);
        }
    }
}

TEST(ListFetch, OtherTabsAndCommandModeDoNotStopAtTheLimit) {
    for (bool commandMode : {false, true}) {
        Result f;
        f.fetch.RowLimit = 10;
        f.fetch.ListTab = commandMode;
        f.fetch.CommandMode = commandMode;
        Listing listing(25);
        listing.dups = {3, 17};
        // Command mode fetches everything on the calling thread.
        if (commandMode) {
            EXPECT_TRUE(f.fetch.FetchFirst(&listing, TickCount32() - 100000));
        }
        else f.Run(listing);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(f.fetch.HitCount, 25) << commandMode;  // the duplicates were dropped
        // A batch command acts on the whole result; the window keeps the ring of the row limit.
        EXPECT_EQ(f.rows.Count(), commandMode ? 25 : 10);
        EXPECT_EQ(f.Counted(), 25);
    }
}

TEST(ListFetch, TheGuiPhaseEndsBeforeTheRowLimitAndCompletesSmallResults) {
    Result f;
    f.fetch.RowLimit = 10;
    f.fetch.GuiPhaseMs = 60000;
    Listing big(25);
    EXPECT_FALSE(f.fetch.FetchFirst(&big, TickCount32()));
    EXPECT_EQ(f.fetch.HitCount, 8);  // rows of the phase plus two reach the limit
    Result g;
    g.fetch.GuiPhaseMs = 60000;
    Listing small(7);
    EXPECT_TRUE(g.fetch.FetchFirst(&small, TickCount32()));
    EXPECT_EQ(g.fetch.HitCount, 7);
}

// The first page shows during the first phase once it has its rows and time, once; a listing that ends
// before that time shows nothing until its final result, and so does command mode.
TEST(ListFetch, TheFirstPageShowsDuringTheGuiPhase) {
    struct Case {
        uint32_t pageMs;
        bool command;
        std::vector<int> shown;
    };
    for (const Case& c : {Case{0, false, {5}}, Case{60000, false, {}}, Case{0, true, {}}}) {
        Result f;
        f.fetch.GuiPhaseMs = 60000;
        f.fetch.CommandMode = c.command;
        f.fetch.FirstPageRows = 5;
        f.fetch.FirstPageWaitMs = c.pageMs;
        std::vector<int> shown;
        f.fetch.ShowRows = [&](int taken) {
            shown.push_back(taken);
            EXPECT_EQ(f.rows.Count(), taken);  // the rows shown are kept already
        };
        Listing listing(25);
        EXPECT_TRUE(f.fetch.FetchFirst(&listing, TickCount32()));
        EXPECT_EQ(shown, c.shown) << c.pageMs << " " << c.command;
        EXPECT_EQ(f.fetch.HitCount, 25);
    }
}

TEST(ListFetch, AWorkerErrorEmptiesTheResultAndIsReported) {
    Result f;
    Listing listing(100);
    listing.failAt = 40;
    f.Run(listing);
    EXPECT_EQ(f.errors, std::vector<std::string>{"読み取りエラー"});
    EXPECT_EQ(f.rows.Count(), 0);
    EXPECT_EQ(f.ended, 1);
    // The ids were forgotten with the rows, and the summary hands out no freed source rows.
    TStringList row;
    row.Add("3");
    EXPECT_EQ(f.ids.AddRec(&row), 0);
    EXPECT_EQ(f.sum.GetSrcList(f.sum.Dst->Get(0)), nullptr);
}

TEST(ListFetch, NarrowedRowsKeepTheRecordLimitAndSkipShownRecords) {
    Result f;
    f.fetch.RowLimit = 3;
    auto narrowed = [](std::initializer_list<int> ids) {
        auto* out = new CStringsList;
        for (int id : ids) {
            auto* row = new TStringList;
            row->Add(AnsiString(std::to_string(id)));
            row->Add("0");
            out->Add(row);
        }
        return out;
    };
    std::unique_ptr<CStringsList> out(narrowed({1, 2, 2, 3, 4}));
    f.fetch.TakeRows(out.get(), -1);
    EXPECT_EQ(out->Count(), 0);
    EXPECT_EQ(f.fetch.HitCount, 4);
    EXPECT_EQ(f.Ids(), "4 2 3 ");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"注意|検索データが 3 を超えました。\r\n集計後、超過したデータは破棄されました。"});
    // A record limit of the folder keeps only that many rows.
    Result g;
    out.reset(narrowed({1, 2, 3, 4}));
    g.fetch.TakeRows(out.get(), 2);
    EXPECT_EQ(g.Ids(), "1 2 ");
    EXPECT_EQ(g.fetch.HitCount, 2);
}

TEST(ListFetch, AdditionsPastTheRowLimitSayRowsWereDropped) {
    Result f;
    f.fetch.RowLimit = 10;
    f.fetch.GuiPhaseMs = 60000;
    Listing first(7);
    ASSERT_TRUE(f.fetch.FetchFirst(&first, TickCount32()));
    f.fetch.TellDropped(0);
    EXPECT_TRUE(Boxes().empty());  // all rows kept
    // Records of an added folder: the ring overwrites three of the earlier rows.
    struct More : Listing {
        More() : Listing(13) { next = 7; }
    } more;
    const int before = f.fetch.HitCount;
    ASSERT_TRUE(f.fetch.FetchFirst(&more, TickCount32()));
    EXPECT_EQ(f.fetch.HitCount, 13);
    EXPECT_EQ(f.rows.Count(), 10);
    f.fetch.TellDropped(before);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"注意|検索データが 10 を超えました。\r\n集計後、超過したデータは破棄されました。"});
    f.fetch.TellDropped(before);  // once per fetch
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST(ListFetch, TheTimeItsQuestionStaysOpenIsNotWork) {
    Result f;
    f.fetch.RowLimit = 10;
    SetMessageBoxHook([](const AnsiString&, const AnsiString&, int) {
        SleepMs(50);
        return 7;
    });
    Listing listing(25);
    f.Run(listing);
    EXPECT_GE(f.fetch.WaitMs, 50u);
}

// The rows a running fetch shows: a grown list adds its new rows and keeps those held; rows the ring
// overwrote, or a list that lost rows, are taken whole and told.
TEST(LiveRows, AGrownListAddsItsRowsAndAnOverwrittenRowIsTold) {
    CStringsList rows;
    for (int i = 0; i < 3; ++i) rows.Add(new TStringList);
    CLiveRows live;
    EXPECT_FALSE(live.Take(&rows, 3));
    ASSERT_EQ(live.Count(), 3);
    for (int i = 0; i < 2; ++i) rows.Add(new TStringList);
    EXPECT_FALSE(live.Take(&rows, 5));
    ASSERT_EQ(live.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(live.Get(i), rows.Get(i));

    // The ring: the first row is overwritten, the count stays.
    TStringList* old = rows.Get(0);
    rows.SetItem(0, new TStringList);
    EXPECT_TRUE(live.Take(&rows, 6));
    EXPECT_EQ(live.Get(0), rows.Get(0));
    delete old;
    // No row changed since: nothing is told.
    EXPECT_FALSE(live.Take(&rows, 6));

    // A list emptied and filled anew (a failure, another result) is taken whole.
    auto* fresh = new TStringList;
    rows.ClearItems();
    rows.Add(fresh);
    EXPECT_TRUE(live.Take(&rows, 1));
    ASSERT_EQ(live.Count(), 1);
    EXPECT_EQ(live.Get(0), rows.Get(0));
}

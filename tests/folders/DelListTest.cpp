// Deleting result rows through a folder: the listing worker's delete mode behind its dialog, in batches of
// 32 record ids, on a real table; stopped midway and failing batches report what was really deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TableTreeUtil.h"
#include "WorkersTestUtil.h"
#include "folders/base/StringsList.h"
#include "folders/workers/DelListUnit.h"
#include "folders/workers/RecIdQueue.h"
#include "rtl/List.h"
#include "rtl/Tick.h"

using tabletree::TableTree;
using namespace workertest;

namespace {
// The real handle, recording the size of every deletion batch and running a hook after each.
struct BatchHandle : CDbHandle {
    std::vector<int> batches;
    std::function<void()> afterBatch;
    int failingBatch = 0;  // the batch (counted from 1) whose write fails, deleting nothing; 0: none
    bool DeleteRecByIds_b(COxRecord** slot, const AnsiString& table, TStringList* ids, int* deleted) override {
        batches.push_back(ids->Count());
        if (static_cast<int>(batches.size()) == failingBatch) {
            if (deleted) *deleted = 0;
            return false;
        }
        const bool done = CDbHandle::DeleteRecByIds_b(slot, table, ids, deleted);
        if (afterBatch) afterBatch();
        return done;
    }
};

struct Deletion {
    BatchHandle* handle;
    TableTree t;
    CStringsList rows;  // every record, in listing order
    TList indexes;
    explicit Deletion(int n) : handle(new BatchHandle), t(n, std::unique_ptr<CDbHandle>(handle)) {
        for (const TStringList& r : t.List("")) rows.Add(new TStringList(r));
    }
    // Queues the rows whose a is below n.
    void Below(int n) {
        for (int i = 0; i < rows.Count(); ++i)
            if (std::stoi(rows.Get(i, t.Col("T.a")).str()) < n) Index(i);
    }
    void Index(int i) { indexes.Add(reinterpret_cast<void*>(static_cast<intptr_t>(i))); }
    bool Run(int& deleted) { return t.node.DeleteRec(t.Caps(), &indexes, &rows, &deleted); }
    // The a values left in the table, ascending.
    std::vector<int> Left() {
        std::vector<int> left;
        for (const std::string& a : t.Cells(t.List(""), "T.a")) left.push_back(std::stoi(a));
        std::sort(left.begin(), left.end());
        return left;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i < to; ++i) v.push_back(i);
        return v;
    }
};
}  // namespace

TEST(DelList, DeletesExactlyTheListedRecordsInBatchesOf32WithTheStageScriptPerRow) {
    Deletion d(70);
    d.Below(40);
    // The delete-stage script marks the row it ran for, once per run.
    d.t.table.SearchCmdName = "削除処理";
    d.t.table.SearchCmd = "setvalue('name', name + '済')";
    d.t.table.ActionFlags |= 0x2000;  // scene: at delete
    int deleted = -1;
    EXPECT_TRUE(d.Run(deleted));
    EXPECT_EQ(deleted, 40);
    EXPECT_EQ(d.handle->batches, (std::vector<int>{32, 8}));
    EXPECT_EQ(d.Left(), Deletion::Range(40, 70));
    int ran = 0;
    for (int i = 0; i < d.rows.Count(); ++i) {
        const AnsiString a = d.rows.Get(i, d.t.Col("T.a")), name = d.rows.Get(i, d.t.Col("T.name"));
        if (std::stoi(a.str()) < 40) {
            EXPECT_EQ(name, "n" + a + "済");
            ++ran;
        } else {
            EXPECT_EQ(name, "n" + a);
        }
    }
    EXPECT_EQ(ran, 40);
}

TEST(DelList, RepeatedIdsAndPositionsOutOfRangeAreSkipped) {
    Deletion d(5);
    for (int i : {0, 1, 1, -1, 2, 99}) d.Index(i);  // the last position is out of range: the batch still goes
    int deleted = -1;
    EXPECT_TRUE(d.Run(deleted));
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(d.handle->batches, (std::vector<int>{3}));
    EXPECT_EQ(d.Left().size(), 2u);
}

TEST(DelList, StoppedMidwayReportsWhatWasDeleted) {
    Deletion d(70);
    d.Below(70);
    std::atomic<bool> firstSent{false}, pressed{false};
    d.handle->afterBatch = [&] {
        if (firstSent.exchange(true)) return;
        while (!pressed) SleepMs(1);  // the button is pressed before the next position is handled
    };
    Windows windows(0, 1, [&] { return firstSent.load(); });
    RecordingView::onPressed = [&] { pressed = true; };
    int deleted = -1;
    EXPECT_TRUE(d.Run(deleted));  // stopping is no failure
    EXPECT_EQ(deleted, 32);       // but only the first batch was deleted
    EXPECT_EQ(d.handle->batches, (std::vector<int>{32}));
    EXPECT_EQ(d.Left().size(), 38u);
}

TEST(DelList, AFailingBatchEndsTheRunAndReportsWhatWasDeleted) {
    Deletion d(70);
    d.Below(70);
    // The second batch's write fails, its records still stored: the run fails and stops there.
    d.handle->failingBatch = 2;
    int deleted = -1;
    EXPECT_FALSE(d.Run(deleted));
    EXPECT_EQ(deleted, 32);
    EXPECT_EQ(d.handle->batches, (std::vector<int>{32, 32}));
    EXPECT_EQ(d.Left().size(), 38u);
}

// A batch naming one record that is gone already (deleted elsewhere): its other seven are deleted and the
// run holds, for what the user asked for is done.
TEST(DelList, ARecordGoneAlreadyIsNoFailure) {
    Deletion d(40);
    d.Below(40);
    const int gone = static_cast<int>(reinterpret_cast<intptr_t>(d.indexes.Items(35)));
    d.rows.Get(gone)->Put(d.t.Col("T.__REC__ID__"), "999999");
    int deleted = -1;
    EXPECT_TRUE(d.Run(deleted));
    EXPECT_EQ(deleted, 39);
    EXPECT_EQ(d.handle->batches, (std::vector<int>{32, 8}));
    EXPECT_EQ(d.Left(), (std::vector<int>{std::stoi(d.rows.Get(gone, d.t.Col("T.a")).str())}));
}

// Bare record ids (the texts of a compact queue) go in batches of 4096, each deleted once, and no
// delete-stage script runs without its rows.
TEST(DelList, QueuedIdsGoInLargeBatchesWithoutTheStageScript) {
    Deletion d(4200);
    d.t.table.SearchCmdName = "削除処理";
    d.t.table.SearchCmd = "setvalue('name', name + '済')";
    d.t.table.ActionFlags |= 0x2000;  // scene: at delete
    CRecIdQueue ids;
    const int idCol = d.t.Col("T.__REC__ID__");
    for (int i = 0; i < d.rows.Count(); ++i)
        if (std::stoi(d.rows.Get(i, d.t.Col("T.a")).str()) >= 50) ids.Add(d.rows.Get(i, idCol).str());
    int deleted = -1;
    EXPECT_TRUE(TDelListDlg::DeleteIds(&d.t.table, &ids, &deleted));
    EXPECT_EQ(deleted, 4150);
    EXPECT_EQ(d.handle->batches, (std::vector<int>{4096, 54}));
    EXPECT_EQ(d.Left(), Deletion::Range(0, 50));
    // The script never ran: none of the rows it would have marked is marked.
    for (int i = 0; i < d.rows.Count(); ++i) EXPECT_EQ(d.rows.Get(i, d.t.Col("T.name")).Pos("済"), 0);
}

// The queue gives back every id text as it was added: the engine's forms through their numbers, any
// other text as it is; sorting orders the numbers only.
TEST(RecIdQueue, TextsComeBackAsAddedAndNumbersSortAhead) {
    const char* texts[] = {"12_4294967295", "0_7", "4294967295", "1", "2147483646_1", "0",
                           // not the engine's form: kept as texts
                           "007", "4294967296", "2147483647_1", "1_", "_1", "a", "", "1_2_3", "-1"};
    CRecIdQueue queue;
    for (const char* t : texts) queue.Add(t);
    ASSERT_EQ(queue.Count(), static_cast<int>(std::size(texts)));
    for (int i = 0; i < queue.Count(); ++i) EXPECT_EQ(queue.Text(i), AnsiString(texts[i])) << texts[i];
    // Sorted: the engine's ids by file and id, then the other texts as they came.
    queue.Sort();
    const char* sorted[] = {"0", "1", "4294967295", "0_7", "12_4294967295", "2147483646_1", "007", "4294967296",
                            "2147483647_1", "1_", "_1", "a", "", "1_2_3", "-1"};
    for (int i = 0; i < queue.Count(); ++i) EXPECT_EQ(queue.Text(i), AnsiString(sorted[i])) << i;
    uint64_t number = 0;
    EXPECT_TRUE(CRecIdQueue::Number("3_9", number));
    EXPECT_EQ(number, (uint64_t(4) << 32) | 9);
    EXPECT_FALSE(CRecIdQueue::Number("007", number));
}

// The listing worker over a real table through a folder, the cases where threads meet: a listing aborted
// midway and continued, and the table folder (with its handle, query and readers) deleted while a
// listing is under way. Run under ThreadSanitizer by scripts/test-tsan.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>

#include "TableTreeUtil.h"
#include "WorkersTestUtil.h"
#include "folders/base/StringsList.h"
#include "folders/workers/GetListUnit.h"
#include "rtl/Tick.h"

using tabletree::TableTree;
using namespace workertest;

namespace {
constexpr int kRecords = 20000;

// The registry of the ids taken. With holdAt set, the worker waits at that many rows until released (the
// test's window presses the button meanwhile).
struct Ids : CRecidRegistry {
    int column;
    std::set<std::string> ids;
    int holdAt = -1;
    std::atomic<bool> held{false}, released{false};
    explicit Ids(int idColumn) : column(idColumn) {}
    int AddRec(TStringList* row) override {
        if (!row || !ids.insert(row->Strings(column).str()).second) return -1;
        if (static_cast<int>(ids.size()) == holdAt) {
            held = true;
            while (!released) SleepMs(1);
        }
        return 0;
    }
};

// Hands the rest of node's listing to a worker behind dialog.
void HandOff(TGetListDlg& dialog, CDbFolder& node, CStringsList& rows, Ids& ids, int maxCount) {
    auto* worker = new TGetListTh;
    worker->Count = rows.Count();
    worker->Folder = &node;
    worker->Rows = &rows;
    worker->Recids = &ids;
    worker->RowLimit = 500000;
    worker->MaxCount = maxCount;
    dialog.SetThread(worker);
    dialog.ShowModal();
}

// A second table folder over the table of t, on the heap so that a test can delete it, with its node.
struct SecondFolder {
    CRuleFolderTbl* folder = new CRuleFolderTbl(nullptr);
    CDbFolder node{nullptr};
    explicit SecondFolder(TableTree& t) {
        folder->TableName = "T";
        folder->FileName = t.table.FileName;
        folder->InitTable();
        folder->CapInfoList = std::make_unique<CCapInfoList>();
        folder->UpdateCapInfoList();
        node.RuleFolder = folder;
    }
    // Deletes the table folder: its handle ends the query and closes the table under the listing.
    void Delete() {
        node.RuleFolder = nullptr;
        delete folder;
        folder = nullptr;
    }
    ~SecondFolder() { delete folder; }
};
}  // namespace

TEST(WorkersOnTables, ListingAbortedMidwayEndsCleanlyAndContinues) {
    TableTree t(kRecords);
    Ids ids(t.Col("T.__REC__ID__"));
    ids.holdAt = 200;
    // The window presses the button while the worker holds at 200 rows (once per show).
    Windows windows(0, 1, [&ids] { return ids.held.load() && !ids.released.load(); });
    RecordingView::onPressed = [&ids] { ids.released = true; };
    CStringsList rows;
    TGetListDlg dialog;
    ASSERT_FALSE(t.node.ListStart2("T.a >= 0").IsEmpty());
    HandOff(dialog, t.node, rows, ids, -1);
    EXPECT_TRUE(dialog.Aborted);
    EXPECT_GE(dialog.LastCode, 0);
    EXPECT_EQ(dialog.FinalCount, 200);
    EXPECT_EQ(rows.Count(), dialog.FinalCount);
    // The paused listing goes on where it stopped.
    HandOff(dialog, t.node, rows, ids, -1);
    t.node.ListEnd();
    EXPECT_LT(dialog.LastCode, 0);
    EXPECT_EQ(dialog.FinalCount, kRecords);
    EXPECT_EQ(ids.ids.size(), static_cast<size_t>(kRecords));
}

TEST(WorkersOnTables, TableClosedWhileAListingRunsEndsCleanly) {
    TableTree t(kRecords);
    {
        // Paused by a worker at its maximum, then closed.
        SecondFolder second(t);
        Ids ids(t.Col("T.__REC__ID__"));
        CStringsList rows;
        TGetListDlg dialog;
        ASSERT_FALSE(second.node.ListStart2("T.a >= 100").IsEmpty());
        HandOff(dialog, second.node, rows, ids, 1000);
        EXPECT_EQ(dialog.FinalCount, 1000);
        second.Delete();
    }
    {
        // Reading ahead on the GUI thread, then closed.
        SecondFolder second(t);
        ASSERT_FALSE(second.node.ListStart2("T.a >= 0").IsEmpty());
        TStringList row;
        for (int taken = 0; taken < 10;) {
            const int r = second.node.ListNextNB(&row);
            ASSERT_GE(r, 0);
            taken += r;
        }
        second.Delete();
    }
    // The table is as it was.
    EXPECT_EQ(t.List("").size(), static_cast<size_t>(kRecords));
}

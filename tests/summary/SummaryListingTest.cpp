// The record listing worker feeding a real summary: hand-offs at the row maximum through a folder over a
// real table, and the ring at the row limit, whose dropped rows the summary keeps for its source-record
// lists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SummaryTestUtil.h"
#include "folders/workers/GetListUnit.h"
#include "tests/folders/TableTreeUtil.h"

using namespace sumtest;

namespace {
// A table of n records (id, a = id) searched with a >= from; one poll in four finds no row ready.
struct Search : CListSource {
    int n, next;
    int polls = 0;
    Search(int rows, int from) : n(rows), next(from) {}
    int ListNextNB(TStringList* row) override {
        if (next >= n) return -1;
        if (++polls % 4 == 0) return 0;
        row->Clear();
        row->Add(AnsiString(std::to_string(next)));
        row->Add(AnsiString(std::to_string(next % 7)));
        ++next;
        return 1;
    }
    void ListTerminate() override {}
};

struct Ids : CRecidRegistry {
    std::set<std::string> ids;
    int column = 0;  // the record-id cell
    int AddRec(TStringList* row) override {
        return row && ids.insert(row->Strings(column).str()).second ? 0 : -1;
    }
};

// A summary counting records by a % 7.
struct Counted : Fixture {
    Counted() {
        Source("id");
        Source("g");
        View("g");
        Agg("id", kCount, "件数");
        Reset();
    }
    int Total() {
        int total = 0;
        for (int r = 0; r < sum.Dst->Count(); ++r) total += sum.RowValues(sum.Dst->Get(r))->Get(1)->Count;
        return total;
    }
};

void HandOff(TGetListDlg& dialog, CListSource& search, CStringsList& rows, Ids& ids, CSummaryMod& sum, int maxCount,
             int rowLimit) {
    auto* worker = new TGetListTh;
    worker->Count = rows.Count();
    worker->Folder = &search;
    worker->Rows = &rows;
    worker->Recids = &ids;
    worker->Summary = &sum;
    worker->RowLimit = rowLimit;
    worker->MaxCount = maxCount;
    dialog.SetThread(worker);
    dialog.ShowModal();
}
}  // namespace

TEST(SummaryListing, HandOffThroughAFolderStopsAtTheMaximumAndTheContinuationCompletesTheSummary) {
    // 20,000 records of a real table, 15,000 of them matching, listed through the table folder's node.
    tabletree::TableTree t(20000, nullptr, [](int i) { return "g" + std::to_string(i % 7); });
    Fixture f;
    f.View("name");
    f.Agg("a", kCount, "件数");
    f.sum.Reset(nullptr, &f.caps, t.Caps());
    Ids ids;
    ids.column = t.Col("T.__REC__ID__");
    CStringsList rows;
    TGetListDlg dialog;
    ASSERT_FALSE(t.node.ListStart2("T.a >= 5000").IsEmpty());
    HandOff(dialog, t.node, rows, ids, f.sum, 10000, 500000);
    EXPECT_EQ(dialog.FinalCount, 10000);
    EXPECT_EQ(dialog.LastCode, 1);
    HandOff(dialog, t.node, rows, ids, f.sum, -1, 500000);
    t.node.ListEnd();
    EXPECT_EQ(dialog.FinalCount, 15000);
    EXPECT_LT(dialog.LastCode, 0);
    EXPECT_EQ(dialog.ErrorCount, 0);
    EXPECT_EQ(ids.ids.size(), 15000u);
    EXPECT_EQ(rows.Count(), 15000);
    int total = 0;
    for (int r = 0; r < f.sum.Dst->Count(); ++r) total += f.sum.RowValues(f.sum.Dst->Get(r))->Get(1)->Count;
    EXPECT_EQ(f.sum.Dst->Count(), 7);
    EXPECT_EQ(total, 15000);
}

TEST(SummaryListing, RowsDroppedByTheRingStayValidForTheSummary) {
    Counted f;
    Search search(40, 0);
    Ids ids;
    CStringsList rows;
    TGetListDlg dialog;
    HandOff(dialog, search, rows, ids, f.sum, -1, 4);
    EXPECT_EQ(dialog.FinalCount, 40);
    EXPECT_EQ(rows.Count(), 4);
    EXPECT_EQ(f.Total(), 40);
    // Every group's source records are readable, the overwritten ones included (ASan checks the reads).
    int records = 0;
    for (int r = 0; r < f.sum.Dst->Count(); ++r) {
        TList* list = f.sum.GetSrcList(f.sum.Dst->Get(r));
        ASSERT_NE(list, nullptr);
        for (int k = 0; k < list->Count(); ++k) {
            const auto* record = static_cast<const TStringList*>(list->Items(k));
            EXPECT_EQ(record->Strings(1), f.sum.Dst->Get(r)->Strings(0));
            EXPECT_EQ(std::to_string(std::stoi(record->Strings(0).str()) % 7), record->Strings(1).str());
            ++records;
        }
    }
    EXPECT_EQ(records, 40);
}

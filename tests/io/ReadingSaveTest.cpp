// The summary save (mode 1), the table copy into a rebuilt table (mode 2), and the handles' CSV bulk load
// through the import run.
#include <gtest/gtest.h>

#include "ImportTestUtil.h"
#include "io/DbCsvImportRun.h"
#include "io/ReadingDlg.h"
#include "query/handle/DbCsvImport.h"
#include "tests/folders/TableTreeUtil.h"

namespace {

// Runs the import dialog and its worker on real tables and compares the counts they report with
// the rows the tables then hold. The summary tests build rows with AddRows, aim the worker with
// AimSave and run the dialog without showing it. The copy test sets the worker's update fields
// itself and shows the dialog, while the bulk load enters through the folder's database handle.
// The table has to exist before the run, and the lists handed to the worker by pointer must
// outlive it.
class ReadingSave : public importtest::Fixture {
protected:
    // Appends summary rows of cells.
    static void AddRows(CStringsList& rows, const std::vector<std::vector<std::string>>& cells) {
        for (const auto& line : cells) {
            auto* row = new TStringList;
            for (const auto& c : line) row->Add(AnsiString(c));
            rows.Add(row);
        }
    }
    // Aims the worker of dialog at saving rows into the table 集計.
    void AimSave(TReadingDlg& dialog, CStringsList& rows) {
        TReadingTh* w = dialog.Worker();
        w->Mode = TReadingTh::ModeSaveSum;
        w->TableName = "集計";
        w->SumRecFileList = folder.GetDbHandle()->GetRecFileList();
        w->SumRows = &rows;
        w->LogMemo = &memo;
    }
};

TEST_F(ReadingSave, SummaryRowsGoIntoTheMappedColumns) {
    MakeTable("集計", {{"地域", OxrTypeString}, {"金額", OxrTypeInt}});
    CCapInfo region, amount, sumRegion, sumCount, sumAmount;
    region.DbName = "集計.地域";
    amount.DbName = "集計.金額";
    CStringsList rows;
    AddRows(rows, {{"関東", "3", "300"}, {"関西", "1"}});
    // The unmapped pass goes first and stores nothing, so both passes can share one table and the
    // final check sees only the mapped pass's two rows.
    for (bool mapped : {false, true}) {
        TReadingDlg dialog;
        AimSave(dialog, rows);
        // Summary column 1 (the count) is not mapped.
        if (mapped) dialog.Worker()->SumMapping = {{&region, &sumRegion}, {nullptr, &sumCount}, {&amount, &sumAmount}};
        dialog.SetCaption("保存中・・・");
        dialog.RunWithoutShowing();
        EXPECT_EQ(dialog.SuccessCount, mapped ? 2 : 0);
        EXPECT_EQ(dialog.ErrorCount, 0);
    }
    // 関西 has two cells, so its mapped summary column 2 does not exist and 金額 stays empty.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"関東|300", "関西|"}));
}

TEST_F(ReadingSave, AFailingSummaryRowStopsAndTakesBackTheRowsBefore) {
    MakeTable("集計", {{"地域", OxrTypeString, oxr::kFlagUnique}});
    CCapInfo region, sumRegion;
    region.DbName = "集計.地域";
    CStringsList rows;
    // The third row repeats 関東 in a unique column, so two good rows precede the failure and 九州
    // would follow it.
    AddRows(rows, {{"関東"}, {"関西"}, {"関東"}, {"九州"}});
    TReadingDlg dialog;
    AimSave(dialog, rows);
    dialog.Worker()->SumMapping = {{&region, &sumRegion}};
    dialog.RunWithoutShowing();
    EXPECT_EQ(dialog.ErrorCount, 1);
    EXPECT_EQ(dialog.SuccessCount, 0);
    EXPECT_TRUE(MemoHas("集計結果の 3 行目")) << memo.CommaText().str();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(ReadingSave, TableCopyCopiesTheMatchedColumnsInBatchesWithTimings) {
    tabletree::TableTree source(2500);
    MakeTable("N", {{"x", OxrTypeInt}, {"y", OxrTypeString}});
    // 2500 source rows at 1000 a batch make two full batches and a last one of 500.
    RthRecsCountMax = 1000;
    for (bool abort : {false, true}) {
        TReadingDlg dialog;
        TReadingTh* w = dialog.Worker();
        w->Mode = TReadingTh::ModeUpdTbl;
        w->UpdSrcNode = &source.node;
        w->UpdDstFolder = &folder;
        w->UpdWholePath = false;
        // The record id is never copied; name has no new name and is left out.
        for (const char* old : {"T.__REC__ID__", "T.a"}) w->UpdOldNames.Add(old);
        // Old and new names pair by position, so T.a feeds N.x; N.y gets no source and stays
        // empty.
        for (const char* now : {"N.__REC__ID__", "N.x"}) w->UpdNewNames.Add(now);
        if (abort) w->ProgressControl = [w](const AnsiString&) { w->Terminate(); };
        dialog.ShowModal();
        if (!abort) {
            EXPECT_EQ(dialog.SuccessCount, 2500);
            EXPECT_EQ(dialog.ErrorCount, 0);
            ASSERT_EQ(dialog.Timings.size(), 3u);
            EXPECT_GE(dialog.Timings[0], dialog.Timings[2]);
        } else {
            // An aborted copy is an error, so that it never replaces the table; what was batched is stored.
            EXPECT_EQ(dialog.ErrorCount, 1);
            EXPECT_LE(dialog.SuccessCount, 2500);
        }
    }
    const auto rows = Rows();
    // Both passes write to the same N, so the aborted one may add rows after the 2500 of the
    // complete one; hence a lower bound and checks within the first 2500.
    ASSERT_GE(rows.size(), 2500u);
    EXPECT_EQ(rows[0], "0|");
    EXPECT_EQ(rows[2499], "2499|");
}

TEST_F(ReadingSave, TheHandlesBulkLoadRunsTheImport) {
    MakeTable("売上", {{"伝票番号", OxrTypeInt}, {"金額", OxrTypeInt}});
    InstallDbCsvImport();
    // Answers any message box with OK, so that the run cannot wait for a user.
    SetMessageBoxHook([](const AnsiString&, const AnsiString&, int) { return IDOK; });
    CDbHandle* handle = folder.GetDbHandle();
    const AnsiString csv = Write("load.csv", "伝票番号,金額\r\n1,100\r\n2,200\r\n3,300\r\n");
    EXPECT_EQ(handle->ReadCsv2(csv, 1, 0, "", nullptr), 3);
    TStringList amountFirst;
    amountFirst.Add("金額");
    amountFirst.Add("伝票番号");
    // One heading line is skipped and one row read; with 金額 listed first, the file's 1,100 is
    // stored as 伝票番号 100 and 金額 1.
    EXPECT_EQ(handle->ReadCsv2(csv, 1, 1, "売上", &amountFirst), 1);
    TStringList wrong;
    wrong.Add("無い");
    // An unknown column name makes the load return 0 and leaves the table unchanged.
    EXPECT_EQ(handle->ReadCsv2(csv, 1, 0, "売上", &wrong), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|100", "2|200", "3|300", "100|1"}));
    // The hooks are global, so they are cleared before another test can run into them.
    SetMessageBoxHook(nullptr);
    SetDbCsvImport(TDbCsvImportFunc());
    SetDbCsvOpen(TDbCsvOpenFunc());
}

}  // namespace

// TReadingTh: the two runs that store rows the system already holds: mode 1 the rows of a summary into a
// table, mode 2 the records of a folder into a rebuilt table (in batches, with reading and storing times).
// Both insert through the user object so that new records carry their owners. Mode 1 takes back what it
// stored when it stops early (unless keeping was chosen); mode 2 counts every way of stopping early as an
// error, so that the caller never puts a partial copy in place of the table.
#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "folders/runtime/DbFolderList.h"
#include "io/ImportSettings.h"
#include "io/ReadingTh.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "query/select/TableInfo.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"

void TReadingTh::ExecuteSaveSum() {
    QuietBefore = SilentPrintErr.load();
    ThreadQuietScope quietRun;  // this worker's own: another running at once keeps its state
    InRun = true;
    const uint32_t start = TickCount32();
    Timings.assign(1, 0);
    std::vector<int> mapped;
    AnsiString cols;
    for (size_t c = 0; c < SumMapping.size(); ++c) {
        if (!SumMapping[c].first || !SumMapping[c].second) continue;
        mapped.push_back(static_cast<int>(c));
        cols += (cols.IsEmpty() ? "" : ",") + SumMapping[c].first->DbName;
    }
    if (mapped.empty() || !SumRecFileList) {
        InRun = false;
        return;
    }
    RecFileList = SumRecFileList;
    TgtColText = cols;
    InsertInfos = std::make_unique<CTableInfoList>();
    if (!KeepsStored()) {
        AnsiString error;
        UndoActive = Undo.Begin(RecFileList, TableName, error);
    }
    TStringList values;
    for (int r = 0; SumRows && r < SumRows->Count() && !Terminated(); ++r) {
        const TStringList* row = SumRows->Get(r);
        values.Clear();
        for (int c : mapped) values.Add(row && c < row->Count() ? (*row)[c] : AnsiString());
        ClearPrintErrStr();
        if (InsertRow(&values)) {
            ++SuccessCount;
        } else {
            ++ErrorCount;
            if (PrintErrStr().IsEmpty()) ::PrintErr("%s", "追加できません。");
            ErrorText = CFormat("集計結果の %d 行目: %s", r + 1, PrintErrStr().c_str());
            Synchronize([this] { ShowError(); });
            Terminate();
        }
        ++ProcessedCount;
        ShowCountSometimes();
    }
    FinishRun(Terminated() || ErrorCount > 0);
    Synchronize([this] { ShowCount(); });
    InsertInfos.reset();
    Timings[0] = TickCount32() - start;
    InRun = false;
}

void TReadingTh::ExecuteUpdTbl() {
    QuietBefore = SilentPrintErr.load();
    ThreadQuietScope quietRun;  // this worker's own: another running at once keeps its state
    InRun = true;
    const uint32_t start = TickCount32();
    Timings.assign(3, 0);
    const auto finish = [&] {
        Timings[0] = TickCount32() - start;
        InRun = false;
    };
    CCapInfoList* caps = UpdSrcNode ? UpdSrcNode->GetCapInfoList() : nullptr;
    CDbHandle* handle = UpdDstFolder ? UpdDstFolder->GetDbHandle() : nullptr;
    if (!caps || !handle) {
        ++ErrorCount;
        finish();
        return;
    }
    // The column plan: the table columns of the node that have a new name.
    std::vector<int> positions;
    AnsiString cols;
    for (int i = 0; i < caps->Count(); ++i) {
        const CCapInfo* cap = caps->Get(i);
        const AnsiString table = CCapInfo::TableName(cap->DbName);
        if (table.IsEmpty() || table == CCapInfo::ExtTable) continue;
        if (CCapInfo::ColumnName(cap->DbName) == oxr::kRecIdColumn) continue;
        const int k = UpdOldNames.IndexOf(cap->DbName);
        if (k < 0 || k >= UpdNewNames.Count()) continue;
        positions.push_back(i);
        cols += (cols.IsEmpty() ? "" : ",") + UpdNewNames[k];
    }
    TableName = UpdDstFolder->GetTableName();
    RecFileList = handle->GetRecFileList();
    TgtColText = cols;
    InsertInfos = std::make_unique<CTableInfoList>();
    SuccessCount = 0;
    ProcessedCount = 0;

    UpdSrcNode->ListEnd();
    ClearPrintErrStr();
    if (UpdWholePath) {
        CDbFolderList path;
        path.Add(UpdSrcNode);
        UpdSrcNode->ListStart(&path);
        path.Clear();  // the node is not the list's
    } else {
        UpdSrcNode->ListStart2("");
    }
    CStringsList batch;
    bool ok = true;
    const auto store = [&] {
        const uint32_t t = TickCount32();
        const int given = batch.Count();
        const int n = InsertRows(&batch);
        SuccessCount += n < 0 ? 0 : n;
        ProcessedCount = SuccessCount.load();
        batch.ClearItems();
        Timings[2] += TickCount32() - t;
        if (n >= given) return true;
        ErrorText = CFormat("表 %s に %d 件中 %d 件しか保存できません。%s", TableName.c_str(), given, n < 0 ? 0 : n,
                            PrintErrStr().c_str());
        return false;
    };
    bool listingFailed = false;
    TStringList row;
    while (!Terminated()) {
        const uint32_t t = TickCount32();
        const int fetched = UpdSrcNode->ListNextNB(&row);
        Timings[1] += TickCount32() - t;
        if (fetched < 0) {
            // The end and an error look alike: an error leaves its text.
            listingFailed = !PrintErrStr().IsEmpty();
            break;
        }
        if (fetched == 0) {
            SleepMs(1);
            continue;
        }
        auto* values = new TStringList;
        for (int p : positions) values->Add(p < row.Count() ? row[p] : AnsiString());
        batch.Add(values);
        if (batch.Count() >= ImportBatchSize() && !(ok = store())) {
            ++ErrorCount;
            Synchronize([this] { ShowError(); });
            Terminate();
        }
        ShowCountSometimes();
    }
    const bool aborted = Terminated() && ok;
    UpdSrcNode->ListEnd();
    if (ok && batch.Count() > 0 && !store()) {
        ok = false;
        ++ErrorCount;
        Synchronize([this] { ShowError(); });
    }
    batch.ClearItems();
    // A copy that stopped early is no copy: the caller must not put it in place of the table.
    if (ok && (aborted || listingFailed)) {
        ++ErrorCount;
        if (aborted) {
            LogLine = CFormat("表 %s への保存を中止しました。", TableName.c_str());
            Synchronize([this] { ShowLog(); });
        } else {
            ErrorText = CFormat("表 %s の元のレコードを最後まで読めません。%s", TableName.c_str(), PrintErrStr().c_str());
            Synchronize([this] { ShowError(); });
        }
    }
    Synchronize([this] { ShowCount(); });
    InsertInfos.reset();
    finish();
}

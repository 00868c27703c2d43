// TReadingTh: the import run of mode 0 (preparation, files and sheets, row processing, the operations),
// its log and error halves, and the row iterator.
#include "io/ReadingTh.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <string>

#include "folders/binding/RuleMacro.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapValueFit.h"
#include "folders/defs/RecordRights.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/WorkerFlags.h"
#include "io/ImportSettings.h"
#include "query/conditions/Parser.h"
#include "query/containers/ListFunc.h"
#include "query/handle/DbHandle.h"
#include "query/handle/DbUserModel.h"
#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "query/select/TableInfo.h"
#include "query/util/QvuText.h"
#include "recfile/engine/OxErrors.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/CoarseTick.h"
#include "rtl/CodePage.h"
#include "rtl/DateTime.h"
#include "rtl/ErrorReport.h"
#include "rtl/FileSystem.h"
#include "rtl/Tick.h"
#include "script/QvStrMacro.h"
#include "script/functions/FuncDateTime.h"
#include "users/OperationLogHooks.h"
#include "users/QvLog.h"
#include "users/QvUser.h"

namespace {
constexpr const char* kOperationWord = "CSV取込";
// The options definition's mark: backspace, "Options", backspace.
constexpr const char* kOptionsMark = "\bOptions\b";
// The log memo keeps at most this many lines, dropping the oldest ten at a time.
constexpr int kMemoMaxLines = 5000;
constexpr int kMemoDropLines = 10;
// Least milliseconds between two progress displays.
constexpr uint32_t kShowCountMs = 251;
}  // namespace

// The rows gathered for one insert of operation 0, with the record number of each in its file.
struct TReadingTh::Batch {
    CStringsList rows;
    std::vector<int> records;
    // The rows of batches stored before, filled again by later rows: a row costs no allocation.
    std::vector<std::unique_ptr<TStringList>> spare;
    // The values 更新/追加 and 更新 write, one row after the other in the same cells.
    TStringList keyed;
    TStringList* NewRow() {
        if (spare.empty()) return new TStringList;
        TStringList* row = spare.back().release();
        spare.pop_back();
        return row;
    }
    void Clear() {
        for (int i = 0; i < rows.Count(); ++i) spare.emplace_back(rows.Get(i));
        rows.Clear();
        records.clear();
    }
};

TReadingTh::TReadingTh(bool) : Param(std::make_unique<CReadCsvParam>()) {}

TReadingTh::~TReadingTh() {
    WaitFor();
    ListEnd();
    RowHolder.Clear();  // holds TgtRow, which it does not own
    CCondTreeNode* tree = RowFilter;
    RowFilter = nullptr;
    if (tree) DeleteCondTree(tree);
}

// ---- Running.

void TReadingTh::Execute() {
    if (Mode == ModeSaveSum) {
        ExecuteSaveSum();
        return;
    }
    if (Mode == ModeUpdTbl) {
        ExecuteUpdTbl();
        return;
    }
    if (!OwnFiles) TableName = Param->TableName;
    QuietBefore = SilentPrintErr.load();
    ThreadQuietScope quietRun;  // this worker's own: another running at once keeps its state
    InRun = true;
    const uint32_t start = TickCount32();
    Timings.assign(1, start);
    const bool ready = OwnFiles ? true : ExeCsvInit();
    if (!ready) {
        // A run that cannot start stores nothing: it is a failure, never a run of no rows.
        if (ErrorCount == 0) ++ErrorCount;
        if (Failure.IsEmpty())
            Failure = ErrorText.IsEmpty() ? CFormat("表 %s に取りこめません。", Param->TableName.c_str()) : ErrorText;
    }
    if (ready) {
        BeginUndo();
        if (ExtReader)
            ExeCsv();
        else
            ExeCsv_a();
        FinishRun(Terminated() || ErrorCount > 0 || ReadFailed);
        ExeCsvFinish();
    }
    Timings[0] = TickCount32() - start;
    InRun = false;
}

void TReadingTh::BeginUndo() {
    const int op = Param->Operation;
    const bool stores = op != CReadCsvParam::OpNone && op != CReadCsvParam::OpSummary;
    if (!stores || KeepsStored()) return;
    AnsiString error;
    UndoActive = Undo.Begin(RecFileList, TableName, error);
    if (!UndoActive) PrintLog("%s 中断した場合も、保存済みのレコードは残ります。", error.c_str());
}

void TReadingTh::FinishRun(bool stoppedEarly) {
    if (!UndoActive) return;
    UndoActive = false;
    if (!stoppedEarly) {
        Undo.End();
        return;
    }
    int removed = 0, restored = 0;
    AnsiString error;
    const bool ok = Undo.Rollback(removed, restored, error);
    TakenBack = ok;
    TakenBackAdded = removed;
    TakenBackRestored = restored;
    if (ok) {
        // Nothing of the run stays: the counts say so. A stop by the user is no failed row, so the errors
        // stay as counted; TakenBack tells the callers the run was undone.
        PrintLog("%sを取り消しました。追加した %d 件を削除し、変更・削除した %d 件を元に戻しました。",
                 Mode == ModeSaveSum ? "保存" : "取込", removed, restored);
        SuccessCount = 0;
    } else {
        ++ErrorCount;
        ErrorText = error;
        TakeBackError = error;
        ::PrintErr("%s", error.c_str());
        Synchronize([this] { ShowError(); });
    }
}

bool TReadingTh::ExeCsvFinish() {
    ClearTargets();
    RowQuery.reset();
    KeyBinding.Forget();
    InsertInfos.reset();
    DbHandle.reset();
    return true;
}

void TReadingTh::ClearTargets() {
    TgtCaps.ClearItems();
    MappedPos.clear();
    TgtRow.Clear();
    RowHolder.Clear();
    TgtColText = "";
}

// ---- Preparation.

bool TReadingTh::ExeCsvInit() {
    CRuleFolder* folder = Param->RuleFolder;
    if (!folder) return false;
    if (Param->TableName.IsEmpty()) {
        if (folder->GetTableName().IsEmpty()) return false;
        Param->TableName = folder->GetTableName();
    }
    const int op = Param->Operation;
    if ((op == CReadCsvParam::OpUpdateAdd || op == CReadCsvParam::OpUpdate || op == CReadCsvParam::OpDelete) &&
        Param->Condition.IsEmpty()) {
        PrintErr("更新・削除の条件がありません。");
        return false;
    }
    CDbHandle* handle = folder->GetDbHandle();
    if (!handle) return false;
    TableName = Param->TableName;

    // The options definition: taken out of the definitions, its numbers become the column option flags.
    for (int i = 0; i < Param->CsvDefList.Count(); ++i) {
        TStringList items;
        items.SetCommaText(Param->CsvDefList[i]);
        if (items.Count() <= 1 || items[0] != kOptionsMark) continue;
        Param->CsvDefList.Delete(i);
        Param->ColFlags.clear();
        for (int k = 1; k < items.Count(); ++k) {
            double v = 0;
            Param->ColFlags.push_back(CStrToDouble(items[k].c_str(), v) && v >= 0 ? static_cast<uint32_t>(v) : 0u);
        }
        break;
    }

    RowQuery.reset();
    KeyBinding.Forget();
    DbHandle.reset(handle->Clone());
    RecFileList = DbHandle->GetRecFileList();
    InsertInfos = std::make_unique<CTableInfoList>();
    if (!RecFileList->TableExists(TableName)) {
        PrintErr("表 %s がありません。", TableName.c_str());
        return false;
    }
    const int right = op == CReadCsvParam::OpAdd || op == CReadCsvParam::OpDefinitions ? kRightAddRecord
                      : op == CReadCsvParam::OpUpdateAdd                              ? kRightAddRecord | kRightUpdateRecord
                      : op == CReadCsvParam::OpUpdate                                 ? kRightUpdateRecord
                      : op == CReadCsvParam::OpDelete                                 ? kRightDeleteRecord
                                                                                      : 0;
    if (right && !DbHandle->CheckAccess(TableName, right)) {
        PrintErr("表 %s に%sする権限がありません。", TableName.c_str(),
                 right == kRightDeleteRecord ? "削除" : right == kRightUpdateRecord ? "更新" : "追加");
        return false;
    }

    ClearTargets();
    RowHolder.Add(&TgtRow);
    TStringList tableCols;
    RecFileList->GetColList2(TableName, &tableCols, nullptr);
    CCapInfoList* caps = folder->SearchCapInfoList();
    for (int i = 0; caps && i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i)->Clone();
        cap->SrcIndex = -1;
        const int at = Param->Columns.IndexOf(cap->DbName);
        if (at >= 0) cap->SrcIndex = static_cast<int>(Param->Columns.Tag(at));
        TgtCaps.Add(cap);
        TgtRow.Add(AnsiString());
        if (cap->SrcIndex < 0 || CCapInfo::TableName(cap->DbName) != TableName) continue;
        if (tableCols.IndexOf(CCapInfo::ColumnName(cap->DbName)) < 0) {
            PrintErr("表 %s に項目 %s がありません。", TableName.c_str(), CCapInfo::ColumnName(cap->DbName).c_str());
            ClearTargets();
            return false;
        }
        MappedPos.push_back(i);
        TgtColText += (TgtColText.IsEmpty() ? "" : ",") + cap->DbName;
    }
    SetCondTree(FolderCond.empty() ? nullptr : folder->ParseCond(Utf16ToCp932(FolderCond), &TgtCaps, nullptr));
    return true;
}

bool TReadingTh::ExeCsvInitFiles(CRecFileList* files, const AnsiString& table, TStringList* columns) {
    OwnFiles = files;
    RecFileList = files;
    TableName = table.IsEmpty() ? files->TableNameAt(0) : table;
    InsertInfos = std::make_unique<CTableInfoList>();
    ClearTargets();
    RowHolder.Add(&TgtRow);
    if (!files->TableExists(TableName)) {
        PrintErr("表 %s がありません。", TableName.c_str());
        return false;
    }
    TStringList names, types;
    files->GetColList2(TableName, &names, &types);
    TStringList wanted;
    if (columns && columns->Count() > 0) {
        wanted.Assign(*columns);
    } else {
        for (int i = 0; i < names.Count(); ++i)
            if (names[i] != oxr::kRecIdColumn) wanted.Add(names[i]);
    }
    for (int i = 0; i < wanted.Count(); ++i) {
        const AnsiString column = CCapInfo::ColumnName(wanted[i]).IsEmpty() ? wanted[i] : CCapInfo::ColumnName(wanted[i]);
        const int at = names.IndexOf(column);
        if (at < 0 || column == oxr::kRecIdColumn) {
            PrintErr("表 %s に項目 %s がありません。", TableName.c_str(), column.c_str());
            ClearTargets();
            return false;
        }
        auto* cap = new CCapInfo;
        cap->Name = column;
        cap->DbName = TableName + "." + column;
        const AnsiString type = at < types.Count() ? types[at] : AnsiString("string");
        cap->SrcType = type == "int" ? 1 : type == "real" ? 2 : type == "keyword" ? 3 : 0;
        cap->Type = cap->SrcType == 1 ? CCapInfo::TypeInteger : cap->SrcType == 2 ? CCapInfo::TypeReal : CCapInfo::TypeText;
        cap->SrcIndex = i;
        TgtCaps.Add(cap);
        TgtRow.Add(AnsiString());
        MappedPos.push_back(i);
        TgtColText += (TgtColText.IsEmpty() ? "" : ",") + cap->DbName;
    }
    return true;
}

// ---- Files and sheets.

int TReadingTh::NewCsvFile(const AnsiString& path, bool asError) {
    Param->CsvFile.reset();
    PrintLog("ファイル %s の処理開始。", path.c_str());
    auto reader = std::make_unique<CCsvFile>();
    if (!reader->Open(path, "rb")) {
        if (!asError) {
            PrintLog("ファイル %s を開けない。%s", path.c_str(), reader->GetOpenErrorText().c_str());
            return -1;
        }
        PrintErr("ファイル %s を開けません。%s", path.c_str(), reader->GetOpenErrorText().c_str());
        if (Failure.IsEmpty()) Failure = ErrorText;
        return -1;
    }
    char sep = '\0';
    switch (Param->Kind) {
        case CReadCsvParam::KindComma: sep = ','; break;
        case CReadCsvParam::KindTab: sep = '\t'; break;
        case CReadCsvParam::KindBlank: sep = ' '; break;
        default: sep = '\0'; break;
    }
    reader->SetSepChar(sep);
    reader->SetReadMode(Param->Kind == CReadCsvParam::KindSendmail    ? CCsvFile::ModeMailLog
                        : Param->Kind == CReadCsvParam::KindAccessLog ? CCsvFile::ModeAccessLog
                                                                      : CCsvFile::ModeText);
    reader->SetEncodeType(Param->EncodeType);
    Param->CsvFile = std::move(reader);
    return 0;
}

bool TReadingTh::ExeCsv_a() {
    TStringList files;
    CCsvFile::GetFiles(Param->FileName, files);
    if (files.Count() == 0) {
        PrintErr("ファイル %s がありません。", Param->FileName.c_str());
        if (Failure.IsEmpty()) Failure = ErrorText;
        return false;
    }
    bool result = false;
    for (int f = 0; f < files.Count() && !Terminated(); ++f) {
        if (NewCsvFile(files[f], true) != 0) continue;
        if (!Param->WorkSheets || Param->WorkSheets->Count() == 0) {
            result = ExeCsv();
            PrintLog("取込終了。成功 %d 件、エラー %d 件", SuccessCount.load(), ErrorCount.load());
            continue;
        }
        for (int s = 0; s < Param->WorkSheets->Count(); ++s) {
            double index = 0;
            CStrToDouble((*Param->WorkSheets)[s].c_str(), index);
            Param->CsvFile->SetSubName(static_cast<int>(index));
            result = ExeCsv();
            PrintLog("取込終了。成功 %d 件、エラー %d 件", SuccessCount.load(), ErrorCount.load());
            if (!result) break;
        }
    }
    Param->CsvFile.reset();
    return result;
}

// ---- Row processing.

AnsiString TReadingTh::SourceName() const {
    CCsvFile* reader = ExtReader ? ExtReader : Param->CsvFile.get();
    return reader ? reader->GetFileName() : AnsiString();
}

void TReadingTh::ApplyColumnFlags(const TStringList& previous, bool& skip) {
    const std::vector<uint32_t>& flags = Param->ColFlags;
    for (int i = 0; i < SrcRow.Count() && i < static_cast<int>(flags.size()); ++i) {
        const uint32_t f = flags[static_cast<size_t>(i)];
        const bool emptyRead = SrcRow[i].IsEmpty();
        if (emptyRead && (f & 8) && i < previous.Count()) SrcRow.Strings(i) = previous[i];
        if (emptyRead && (f & 2)) skip = true;
        if ((f & 4) && !SrcRow[i].IsEmpty()) {
            TStringList args;
            args.Add(SrcRow[i]);
            SrcRow.Strings(i) = TQvFuncDateTime::FuncExcelDateTime(&args);
        }
    }
}

namespace {

// True when text is an optional minus and at most nine ASCII digits that a stored number writes back
// unchanged: no leading zero (or "0" itself), so that the value lies within either number column's range
// and its digits are the text.
bool PlainDigits(const AnsiString& text) {
    const char* p = text.c_str();
    const char* end = p + text.Length();
    if (p < end && *p == '-') ++p;
    const long digits = end - p;
    if (digits < 1 || digits > 9) return false;
    for (const char* q = p; q < end; ++q)
        if (*q < '0' || *q > '9') return false;
    return *p != '0' || (digits == 1 && p == text.c_str());
}

}  // namespace

bool TReadingTh::MapSourceRow(AnsiString& reason) {
    reason = "";
    for (int i = TgtCaps.Count() - 1; i >= 0; --i) {
        const CCapInfo* cap = TgtCaps.Get(i);
        const int src = cap->SrcIndex;
        if (src < 0 || src >= SrcRow.Count()) {
            TgtRow.Strings(i) = AnsiString();
            continue;
        }
        const AnsiString& raw = SrcRow[src];
        if (raw.IsEmpty() || (cap->SrcType != 1 && cap->SrcType != 2)) {
            // A text column takes the text as it is, into the cell's own buffer.
            if (cap->Type != CCapInfo::TypeInteger && cap->Type != CCapInfo::TypeReal) TgtRow.Strings(i) = raw;
            else TgtRow.Strings(i) = cap->UnCookedStr(raw);
            continue;
        }
        // Plain digits are already the stored form: what the checks below would write back unchanged.
        if (PlainDigits(raw)) {
            TgtRow.Strings(i) = raw;
            continue;
        }
        // A stored number is taken as the record editor takes a typed one: the whole text a number of the
        // column's kind (its plain form stored), within what the column holds; never the number it begins
        // with or holds, nor one rounded into range.
        const AnsiString value = cap->UnCookedStr(raw);
        AnsiString limit;
        if (!CapValueFits(cap, value, limit)) {
            if (reason.IsEmpty())
                reason = CFormat("項目 %s の値 '%s' は格納できません（入るのは %sです）。",
                                 CCapInfo::ColumnName(cap->DbName).c_str(), raw.c_str(), limit.c_str());
            TgtRow.Strings(i) = AnsiString();
            continue;
        }
        TgtRow.Strings(i) = value;
    }
    return reason.IsEmpty();
}

void TReadingTh::MappedValues(TStringList& values, bool take) {
    // A row of the right length (one stored before) has its cells replaced, keeping their stores; taken,
    // a text longer than the cell's store changes places with the mapped cell's, so it is not copied (a
    // short one is copied into the store, cheaper than exchanging two short texts).
    if (values.Count() == static_cast<int>(MappedPos.size())) {
        for (size_t i = 0; i < MappedPos.size(); ++i) {
            const int p = MappedPos[i];
            std::string& cell = values.Strings(static_cast<int>(i)).str();
            if (p >= TgtRow.Count()) {
                cell.clear();
                continue;
            }
            std::string& from = TgtRow.Strings(p).str();
            if (take && from.size() > cell.capacity()) cell.swap(from);
            else cell.assign(from);
        }
        return;
    }
    values.Clear();
    for (int p : MappedPos) values.Add(p < TgtRow.Count() ? TgtRow[p] : AnsiString());
}

int TReadingTh::InsertRows(TList* rows) {
    ClearPrintErrStr();
    if (auto* user = dynamic_cast<CQvUser*>(GetDbUserModel()))
        return user->Insert(RecFileList, InsertInfos.get(), TgtColText, TableName, rows);
    if (!rows || rows->Count() == 0) return 0;
    return RecFileList->Insert_d(InsertInfos.get(), TgtColText, TableName, rows);
}

bool TReadingTh::ChunkAddsFromRow() const {
    return ChunkTable && !AddPositions.empty() && !dynamic_cast<CQvUser*>(GetDbUserModel());
}

bool TReadingTh::InsertRow(TStringList* row) {
    // Inside a chunk, with no user object to stamp owner columns, the row goes straight into the chunk's
    // table object by the positions mapped for the chunk: no list of rows, no batch opened per row.
    if (ChunkAddsFromRow()) {
        ClearPrintErrStr();
        return ChunkTable->InsertSp_a(AddPositions, *row, nullptr, 0);
    }
    TList rows;
    rows.Add(row);
    return InsertRows(&rows) == 1;
}

bool TReadingTh::InsertBatch(Batch& batch) {
    const int given = batch.rows.Count();
    if (given == 0) return true;
    // Batches after the first (which opens the target table) join a group, one durable change.
    if (!Group.open && GroupsBatches && InsertInfos && InsertInfos->Count() > 0) BeginGroup();
    const int stored = InsertRows(&batch.rows);
    const int n = stored < 0 ? 0 : stored;
    SuccessCount += n;
    ProcessedCount += n;
    if (Group.open) Group.stored += n;
    bool ok = n >= given;
    if (!ok) {
        const int record = batch.records[static_cast<size_t>(n)];
        const AnsiString why = PrintErrStr().IsEmpty() ? AnsiString("追加できません。") : PrintErrStr();
        ErrorText = CFormat("ファイル %s の %d 件目を追加できません。%s", SourceName().c_str(), record, why.c_str());
    }
    batch.Clear();
    const uint32_t groupMs = static_cast<uint32_t>(ImportGroupMs());
    if (ok && Group.open && (Group.stored >= ImportGroupRows() || TickCount32Coarse() - Group.start >= groupMs))
        ok = EndGroup();
    return ok;
}

void TReadingTh::BeginGroup() {
    for (int t = 0; t < InsertInfos->Count(); ++t)
        if (InsertInfos->Get(t)->Rec) InsertInfos->Get(t)->Rec->UpdBgn();
    Group.open = true;
    Group.stored = 0;
    Group.start = TickCount32Coarse();
}

bool TReadingTh::EndGroup() {
    if (!Group.open) return true;
    Group.open = false;
    const int stored = Group.stored;
    Group.stored = 0;
    ClearPrintErrStr();
    bool ok = true;
    AnsiString why;
    for (int t = 0; t < InsertInfos->Count(); ++t)
        if (InsertInfos->Get(t)->Rec && !InsertInfos->Get(t)->Rec->UpdEnd()) {
            if (ok) why = InsertInfos->Get(t)->Rec->WriteFailureText();
            ok = false;
        }
    if (ok) return true;
    SuccessCount -= stored;
    ProcessedCount -= stored;
    ErrorText = CFormat("表 %s に追加した %d 件を書き込めません%s。%s", TableName.c_str(), stored, why.c_str(),
                        PrintErrStr().c_str());
    return false;
}

bool TReadingTh::EvalCondition(CRuleMacro& binding, AnsiString& cond) {
    cond = "";
    bool ok;
    {
        ThreadQuietScope quiet;
        // Every row evaluates the same text: it is compiled once.
        ok = binding.GetMacroExprKept(Param->Condition, cond);
    }
    if (!ok) {
        ErrorText = CFormat("ファイル %s の %d 件目: 条件 %s を評価できません。", SourceName().c_str(), CurrentRecord,
                            Param->Condition.c_str());
        cond = "";
        return false;
    }
    if (cond.IsEmpty()) {
        ErrorText = "条件が空です。";
        return false;
    }
    return true;
}

CRecSelect* TReadingTh::RowSelect() {
    if (!RowQuery) {
        KeyBinding.Forget();
        RowQuery = std::make_unique<CRecSelect>(RecFileList);
        RecFileList->HandContext(RowQuery.get(), false);
    }
    return RowQuery.get();
}

void TReadingTh::BeginChunk(const AnsiString& cond) {
    CRecSelect* query = RowSelect();
    CTableInfo* info = query->GetTableInfoList()->Get(TableName);
    if (!info || !info->Rec) {
        KeyBinding.Forget();
        if (!query->Set(TableName + "." + oxr::kRecIdColumn, "", cond)) return;
        info = query->GetTableInfoList()->Get(TableName);
    }
    if (!info || !info->Rec) return;
    ChunkTable = info->Rec;
    // The inserts go through the same table object: a second one would wait for the batch's file lock.
    if (Param->Operation == CReadCsvParam::OpUpdateAdd && InsertInfos && InsertInfos->Count() == 0) {
        auto* lent = new CTableInfo(TableName);
        lent->Rec = ChunkTable;
        lent->OwnsRec = false;
        ChunkTable->ListCol(&lent->ColNames);
        InsertInfos->Add(lent);
    }
    // A row the update does not find is added through the lent table object, its columns mapped once per
    // chunk: the position in a row of MappedValues of each of the table's columns (the last one named, as
    // the list insert maps them), -1 for a column left empty.
    // AddRowPositions: the same columns' cells in TgtRow itself.
    AddPositions.clear();
    AddRowPositions.clear();
    const CTableInfo* lent = InsertInfos && InsertInfos->Count() == 1 ? InsertInfos->Get(0) : nullptr;
    if (Param->Operation == CReadCsvParam::OpUpdateAdd && lent && lent->Rec == ChunkTable) {
        TStringList names;
        for (int p : MappedPos) names.Add(CCapInfo::ColumnName(TgtCaps.Get(p)->DbName));
        for (int c = 0; c < lent->ColNames.Count(); ++c) {
            const int at = StrListIndexOf(&names, lent->ColNames[c], false);
            AddPositions.push_back(at);
            AddRowPositions.push_back(at < 0 ? -1 : MappedPos[static_cast<size_t>(at)]);
        }
    }
    ChunkTable->UpdBgn();
    ChunkRows = ChunkStored = 0;
    ChunkStart = TickCount32Coarse();
}

bool TReadingTh::ChunkFull() const {
    if (!Param->Command.IsEmpty()) return ChunkRows >= ImportBatchSize();
    return ChunkRows >= ImportGroupRows() ||
           TickCount32Coarse() - ChunkStart >= static_cast<uint32_t>(ImportGroupMs());
}

bool TReadingTh::EndChunk() {
    COxRecord* table = ChunkTable;
    const int stored = ChunkStored;
    ChunkTable = nullptr;
    ChunkRows = ChunkStored = 0;
    ClearPrintErrStr();
    if (!table || table->UpdEnd()) return true;
    SuccessCount -= stored;
    ProcessedCount -= stored;
    ErrorText = CFormat("表 %s に更新・追加した %d 件を書き込めません%s。%s", TableName.c_str(), stored,
                        table->WriteFailureText().c_str(), PrintErrStr().c_str());
    return false;
}

bool TReadingTh::HasRecord(const AnsiString& cond) {
    KeyBinding.Forget();  // the row query is prepared for another column list
    if (!RowSelect()->Set(TableName + "." + oxr::kRecIdColumn, "", cond)) return false;
    RowQuery->SetFlagMultiFile(true);
    RowQuery->SetFlagNoThread(true);
    TStringList row;
    return RowQuery->Fetch(&row);
}

bool TReadingTh::RunOperation(CRuleMacro& binding, Batch& batch, bool& counted) {
    counted = true;
    const int op = Param->Operation;
    switch (op) {
        case CReadCsvParam::OpAdd: {
            TStringList* row = batch.NewRow();
            MappedValues(*row, true);
            batch.rows.Add(row);
            batch.records.push_back(CurrentRecord);
            counted = false;
            return true;
        }
        case CReadCsvParam::OpUpdateAdd:
        case CReadCsvParam::OpUpdate:
        case CReadCsvParam::OpDelete: {
            AnsiString cond;
            // A key condition that quotes one cell of the row is bound to the query prepared for it straight
            // from the cell, as its text would bind it; any other row's condition is evaluated to text.
            CRecSelect* bound = nullptr;
            if (op != CReadCsvParam::OpDelete && ChunkTable && KeyCell >= 0 && KeyCell < TgtRow.Count())
                bound = KeyBinding.BindQuoted(KeyFixed, TgtRow[KeyCell]);
            if (!bound) {
                if (!EvalCondition(binding, cond)) return false;
                if (op != CReadCsvParam::OpDelete && !ChunkTable) BeginChunk(cond);
            }
            const auto failed = [&](const char* what) {
                const AnsiString why = PrintErrStr();
                ErrorText = CFormat("ファイル %s の %d 件目を%sできません。%s", SourceName().c_str(), CurrentRecord, what,
                                    why.c_str());
                return false;
            };
            AnsiString keepError;
            if (op == CReadCsvParam::OpDelete) {
                // The records the delete meets are kept first, so that a stop can put them back.
                int matched = 0;
                if (UndoActive && !Undo.Keep(cond, matched, keepError)) {
                    ErrorText = keepError;
                    return false;
                }
                ClearPrintErrStr();
                return DbHandle->Delete(TableName, cond) ? true : failed("削除");
            }
            ClearPrintErrStr();
            // A row whose mapped cells are all in it is written through their positions, its cells copied
            // into no list (an update by the bound key, and the add after it in a chunk); the list of the
            // mapped values is made where another way needs it.
            TStringList& values = batch.keyed;
            const bool inRow = MappedPos.empty() || MappedPos.back() < TgtRow.Count();
            if (!bound || !inRow) MappedValues(values);
            // One look-up finds the records to change: each is kept as it is met, before its change, so that
            // a stop can put it back (through the chunk's table object, which alone sees what the chunk
            // changed); finding none, the row is added.
            CRecSelect::TBeforeUpdate keep;
            if (UndoActive) keep = [&](const CTableInfo& record) { return Undo.KeepRecord(record, keepError); };
            CRecSelect::TUpdateCount met;
            // A key condition like the one before is bound to the query prepared then; any other is prepared.
            if (!bound) bound = KeyBinding.Bind(cond);
            bool updated;
            if (bound && inRow) {
                updated = DbHandle->UpdatePrepared_b(bound, TableName, &TgtRow, keep, &met, &MappedPos);
            } else if (bound) {
                updated = DbHandle->UpdatePrepared_b(bound, TableName, &values, keep, &met);
            } else {
                updated = DbHandle->Update_b(RowSelect(), TgtColText, TableName, &values, cond, keep, &met);
                KeyBinding.Capture(RowQuery.get(), TableName, cond);
            }
            if (!KeyCellAsked) FindKeyCell(binding);
            if (updated) return true;
            if (!keepError.IsEmpty()) {
                ErrorText = keepError;
                return false;
            }
            // A record the update met but could not change, or one the filter kept from the update that
            // the row's reading still sees, is not added again (the condition's text made now if the row's
            // key was bound straight from its cell).
            if (met.Changed == 0 && met.Refused > 0 && cond.IsEmpty() && !EvalCondition(binding, cond)) return false;
            if (met.Changed > 0 || (met.Refused > 0 && HasRecord(cond))) return failed("更新");
            if (op == CReadCsvParam::OpUpdate) return true;
            if (bound && inRow) {
                if (ChunkAddsFromRow()) {
                    ClearPrintErrStr();
                    return ChunkTable->InsertSp_a(AddRowPositions, TgtRow, nullptr, 0) ? true : failed("追加");
                }
                MappedValues(values);
            }
            return InsertRow(&values) ? true : failed("追加");
        }
        case CReadCsvParam::OpDefinitions: {
            for (int i = 1; i < Param->CsvDefList.Count(); ++i) {
                if (!SetCsv(i, RowCounter).IsEmpty()) continue;
                AnsiString ignored;
                if (!Param->Command.IsEmpty()) CmdFunc(&binding, Param->Command, ignored);
                if (!InsertCsv().IsEmpty()) {
                    ErrorText = CFormat("ファイル %s の定義 %d を追加できません。%s", SourceName().c_str(), i,
                                        PrintErrStr().c_str());
                    return false;
                }
            }
            return Param->CsvDefList.Count() >= 2;
        }
        default: return true;  // 無し, 集計: nothing stored
    }
}

void TReadingTh::FindKeyCell(CRuleMacro& binding) {
    KeyCellAsked = true;
    KeyCell = -1;
    // A command runs on the same interpreter before each row and may give it a variable of the key's
    // name: each row's condition is then evaluated.
    if (!Param->Command.IsEmpty() || binding.CurRow != &TgtRow ||
        !binding.KeptQuotedCell(Param->Condition, KeyFixed, KeyCell))
        KeyCell = -1;
}

bool TReadingTh::CmdFunc(CRuleMacro* binding, const AnsiString& text, AnsiString& result) {
    ThreadQuietScope quiet;
    return binding->GetMacroExpr(&text, result);
}

bool TReadingTh::ExeCsv() {
    CCsvFile* reader = ExtReader ? ExtReader : Param->CsvFile.get();
    if (!reader) return false;
    const int op = Param->Operation;
    Batch batch;
    // A command runs per row and may write to the table through other handles: they would wait for the
    // lock a group holds, so its batches stay changes of their own.
    GroupsBatches = op == CReadCsvParam::OpAdd && Param->Command.IsEmpty();
    int skip = Param->SkipRows();
    // The row before is kept only for a column that takes its value when empty (flag 8).
    TStringList previous;
    const bool keepsPrevious = std::any_of(Param->ColFlags.begin(), Param->ColFlags.end(),
                                           [](uint32_t f) { return (f & 8) != 0; });
    CRuleMacro binding(Param->RuleFolder);
    binding.SetCaps(&TgtCaps);
    binding.TabName = TableName;
    binding.MakeWorkTgtCols();
    binding.Rows = &RowHolder;
    binding.CurRow = &TgtRow;
    binding.SetRow = &TgtRow;
    binding.Count = 1;
    binding.MaxCount = 1;
    if (binding.GetQvStrMacro()) binding.GetQvStrMacro()->SetInFileName(reader->GetFileName());
    binding.LinesFunc = [this](CRuleMacro* b, const AnsiString& name, TStringList* args) {
        return CsvGetLines(b, name, args);
    };
    binding.CsvFunc = [this](CRuleMacro* b, const AnsiString& name, TStringList* args) { return CsvFunc(b, name, args); };
    AllRows.reset();
    RowCounter = 0;
    RepeatMax = 0;
    RunBinding = &binding;
    SrcRow.Clear();
    // The key's cell is found after the first row's condition ran (its call is resolved then).
    KeyCellAsked = false;
    KeyCell = -1;

    const auto fail = [&](const AnsiString& text) {
        ++ErrorCount;
        ErrorText = text;
        ::PrintErr("%s", text.c_str());
        Synchronize([this] { ShowError(); });
        Terminate();
    };

    while (!Terminated()) {
        if (Param->ReadCount >= 0 && ProcessedCount >= Param->ReadCount) break;
        if (keepsPrevious) previous.Assign(SrcRow);
        // The reader writes the record over the previous one's cells, keeping their text buffers.
        if (!AllRows) {
            const bool got = reader->ReadLineOver(SrcRow);
            ReportRejected(*reader);
            if (!got) break;
        } else {
            SrcRow.Clear();
            if (RowCounter < AllRows->Count()) SrcRow.Assign(*AllRows->Get(RowCounter));
            else if (RowCounter >= RepeatMax && Param->ReadCount < 0) break;
        }
        ++RowCounter;
        CurrentRecord = RowCounter;
        binding.Count = RowCounter;  // count() of the command: the row loop's counter
        if (skip > 0) {
            --skip;
            continue;
        }
        if (!AllRows && reader->GetRowError()) {
            fail(CFormat("ファイル %s の %d 件目: %s", SourceName().c_str(), CurrentRecord,
                         reader->GetRowErrorText().c_str()));
            break;
        }
        if (op != CReadCsvParam::OpNone && op != CReadCsvParam::OpDefinitions) {
            bool skipRow = false;
            ApplyColumnFlags(previous, skipRow);
            if (skipRow) continue;
        }
        AnsiString reason;
        const bool mapped = MapSourceRow(reason);
        if (!mapped && op != CReadCsvParam::OpNone && op != CReadCsvParam::OpSummary &&
            op != CReadCsvParam::OpDefinitions) {
            fail(CFormat("ファイル %s の %d 件目: %s", SourceName().c_str(), CurrentRecord, reason.c_str()));
            break;
        }
        if (op != CReadCsvParam::OpNone && op != CReadCsvParam::OpDefinitions && RowFilter &&
            !CRuleFolder::EvalNode(RowFilter, &TgtCaps, &TgtRow, nullptr, nullptr))
            continue;
        if (op != CReadCsvParam::OpDefinitions && !Param->Command.IsEmpty()) {
            AnsiString ignored;
            CmdFunc(&binding, Param->Command, ignored);
        }
        bool counted = true;
        bool ok = RunOperation(binding, batch, counted);
        if (counted) {
            ++ProcessedCount;
            if (ok) {
                ++SuccessCount;
                if (ChunkTable) ++ChunkStored;
            }
        } else if (batch.rows.Count() >= ImportBatchSize() ||
                   (Param->ReadCount >= 0 && ProcessedCount + batch.rows.Count() >= Param->ReadCount)) {
            ok = InsertBatch(batch);
            if (ok && OnBatchStored) {
                Synchronize([this] { ShowCount(); });
                OnBatchStored();
            }
        }
        if (ok && ChunkTable) {
            ++ChunkRows;
            if (ChunkFull()) ok = EndChunk();
        }
        if (!ok) {
            fail(ErrorText);
            break;
        }
        ShowCountSometimes();
    }
    // What the chunk stored before a stop stands (the run's taking back covers it).
    if (ChunkTable && !EndChunk()) fail(ErrorText);
    if (op == CReadCsvParam::OpAdd && batch.rows.Count() > 0 && !InsertBatch(batch)) fail(ErrorText);
    if (!EndGroup()) fail(ErrorText);
    batch.Clear();
    if (!AllRows && reader->IsReadError()) {
        ReadFailed = true;
        fail(CFormat("ファイル %s を最後まで読めません。", SourceName().c_str()));
    }
    RunBinding = nullptr;
    AllRows.reset();
    Synchronize([this] { ShowCount(); });
    return ErrorCount == 0;
}

// ---- Log, errors and progress.

void TReadingTh::PrintLog(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    LogLine = CVFormat(format, ap);
    va_end(ap);
    Synchronize([this] { ShowLog(); });
}

void TReadingTh::PrintErr(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    ErrorText = CVFormat(format, ap);
    va_end(ap);
    ++ErrorCount;
    ::PrintErr("%s", ErrorText.c_str());
    Synchronize([this] { ShowError(); });
}

namespace {
void AppendMemo(TStringList* memo, const AnsiString& line) {
    if (!memo) return;
    if (memo->Count() > kMemoMaxLines)
        for (int i = 0; i < kMemoDropLines && memo->Count() > 0; ++i) memo->Delete(0);
    memo->Add("<" + DateTimeToStr(Now()) + ">" + line);
}
}  // namespace

void TReadingTh::ShowLog() {
    if (CQvLog* log = InstalledOperationLog()) log->Print(CQvLog::CategoryLog, TableName.c_str(), kOperationWord, "%s", LogLine.c_str());
    AppendMemo(LogMemo, LogLine);
    if (LogMemo && OnMemoChanged) OnMemoChanged();
}

void TReadingTh::ShowError() {
    if (CQvLog* log = InstalledOperationLog())
        log->Print(CQvLog::CategoryError, TableName.c_str(), kOperationWord, "%s", ErrorText.c_str());
    AppendMemo(LogMemo, ErrorText);
    if (LogMemo && OnMemoChanged) OnMemoChanged();
    // An unattended run (batch mode, or errors quiet before it began) only logs: a box would wait forever.
    const bool quiet = InRun ? QuietBefore : SilentPrintErr.load();
    if (!CommandMode && !quiet) QvMessageBox(ErrorText, "エラー", MB_OK);
}

void TReadingTh::ReportRejected(CCsvFile& reader) {
    if (!reader.HasRejected()) return;
    TStringList texts;
    reader.TakeRejected(texts);
    for (int i = 0; i < texts.Count(); ++i) {
        RejectLine = texts[i];
        Synchronize([this] { ShowRejected(); });
    }
}

void TReadingTh::ShowRejected() {
    if (CQvLog* log = InstalledOperationLog())
        log->Print(CQvLog::CategoryError, TableName.c_str(), kOperationWord, "%s", RejectLine.c_str());
    AppendMemo(LogMemo, RejectLine);
    if (LogMemo && OnMemoChanged) OnMemoChanged();
}

void TReadingTh::ShowCount() {
    if (ProgressControl) ProgressControl(QvuCommaIntStr(ProcessedCount));
}

void TReadingTh::ShowCountSometimes() {
    // Asked once a row: the coarse tick serves a quarter-second pace at a fraction of a clock read.
    const uint32_t now = TickCount32Coarse();
    if (now - LastShown < kShowCountMs) return;
    LastShown = now;
    Synchronize([this] { ShowCount(); });
}

// ---- The row iterator.

void TReadingTh::SetCondTree(CCondTreeNode* tree) {
    if (RowFilter && RowFilter != tree) DeleteCondTree(RowFilter);
    RowFilter = tree;
}

bool TReadingTh::ListStart() {
    ListEnd();
    if (!ExeCsvInit()) return false;
    IterFiles = std::make_unique<TStringList>();
    CCsvFile::GetFiles(Param->FileName, *IterFiles);
    IterBinding = std::make_unique<CRuleMacro>(Param->RuleFolder);
    IterBinding->SetCaps(&TgtCaps);
    IterBinding->TabName = TableName;
    IterBinding->MakeWorkTgtCols();
    IterBinding->Rows = &RowHolder;
    IterBinding->CurRow = &TgtRow;
    IterBinding->SetRow = &TgtRow;
    IterBinding->Count = 1;
    IterBinding->MaxCount = 1;
    ProcessedCount = 0;
    IterFileIndex = 0;
    IterRowIndex = -1;
    return true;
}

int TReadingTh::ListNext() {
    if (!IterFiles) return -1;
    if (Param->ReadCount >= 0 && ProcessedCount >= Param->ReadCount) return -1;
    if (IterRowIndex < 0) {
        Param->CsvFile.reset();
        for (; IterFileIndex < IterFiles->Count(); ++IterFileIndex)
            if (NewCsvFile((*IterFiles)[IterFileIndex]) == 0) break;
        if (IterFileIndex >= IterFiles->Count()) return -1;
        IterRowIndex = 0;
    }
    return ReadLine(IterBinding.get(), IterRowIndex);
}

int TReadingTh::ReadLine(CRuleMacro* binding, int) {
    SrcRow.Clear();
    if (!Param->CsvFile || !Param->CsvFile->ReadLine(SrcRow)) {
        IterRowIndex = -1;
        ++IterFileIndex;
        Param->CsvFile.reset();
        return 0;
    }
    ++IterRowIndex;
    if (IterRowIndex <= Param->SkipRows()) return 0;
    AnsiString reason;
    MapSourceRow(reason);  // a value a column cannot hold is shown empty; nothing is stored here
    if (!Param->Command.IsEmpty()) {
        AnsiString ignored;
        CmdFunc(binding, Param->Command, ignored);
    }
    if (Param->RuleFolder) Param->RuleFolder->EvalFreeCol_a(binding);
    ++SuccessCount;
    ++ProcessedCount;
    return 1;
}

void TReadingTh::ListEnd() {
    ClearTargets();
    RowQuery.reset();
    KeyBinding.Forget();
    InsertInfos.reset();
    DbHandle.reset();
    IterFiles.reset();
    IterBinding.reset();
    SetCondTree(nullptr);
}

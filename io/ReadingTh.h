// TReadingTh: the worker that moves rows from a source into a table, behind the import progress dialog
// TReadingDlg (or, in batch runs, with no window). Mode 0 imports delimited files (every file of a
// pattern, every chosen sheet) into the table of a folder with one of seven operations; mode 1 stores the
// rows of a summary into a table; mode 2 copies a folder's records into a rebuilt table. The same object
// also serves, without running as a thread, as a row iterator over the import sources (CCsvListSource),
// through which a folder shows a source file as if it were its table (operation 集計).
//
// A mode 0 run: for each source file the reader CCsvFile delivers records; leading records are skipped
// (SkipRows), the column option flags applied, the fields mapped onto the target columns and converted to
// their stored form, rows failing the folder condition dropped, the command script run, and then the
// operation: rows to add are gathered into batches of RthRecsCountMax and inserted through the user
// object's insert (which stamps the owner columns), the batches written in groups that are each one
// journaled change of the file, flushed once (ImportSettings.h); updates and deletes go through the table
// handle under the fetch filter. The rows of 更新/追加 and 更新 are written in chunks of the same size: one table object
// (the run's row query's) looks up, updates and adds inside one update batch per chunk, so a chunk is one
// journaled change of the file; a chunk that cannot be written is taken back whole and counts no row. A
// row whose value the column cannot hold, a field the reader had to cut, or a row the
// table refuses stops the run with an error naming the file, the record number, the column and the value.
// A run that stops early takes back what it stored unless the user chose to keep it (ImportSettings.h).
//
// The worker runs with errors quiet and reaches the windows only through synchronised calls: ShowLog and
// ShowError write operation-log rows (operation "CSV取込") and the log memo; ShowError shows its box only
// outside batch mode and when errors were not quiet before the run; ShowCount writes the progress text.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/CsvListSource.h"
#include "io/ImportKeyBinding.h"
#include "io/ImportSettings.h"
#include "io/ImportUndo.h"
#include "io/ReadCsvParam.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "rtl/Thread.h"
#include "rtl/UnicodeString.h"

class CCapInfo;
class CCondTreeNode;
class COxRecord;
class CDbFolder;
class CDbHandle;
class CRecFileList;
class CRecSelect;
class CRuleFolder;
class CRuleFolderTbl;
class CRuleMacro;
class CTableInfoList;

// A cell range of an import definition, 0-based; -1 in every corner for no range.
struct TReadingRect {
    int Left = -1, Top = -1, Right = -1, Bottom = -1;
};

class TReadingTh : public TThread, public CCsvListSource {
public:
    // Modes.
    static constexpr int ModeImport = 0;
    static constexpr int ModeSaveSum = 1;
    static constexpr int ModeUpdTbl = 2;

    // The parameter record, the descriptor list, the target row and the source row are made empty;
    // mode 0, counts 0, no folder condition. The worker is started by the caller (Start).
    explicit TReadingTh(bool createSuspended = true);
    // Frees what it owns: the table handle, the iterator's files and binding, the row filter, all rows.
    ~TReadingTh() override;

    // ---- Mode 0.
    // Prepares a mode 0 run, the row iterator and the continuous import: target table, descriptors and
    // mapped positions, the table handle clone and the row filter. False (nothing prepared) without a folder,
    // a table, a table handle, or a condition for an update or delete.
    bool ExeCsvInit();
    // Prepares a run of the handles' CSV bulk load: no folder, the table (empty: the first registered) of
    // files, whose columns receive the source fields in the order of columns (null or empty: the table's
    // columns in order). False when the table is unknown or a column is not the table's.
    bool ExeCsvInitFiles(CRecFileList* files, const AnsiString& table, TStringList* columns);
    // Opens one source file as the current reader: 0 opened, -1 not. A file that does not open is logged,
    // or with asError reported as an error of the run (counted, its reason kept in Failure).
    int NewCsvFile(const AnsiString& path, bool asError = false);
    // Runs ExeCsv over every file of the parameters' file name and every chosen sheet; the last result.
    bool ExeCsv_a();
    // Processes the rows of the current reader; true when the error count is 0 afterwards.
    bool ExeCsv();
    // The clean-up after a run (the insert contexts, the table handle, the descriptor lists); true.
    bool ExeCsvFinish();
    // Runs text as a folder script on binding with errors quiet; result gets its text.
    bool CmdFunc(CRuleMacro* binding, const AnsiString& text, AnsiString& result);

    // Formats into the log line and writes it on the GUI thread (ShowLog).
    void PrintLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Hands the text to the system's PrintErr (the last error text) and runs ShowError on the GUI thread.
    void PrintErr(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The GUI-thread halves.
    void ShowLog();
    void ShowError();
    void ShowCount();
    // Writes the reader's reports of source lines it passed over to the operation log (category "エラー")
    // and the log memo, without a box: a damaged log may hold thousands. The run goes on.
    void ReportRejected(CCsvFile& reader);
    void ShowRejected();

    // ---- The row iterator (CCsvListSource).
    bool ListStart() override;
    int ListNext() override;
    void ListEnd();
    TStringList* CurrentRow() override { return &TgtRow; }
    CCapInfoList* Caps() override { return &TgtCaps; }
    CCondTreeNode* CondTree() override { return RowFilter; }
    void SetCondTree(CCondTreeNode* tree) override;
    // One step of the iterator: 1 a row was delivered into the target row, 0 none this time.
    int ReadLine(CRuleMacro* binding, int rowIndex);

    // ---- Import definitions and cell functions.
    // "lines" and "cell" (loads every record of the source on first use).
    AnsiString CsvGetLines(CRuleMacro* binding, const AnsiString& name, TStringList* args);
    // "setcsv" and "insertcsv".
    AnsiString CsvFunc(CRuleMacro* binding, const AnsiString& name, TStringList* args);
    // Parses an import definition (comma text of cell references) into CellRanges.
    void SetCgrArr(const AnsiString& definition);
    // The value of one cell reference ("%d:%d" or "%d:%d;%d:%d", 1-based), 0-based; no range otherwise.
    static TReadingRect ParseCellRef(const AnsiString& text);

    // ---- Modes 1 and 2.
    void ExecuteSaveSum();
    void ExecuteUpdTbl();

    // ---- What the owner sets and reads.
    std::atomic<int> ProcessedCount{0};
    AnsiString LogLine;
    AnsiString RejectLine;  // the report ShowRejected writes
    std::unique_ptr<CDbHandle> DbHandle;  // a clone of the target's handle
    CRecFileList* RecFileList = nullptr;  // the record files of DbHandle (or of the bulk load); not owned
    AnsiString TgtColText;                // the mapped target columns, joined by ","
    CStringsList RowHolder;               // holds &TgtRow (never frees it)
    std::vector<int> MappedPos;           // positions in TgtCaps of the columns written
    std::unique_ptr<CTableInfoList> InsertInfos;
    // The query of each row's update and look-up (更新/追加, 更新): kept for the run, so that its table is
    // opened once and every row is a look-up through the index.
    std::unique_ptr<CRecSelect> RowQuery;
    CImportKeyBinding KeyBinding;  // RowQuery's key condition, bound to each row's value
    std::unique_ptr<TStringList> IterFiles;
    std::unique_ptr<CRuleMacro> IterBinding;
    int IterFileIndex = 0;
    int IterRowIndex = -1;
    CRecFileList* SumRecFileList = nullptr;  // mode 1: where the rows go; not owned
    AnsiString TableName;
    std::atomic<int> SuccessCount{0};
    std::atomic<int> ErrorCount{0};
    std::vector<uint64_t> Timings;  // 0 whole run (ms); mode 2: 1 reading, 2 storing
    // The progress control: receives the processed count as text (on the GUI thread); empty: none.
    std::function<void(const AnsiString& text)> ProgressControl;
    int Mode = ModeImport;
    // Mode 1: per summary column c, the target descriptor and the summary descriptor (either null: column
    // not mapped); the summary rows (cell c for summary column c). Not owned.
    std::vector<std::pair<CCapInfo*, CCapInfo*>> SumMapping;
    CStringsList* SumRows = nullptr;
    std::unique_ptr<CReadCsvParam> Param;
    // A reader opened by the caller (the handles' bulk load), used instead of the parameters' files; not
    // owned.
    CCsvFile* ExtReader = nullptr;
    TStringList* LogMemo = nullptr;  // the lines of the import dialog's status page; not owned
    std::function<void()> OnMemoChanged;  // runs on the GUI thread after a line joined LogMemo
    CCapInfoList TgtCaps;            // clones of the target folder's descriptors; SrcIndex the source field
    TStringList TgtRow;
    CCondTreeNode* RowFilter = nullptr;  // owned
    UnicodeString FolderCond;
    // Mode 2.
    CDbFolder* UpdSrcNode = nullptr;
    CRuleFolderTbl* UpdDstFolder = nullptr;
    bool UpdWholePath = false;
    TStringList UpdOldNames, UpdNewNames;
    // Cell functions.
    std::unique_ptr<CStringsList> AllRows;
    TStringList SrcRow;
    int RowCounter = 0;
    CRuleMacro* RunBinding = nullptr;
    int RepeatMax = 0;
    std::vector<TReadingRect> CellRanges;

    // Why the run failed as a whole: it could not start, or a source file did not open (the first such, its
    // name and the reader's reason), or the file name matched none. Empty when it ran over its sources.
    AnsiString Failure;
    // The last error the run reported (a refused row: the file, its number, column, value and reason).
    const AnsiString& LastError() const { return ErrorText; }
    // A hold on the run for tests: when set, called on the worker's thread each time a batch of added rows
    // has been stored, after the count is shown; it may wait there until the test lets the run go on.
    std::function<void()> OnBatchStored;

    // Set by the run: a stop that left the table as it was (taken back), and the records taken back.
    bool TakenBack = false;
    int TakenBackAdded = 0;
    int TakenBackRestored = 0;
    AnsiString TakeBackError;  // why a stop that was to take the run back could not

    // Whether a run that stops early keeps what it stored: -1 as the setting ReadCsv/KeepStored says
    // (ImportSettings.h), 0 take it back, 1 keep it. The import dialog's check box sets it per worker.
    int KeepStored = -1;

protected:
    void Execute() override;
    // Whether this run keeps what it stored when it stops early.
    bool KeepsStored() const { return KeepStored < 0 ? ReadCsvKeepStored.load() : KeepStored != 0; }

    struct Batch;
    bool RunOperation(CRuleMacro& binding, Batch& batch, bool& counted);
    bool InsertBatch(Batch& batch);
    bool CheckRowValues(AnsiString& reason);
    // The run's row query (RowQuery), made on first use.
    CRecSelect* RowSelect();
    // Opens the update batch of a chunk of 更新/追加 or 更新 rows on the row query's table object (opened
    // for cond when it is not yet), which the inserts of the run borrow. Nothing when the table cannot be
    // opened: each row is then its own change. A chunk is one change of the table file, flushed once: it
    // ends as a group of 追加 batches does (ImportGroupRows rows or ImportGroupMs milliseconds), or after
    // one batch's rows when a command runs per row (it may write to the table through other handles).
    void BeginChunk(const AnsiString& cond);
    // Ends the chunk's batch; false, with ErrorText naming the table, when it could not be written (taken
    // back whole: its rows leave the counts).
    bool EndChunk();
    bool ChunkFull() const;
    // Opens the update batch of a group of 追加 batches on the insert's table objects; EndGroup ends it,
    // false with ErrorText naming the table when it could not be written (taken back whole: its rows leave
    // the counts).
    void BeginGroup();
    bool EndGroup();
    bool HasRecord(const AnsiString& cond);
    bool EvalCondition(CRuleMacro& binding, AnsiString& cond);
    // Notes, once per source after the first row's condition ran, whether the key condition quotes one cell
    // of the row (CRuleMacro::KeptQuotedCell): KeyFixed and KeyCell, else KeyCell -1.
    void FindKeyCell(CRuleMacro& binding);
    bool MapSourceRow(AnsiString& reason);
    void ApplyColumnFlags(const TStringList& previous, bool& skip);
    void LoadAllRows(CRuleMacro* binding);
    AnsiString SetCsv(int number, int repetition);
    AnsiString InsertCsv();
    int InsertRows(TList* rows);
    bool InsertRow(TStringList* row);
    // Whether InsertRow adds a row straight into the open chunk's table object (by AddPositions).
    bool ChunkAddsFromRow() const;
    // take: the row's cells take the texts of the mapped cells, which may be left with the row's old ones
    // (an add's batch row; the next row's mapping writes every mapped cell anew).
    void MappedValues(TStringList& values, bool take = false);
    // Starts recording what a storing run changes, so that a stop can take it back (unless kept).
    void BeginUndo();
    void FinishRun(bool stoppedEarly);
    void ClearTargets();
    void ShowCountSometimes();
    AnsiString SourceName() const;

    CImportUndo Undo;
    bool UndoActive = false;
    bool QuietBefore = false;     // SilentPrintErr as it was before the run
    std::atomic<bool> InRun{false};  // a run (Execute) is under way
    bool ReadFailed = false;      // a source could not be read to its end
    int CurrentRecord = 0;        // the number of the record being processed in its file (1-based)
    uint32_t LastShown = 0;       // tick of the last ShowCount
    AnsiString ErrorText;         // the last error text, for ShowError
    AnsiString CellReason;        // why the row setcsv built holds a value its column cannot hold
    CRecFileList* OwnFiles = nullptr;  // the bulk load's files (not owned)
    COxRecord* ChunkTable = nullptr;   // while a chunk's batch is open: the row query's table object
    int ChunkRows = 0;                 // rows of the open chunk
    int ChunkStored = 0;               // of them, counted as stored
    std::vector<int> AddPositions;     // per column of the chunk's table, its cell in a mapped row (BeginChunk)
    std::vector<int> AddRowPositions;  // the same, its cell in TgtRow
    uint32_t ChunkStart = 0;           // coarse tick of the chunk's start
    // The key condition bound straight from the row (FindKeyCell): the text before its quoted value, and
    // the cell of TgtRow that value is quoted from; -1 while each row's condition is evaluated.
    AnsiString KeyFixed;
    int KeyCell = -1;
    bool KeyCellAsked = false;
    bool GroupsBatches = false;        // this run's 追加 batches are written in groups
    struct {
        bool open = false;             // a group's batch is open on the insert's table objects
        int stored = 0;                // rows it holds, counted as stored
        uint32_t start = 0;            // coarse tick of its start
    } Group;
};

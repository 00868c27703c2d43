// CCsvImportSession: one import call as a folder's import entries (CRuleFolder::ReadCsv, ReadCsv_a) see it:
// the import dialog, which lives for the whole call, and per file the progress dialog with its reading
// thread. The dialogs live in the windows and the thread in the import layer, both above the folders: the
// windows install a maker of sessions (SetCsvImportSessionMaker); without one no import can run.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "rtl/AnsiString.h"

class CCsvListSource;
class CRuleFolder;

class CCsvImportSession {
public:
    virtual ~CCsvImportSession() = default;

    // ---- The import dialog (one per call).
    // Prepares the dialog, not shown yet: the detail switch (ReadCsv/Detail), the stored import settings of
    // settings, and the operation 集計 enabled only when offerSummary.
    virtual void Prepare(CRuleFolder* settings, bool offerSummary) = 0;
    // The number of files the call imports in turn (above 1 the start confirmation may apply to all; the
    // dialog sets it back to 0 when it does not).
    virtual void SetFileCount(int count) = 0;
    virtual int FileCount() const = 0;
    virtual void SetFileName(const AnsiString& file) = 0;
    virtual AnsiString FileName() const = 0;
    // Reads the file into the dialog's preview; an unreadable file is reported there.
    virtual void PreRead() = 0;
    // Shows the dialog modally; true when it was closed with 開始.
    virtual bool ShowModal() = 0;
    // The target folder chosen in the dialog; null when none.
    virtual CRuleFolder* TargetFolder() const = 0;
    // Stores the dialog's reader kind and source directory into folder.
    virtual void StoreItems(CRuleFolder* folder) = 0;
    // The name of the chosen operation ("追加", ...).
    virtual AnsiString OperationStr() const = 0;

    // ---- One file's run (one progress dialog with its reading thread at a time).
    // Makes the progress dialog (never shown yet) with its thread and fills the thread's parameters from
    // the dialog.
    virtual void NewRun() = 0;
    // The parameters' text form (CReadCsvParam::ToStr), table name, operation (0 to 6) and target folder.
    virtual AnsiString ParamText() const = 0;
    virtual AnsiString ParamTable() const = 0;
    virtual int ParamOperation() const = 0;
    virtual CRuleFolder* ParamFolder() const = 0;
    // Gives the thread the run-time folder's full search condition, which filters the rows it stores.
    virtual void SetExtra(const AnsiString& condition) = 0;
    // Runs the thread to its end behind the progress dialog shown modally (quietly in batch mode).
    virtual void RunModal() = 0;
    // Starts the thread and waits for it, nothing shown.
    virtual void RunWait() = 0;
    // The counts of the ended run.
    virtual int Succeeded() const = 0;
    virtual int Errors() const = 0;
    // Why the ended run failed as a whole (it could not start, or its file did not open: the text names the
    // file and the reason); empty when it ran.
    virtual AnsiString Failure() const { return AnsiString(); }
    // What became of a run the user stopped (中止): stopped, and what it stored taken back or kept; empty
    // when the run was not stopped by the user.
    virtual AnsiString StopNote() const { return AnsiString(); }
    // The last error the ended run reported (a refused row: its number, column, value and reason); empty
    // when it reported none.
    virtual AnsiString ErrorText() const { return AnsiString(); }
    // Hands the unstarted thread over (operation 集計): it will not free itself nor report its end.
    virtual std::unique_ptr<CCsvListSource> TakeReader() = 0;
    // Frees the progress dialog (and a thread not handed over).
    virtual void EndRun() = 0;

    // A message box (OK) with caption; nothing in batch mode.
    virtual void Message(const AnsiString& text, const AnsiString& caption) = 0;

    // The running totals of the call's files (records, errors, milliseconds).
    int TotalSuccess = 0;
    int TotalErrors = 0;
    uint64_t TotalMs = 0;
};

using TCsvImportSessionMaker = std::function<std::unique_ptr<CCsvImportSession>()>;

// Installs the maker (an empty function removes it).
void SetCsvImportSessionMaker(const TCsvImportSessionMaker& maker);
// A new session; null without a maker.
std::unique_ptr<CCsvImportSession> NewCsvImportSession();

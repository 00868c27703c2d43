// CListFetch: how the main window's search takes the rows of a folder into its result. Rows come from the
// in-memory narrowing or from the folder's open listing: first on the GUI thread for a short time, then in
// the listing worker behind its modal dialog. Every taken row passes the record-id registry (a row already
// shown is dropped), is kept by the ring rule within the row limit and goes to the summary; the ring lets
// the summary cover every fetched row while the list keeps the last row-limit of them.
//
// The fetch works on the window's result (it owns none of it) and reports what the window shows
// afterwards: the count taken, whether the result is incomplete, whether the listing may be continued.
#pragma once
#include <cstdint>
#include <functional>

class CListSource;
class CListViewRecids;
class CStringsList;
class CSummaryMod;
class TGetListDlg;
class TStringList;

class CListFetch {
public:
    // ---- The result worked on (not owned).
    CStringsList* Rows = nullptr;          // the kept rows
    CListViewRecids* Recids = nullptr;     // the record ids shown; none: every row is new
    CSummaryMod* Summary = nullptr;        // receives every taken row; may be null
    TGetListDlg* Dialog = nullptr;         // runs the worker of the second phase

    // ---- Settings of one fetch.
    int RowLimit = 500000;      // most rows kept (the ring's size)
    bool CommandMode = false;   // no boxes, no worker, no stop at the row limit, no row overwritten
    // In command mode, false: each listed row goes to the summary alone and is freed at once, so the result
    // keeps none of them (the summary hands out no source records meanwhile).
    bool KeepRows = true;
    bool ListTab = true;        // the list tab shows: the worker stops at the row limit
    uint32_t GuiPhaseMs = 500;  // how long the GUI thread fetches before the worker takes over
    // The first page: once the first phase has taken this many rows and run FirstPageWaitMs, the rows show
    // while the phase goes on, so a large listing shows its first page at once; a listing that ends
    // sooner shows only its final result. 0 rows: the rows show after the first phase.
    int FirstPageRows = 0;
    uint32_t FirstPageWaitMs = 30;
    // Shows the rows taken so far, with their count, while the fetch goes on (outside command mode): the
    // first page during the first phase, after the first phase, at every count display of the worker and
    // at the end of each worker round. It runs on the GUI thread while the worker waits, so the rows hold
    // still meanwhile.
    std::function<void(int taken)> ShowRows;

    // ---- State, read and set by the window.
    int HitCount = 0;              // rows taken into the result, overwritten ones included
    bool Stopped = false;          // the result lacks records of the folder
    bool ContinueEnabled = false;  // the listing stays open for "続き"
    uint32_t WaitMs = 0;           // milliseconds the fetch's message boxes stayed open (not work)

    // Takes one row by the ring rule, gives it to the summary and counts it. Takes ownership.
    void Keep(TStringList* row);
    // The rows of an in-memory narrowing, in order: beyond recordLimit kept rows (when 0 or more) and
    // rows whose ids are shown already are freed, the others kept. out is emptied; the caller frees it.
    // Outside command mode a ring that overwrote rows is told in a box titled "注意".
    void TakeRows(CStringsList* out, int recordLimit);
    // The first phase on the calling thread: fetches until the listing ends (true: complete) or, outside
    // command mode, until GuiPhaseMs have passed since startTick or the rows of this phase reach the row
    // limit (false).
    bool FetchFirst(CListSource* source, uint32_t startTick);
    // The second phase: the worker behind Dialog, round after round until the listing ended, failed,
    // was aborted or the user declines to go on past the row limit. listEnd ends the folder's listing
    // when it ended or failed. A failure empties the result (rows and record ids) and reports the
    // worker's text through PrintErr.
    void FetchRest(CListSource* source, const std::function<void()>& listEnd);

    // After the fetch: on the list tab and outside command mode, rows that the ring overwrote past the
    // row limit without the user being told or asked (additions to a result, for one) are told in a box
    // titled "注意". hitBefore is HitCount before the fetch.
    void TellDropped(int hitBefore);
    // The user was told before the fetch that its rows overwrite the shown ones.
    void CountAsTold() { told_ = true; }
    // A box of this fetch told the user that rows past the row limit were dropped.
    bool DroppedTold() const { return droppedTold_; }

private:
    // One row of the listing into the summary alone (KeepRows off): 1 summed, 0 none (or a record listed
    // before), -1 the listing's end.
    int SumListedRow(CListSource* source);
    // The ring's size for this fetch (0: every row is kept).
    int RingLimit() const;
    // One worker round; true when the fetch is complete.
    bool FetchRound(CListSource* source, const std::function<void()>& listEnd);
    // A message box whose time open counts into WaitMs; the user now knows about the row limit.
    int Ask(const char* text, const char* caption, int buttons);
    // The box of rows dropped past the row limit.
    void TellDroppedNow();

    bool told_ = false;         // a box about the row limit showed in this fetch
    bool droppedTold_ = false;  // the box of dropped rows showed in this fetch
};

// The process-wide listing dialog, made at start-up (null in tests and tools, where a fetch makes its own).
extern TGetListDlg* GetListDlg;

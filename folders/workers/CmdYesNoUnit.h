// TCmdYesNoDlg ("処理の実行") and its worker TCmdYesNoDlgTh: every operation over many result rows (a
// folder's process, column changes, record copies, drops) asks here how many rows each target choice
// covers ("全部", "選択", "非選択"), lets the user choose and confirm, and then runs the operation on a worker
// with a live count and a message log, until it ends or the user stops it.
//
// The dialog is a model: it keeps the texts, colours and states of its controls, and a window that the GUI's
// factory makes for it (a CCmdYesNoView) shows them and hands the user's clicks back. Without a factory
// (headless and batch runs) there is no window: a modal show answers "cancel", as nobody can confirm, while
// a caller may still run the operation unseen (FormShow, OKBtnClick_a, WaitForTh).
//
// The grid's row selection is read once, in SetParam on the GUI thread, through the reader the GUI installs,
// so the worker never touches the grid.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "folders/binding/RfCmdStage.h"
#include "rtl/AnsiString.h"
#include "rtl/Thread.h"

class CCapInfoList;
class CRuleFolder;
class CStringsList;
class TCmdYesNoDlg;
class TCmdYesNoDlgTh;
class TStringGridEx;
class TStringList;

// The colours of the message log: the window's own, lime green while running, red while stopping.
enum class TCmdMemoColour { Window, Lime, Red };

// How the dialog ended: not yet, confirmed or closed after a run, or declined ("いいえ").
enum class TCmdModalResult { None, Ok, Cancel };

// The window of a TCmdYesNoDlg. It reads the model's public state in Sync, and forwards the user's actions
// to the model: the show to FormShow, the buttons to their click handlers, the target choice and the ticks
// of the check boxes to RadioIndex, CheckBox1Checked and CheckBox2Checked, a close request to FormCloseQuery.
class CCmdYesNoView {
public:
    virtual ~CCmdYesNoView() = default;
    // Shows the window modally, centred on its owner; returns once it closed.
    virtual void ShowModal() = 0;
    // Closes the shown window (the model has already allowed it); nothing when hidden.
    virtual void Close() = 0;
    // Shows the model's state anew.
    virtual void Sync() = 0;
    // Appends one line to the message log.
    virtual void MemoAppend(const AnsiString& line) = 0;
    // Widens the window to Label1's text + 32 when the text is wider than the client area (at show).
    virtual void FitLabel() = 0;
};

// Makes the window of a dialog; the dialog owns it. Installed by the GUI; null removes it.
typedef CCmdYesNoView* (*CmdYesNoViewFactory)(TCmdYesNoDlg* dialog);
void SetCmdYesNoViewFactory(CmdYesNoViewFactory factory);

// Fills selected with one flag per grid row (row 0 the header) of grid; false when there is no grid to
// read. Installed by the GUI, which owns the grids.
typedef bool (*GridSelectionReader)(TStringGridEx* grid, std::vector<bool>& selected);
void SetGridSelectionReader(GridSelectionReader reader);

// The formula editor of folder scripts, opened on script before a run ("その前に編集"); summary: the script is
// the summary-data one (the folder's own functions are not offered then). True when the user changed the
// text. Without an editor the button stays hidden.
typedef bool (*CmdScriptEditor)(TCmdYesNoDlg* dialog, CRuleFolder* folder, AnsiString& script, bool summary);
void SetCmdScriptEditor(CmdScriptEditor editor);

// The operation a dialog runs over its rows: with the dialog (whose Rows the target choice has narrowed)
// and the worker (null when it runs on the caller's thread in command mode). Answers the rows processed.
typedef std::function<int(TCmdYesNoDlg* dialog, TCmdYesNoDlgTh* worker)> TCmdRowOp;

class TCmdYesNoDlgTh : public TThread {
public:
    explicit TCmdYesNoDlgTh(TCmdYesNoDlg* dialog) : Dialog(dialog) {}
    ~TCmdYesNoDlgTh() override { WaitFor(); }

    // For the operation, after every row: n rows are done. Shows the count on the GUI thread when 251 ms
    // or more passed since it was last shown; true unless the user asked to stop. Before the start, true.
    bool CheckContinue(int n);
    // For the operation: text goes to the message log (on the GUI thread; nothing before the start).
    void PrintMessage(const AnsiString& text);
    // GUI thread: the count box shows Count.
    void ShowCount();
    // GUI thread: Message is appended to the log.
    void ShowMessage();

    std::atomic<int> Count{0};       // rows processed so far
    AnsiString Message;              // the last message for the log; worker thread, read in ShowMessage
    uint32_t LastTick = 0;           // when the count was last shown; worker thread
    uint32_t NowTick = 0;            // when the count was last reported; worker thread
    TCmdYesNoDlg* const Dialog;      // the dialog that runs it
    int TargetChoice = 0;            // the target chosen when the run started; fixed before the start
    std::atomic<bool> Started{false};

protected:
    void Execute() override;

private:
    void Body();
    void RunRowOp(int first);
    void RunScriptRows(int first);
};

class TCmdYesNoDlg {
public:
    // Empty texts, no worker, no closures, nothing running; the window when a factory is installed and the
    // run is not in command mode.
    TCmdYesNoDlg();
    // Waits for a worker that still runs and frees it.
    ~TCmdYesNoDlg();
    TCmdYesNoDlg(const TCmdYesNoDlg&) = delete;
    TCmdYesNoDlg& operator=(const TCmdYesNoDlg&) = delete;

    // Stores the five values (not owned; grid may be null), reads the grid's selection and fills the three
    // target choices: all rows from start, the selected grid rows, the rest.
    void SetParam(CRuleFolder* folder, CCapInfoList* caps, CStringsList* rows, int start, TStringGridEx* grid);
    // The three choices read "全部 %d件", "選択 %d件", "非選択 %d件".
    void SetNumber(int all, int selected, int unselected);
    void SetOnDone(const std::function<void(TCmdYesNoDlg* sender)>& done) { OnDone = done; }

    // Shows the dialog modally (with a window) and answers how it ended; Cancel without a window.
    TCmdModalResult ShowModal();
    // The number in the count box (0 when it is not a number): the rows processed by the last run.
    int ProcessedCount() const;

    // ---- What the window forwards (GUI thread).
    void FormShow();
    void OKBtnClick() { OKBtnClick_a(); }
    // Starts the run on a new worker, unless one exists already. The dialog owns the worker and frees it
    // in WaitForTh, when the script is edited after a run, or at its end.
    void OKBtnClick_a();
    void AbortBtnClick();
    void CancelBtnClick();
    bool FormCloseQuery();
    void EditBtnClick();
    // The worker's end, on the GUI thread.
    void ThreadDone();
    // Waits for the worker and frees it; the wait's result, -1 without a worker.
    int WaitForTh();

    // ---- The state the window shows (GUI thread).
    AnsiString Caption = "処理の実行";
    AnsiString Label1Text;
    AnsiString Label2Text = "よろしいですか？";
    AnsiString RadioItems[3] = {"全部", "選択", "非選択"};
    int RadioIndex = 0;                 // the target chosen
    bool CheckBox1Enabled = false;      // "続きを検索し、結果を処理する"
    bool CheckBox1Checked = false;
    bool CheckBox2Visible = false;      // "次からはこのメッセージを表示しない"
    bool CheckBox2Checked = false;
    AnsiString MemoText;                // the log's text as set at show (lines appended later go to MemoAppend)
    TCmdMemoColour MemoColour = TCmdMemoColour::Window;
    bool CountEnabled = false;          // CountLabel and CountEdit
    AnsiString CountText = "0";
    bool OKVisible = true, CancelVisible = true, EditVisible = true, AbortVisible = false;
    AnsiString AbortCaption = "中止";
    TCmdModalResult ModalResult = TCmdModalResult::None;

    // ---- The run's settings; set by the caller before the show.
    AnsiString SavedCaption;
    std::function<void(TCmdYesNoDlg* sender)> OnDone;
    int Running = 0;                    // runs started and not ended
    bool EditBtnShown = false;
    CCapInfoList* Caps = nullptr;
    CRuleFolder* Folder = nullptr;
    CStringsList* Rows = nullptr;       // narrowed by the worker for the operation's call only
    int Start = 0;
    TStringGridEx* Grid = nullptr;
    std::vector<bool> GridSelected;     // the grid's row selection as SetParam read it; empty without a grid
    bool HasGrid = false;
    CRuleFolder* Folder2 = nullptr;
    AnsiString TextParam;
    TStringList* ListParam1 = nullptr;
    TStringList* ListParam2 = nullptr;
    TCmdRowOp RowOp;                    // null: the folder's process script row by row
    bool CopyFlag = false;
    bool MoveFlag = false;
    CRuleFolder* MasterFolder = nullptr;
    AnsiString CmdName;
    AnsiString CmdMessage;
    int Target = 0;                     // preselected: 0 all, 1 selected, 2 not selected
    int OpFlags = 0;                    // 0x20: run the folder's process over the rows
    RfCmdStage Stage = RfCmdMenu;

    TCmdYesNoDlgTh* Thread() const { return thread_.get(); }
    CCmdYesNoView* View() const { return view_.get(); }
    // Appends a line to the log (GUI thread).
    void MemoAppend(const AnsiString& line);
    // The whole text of the log: MemoText and every line appended since, each on a line of its own.
    AnsiString LogText() const;
    void Sync();

private:
    std::unique_ptr<CCmdYesNoView> view_;
    std::unique_ptr<TCmdYesNoDlgTh> thread_;
    std::vector<AnsiString> appended_;  // the lines appended to the log; GUI thread
};

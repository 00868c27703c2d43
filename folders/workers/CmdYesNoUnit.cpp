// TCmdYesNoDlg and TCmdYesNoDlgTh: the confirm-and-run dialog's model and its worker.
#include "folders/workers/CmdYesNoUnit.h"

#include <algorithm>

#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"

namespace {
// These hooks are null until set, and the dialog copes with that: no view, no grid selection and
// no edit button.
std::atomic<CmdYesNoViewFactory> g_viewFactory{nullptr};
std::atomic<GridSelectionReader> g_selectionReader{nullptr};
std::atomic<CmdScriptEditor> g_scriptEditor{nullptr};

// A count is shown at most once per this many milliseconds: each display stops the worker for a
// synchronised call.
constexpr uint32_t kCountEveryMs = 251;
}  // namespace

// The factory is read when a dialog is constructed, so setting it later does not give an existing
// dialog a view.
void SetCmdYesNoViewFactory(CmdYesNoViewFactory factory) { g_viewFactory = factory; }
void SetGridSelectionReader(GridSelectionReader reader) { g_selectionReader = reader; }
void SetCmdScriptEditor(CmdScriptEditor editor) { g_scriptEditor = editor; }

// ---- The worker.

void TCmdYesNoDlgTh::Execute() {
    ThreadQuietScope quiet;  // this thread's errors only
    Body();
}

// Row operations call this with their running total, which replaces Count, and must stop when it
// returns false. Before Started is set it neither shows anything nor reports termination.
bool TCmdYesNoDlgTh::CheckContinue(int n) {
    if (!Started) return true;
    Count = n;
    NowTick = TickCount32();
    // With the last display at tick 1000, a call at 1250 shows nothing and one at 1251 does.
    if (NowTick - LastTick >= kCountEveryMs) {
        LastTick = NowTick;
        Synchronize([this] { ShowCount(); });
    }
    return !Terminated();
}

void TCmdYesNoDlgTh::PrintMessage(const AnsiString& text) {
    Message = text;
    // Synchronize returns only after ShowMessage has run, so Message cannot be overwritten while
    // the GUI thread reads it.
    if (Started) Synchronize([this] { ShowMessage(); });
}

void TCmdYesNoDlgTh::ShowCount() {
    if (!Dialog) return;
    Dialog->CountText = CFormat("%i", Count.load());
    Dialog->Sync();
}

void TCmdYesNoDlgTh::ShowMessage() {
    if (Dialog) Dialog->MemoAppend(Message);
}

void TCmdYesNoDlgTh::Body() {
    if (!Dialog) return;
    Count = 0;
    LastTick = TickCount32();
    // A negative start counts as the first row.
    const int first = std::max(Dialog->Start, 0);
    if (Dialog->RowOp)
        RunRowOp(first);
    else
        RunScriptRows(first);
}

// Hands the operation a list holding only the chosen rows, so its row indexes are not those of the
// full list. Choice 0 takes all rows from first on; so does choice 2 when there is no grid.
void TCmdYesNoDlgTh::RunRowOp(int first) {
    CStringsList* rows = Dialog->Rows;
    const std::vector<bool>& selected = Dialog->GridSelected;
    // Grid row i + 1 shows row i; a row without a grid row is neither selected nor unselected.
    auto gridRowIs = [&](int i, bool on) {
        // With three entries in selected, rows 0 and 1 have grid rows, while row 2 fails the bound
        // and matches neither choice.
        return static_cast<size_t>(i) + 1 < selected.size() && selected[i + 1] == on;
    };
    CStringsList narrowed;
    const int n = rows ? rows->Count() : 0;
    if (TargetChoice == 1 && !Dialog->HasGrid) {
        // "選択" without a grid: no row is selected, so none is processed.
    } else {
        for (int i = first; i < n; ++i) {
            if (Dialog->HasGrid && TargetChoice == 1 && !gridRowIs(i, true)) continue;
            if (Dialog->HasGrid && TargetChoice == 2 && !gridRowIs(i, false)) continue;
            narrowed.Add(rows->Get(i));
        }
    }
    // The worker lends the narrowed rows to the operation; the GUI thread does not read Rows meanwhile.
    Dialog->Rows = &narrowed;
    // The operation's return value is the final count and replaces whatever CheckContinue stored
    // last.
    Count = Dialog->RowOp(Dialog, this);
    // Must be restored before returning, because narrowed is a local list.
    Dialog->Rows = rows;
    narrowed.Clear();  // the rows stay with their owner
    Synchronize([this] { ShowCount(); });
}

// Runs the folder's command one row at a time. The loop has no test against n: it ends when
// CmdFunc returns false or when termination is requested, which is noticed only between rows.
void TCmdYesNoDlgTh::RunScriptRows(int first) {
    CRuleFolder* folder = Dialog->Folder;
    CStringsList* rows = Dialog->Rows;
    const std::vector<bool>& selected = Dialog->GridSelected;
    const int n = rows ? rows->Count() : 0;
    if (!folder || (TargetChoice == 1 && !Dialog->HasGrid)) {
        Synchronize([this] { ShowCount(); });
        return;
    }
    auto skip = [&](int i) {
        const bool hasGridRow = static_cast<size_t>(i) + 1 < selected.size();
        if (TargetChoice == 1) return !hasGridRow || !selected[i + 1];
        if (TargetChoice == 2 && Dialog->HasGrid) return !hasGridRow || selected[i + 1];
        return false;
    };
    int c = first;
    while (!Terminated()) {
        while (c < n && skip(c)) ++c;
        // Cleared before each call so that a row without a message does not show the previous
        // row's again.
        Message = "";
        const bool ok = folder->CmdFunc(Dialog->Caps, rows, c, Message);
        if (!Message.IsEmpty()) Synchronize([this] { ShowMessage(); });
        if (!ok) break;
        // Count holds the rows that succeeded, while c is the position in the list; they drift
        // apart as soon as rows are skipped.
        ++Count;
        ++c;
        NowTick = TickCount32();
        if (NowTick - LastTick >= kCountEveryMs) {
            LastTick = NowTick;
            Synchronize([this] { ShowCount(); });
        }
    }
    // Shows the last rows too, which the time limit may have held back.
    Synchronize([this] { ShowCount(); });
}

// ---- The dialog.

TCmdYesNoDlg::TCmdYesNoDlg() {
    CmdYesNoViewFactory factory = g_viewFactory;
    if (factory && !CommandMode) view_.reset(factory(this));
    EditVisible = g_scriptEditor.load() != nullptr;  // the button shows only where an editor can open
}

TCmdYesNoDlg::~TCmdYesNoDlg() {
    if (thread_ && Running > 0) thread_->Terminate();
    // The view has to outlive the thread, because synchronised calls served during this wait still
    // update it.
    thread_.reset();  // waits, serving the worker's synchronised calls
    view_.reset();
}

// Takes a snapshot of the grid selection, so later changes in the grid do not affect the run until
// this is called again.
void TCmdYesNoDlg::SetParam(CRuleFolder* folder, CCapInfoList* caps, CStringsList* rows, int start,
                            TStringGridEx* grid) {
    Folder = folder;
    Caps = caps;
    Rows = rows;
    Start = start;
    Grid = grid;
    GridSelected.clear();
    GridSelectionReader reader = g_selectionReader;
    // A grid counts only if a reader is set and succeeds; otherwise the dialog behaves as if no
    // grid was given.
    HasGrid = grid && reader && reader(grid, GridSelected);
    if (!HasGrid) GridSelected.clear();
    const int n = rows ? rows->Count() : 0;
    int s = 0;
    // Counting begins at 1 because grid row r stands for list row r - 1. Ten rows from start 0
    // with three selected give 10, 3 and 7.
    for (size_t r = 1; r < GridSelected.size(); ++r) s += GridSelected[r] ? 1 : 0;
    SetNumber(n - start, s, n - start - s);
}

void TCmdYesNoDlg::SetNumber(int all, int selected, int unselected) {
    RadioItems[0] = CFormat("全部 %d件", all);
    RadioItems[1] = CFormat("選択 %d件", selected);
    RadioItems[2] = CFormat("非選択 %d件", unselected);
    Sync();
}

TCmdModalResult TCmdYesNoDlg::ShowModal() {
    if (!view_) return ModalResult = TCmdModalResult::Cancel;
    ModalResult = TCmdModalResult::None;
    view_->ShowModal();
    // A form closed without any button setting a result counts as cancelled.
    if (ModalResult == TCmdModalResult::None) ModalResult = TCmdModalResult::Cancel;
    return ModalResult;
}

int TCmdYesNoDlg::ProcessedCount() const { return StrToIntDef(CountText, 0); }

void TCmdYesNoDlg::Sync() {
    if (view_) view_->Sync();
}

void TCmdYesNoDlg::MemoAppend(const AnsiString& line) {
    // Lines are kept here as well as in the view, so LogText works without a view.
    appended_.push_back(line);
    if (view_) view_->MemoAppend(line);
}

AnsiString TCmdYesNoDlg::LogText() const {
    AnsiString text = MemoText;
    for (const AnsiString& line : appended_) {
        // AnsiString counts from 1, so this index is the last character. "a" and "b" become
        // "a\r\nb", while a text already ending in a line feed gets no second break.
        if (!text.IsEmpty() && text[text.Length()] != '\n') text += "\r\n";
        text += line;
    }
    return text;
}

void TCmdYesNoDlg::FormShow() {
    // A command name set beforehand wins; only an empty one is filled from the folder's search
    // command, together with its target and note.
    if (CmdName.IsEmpty() && Folder) {
        CmdName = Folder->SearchCmdName;
        Target = Folder->SearchCmdTarget;
        CmdMessage = Folder->SearchCmdNote;
    }
    Label1Text = CFormat("処理「%s」を実行します。", CmdName.c_str());
    // A target outside the three choices is pulled to the nearest, so 5 becomes 2 and -1 becomes
    // 0.
    RadioIndex = std::clamp(Target, 0, 2);
    MemoText = CmdMessage;
    SavedCaption = Caption;
    // Remembered because the run hides the button and ThreadDone has to know whether to bring it
    // back.
    EditBtnShown = EditVisible;
    Sync();
    if (view_) view_->FitLabel();
}

void TCmdYesNoDlg::OKBtnClick_a() {
    OKVisible = CancelVisible = EditVisible = false;
    AbortVisible = true;
    // A finished worker also stays in thread_, so another run needs it released first, by
    // WaitForTh or EditBtnClick.
    if (thread_) {
        Sync();
        return;
    }
    thread_.reset(new TCmdYesNoDlgTh(this));
    // Raised before the thread starts, so the form already refuses to close and ThreadDone has a
    // count to lower.
    ++Running;
    // The worker gets its own copy, so changing the radio buttons later does not alter a run in
    // progress.
    thread_->TargetChoice = RadioIndex;
    thread_->OnTerminate = [this](TThread*) { ThreadDone(); };
    CountEnabled = true;
    Caption = SavedCaption + " - 実行中";
    Label2Text = "実行しています。";
    MemoColour = TCmdMemoColour::Lime;
    Sync();
    // Set before Start so that the worker's first progress and message calls already reach the
    // dialog.
    thread_->Started = true;
    thread_->Start();
}

void TCmdYesNoDlg::AbortBtnClick() {
    // One button serves both to abort and to close, and its caption is the state that tells which;
    // ThreadDone and EditBtnClick change it.
    if (AbortCaption == "閉じる") {
        ModalResult = TCmdModalResult::Ok;
        if (view_) view_->Close();
    }
    if (thread_ && Running > 0) {
        // This only requests the stop; the form stays open until the worker notices and ThreadDone
        // has run.
        thread_->Terminate();
        Caption = SavedCaption + " - 中止中・・・";
        MemoColour = TCmdMemoColour::Red;
        Sync();
    }
}

void TCmdYesNoDlg::CancelBtnClick() {
    if (CheckBox2Visible && CheckBox2Checked) CheckBox2Checked = false;  // declining never skips the next ask
    ModalResult = TCmdModalResult::Cancel;
    Sync();
    if (view_) view_->Close();
}

bool TCmdYesNoDlg::FormCloseQuery() {
    if (Running > 0) return false;
    if (AbortCaption == "閉じる") ModalResult = TCmdModalResult::Ok;
    return true;
}

void TCmdYesNoDlg::ThreadDone() {
    AbortCaption = "閉じる";
    Caption = SavedCaption + " - 終了しました";
    Label2Text = "終了しました。";
    MemoColour = TCmdMemoColour::Window;
    if (thread_) CountText = CFormat("%i", thread_->Count.load());
    // Called while Running is still raised, so the form cannot close and the script cannot be
    // edited during the callback.
    if (OnDone) OnDone(this);
    --Running;
    if (EditBtnShown) EditVisible = true;
    Sync();
}

// Returns -1 when there is no worker. Otherwise it releases the worker after the wait, so
// OKBtnClick_a can start a new one.
int TCmdYesNoDlg::WaitForTh() {
    if (!thread_) return -1;
    const int result = thread_->WaitFor();
    thread_.reset();
    return result;
}

void TCmdYesNoDlg::EditBtnClick() {
    CmdScriptEditor editor = g_scriptEditor;
    if (!Folder || !editor || Running > 0) return;
    const bool summary = Stage == RfCmdSumMenu;
    // The editor works on a copy, so a cancelled edit leaves the folder's script and its change
    // count alone.
    AnsiString script = summary ? Folder->SumCmd : Folder->SearchCmd;
    if (!editor(this, Folder, script, summary)) return;
    (summary ? Folder->SumCmd : Folder->SearchCmd) = script;
    Folder->ModCountPlus(1);
    // Back to the confirmation: the changed script can run now.
    thread_.reset();
    OKVisible = CancelVisible = EditVisible = true;
    AbortVisible = false;
    // Without this reset the button would still act as the close button during the next run.
    AbortCaption = "中止";
    CountEnabled = false;
    CountText = "0";
    Caption = SavedCaption;
    Label2Text = "よろしいですか？";
    MemoColour = TCmdMemoColour::Window;
    Sync();
}

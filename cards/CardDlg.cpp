// The card window: construction, binding, showing, stepping through the rows, closing and design mode.
#include "cards/CardDlg.h"

#include <QEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QToolButton>
#include <QCursor>

#include "cards/core/QvStrMacroG.h"
#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RecordRights.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "script/QvStrMacro.h"
#include "rtl/ErrorReport.h"
#include "vcl/Menus.h"
#include "vcl/Timer.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ToolBar.h"
#include "views/StringGridEx.h"

namespace {
// Auto-repeat of the step buttons: the first step after this long, then every kRepeatMs.
constexpr int kRepeatDelayMs = 1000;
// TimerTimer changes to this interval after the first step, so a held button steps about 1000,
// 1200 and 1400 ms after the press.
constexpr int kRepeatMs = 200;

// Reports presses and releases of the left mouse button on a tool button.
class TPressWatch : public QObject {
public:
    // The parent is the watched button itself, so the watch is freed together with it.
    TPressWatch(QObject* parent, std::function<void()> down, std::function<void()> up)
        : QObject(parent), down_(std::move(down)), up_(std::move(up)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            down_();
        else if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            up_();
        // The event is passed on, not consumed, so the button still handles its press and release
        // and triggers its action as usual.
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> down_, up_;
};
}  // namespace

TCardDlg::TCardDlg(QWidget* owner) : TForm(owner), OwnColumns(std::make_unique<CCapInfoList>()),
                                      OwnRows(std::make_unique<CStringsList>()) {
    SetCaption("カード表示");
    resize(640, 480);
    // The card has no cancel button: Escape only closes the candidate list (the card box's key handler).
    CloseOnEscape = false;
    // Columns and Rows point at the window's own lists until SetItems binds others, so they can be
    // read before any binding.
    Columns = OwnColumns.get();
    Rows = OwnRows.get();
    // Must come before the scroll box is set up, which takes PopupMenu1 made here.
    BuildActions();
    ScrollBox1 = new TScrollBox(this);
    ScrollBox1->SetAlign(alClient);
    ScrollBox1->SetColor(clBtnFace);
    ScrollBox1->PopupMenu = PopupMenu1.get();
    ScrollBox1->OnClick = [this](TObject*) { ScrollBox1Click(); };
    CardBox1 = new TQvCardBox(this);
    CardBox1->Set(ScrollBox1);
    ScrollBox1->Hide();
    FrameHost = CardBox1;
    CardBox1->OnChange = [this](TObject* s) { CardBox1Change(s); };
    CardBox1->OnEnter = [this](TObject* s) { CardBox1Enter(s); };
    CardBox1->OnExit = [this](TObject* s) { CardBox1Exit(s); };
    CardBox1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { CardBox1KeyDown(s, k, sh); };
    CardBox1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        CardBox1MouseDown(s, b, sh, x, y);
    };
    // Frames the designer adds or pastes get the handlers of the frames the window makes.
    CardBox1->OnNewFrame = [this](TQvCardMemo* frame) { HookFrameEvents(frame); };
    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& can) { FormCloseQuery(can); };
    OnMouseWheelDown = [this](TObject*, TShiftState, const TPoint&, bool& handled) {
        // The point handed to the event is not used; the wheel handlers get the cursor's position
        // in screen coordinates.
        const QPoint at = QCursor::pos();
        FormMouseWheelDown(TPoint{at.x(), at.y()}, handled);
    };
    OnMouseWheelUp = [this](TObject*, TShiftState, const TPoint&, bool& handled) {
        const QPoint at = QCursor::pos();
        FormMouseWheelUp(TPoint{at.x(), at.y()}, handled);
    };
    WatchInput();
}

TCardDlg::~TCardDlg() {
    std::vector<TCardDlg*>& refs = RefCards();
    refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
    delete inputWatch_;
    inputWatch_ = nullptr;
    // Programs of hand-offs still running end with the window; their threads tell it nothing more.
    for (std::unique_ptr<TNewCardTh>& thread : HandOffThreads) {
        // Cleared before the process is ended: NewCardThDone erases from HandOffThreads, and a
        // call to it during this loop would invalidate the loop's iterator.
        thread->OnDone = nullptr;
        thread->EndProcess();
    }
    HandOffThreads.clear();
    if (CRuleFolder* def = GetRuleFolder())
        if (def->CardWindow == this) def->CardWindow = nullptr;
    // Stops a running auto-repeat, whose handler would step through rows of a window being taken
    // down.
    RepeatTimer.reset();
    // The window's handlers go before its controls do: the base's teardown hides and closes them.
    OnShow = nullptr;
    OnCloseQuery = nullptr;
    OnClose = nullptr;
    for (TQvCardMemo* frame : CardBox1->Frames()) {
        frame->OnEnter = frame->OnExit = frame->OnClick = frame->OnEditing = frame->OnEdited = nullptr;
    }
    CardBox1->OnChange = CardBox1->OnEnter = CardBox1->OnExit = nullptr;
    CardBox1->OnKeyDown = nullptr;
    CardBox1->OnMouseDown = nullptr;
    CardBox1->OnNewFrame = nullptr;
    // Deleted by hand because the members, such as PopupMenu1 that the card box points at, are
    // destroyed before the base class would delete its child widgets.
    delete CardBox1;
}

// Takes a finished hand-off out of HandOffThreads. A thread that is not in the list is ignored.
void TCardDlg::NewCardThDone(TNewCardTh* thread) {
    for (auto it = HandOffThreads.begin(); it != HandOffThreads.end(); ++it) {
        if (it->get() != thread) continue;
        // The thread is inside this call: it is freed after it returned, from the event loop.
        std::shared_ptr<TNewCardTh> done(it->release());
        HandOffThreads.erase(it);
        // The lambda does nothing but hold a reference: once this method returns, the queued copy
        // is the last owner, and the thread object is freed when the event loop discards it.
        QMetaObject::invokeMethod(this, [done] {}, Qt::QueuedConnection);
        return;
    }
}

void TCardDlg::BuildActions() {
    ActionList1 = std::make_unique<TActionList>();
    PopupMenu1 = std::make_unique<TPopupMenu>();
    OpeClose = ActionList1->Add("OpeClose", "閉じる");
    OpeBack = ActionList1->Add("OpeBack", "<= 前");
    OpeNext = ActionList1->Add("OpeNext", "次 =>");
    OpeSave = ActionList1->Add("OpeSave", "保存");
    OpeAdd = ActionList1->Add("OpeAdd", "追加");
    OpeDesign = ActionList1->Add("OpeDesign", "配置変え");
    OpePrint = ActionList1->Add("OpePrint", "印刷");
    OpeClipboard = ActionList1->Add("OpeClipboard", "コピー");
    OpeSetLooks = ActionList1->Add("OpeSetLooks", "文字枠の設定(&E)");
    OpeHideCol = ActionList1->Add("OpeHideCol", "カラムの表示／非表示(&D)");
    OpeAddMemo = ActionList1->Add("OpeAddMemo", "文字枠の追加(&A)");
    EditOpenFile = ActionList1->Add("EditOpenFile", "ファイル名の追加(&F)");
    OpeSetBgColor = ActionList1->Add("OpeSetBgColor", "背景色の設定(&H)");
    OpeResetBgColor = ActionList1->Add("OpeResetBgColor", "背景色のリセット(&R)");
    EditCalendar = ActionList1->Add("EditCalendar", "カレンダー表示(&K)");
    OpeNewCard = ActionList1->Add("OpeNewCard", "参照用カード(&N)");
    OpeClose->OnExecute = [this](TObject*) { OpeCloseExecute(); };
    OpeBack->OnExecute = [this](TObject*) { OpeBackExecute(); };
    OpeNext->OnExecute = [this](TObject*) { OpeNextExecute(); };
    OpeSave->OnExecute = [this](TObject*) { OpeSaveExecute(); };
    OpeAdd->OnExecute = [this](TObject*) { OpeAddExecute(); };
    OpeDesign->OnExecute = [this](TObject*) { OpeDesignExecute(); };
    OpeClipboard->OnExecute = [](TObject*) {};
    OpePrint->OnExecute = [this](TObject*) { OpePrintExecute(OpePrint); };
    OpeSetLooks->OnExecute = [this](TObject*) { OpeSetLooksExecute(); };
    OpeHideCol->OnExecute = [this](TObject*) { OpeHideColExecute(); };
    OpeAddMemo->OnExecute = [this](TObject*) { OpeAddMemoExecute(); };
    EditOpenFile->OnExecute = [this](TObject*) { EditOpenFileExecute(); };
    OpeSetBgColor->OnExecute = [this](TObject*) { OpeSetBgColorExecute(); };
    OpeResetBgColor->OnExecute = [this](TObject*) { OpeResetBgColorExecute(); };
    EditCalendar->OnExecute = [this](TObject*) { EditCalendarExecute(); };
    OpeNewCard->OnExecute = [this](TObject*) { OpeNewCardExecute(); };
    // These seven have a slot in Buttons and, at the same index, in ButtonTags. TagOf and FormShow
    // loop over the same seven, so a further action here means changing the count in all of them.
    TAction* buttons[7] = {OpeClose, OpeBack, OpeNext, OpeSave, OpeAdd, OpeDesign, OpePrint};
    for (int i = 0; i < 7; ++i) Buttons[i] = buttons[i];
    ActionList1->BindShortCuts(this);

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->AddButton(OpeClose);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(OpeBack);
    ToolBar1->AddButton(OpeNext);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(OpeSave);
    ToolBar1->AddButton(OpeAdd);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(OpeDesign);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(OpePrint);
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(OpeClipboard);
    // When ticked, Step goes to the neighbouring grid row instead of the next row in the step
    // list.
    CheckBox1 = new TCheckBox(ToolBar1);
    CheckBox1->SetCaption("全表示");
    CheckBox1Item = ToolBar1->addWidget(CheckBox1);
    for (TAction* step : {OpeBack, OpeNext})
        if (QWidget* button = ToolBar1->widgetForAction(step->QtAction()))
            button->installEventFilter(
                new TPressWatch(button, [this, step] { ToolButton1MouseDown(step); }, [this] { ToolButton1MouseUp(); }));

    TMenuItem* menu = PopupMenu1->Items();
    // A null entry becomes a separator line. The casts are needed because a braced list must have
    // one element type for the loop to deduce.
    for (TAction* a : {OpeBack, OpeNext, static_cast<TAction*>(nullptr), OpeHideCol, OpeSetLooks, OpeAddMemo,
                       OpeSetBgColor, OpeResetBgColor, EditOpenFile, static_cast<TAction*>(nullptr), EditCalendar,
                       static_cast<TAction*>(nullptr), OpeNewCard}) {
        auto* item = new TMenuItem;
        if (a) item->SetAction(a);
        else item->SetCaption("-");
        menu->Add(item);
    }
}

// Returns a reference so that callers can set the tag. An action without a slot gets a shared
// dummy that is zeroed on each call, so a value written there does not last.
int& TCardDlg::TagOf(TAction* action) {
    for (int i = 0; i < 7; ++i)
        if (Buttons[i] == action) return ButtonTags[i];
    static int none;
    none = 0;
    return none;
}

// ---- Binding.

CRuleFolder* TCardDlg::GetRuleFolder() const { return Folder ? Folder->RuleFolder : nullptr; }

// Nothing passed in is taken over: columns and rows must stay alive until the next SetItems or
// ClearItems. The new folder learns of this window through CardWindow.
void TCardDlg::SetItems(CDbFolder* folder, TStringGridEx* grid, CCapInfoList* columns, CStringsList* rows) {
    // 1.
    if (CRuleFolder* old = GetRuleFolder())
        if (old->CardWindow == this) old->CardWindow = nullptr;
    // The former folder is released before this assignment because GetRuleFolder finds it through
    // Folder.
    Folder = folder;
    Grid = grid;
    Columns = columns;
    Rows = rows;
    CRuleFolder* def = GetRuleFolder();
    if (def) def->CardWindow = this;
    // The frames' settings dialog offers the folder's formula editors.
    CardBox1->RuleFolder = def;
    // 2. A card without records shows one row of empty values; saving needs real rows.
    if (!Columns) Columns = OwnColumns.get();
    // With three columns the substitute row holds three empty strings. Rows then equals OwnRows,
    // which is how ShowsRecord tells it from real records.
    if (!Rows || Rows->Count() == 0) {
        OwnRows->ClearItems();
        auto* row = new TStringList;
        for (int i = 0; i < Columns->Count(); ++i) row->Add(AnsiString());
        OwnRows->Add(row);
        Rows = OwnRows.get();
    }
    // 3.
    Evaluator.reset();
    if (def) {
        // Built only now because it takes the final Columns, Rows and row count; for the
        // substitute row MaxCount is 1. Without a rule folder Evaluator stays null.
        Evaluator = std::make_unique<CRuleMacro>(def);
        Evaluator->Stage = RfCmdMenu;
        Evaluator->Rows = Rows;
        Evaluator->MaxCount = Rows->Count();
        Evaluator->TabName = def->GetTableName(0);
        Evaluator->SetCaps(Columns);
        Evaluator->MakeWorkTgtCols();
        // A bare name that is neither a column nor a script variable stands for itself, so that a frame
        // names another frame as "$(getchecked(chk1))".
        if (TQvStrMacro* macro = Evaluator->GetQvStrMacro()) {
            CRuleMacro* ev = Evaluator.get();
            macro->OnColmValue = [ev](AnsiString& result, const AnsiString& name) {
                if (ev->ColumnIndex(name) >= 0 || ev->VarNames.IndexOf(name) >= 0) result = ev->GetColmValue(name);
                else result = name;
            };
        }
    }
    // Steps compares only row counts, so a new grid with as many rows as the former one would
    // otherwise keep the former steps.
    SelectedRows = CCardRowSteps();
}

void TCardDlg::ClearItems() {
    // Runs first, while the folder, columns and evaluator are still bound.
    ClearCardMacro();
    CardBox1->Columns.Clear();
    // The folder and its rows may go before the next binding: nothing keeps pointing at them.
    if (CRuleFolder* def = GetRuleFolder())
        if (def->CardWindow == this) def->CardWindow = nullptr;
    Folder = nullptr;
    Grid = nullptr;
    CardBox1->RuleFolder = nullptr;
    Evaluator.reset();
    // Back to the own lists rather than null, so that code reading Columns or Rows between two
    // bindings still finds a list.
    Columns = OwnColumns.get();
    Rows = OwnRows.get();
}

// The fixed columns include frozen data columns, which count as data: with 3 fixed columns, 1 of
// them data, the first data column is 2.
int TCardDlg::FirstDataCol() const { return Grid ? Grid->FixedCols() - Grid->FixedDatCols() : 0; }

// With 2 fixed rows and 10 rows in all, rows 2 to 9 qualify. Row 0 does not, even in a grid
// without fixed rows, and without a grid no row does.
bool TCardDlg::IsDataRow(int gridRow) const {
    const int first = Grid ? Grid->FixedRows() : 1;
    return gridRow >= std::max(first, 1) && Grid && gridRow < Grid->RowCount();
}

bool TCardDlg::ShowsRecord() const {
    const int index = RecordIndex(CurrentRow);
    return IsDataRow(CurrentRow) && index >= 0 && index < Rows->Count() && Rows != OwnRows.get();
}

// Maps a grid row to its position in Rows. RecordIndexOf, when set, decides alone; without a grid,
// row 1 is record 0. A row above the data gives -1, and the result is not checked against Rows,
// which callers such as ShowsRecord do themselves.
int TCardDlg::RecordIndex(int gridRow) const {
    if (RecordIndexOf) return RecordIndexOf(gridRow);
    if (!Grid) return gridRow - 1;
    const int first = Grid->FixedRows() - Grid->FixedDatRows();
    if (gridRow < first) return -1;
    if (gridRow < Grid->RowCount()) {
        // The object slot holds a number, not a pointer: the record index plus one, so that 0
        // means none. A stored 3 in row 5 gives record 2; with nothing stored and one heading row,
        // row 5 gives record 4.
        const intptr_t stored = reinterpret_cast<intptr_t>(Grid->Objects(FirstDataCol(), gridRow));
        if (stored > 0) return static_cast<int>(stored - 1);
    }
    return gridRow - first;
}

// Builds the step list on demand and keeps it while the row count stays the same. Code that
// changes which rows select without changing the count must reset SelectedRows, as FormShow does.
const CCardRowSteps& TCardDlg::Steps() {
    if (Grid && SelectedRows.RowCount() != Grid->RowCount())
        SelectedRows.Build(Grid->FixedRows(), Grid->RowCount(), [this](int r) { return Grid->RowSelects(r); });
    return SelectedRows;
}

// ---- Showing.

void TCardDlg::FormShow() {
    // 1.
    ToolBar1->Show();
    for (int i = 0; i < 7; ++i) {
        Buttons[i]->SetEnabled(true);
        ButtonTags[i] = 0;
    }
    // Starts at zero for each showing; leaving design mode and closing add what SaveColumns
    // returns.
    ChangeCount = 0;
    EnableStep(true);
    CardBox1->PopupMenu = PopupMenu1.get();
    CardBox1->ParentColor = true;
    CardBox1->SetColor(Color());
    // 2.
    CRuleFolder* def = GetRuleFolder();
    LayoutList = def ? def->SearchCardInfoList() : nullptr;
    MayUpdate = FolderCheckAccess(def, kRightUpdateRecord);
    MayAdd = FolderCheckAccess(def, kRightAddRecord);
    OpeAdd->SetEnabled(MayAdd);
    // 3.
    CardBox1->Clear();
    CardBox1->Show();
    SetItemCap();
    // 4.
    SelectedRows = CCardRowSteps();
    // First is negative when no row can be stepped to; the card then starts at row 1, below the
    // captions.
    const int first = Steps().First();
    CurrentRow = first >= 0 ? first : 1;
    // 5.
    CloseCand();
    // 6.
    FillFromLayout();
    // 7.
    InitCardMacro();
    SetItemText();
    CardBox1->CheckItemPos();
    // 8.
    setAcceptDrops(AcceptsFiles());
    // 9.
    TakeRefCards();
}

// A button that TurnedOff reports stays disabled even when on is true, so callers can re-enable
// stepping without checking for that themselves.
void TCardDlg::EnableStep(bool on) {
    OpeBack->SetEnabled(on && !TurnedOff(OpeBack));
    OpeNext->SetEnabled(on && !TurnedOff(OpeNext));
}

// The hooks may be unset; the card then works without a candidate list, and CandVisible reports
// false.
void TCardDlg::CloseCand() {
    if (CandHooks.Close) CandHooks.Close();
}

bool TCardDlg::CandVisible() const { return CandHooks.Visible && CandHooks.Visible(); }

// ---- Stepping.

bool TCardDlg::Step(bool forward) {
    // Comes before any move: when CheckSave refuses, the card stays on its row with the edits in
    // place.
    if (!CheckSave()) return false;
    // If the step list holds rows 1, 4 and 7 and the card is on 4, forward goes to 7, but to 5
    // with the box ticked.
    const int row = CheckBox1->Checked() ? CurrentRow + (forward ? 1 : -1)
                    : forward          ? Steps().Next(CurrentRow)
                                       : Steps().Prior(CurrentRow);
    if (row < 0 || !IsDataRow(row)) {
        NavMessage = forward ? "次はありません。" : "前はありません。";
        // No message box while a button is held, since it would interrupt the repeat; the text
        // stays in NavMessage.
        if (!RepeatTimer) QvMessageBox(NavMessage, "確認", MB_OK);
        return false;
    }
    // Set before SetItemText so that the values shown are those of the new row.
    CurrentRow = row;
    SetItemText();
    return true;
}

bool TCardDlg::BackExecute(TObject*) { return Step(false); }

bool TCardDlg::NextExecute(TObject*) { return Step(true); }

void TCardDlg::OpeBackExecute() {
    CloseCand();
    // Ends a pending repeat first, so that Step shows its message box at the last row and no timed
    // step follows the click.
    RepeatTimer.reset();
    BackExecute(OpeBack);
}

void TCardDlg::OpeNextExecute() {
    CloseCand();
    RepeatTimer.reset();
    NextExecute(OpeNext);
}

// The press only arms the timer and does not step itself. A release within the delay drops the
// timer and leaves the single step to the button's action.
void TCardDlg::ToolButton1MouseDown(TAction* button) {
    // Only without unsaved edits: a step would ask the save question.
    if (OpeSave->Enabled() || !button->Enabled()) return;
    RepeatButton = button;
    RepeatTimer = std::make_unique<TTimer>();
    RepeatTimer->SetInterval(kRepeatDelayMs);
    RepeatTimer->OnTimer = [this](TObject*) { TimerTimer(); };
    RepeatTimer->SetEnabled(true);
}

void TCardDlg::ToolButton1MouseUp() { RepeatTimer.reset(); }

void TCardDlg::TimerTimer() {
    if (!RepeatTimer) return;
    // Emptied so that after the step it holds text only if this step found no further row.
    NavMessage = AnsiString();
    const bool stepped = RepeatButton == OpeBack ? BackExecute(RepeatButton) : NextExecute(RepeatButton);
    // The timer is checked again because CheckSave and the refill run inside the step, and other
    // handlers may have reset it meanwhile.
    if (stepped && RepeatTimer) {
        if (RepeatTimer->Interval() != kRepeatMs) RepeatTimer->SetInterval(kRepeatMs);
    } else {
        // A failed step ends the repeat, so holding the button at the last row does not keep
        // trying.
        RepeatTimer.reset();
    }
}

// ---- Closing and design mode.

void TCardDlg::OpeCloseExecute() {
    CloseCand();
    SetModalResult(mrOk);
    // The modal result ends a modal window; one shown without a modal loop has to be closed
    // explicitly.
    if (!IsModal()) Close();
}

void TCardDlg::CloseAfterClick() {
    // Queued because closing empties the card box: the click handler of a frame can return before
    // its frame goes. The visibility test covers a window closed in the meantime.
    QMetaObject::invokeMethod(
        this, [this] { if (isVisible()) OpeCloseExecute(); }, Qt::QueuedConnection);
}

void TCardDlg::FormCloseQuery(bool& CanClose) {
    CloseCand();
    // Asked before anything is taken down, so that a refused close leaves the card as it was.
    if (!CheckSave()) {
        CanClose = false;
        return;
    }
    RepeatTimer.reset();
    if (CardBox1->GetEditting()) {
        CardBox1->SetEditting(false);
        CardBox1->PopupMenu = PopupMenu1.get();
    }
    ClearCardMacro();
    // Saved while the frames still exist and after design mode has ended; the card box is emptied
    // only below.
    ChangeCount += SaveColumns();
    if (CandHooks.Clear) CandHooks.Clear();
    CardBox1->Hide();
    CardBox1->Clear();
}

void TCardDlg::OpeDesignExecute() {
    CloseCand();
    // Read once at the start, because SetEditting changes the answer further down.
    const bool leaving = CardBox1->GetEditting();
    // Leaving re-arms the steps only on a shown record: a card without rows keeps them off.
    EnableStep(leaving && ShowsRecord());
    if (leaving) {
        CardBox1->SetEditting(false);
        CardBox1->PopupMenu = PopupMenu1.get();
        ChangeCount += SaveColumns();
        RestoreCardMacro();
        InitCardMacro();
        SetCardMacro();
    } else {
        RestoreCardMacro();
        // In design mode the window's own menu is detached from the card box; leaving design mode
        // and closing both put it back.
        CardBox1->PopupMenu = nullptr;
        CardBox1->SetEditting(true);
    }
    // The layout is redone by a change of width.
    resize(width() + 1, height());
    // A width of 640 goes to 641 and back, so the window keeps its size but its layout runs.
    resize(width() - 1, height());
    CheckBox1->update();
}

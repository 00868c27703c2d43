// TCardDlg: the card window ("カード表示"). It shows the records of a result list one at a time as a card:
// one card column (caption and value frame) per data column of the result grid plus the free controls of
// the folder's card layout text, chiefly text frames whose $(...) macros are evaluated for the shown
// record. The user steps through the selected rows (or all rows with "全表示", auto-repeating while a step
// button is held), edits values and saves them, adds a record, and rearranges the card in design mode.
// Saving and adding go through the handlers the creator sets (OnSaveRecord, OnAddRecord); rights through
// the folder hooks; the candidate popup through CandHooks. The window also offers, as statics, the escaped
// field text, the font text and the layout line codec (StrFromControl, ControlFromStr).
//
// Files: CardDlg.cpp (binding, showing, navigation, closing, design), CardDlgEdit.cpp (card columns, values,
// saving and adding), CardDlgLayout.cpp (layout lines and writing the layout back), CardDlgMacro.cpp (card
// macros, button scripts and the card script functions), CardDlgCommands.cpp (the pop-up menu's frame
// commands, background, column chooser, dropped files, documents, the wheel), CardDlgPrint.cpp (printing
// through the preview and the print iteration), CardDlgRefCard.cpp (reference cards).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "cards/PrCardSource.h"
#include "cards/NewCardTh.h"
#include "cards/QvCardBox.h"
#include "cards/core/CardRowSteps.h"
#include "rtl/StringList.h"
#include "vcl/Form.h"
#include "vcl/Timer.h"

class QAction;
class CCapInfo;
class CCapInfoList;
class CDbFolder;
class CRuleFolder;
class CRuleMacro;
class CStringsList;
class TAction;
class TActionList;
class TCheckBox;
class TPopupMenu;
class TQvStrMacro;
class TStringGridEx;
class TToolBar;

// What the card asks of the candidate popup; the main window installs these when it makes the card window.
// Without them no candidates show.
struct TCardCandHooks {
    std::function<bool()> Visible;
    std::function<void()> Close;
    // Binds the popup to the card's folder, grid, columns and the value frame being edited.
    std::function<void(CDbFolder* folder, TStringGridEx* grid, CCapInfoList* columns, TQvCardMemo* frame)> Set;
    // Asks for candidates of data column col (counted from 1) for the typed text.
    std::function<void(int col, int row, const AnsiString& text)> SetEditText;
    // Moves the keyboard focus into the popup.
    std::function<void()> Focus;
    // A key pressed in the edited frame while the popup has the focus: true when the popup took it (Key 0).
    std::function<bool(Word& key)> Key;
    // Unbinds the popup from the card.
    std::function<void()> Clear;
};

// What a save of the card's record came to: written; not written, the user having been told why or having
// chosen so (the edits stay, nothing more is said); or failed, which the card reports.
enum class TCardSave { Saved, Declined, Failed };

class TCardDlg : public TForm, public TPrCardSource {
public:
    using TSaveRecordEvent = std::function<TCardSave(TObject* Sender, int RecordIndex, TStringList* Values)>;
    using TAddRecordEvent = std::function<bool(TObject* Sender, TStringList* Values)>;

    explicit TCardDlg(QWidget* owner = nullptr);
    ~TCardDlg() override;
    TCardDlg(const TCardDlg&) = delete;
    TCardDlg& operator=(const TCardDlg&) = delete;

    // ---- The escaped field text and the font text (no window needed).
    static AnsiString EscapeStr(const AnsiString& text);
    static AnsiString UnescapeStr(const AnsiString& text);
    static AnsiString StrFromFont(const TFont& font);
    // True when text held a font and font was set from it; false, font unchanged, otherwise.
    static bool SetFontFromStr(TFont& font, const AnsiString& text);
    // Line ends: LF not after CR gets a CR; CR LF becomes LF (a lone CR kept, a CR at the end dropped).
    static AnsiString conv_to_crlf(const AnsiString& text);
    static AnsiString conv_to_lf(const AnsiString& text);

    // ---- Layout lines.
    // One layout line of control; form's font is the reference of the font field.
    static AnsiString StrFromControl(TForm* form, QWidget* control);
    // A new control made from line, owned by owner (and placed in it when it is a windowed control); null
    // for a line of fewer than seven fields. A "QvCardBox" line's box gets no parent.
    static QWidget* ControlFromStr(QWidget* owner, const AnsiString& line);
    // Replaces the text field of line index of folder's own card layout list; false when the folder has no
    // own list, the index is outside it or the line is no text frame of seven fields or more.
    static bool ExchCardMemoText(CRuleFolder* folder, int index, const AnsiString& text);
    // Stores line 0 when the window's size or tag differ from it; true when it changed.
    bool SaveWindowSize();
    // Writes the card back into the layout list and the column descriptors, copying an inherited list on
    // the first change; the number of changes.
    virtual int SaveColumns();

    // ---- Binding and showing.
    // Binds the window to a folder node (may be null), its result grid, the grid's descriptors (null: none)
    // and its rows (null or empty: one row of empty values).
    void SetItems(CDbFolder* folder, TStringGridEx* grid, CCapInfoList* columns, CStringsList* rows);
    // Removes all card columns and lets go of the folder, grid and rows.
    void ClearItems();
    CRuleFolder* GetRuleFolder() const;
    void FormShow();
    void FormCloseQuery(bool& CanClose);

    // ---- Card columns and values.
    virtual bool SetItemCap();
    virtual bool SetItemText();
    void SetColByCap(TQvCardColumn* column, CCapInfo* cap);
    int SaveColFromCap(TQvCardColumn* column, CCapInfo* cap);
    void SetColText(TQvCardColumn* column, CCapInfo* cap, const AnsiString& value);
    // The descriptor of card column i (the grid's caption-row object of its column); null when none.
    CCapInfo* ColumnCap(int i) const;
    // The record index of a grid row (RecordIndexOf, else the row less the fixed rows); -1 above the data.
    int RecordIndex(int gridRow) const;
    bool IsDataRow(int gridRow) const;
    // The shown row is a record of the bound rows, not the blank row of a card without rows.
    bool ShowsRecord() const;

    // ---- Navigation, saving, adding.
    virtual bool CheckSave();
    virtual bool BackExecute(TObject* Sender);
    virtual bool NextExecute(TObject* Sender);
    void OpeBackExecute();
    void OpeNextExecute();
    void OpeSaveExecute();
    void OpeAddExecute();
    // Adds the shown values as a new record after the question, under the add right; true when added.
    bool AddRecord();
    void OpeCloseExecute();
    // Closes the card once the event being handled is over: a frame's click that closes the card (a button
    // script's card command) must not clear the frames, the clicked one among them, under its own handler.
    void CloseAfterClick();
    void OpeDesignExecute();
    // Auto-repeat of the step buttons: armed by a press on button (back or next tool button), freed on release.
    void ToolButton1MouseDown(TAction* button);
    void ToolButton1MouseUp();
    void TimerTimer();

    // ---- Editing values (events of the card box).
    void CardBox1Change(TObject* Sender);
    void CardBox1Enter(TObject* Sender);
    void CardBox1Exit(TObject* Sender);
    void CardBox1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void CardBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The candidate popup adopted a candidate: each candidate column's value goes into the matching frames.
    void CandFormAdoptCand(TObject* Sender, CCapInfoList* candColumns, TStringList* values);

    // ---- Card macros.
    void InitCardMacro();
    void ClearCardMacro();
    void RestoreCardMacro();
    void SetCardMacro();
    void SortMacroList();
    int MacroCmp(int i, int j) const;
    void AddCardMacro(const AnsiString& text, TQvCardMemo* frame, const AnsiString& names);
    virtual void MemoEnter(TQvCardMemo* frame);
    virtual void MemoExit(TQvCardMemo* frame);
    virtual void MemoClick(TQvCardMemo* frame);
    virtual void MemoEditing(TQvCardMemo* frame);
    virtual void MemoEdited(TQvCardMemo* frame);
    // The evaluator's interpreter prepared for frame and the current record; null without an evaluator.
    virtual TQvStrMacro* GetStrMacro(TQvCardMemo* frame);
    virtual AnsiString GetColmValue(const AnsiString& name);
    // Runs a button frame's script on the record; the row is restored afterwards.
    void MemoClick_a(TQvCardMemo* frame, int recordIndex);
    // Queues card command n (1 save, 2 add, 3 discard, 4 close); the empty text.
    virtual AnsiString CardFunc(int n);

    // ---- Commands of the pop-up menu (CardDlgCommands.cpp).
    // A pop-up request at point (card box client coordinates): ContextFrame becomes the frame under it (the
    // focused one first), the frame commands are enabled for it and the menu pops up. Nothing in design mode.
    virtual void FormContextPopup(const TPoint& point, bool& handled);
    // A right click: the smallest visible frame under point gets the focus.
    virtual void CardBox1ContextPopup(const TPoint& point, bool& handled);
    void OpeSetLooksExecute();
    void OpeAddMemoExecute();
    void EditOpenFileExecute();
    void OpeSetBgColorExecute();
    void OpeResetBgColorExecute();
    void EditCalendarExecute();
    void OpeHideColExecute();
    // The column chooser changed the card visibility of cap: its column's frame and caption follow it.
    void CardCapsChanged(CCapInfo* cap);
    // Files dropped at point (card box client coordinates; outside the box when none) onto a document column.
    void WMDropFiles(const TStringList& files, const TPoint* point);
    // Whether the window takes dropped files: some data column is a document column.
    bool AcceptsFiles() const;
    // The caption of a document column was clicked: each line of its value is offered to the opener.
    void ShellOpenLabelClick(TQvCardColumn* column);
    void FormMouseWheelDown(const TPoint& screenPoint, bool& handled);
    void FormMouseWheelUp(const TPoint& screenPoint, bool& handled);
    void ScrollBox1Click();

    // ---- Printing (CardDlgPrint.cpp).
    // Prints the cards from the shown one through the preview; sender the window itself (the main window's
    // print command) prints at once with the stored settings. Under the external-output right.
    virtual void OpePrintExecute(TObject* Sender);
    // The log row of a print.
    void CardOnPrint();
    // The print iteration of the card printer: cards to print from FirstPrintRow, back to the first of them
    // (true when there is one), and n steps over the rows to print (the steps done).
    int GetPrCardCount() override;
    bool RewindPrCard() override;
    int MovePrCard(int n) override;
    // The card box printed (the fresh one built for the print) and the result grid.
    TQvCardBox* PrCardBox() override { return CardBox1; }
    TStringGridEx* PrGrid() override { return Grid; }

    // ---- Reference cards (CardDlgRefCard.cpp).
    // Opens a read-only copy of the shown card in a window of its own; at most MaxRefCards at once.
    void OpeNewCardExecute();
    // Fills card, a fresh card window, with a read-only copy of source's shown card.
    static void SetRefCard(TCardDlg* card, TCardDlg* source);
    static constexpr int MaxRefCards = 10;
    // The open reference cards, in opening order.
    static std::vector<TCardDlg*>& RefCards();

    // ---- Card script functions (called through the folder definition's card window reference).
    // Answers getchecked, setchecked, getdroplist, setdroplist, setnoleftclick and cardbutton; found is
    // false for other names.
    AnsiString CardScriptFunc(CRuleMacro* binding, const AnsiString& name, TStringList* args, bool& found);
    AnsiString QvFuncGetChecked(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncSetChecked(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncGetDropList(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncSetDropList(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncSetNoLeftClick(CRuleMacro* binding, TStringList* args);
    AnsiString QvFuncCardButton(CRuleMacro* binding, TStringList* args);

    // ---- Controls.
    TToolBar* ToolBar1 = nullptr;
    TCheckBox* CheckBox1 = nullptr;  // "全表示"
    QAction* CheckBox1Item = nullptr;  // its place on the tool bar: hiding this hides the box
    TScrollBox* ScrollBox1 = nullptr;
    std::unique_ptr<TActionList> ActionList1;
    std::unique_ptr<TPopupMenu> PopupMenu1;
    TAction *OpeClose = nullptr, *OpeBack = nullptr, *OpeNext = nullptr, *OpeSave = nullptr, *OpeAdd = nullptr,
            *OpeDesign = nullptr, *OpePrint = nullptr, *OpeClipboard = nullptr;
    TAction *OpeSetLooks = nullptr, *OpeHideCol = nullptr, *OpeAddMemo = nullptr, *EditOpenFile = nullptr,
            *OpeSetBgColor = nullptr, *OpeResetBgColor = nullptr, *EditCalendar = nullptr, *OpeNewCard = nullptr;

    // ---- Fields.
    CDbFolder* Folder = nullptr;       // not owned
    TStringGridEx* Grid = nullptr;     // not owned
    CCapInfoList* Columns = nullptr;   // the grid's descriptors, or OwnColumns
    std::unique_ptr<CCapInfoList> OwnColumns;
    CStringsList* Rows = nullptr;      // the record rows, or OwnRows
    std::unique_ptr<CStringsList> OwnRows;
    int CurrentRow = 1;
    std::unique_ptr<TTimer> RepeatTimer;
    TAction* RepeatButton = nullptr;
    AnsiString NavMessage;
    TQvCardMemo* EditedFrame = nullptr;
    AnsiString EnterText;
    TStringList* LayoutList = nullptr;  // the card layout list in use; not owned
    TStringList MacroTexts;             // macro frames' source texts, the frame as object
    TStringList MacroDeps;              // the names each reads, one per line, the frame as object
    // A macro frame that was evaluated while it kept the focus (after its settings dialog), and the text it
    // was given: while that text stands, it stands for the frame's macro, which follows each record.
    TQvCardMemo* FocusedEvaluated = nullptr;
    AnsiString FocusedEvaluatedText;
    std::unique_ptr<CRuleMacro> Evaluator;
    TQvCardBox* FrameHost = nullptr;
    bool MayUpdate = true;
    bool MayAdd = true;
    TAction* Buttons[7] = {};
    // The tags of Buttons: bit 0 set when the card script turned the action off (kept off until shown again).
    int ButtonTags[7] = {};
    TQvCardBox* CardBox1 = nullptr;
    int ChangeCount = 0;
    TSaveRecordEvent OnSaveRecord;
    TAddRecordEvent OnAddRecord;
    AnsiString PendingCommands;
    bool ScriptRunning = false;
    // The selected data rows of Grid, for the steps without "全表示".
    CCardRowSteps SelectedRows;
    // The target of the frame commands: the frame under the pointer when the menu popped up.
    TQvCardMemo* ContextFrame = nullptr;
    // Screen position of the last pop-up menu.
    TPoint PopupPoint{0, 0};
    // The grid row at which printing started.
    int FirstPrintRow = 1;
    // A reference card: read-only, freed when closed.
    bool IsRefCard = false;
    // Hand-off threads whose programs end with the window (nothing makes one at present).
    std::vector<std::unique_ptr<TNewCardTh>> HandOffThreads;
    // A hand-off ended: its thread leaves HandOffThreads and is freed once it has returned.
    void NewCardThDone(TNewCardTh* thread);

    // ---- Seams the creator sets.
    TCardCandHooks CandHooks;
    // The record index the grid keeps for a row; unset: the grid's first data column object (index + 1),
    // else the row less the fixed rows.
    std::function<int(int gridRow)> RecordIndexOf;

    // ---- Seams the program installs (process-wide).
    // The column chooser: shows the card columns of card's grid with their card visibility, calls
    // card.CardCapsChanged at each change, and is placed at place (unless place.Y is -321), which it sets to
    // where the user left it. Without it the command does nothing.
    static std::function<void(TCardDlg& card, TPoint& place)> ColumnChooser;
    static TPoint ColumnChooserPlace;
    // Opens one document named in a document column after the user's confirmation; refuses, with a
    // message, what is no existing local file or would run as a program. Without it nothing opens.
    static std::function<bool(QWidget* owner, const AnsiString& path)> OpenDocument;

    // The tag of one of Buttons (a dummy for other actions).
    int& TagOf(TAction* action);
    bool TurnedOff(TAction* action) { return (TagOf(action) & 1) != 0; }

private:
    void BuildActions();
    void EnableStep(bool on);
    // One step to the next (previous) row: all rows with "全表示", else the selected ones; false with the
    // message "次はありません。" ("前はありません。") past the end, shown unless auto-repeating.
    bool Step(bool forward);
    void FillFromLayout() { FillLayoutLines(false); }
    // The selected rows of the grid, rebuilt when its row count changed.
    const CCardRowSteps& Steps();
    // Card column of a value frame; null for other frames.
    TQvCardColumn* ColumnOf(TObject* frame) const;
    void CloseCand();
    bool CandVisible() const;
    int FirstDataCol() const;
    void StepRepaint();
    // Entry of frame in MacroTexts from the end; -1 when absent.
    int MacroIndexOf(TQvCardMemo* frame) const;
    void HookFrameEvents(TQvCardMemo* frame);
    // The first frame of the card box named name (optionally with a check box); null when none.
    TQvCardMemo* NamedFrame(const AnsiString& name) const;

    // The value frames of the document columns, in column order.
    std::vector<TQvCardMemo*> DocumentFrames() const;
    // The visible frame under point (card box client coordinates), the focused one first; null when none.
    TQvCardMemo* FrameAt(const TPoint& point) const;
    // Moves one step to the next (previous) row to print; false at either bound.
    bool PrintStep(bool forward);
    // Reference cards opened elsewhere become child windows of this one while it shows.
    void TakeRefCards();
    // Starts watching pop-up requests and file drops inside the window.
    void WatchInput();
    // Fills the card from the layout list; forPrint leaves the window's size and the card box's colour.
    void FillLayoutLines(bool forPrint);

    bool adopting_ = false;  // an adopted candidate is being written: its changes ask for no candidates
    QObject* inputWatch_ = nullptr;  // pop-up requests and file drops inside the window
};

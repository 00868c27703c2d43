// TSumCardDlg: "集計カード表示", the rows of a summary as cards, a card window (TCardDlg) of its own kind. A
// card belongs to one run of equal values of the first viewpoint; below the first viewpoint's columns it
// shows one block per run of the next viewpoint, nested down to the last viewpoint, where each summary row
// gets a block ending in a detail grid of the row's source records. Values are read-only; the window never
// saves or adds data. The free frames' macros run in the summary macro context (CSumMacro), bound to the
// block row being laid out, through the card window's macro steps.
//
// The card window gives the card box, the layout line codec, the macro steps, stepping with auto-repeat,
// design mode and the actions; the print preview is reached through PrintHook, which the printing side
// installs, and DesignHook is told when design mode starts and ends.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "cards/CardDlg.h"

class CCapInfo;
class CSummaryMod;
class CSumMacro;
class TQvStrGrid;

class TSumCardDlg : public TCardDlg {
public:
    explicit TSumCardDlg(QWidget* owner = nullptr);
    ~TSumCardDlg() override;

    // The most controls a card holds before the layout stops.
    static int ScdMaxControlCount;

    // Told when design mode starts (on) and ends.
    static std::function<void(TSumCardDlg& window, bool on)> DesignHook;
    // Replaces the print preview when set (PrintThroughPreview): shows (interactive) or prints at once the
    // cards from CurrentRow on through GetPrCardCount, RewindPrCard and MovePrCard, with settings the
    // print settings text, which it may change; calls CardOnPrint after printing. False when nothing was
    // printed.
    static std::function<bool(TSumCardDlg& window, bool interactive, AnsiString& settings)> PrintHook;

    // Binds the folder node, the summary grid, its descriptors and its rows as the card window does; the
    // summary is bound afterwards (SetSummaryMod).
    void SetItems(CDbFolder* folder, TStringGridEx* grid, CCapInfoList* columns, CStringsList* rows);
    // Binds the summary and makes the summary macro context over it, the window's evaluator from then on.
    void SetSummaryMod(CSummaryMod* summary);
    // Unbinds everything bound by SetItems and SetSummaryMod.
    void ClearItems();

    // Builds the card list and the first card; run when the window shows.
    virtual void FormShow();
    // Leaves design mode, saves the layout into the folder and empties the card; the close is allowed.
    virtual void FormCloseQuery(bool& CanClose);

    // Lays out the current card.
    bool SetItemText() override;
    // Lays out the blocks from first column for row count rows from BlockRow at (x, y); the covered
    // rectangle.
    TRect SetItemText_a(int x, int y, int firstColumn, int rowCount);
    // Adds the detail grid of the summary row at grid row at (x, y), below avoid when its place would lie
    // over avoid (an empty avoid: nothing to keep clear); the column's rectangle.
    TRect SetDetails(int x, int y, int row, const TRect& avoid = TRect{});
    // Applies layout line line to a control (a text frame's grid, or a grid); true when the line exists.
    virtual bool SetLooks(TControl* control, int line);
    // Every detail grid re-reads the summary's source column list.
    virtual void ResetDetailsCaps();
    // The detail grids' column-width handler.
    void GridColWidthsChanged();
    // Writes the layout back; the number of changes.
    int SaveColumns() override;
    // The summary card never holds unsaved values.
    bool CheckSave() override { return true; }
    bool BackExecute(TObject* Sender) override;
    bool NextExecute(TObject* Sender) override;
    // The context of the current block row for a free text frame; null when it is not to be evaluated.
    TQvStrMacro* GetStrMacro(TQvCardMemo* frame) override;
    // A button frame's script runs for the summary row of the current block.
    void MemoClick(TQvCardMemo* frame) override;
    virtual int GetPrCardCount();
    virtual bool RewindPrCard();
    virtual int MovePrCard(int n);

    virtual void OpeDesignExecute();
    // sender: the window itself for the main window's print command (no preview shown).
    virtual void OpePrintExecute(TObject* sender);
    virtual void OpeEditCapExecute();
    // The log row of a printed card.
    virtual void CardOnPrint();
    // Prints the cards through the summary-card printer and the print preview (SumCardPrint.cpp): shown
    // (interactive), or printed at once with settings, the print settings text, which it reads back. The
    // log row is written only for a print that reached its file. False when nothing was printed (a
    // settings text that is no numbers: its message, no preview).
    bool PrintThroughPreview(bool interactive, AnsiString& settings);

    // Replaces the text of "Memo" line index of the folder's own summary-card layout list.
    static bool ExchCardMemoText(CRuleFolder* folder, int index, const AnsiString& text);

    // The first detail grid on the card; null when none.
    TQvStrGrid* FirstDetailGrid() const;
    // The controls on the card box.
    int ControlCount() const;
    bool Designing() const;
    // The summary macro context (the evaluator while a summary is bound); null without.
    CSumMacro* SumMacro() const;

    // "明細表カラム設定" (the chart card: "集計表カラム設定").
    TAction* OpeEditCap = nullptr;

    // Own fields.
    bool FitRows = false;
    CSummaryMod* Summary = nullptr;
    std::vector<int> CardList;  // grid row at which each card's group starts; CurrentRow indexes it
    int BlockRow = 0;
    int ItemOffset = 2;
    int FirstPrintRow = 0;  // the card at which printing started
    static TPoint EditCapPlace;  // where the detail column dialog was last closed; Y -321: not yet

protected:
    // The layout list that the folder definition's summary card keeps (own or inherited); null without.
    virtual TStringList* SearchLayoutList();
    // The folder's own layout list (null when it has none).
    virtual TStringList* OwnLayoutList();
    // Makes list the folder's own layout list.
    virtual void AdoptLayoutList(std::unique_ptr<TStringList> list);
    virtual AnsiString PrintSettings();
    virtual void SetPrintSettings(const AnsiString& text);
    virtual AnsiString PrintLogOperation() const { return "集計カード印刷"; }
    virtual AnsiString PrintLogText() const;
    // Whether a print covers every card (the preview) or the current one only (a direct print).
    virtual bool PrintsAllCards(bool interactive) const { return interactive; }
    // Lays out the controls of the layout from line first on (the card box takes the colour of a card-box
    // line; the window line is skipped); a text frame from line j gets the tag -(j + 1).
    void ApplyFreeLines(int first);
    // The descriptor of grid column c; null when the column has none.
    CCapInfo* CapOfCol(int c) const;
    // Whether a grid row is a data row with a row in the row list; that row.
    bool HasRow(int gridRow) const;
    TStringList* RowOf(int gridRow) const;
    AnsiString CellOf(int gridRow, int dataIndex) const;
    // The first source record of the summary row at a grid row; null when none.
    TStringList* FirstSource(int gridRow) const;
    // Binds the summary context to the summary row at grid row and its first source record.
    TQvStrMacro* BindSumMacro(int gridRow, TQvCardMemo* frame);
    void SetItemOffset();
    void BuildCardList();
    // Lays out the current card from BlockRow with rowCount rows, snapping off, free frames kept on top.
    void LayOut(int rowCount);
    // Stores line at index of list when it differs (padding with empty lines); counts the change.
    static void StoreLine(TStringList* list, int index, const AnsiString& line, int& changes);
    // Writes the card box into line firstFrameLine - 1 and the free frames from firstFrameLine on; surplus
    // lines are deleted. Counts into changes.
    void StoreFreeLines(TStringList* list, int firstFrameLine, int& changes);
    // Runs the card window's design toggle and tells DesignHook.
    void ToggleDesign();
    // The right to put the card out (0x400 printing and files, 0x200 the clipboard); the refusal shown.
    bool MayOutput(int right);

    bool Layouting = false;
    bool CapMessageShown = false;
};

// TSumCardDlg: "集計カード表示", the rows of a summary as cards. A card belongs to one run of equal values of
// the first viewpoint; below the first viewpoint's columns it shows one block per run of the next viewpoint,
// nested down to the last viewpoint, where each summary row gets a block ending in a detail grid of the
// row's source records. Values are read-only; the window never saves or adds data.
//
// The window carries the card window's fields and steps it needs (binding, the card box, layout lines,
// macros of the free frames, navigation); the layout designer's overlay and the print preview are reached
// through DesignHook and PrintHook, which their windows install.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "rtl/AnsiString.h"
#include "vcl/Classes.h"
#include "vcl/Form.h"

class CCapInfo;
class CCapInfoList;
class CRuleFolder;
class CStringsList;
class CSummaryMod;
class CSumMacro;
class QAbstractButton;
class QBoxLayout;
class TControl;
class TQvCardBox;
class TQvCardMemo;
class TQvStrGrid;
class TQvStrMacro;
class TStringGridEx;
class TStringList;

class TSumCardDlg : public TForm {
public:
    explicit TSumCardDlg(QWidget* owner = nullptr);
    ~TSumCardDlg() override;

    // The most controls a card holds before the layout stops.
    static int ScdMaxControlCount;

    // The layout designer's overlay: called with on when design mode starts and ends.
    static std::function<void(TSumCardDlg& window, bool on)> DesignHook;
    // Replaces the print preview when set (PrintThroughPreview): shows (interactive) or prints at once the
    // cards from CurrentRow on through GetPrCardCount, RewindPrCard and MovePrCard, with settings the
    // print settings text, which it may change; calls CardOnPrint after printing. False when nothing was
    // printed.
    static std::function<bool(TSumCardDlg& window, bool interactive, AnsiString& settings)> PrintHook;

    // Binds the folder, the summary grid, the grid's column descriptors and its rows (none owned).
    void SetItems(CRuleFolder* folder, TStringGridEx* grid, CCapInfoList* columns, CStringsList* rows);
    // Binds the summary (after SetItems) and makes the summary macro context over it.
    void SetSummaryMod(CSummaryMod* summary);
    // Unbinds everything bound by SetItems.
    void ClearItems();

    // Builds the card list and the first card; run when the window shows.
    virtual void FormShow();
    // Leaves design mode, saves the layout into the folder and empties the card; the close is allowed.
    virtual bool FormCloseQuery();

    // Lays out the current card.
    virtual void SetItemText();
    // Lays out the blocks from first column for row count rows from BlockRow at (x, y); the covered
    // rectangle.
    TRect SetItemText_a(int x, int y, int firstColumn, int rowCount);
    // Adds the detail grid of the summary row at grid row at (x, y); the column's rectangle.
    TRect SetDetails(int x, int y, int row);
    // Applies layout line line to a control (a text frame's grid, or a grid); true when the line exists.
    virtual bool SetLooks(TControl* control, int line);
    // Every detail grid re-reads the summary's source column list.
    virtual void ResetDetailsCaps();
    // The detail grids' column-width handler.
    void GridColWidthsChanged();
    // Writes the layout back; the number of changes.
    virtual int SaveColumns();
    // Whether the card may be left (the summary card always allows).
    virtual bool CheckSave() { return true; }
    virtual void BackExecute();
    virtual void NextExecute();
    // The interpreter for a free text frame, bound to the current block row; null when it is not to be
    // evaluated.
    virtual TQvStrMacro* GetStrMacro(TQvCardMemo* frame);
    virtual int GetPrCardCount();
    virtual bool RewindPrCard();
    virtual int MovePrCard(int n);

    // Collects the free frames' macro texts / evaluates them / puts the texts back.
    void InitCardMacro();
    void SetCardMacro();
    void RestoreCardMacro();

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

    // Bound items.
    CRuleFolder* Folder = nullptr;
    TStringGridEx* Grid = nullptr;
    CCapInfoList* Columns = nullptr;
    CStringsList* Rows = nullptr;
    TQvCardBox* CardBox = nullptr;
    int ChangeCount = 0;
    AnsiString NavMessage;
    bool RepeatTimerRunning = false;
    int CurrentRow = 0;       // index of the current card in CardList
    int FirstPrintRow = 0;    // the card at which printing started
    TStringList* LayoutList = nullptr;  // the summary-card layout lines in use; not owned
    // Own fields.
    bool FitRows = false;
    CSummaryMod* Summary = nullptr;
    std::vector<int> CardList;  // grid row at which each card's group starts
    int BlockRow = 0;
    int ItemOffset = 2;
    std::unique_ptr<CSumMacro> SumMacro;
    static TPoint EditCapPlace;  // where the detail column dialog was last closed; Y -321: not yet

protected:
    void showEvent(QShowEvent* event) override;
    // The layout list that the folder definition's summary card keeps (own or inherited); null without.
    virtual TStringList* SearchLayoutList();
    // The layout list the folder owns, made from a copy of list when it had none (list stays untouched).
    virtual void AdoptLayoutList(std::unique_ptr<TStringList> list);
    virtual AnsiString PrintSettings();
    virtual void SetPrintSettings(const AnsiString& text);
    virtual AnsiString PrintLogOperation() const { return "集計カード印刷"; }
    virtual AnsiString PrintLogText() const;
    // Whether a print covers every card (the preview) or the current one only (a direct print).
    virtual bool PrintsAllCards(bool interactive) const { return interactive; }
    // Lays out the free frames of the layout from line first on; card-box and form lines are skipped
    // (the card box takes the colour of a card-box line).
    void ApplyFreeLines(int first);
    // The descriptor of grid column c; null when the column has none.
    CCapInfo* CapOfCol(int c) const;
    TStringList* RowOf(int gridRow) const;
    bool IsDataRow(int gridRow) const;
    AnsiString CellOf(int gridRow, int dataIndex) const;
    void SetItemOffset();
    void BuildCardList();
    // Lays out the current card from BlockRow with rowCount rows, snapping off, free frames kept on top.
    void LayOut(int rowCount);
    // Writes the layout from line 2 on: card box, free frames; surplus lines deleted. Counts into changes.
    void StoreFreeLines(TStringList* list, int firstFrameLine, int& changes);
    QAbstractButton* AddButton(const char* caption, std::function<void()> click);

    QBoxLayout* ButtonBar = nullptr;
    QAbstractButton* BackButton = nullptr;
    QAbstractButton* NextButton = nullptr;
    QAbstractButton* EditCapButton = nullptr;
    std::map<TQvCardMemo*, AnsiString> MacroTexts;  // free frames' unevaluated texts
    bool Layouting = false;
    bool CapMessageShown = false;
};
